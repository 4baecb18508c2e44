#pragma once
// A fare file as a spreadsheet: UTF-8 with a byte order mark, CR LF, a header row
// (StopName, TicketNumber, Column1 … Column150), one row per record. Names are
// always quoted, numbers never. Reading takes rows whose trailing fields are left
// out (they read as 0) and empty number fields (0).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/formats/RouteTable.h"
#include "core/route/InputError.h"

namespace mirax::route {

QByteArray fareCsv(const QList<RouteRecord>& records);

struct RecordsResult {
    QList<RouteRecord> records;
    QStringList warnings;
    std::optional<InputError> error;
    bool ok() const { return !error; }
};

// The records of a fare CSV; `fileName` names it in messages.
RecordsResult parseFareCsv(const QByteArray& bytes, const QString& fileName);

// The records of a fare file's bytes, refused (with the record named) when writing them
// back would not give the same bytes: a negative count, a file shorter than its count,
// bytes after the last record, names that are not code page 932 text.
RecordsResult readFareFileExactly(const QByteArray& bytes, const QString& fileName);

// Reads an ordinary file up to `maxBytes`; a larger or unreadable one is an error.
std::optional<InputError> readBoundedFile(const QString& path, qint64 maxBytes, QByteArray& bytes);

} // namespace mirax::route
