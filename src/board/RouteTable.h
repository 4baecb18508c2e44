#pragma once
// The loaded route: 301 rows of stop records and the current position in it.
#include <QList>
#include <QString>
#include <array>
#include <stdexcept>

namespace mirax {

struct RouteRecord {
    QString StopName;
    qint16 TicketNumber = 0;
    std::array<qint16, 151> Column{}; // Column[1..150]; index 0 unused
};

struct RouteTable {
    static constexpr int kRows = 301;
    std::array<RouteRecord, kRows + 1> rows{}; // rows[1..301]; index 0 unused

    RouteRecord& row(int k) { return rows.at(static_cast<size_t>(k)); }
    const RouteRecord& row(int k) const { return rows.at(static_cast<size_t>(k)); }

    // Every row back to an empty name, ticket number 0 and zero columns.
    void ClearRouteTable() {
        for (RouteRecord& r : rows)
            r = RouteRecord{};
    }

    // One cell: column 1 is the name, 2 the ticket number, 3..152 Column(1..150).
    void StoreRouteCell(int row, int column, const QString& name) {
        if (column != 1) throw std::out_of_range("StoreRouteCell: not the name column");
        checkedRow(row).StopName = name;
    }
    void StoreRouteCell(int row, int column, qint16 value) {
        RouteRecord& r = checkedRow(row);
        if (column == 2)
            r.TicketNumber = value;
        else if (column >= 3 && column <= 152)
            r.Column[static_cast<size_t>(column - 2)] = value;
        else
            throw std::out_of_range("StoreRouteCell: column out of range");
    }

    // Clears the table and stores `records` from row 1 on (at most kRows of them).
    void StoreRoute(QList<RouteRecord> records) {
        if (records.size() > kRows) throw std::out_of_range("StoreRoute: more records than rows");
        ClearRouteTable();
        for (qsizetype k = 0; k < records.size(); ++k)
            rows[static_cast<size_t>(k + 1)] = std::move(records[k]);
    }

  private:
    RouteRecord& checkedRow(int k) {
        if (k < 1 || k > kRows) throw std::out_of_range("StoreRouteCell: row out of range");
        return rows[static_cast<size_t>(k)];
    }
};

} // namespace mirax
