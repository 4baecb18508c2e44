#pragma once
// What in a route would stop the board or surprise a user, each finding placed
// on its record and field so that an editor can mark the cell.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "core/formats/RouteTable.h"
#include "core/formats/TapeFile.h"

namespace mirax::route {

struct Finding {
    enum class Field {
        File,         // the route as a whole (record 0)
        Name,         // StopName
        TicketNumber, // TicketNumber
        Column,       // Column(column)
    };
    int record = 0; // 1-based; 0 for the route as a whole
    Field field = Field::File;
    int column = 0; // 1 … 150 when field is Column
    QString reason;

    bool operator==(const Finding&) const = default;
};

// The findings on records as the board would load them:
// - fewer than 2 records, or more than the board's 301 rows;
// - a name code page 932 cannot hold (also bytes that were no CP932 text);
// - a name with half-width characters (ASCII, half-width kana) beside other characters;
// - a fare (Column 1 … 30) that is not a multiple of 10, or negative other than -1;
// - a ticket's fare lower than its fare at an earlier stop (zeros left out);
// - a ticket number lower than one issued at an earlier stop.
QList<Finding> checkRecords(const QList<RouteRecord>& records);

// The same for a fare file's bytes, plus a declared count the bytes do not hold.
QList<Finding> checkFareFile(const QByteArray& bytes);

// Whether an announcement file fits a fare file of `recordCount` records: its entries that
// step the board (step flag 1) make one step fewer than the records. A pair that an
// interrupted save left half old and half new shows so (unless both have as many stops);
// a file without any stepping entry fits any route. The reason when it does not fit.
std::optional<QString> tapeMismatch(int recordCount, const QList<TapeEntry>& entries);

// "record 3 「name」, Column(5): reason" — for the command's report.
QString describe(const Finding& finding, const QList<RouteRecord>& records);

} // namespace mirax::route
