#pragma once
// The loaded route: 301 rows of stop records and the current position in it.
#include <QString>
#include <array>

namespace mirax {

struct RouteRecord {
    QString StopName;
    qint16 TicketNumber = 0;
    std::array<qint16, 151> Column{}; // Column[1..150]; index 0 unused

    bool operator==(const RouteRecord&) const = default;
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
};

} // namespace mirax
