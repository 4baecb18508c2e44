/*
 * Turns fare records into CSV text and back, and checks that a binary fare file survives being
 * read and written again. parseFareCsv() runs a CsvReader over the bytes and lets its exceptions
 * carry any problem to one catch, which turns them into the result's error. readFareFileExactly()
 * instead rebuilds the file through farefile and compares bytes. Both drop the records on an
 * error, so a caller never gets a partial list.
 */
#include "core/formats/FareCsv.h"

#include <QStringDecoder>
#include <limits>

#include "core/formats/Csv.h"
#include "core/formats/FareFile.h"
#include "core/platform/RegularFile.h"
#include "core/text/Cp932.h"

namespace mirax::route {
namespace {

// The name and the ticket number come before the 150 columns, so field f holds Column[f - 1]:
// field 2 is Column1 and field 151 is Column150.
constexpr int kFields = 2 + 150;

QByteArray headerName(int field) {
    if (field == 0) return "StopName";
    if (field == 1) return "TicketNumber";
    return "Column" + QByteArray::number(field - 1);
}

} // namespace

QByteArray fareCsv(const QList<RouteRecord>& records) {
    QByteArray out("\xEF\xBB\xBF");
    for (int f = 0; f < kFields; ++f)
        out += (f ? "," : "") + headerName(f);
    out += "\r\n";
    for (const RouteRecord& r : records) {
        // Quoting is forced, so even an empty name shows as "" and the row keeps its shape.
        out += csvField(r.StopName.toUtf8(), true);
        out += ',' + QByteArray::number(r.TicketNumber);
        // Counts from 1, as Column[0] has no place in either file format.
        for (size_t c = 1; c <= 150; ++c)
            out += ',' + QByteArray::number(r.Column[c]);
        out += "\r\n";
    }
    return out;
}

RecordsResult parseFareCsv(const QByteArray& bytes, const QString& fileName) {
    RecordsResult result;
    try {
        CsvReader in(memorySource(bytes), fileName);
        if (!in.next()) in.fail(QStringLiteral("has no header row"), 1);
        if (in.size() < 2 || in.size() > kFields)
            in.fail(QStringLiteral("the header row must name StopName, TicketNumber and up to 150 columns"),
                    1);
        // The header may stop early but may not skip or reorder names, because values are stored
        // by position and not by name. Letter case and surrounding white space do not matter.
        for (qsizetype f = 0; f < in.size(); ++f)
            if (in.field(f).trimmed().compare(headerName(int(f)), Qt::CaseInsensitive) != 0)
                in.fail(QStringLiteral("header field %1 is \"%2\" where \"%3\" belongs")
                            .arg(QString::number(f + 1), QString::fromUtf8(in.field(f)),
                                 QString::fromLatin1(headerName(int(f)))),
                        1);
        const qsizetype columns = in.size();
        while (in.next()) {
            // Fewer fields than the header are accepted; the columns left out keep the 0 of a
            // fresh RouteRecord.
            if (in.size() > columns)
                in.fail(QStringLiteral("%1 fields where the header has %2").arg(in.size()).arg(columns),
                        in.line());
            // The count in a fare file is a signed 16-bit number, so the 32768th record is the
            // first one refused.
            if (result.records.size() == std::numeric_limits<qint16>::max())
                in.fail(QStringLiteral("more records than a fare file can count (32767)"), in.line());
            RouteRecord r;
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            r.StopName = decoder.decode(in.field(0));
            if (decoder.hasError()) in.fail(QStringLiteral("the stop name is not UTF-8 text"), in.line());
            bool fits = true;
            // Measured in code page 932 bytes, not characters, since that is what the file's
            // 16-bit length field counts; farefile::write() would cut a longer name short.
            const qsizetype length = cp932::encode(r.StopName, &fits).size();
            if (length > 0xFFFF)
                in.fail(QStringLiteral("the stop name is longer than 65535 bytes"), in.line());
            // Only a warning: the record keeps the full name, and the replacement happens when it
            // is encoded for writing.
            if (!fits)
                result.warnings << QStringLiteral(
                                       "%1:%2: characters of 「%3」 that code page 932 cannot hold are "
                                       "written as \"?\"")
                                       .arg(fileName, QString::number(in.line()), r.StopName);
            for (qsizetype f = 1; f < in.size(); ++f) {
                const QByteArrayView v = in.field(f).trimmed();
                if (v.isEmpty()) continue;
                bool ok = false;
                // Read as int first, so that 40000 is reported as out of range instead of wrapping
                // into 16 bits.
                const int n = v.toInt(&ok);
                if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
                    in.fail(QStringLiteral("%1 is \"%2\", not a whole number from -32768 to 32767")
                                .arg(QString::fromLatin1(headerName(int(f))), QString::fromUtf8(in.field(f))),
                            in.line());
                if (f == 1)
                    r.TicketNumber = qint16(n);
                else
                    r.Column[size_t(f - 1)] = qint16(n);
            }
            result.records.push_back(r);
        }
    } catch (const InputFailure& e) {
        result.records.clear();
        result.error = e.error;
    }
    return result;
}

RecordsResult readFareFileExactly(const QByteArray& bytes, const QString& fileName) {
    RecordsResult result;
    const qint16 count = farefile::recordCount(bytes);
    // A record number above 0 is put in front of the reason; 0 means the problem concerns the file
    // as a whole.
    const auto refuse = [&](int record, const QString& why) {
        result.records.clear();
        result.error =
            InputError{fileName, 0,
                       record > 0 ? QStringLiteral("record %1: %2").arg(QString::number(record), why) : why};
        return result;
    };
    if (bytes.size() < 2) return refuse(0, QStringLiteral("too short to hold a record count"));
    if (count < 0) return refuse(0, QStringLiteral("declares %1 records").arg(count));
    // A record takes at least 304 bytes, so only the first (size - 2) / 304 + 1 can begin
    // inside the file; the rest read empty and are written after the end of the bytes, where
    // they cannot move the first difference. A short file is judged without building them.
    const int canBegin = int(qMin<qint64>(count, (bytes.size() - 2) / 304 + 1));
    result.records = farefile::readRecords(bytes, canBegin);
    // The declared count is written, not the number of records built, so the first two bytes match
    // and a difference can only come from the records.
    const QByteArray rebuilt = farefile::write(result.records, count);
    if (canBegin == count && rebuilt == bytes) return result;
    // Where the bytes part: find the record that holds the first difference.
    qsizetype at = 0;
    while (at < bytes.size() && at < rebuilt.size() && bytes[at] == rebuilt[at])
        ++at;
    qsizetype end = 2;
    int record = 0;
    // end is the offset just past record number `record`. If the first name takes 4 bytes, record
    // 1 ends at 2 + 304 + 4 = 310, so a difference at 309 belongs to record 1 and one at 310 to
    // record 2.
    while (record < result.records.size() && end <= at) {
        end += 304 + cp932::encode(result.records[record].StopName).size();
        ++record;
    }
    if (at >= rebuilt.size())
        return refuse(0,
                      QStringLiteral("%1 bytes after the last record would be lost").arg(bytes.size() - at));
    if (at >= bytes.size())
        return refuse(
            record, QStringLiteral("the file ends inside it, before the %1 records it declares").arg(count));
    return refuse(record,
                  QStringLiteral("its name is not code page 932 text that can be written back the same"));
}

// `bytes` is assigned only on success; on an error it keeps what the caller had in it.
std::optional<InputError> readBoundedFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
    RegularFileRead r = readRegularFile(path, maxBytes);
    switch (r.status) {
    case RegularFileRead::Status::Ok:
        bytes = std::move(r.bytes);
        return std::nullopt;
    case RegularFileRead::Status::Missing:
        return InputError{path, 0, QStringLiteral("no such file")};
    case RegularFileRead::Status::NotRegular:
        return InputError{path, 0, QStringLiteral("is not an ordinary file")};
    case RegularFileRead::Status::TooLarge:
        return InputError{path, 0, QStringLiteral("is larger than %1 bytes").arg(maxBytes)};
    // Leaves the switch for the general message at the end.
    case RegularFileRead::Status::Unreadable:
        break;
    }
    return InputError{path, 0, QStringLiteral("cannot be read")};
}

} // namespace mirax::route
