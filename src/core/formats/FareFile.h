#pragma once
// The fare data file (route number + ".hy3"): a signed 16-bit record count, then
// the stop records one after another, little-endian, names in CP932.
#include <QByteArray>
#include <QList>
#include <QString>

#include "core/formats/RouteTable.h"

namespace mirax {

namespace farefile {

// The largest file a full table can come from: the count and 301 records with the longest names.
constexpr qint64 kMaxUsefulBytes = 2 + qint64(RouteTable::kRows) * (2 + 65535 + 2 + 300);

// The file's bytes, up to what a full table can use; false when it cannot be opened or read.
bool readFile(const QString& path, QByteArray& bytes);

// The declared record count; a file shorter than two bytes reads the missing bytes as 0.
qint16 recordCount(const QByteArray& bytes);

// Reads `count` records after the count. Reading stops at the end of the bytes:
// fields that lie beyond it read as empty names and zeros.
QList<RouteRecord> readRecords(const QByteArray& bytes, int count);
// The same straight into `table`, which is cleared first; `count` must not exceed its rows.
void readInto(const QByteArray& bytes, int count, RouteTable& table);

// The file for `records`; `declaredCount` overrides the count written in front.
QByteArray write(const QList<RouteRecord>& records);
QByteArray write(const QList<RouteRecord>& records, qint16 declaredCount);

// Why a route cannot start at `section` with a file declaring `count` records.
enum class Check {
    Ok,
    NoRecords,       // count 0
    SectionTooLarge, // section not below the count, also every negative count
    CountOverflow,   // count - 1 does not fit in 16 bits (-32768)
    TooManyRecords,  // more records than the table's rows
};
Check check(qint16 count, qint16 section);

} // namespace farefile

// Finds `name` in `folder` (the current folder when empty) as a Windows file
// system would: the exact name first, else any regular file whose name differs
// only in letter case. Empty when there is none.
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace mirax
