/*
 * Reads, writes, edits and checks the CSV table of a route's stops: fixed columns, an optional
 * English name column, then one column of times per trip. loadStopsFile fetches the bytes and
 * readStopsFile turns them into a table, or into an error with an empty table. checkStops and
 * checkEnglishNames then look at the content of a table that was readable and return findings
 * instead of failing. withEnglishNames works on the bytes themselves, using the parsed table only
 * to see what differs, so that the rest of the file stays as it was written.
 */
#include "core/drive/StopsFile.h"

#include <QSet>
#include <QStringDecoder>

#include "core/formats/Csv.h"
#include "core/platform/RegularFile.h"
#include "core/text/Cp932.h"

namespace mirax::drive {
namespace {

// The order is the field index used in readStopsFile, and kFixed must equal the number of entries,
// since the header check walks the array by it.
const char* const kFixedColumns[] = {"record", "stop_id", "stop_name", "lat", "lon"};
constexpr int kFixed = 5;
// The English names' column, after the fixed ones; older files go straight on to the trips.
constexpr QByteArrayView kEnglishColumn = "stop_name_en";

// Cuts spaces and tabs only. The result points into the caller's string, which must outlive it;
// readStopsFile therefore keeps the decoded field in a local variable.
QStringView trimmedView(QStringView v) {
    while (!v.isEmpty() && (v.front() == u' ' || v.front() == u'\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == u' ' || v.back() == u'\t'))
        v.chop(1);
    return v;
}

// Accepts ASCII digits alone, so digits of other scripts and the empty string are refused before
// any toInt.
bool digitsOnly(QStringView v) {
    if (v.isEmpty()) return false;
    for (QChar c : v)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

// Checks the shape before converting, so exponents and words such as "nan" or "inf" are refused.
// At most four digits may stand before the point: "1234.5" passes the check, "12345" does not. The
// range of a latitude or longitude is left to checkStops.
std::optional<double> parseDegrees(QStringView v) {
    v = trimmedView(v);
    QStringView body = v;
    if (!body.isEmpty() && (body.front() == u'-' || body.front() == u'+')) body = body.sliced(1);
    const qsizetype dot = body.indexOf(u'.');
    const QStringView whole = dot < 0 ? body : body.first(dot);
    const QStringView fraction = dot < 0 ? QStringView() : body.sliced(dot + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || (!whole.isEmpty() && !digitsOnly(whole)) ||
        (dot >= 0 && !fraction.isEmpty() && !digitsOnly(fraction)) || whole.size() > 4)
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

namespace {

QString text(const route::CsvReader& r, qsizetype i) {
    // Each field is decoded as a complete text, so a character cut off at the field's end is an
    // error and is not carried into the next field.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = decoder.decode(r.field(i));
    if (decoder.hasError()) r.fail(QStringLiteral("a field that is not UTF-8 text"), r.line());
    return s;
}

QByteArray cell(const QString& s, bool quote = false) {
    return route::csvField(s.toUtf8(), quote);
}

QString degreesText(double d) {
    return QString::number(d, 'f', 6);
}

} // namespace

// Returns seconds from the start of the service day, or -1 for any other form. Hours take one to
// three digits and may pass 24, for trips that run beyond midnight: "25:10:05" gives 90000 + 600 +
// 5 = 90605.
int parseTripTime(QStringView t) {
    t = trimmedView(t);
    const qsizetype c1 = t.indexOf(u':');
    if (c1 < 1 || c1 > 3) return -1;
    const qsizetype c2 = t.indexOf(u':', c1 + 1);
    // The second colon must stand three places after the first and the text end two digits after
    // it. This also rejects a missing second colon, and makes the fixed slices below valid.
    if (c2 != c1 + 3 || t.size() != c2 + 3) return -1;
    const QStringView h = t.first(c1), m = t.sliced(c1 + 1, 2), s = t.sliced(c2 + 1, 2);
    if (!digitsOnly(h) || !digitsOnly(m) || !digitsOnly(s)) return -1;
    const int mm = m.toInt(), ss = s.toInt();
    if (mm > 59 || ss > 59) return -1;
    return h.toInt() * 3600 + mm * 60 + ss;
}

// The inverse of parseTripTime: 90605 gives "25:10:05". A negative value, meaning no time, gives
// an empty string and so an empty cell. Two digits is a minimum width, so 100 hours keep all three
// digits.
QString formatTripTime(int seconds) {
    if (seconds < 0) return {};
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// One row without a position makes the whole table unfit, and so does a table without rows.
bool StopsTable::hasPositions() const {
    if (rows.isEmpty()) return false;
    for (const StopRow& r : rows)
        if (!r.hasPosition) return false;
    return true;
}

// Takes the first row in table order that has a time for the trip, not the smallest time. An
// unknown trip or one with no times gives -1; lastTime does the same from the end.
int StopsTable::firstTime(int trip) const {
    for (const StopRow& r : rows)
        if (trip >= 0 && trip < r.times.size() && r.times[trip] >= 0) return r.times[trip];
    return -1;
}

int StopsTable::lastTime(int trip) const {
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (trip >= 0 && trip < it->times.size() && it->times[trip] >= 0) return it->times[trip];
    return -1;
}

// Writes a UTF-8 byte order mark and CRLF line ends. The English column is always present, even
// when every name is empty, so the trips start at the seventh column.
QByteArray writeStopsFile(const QStringList& trips, const QList<StopsFileRow>& rows) {
    QByteArray out("\xEF\xBB\xBF");
    out += "record,stop_id,stop_name,lat,lon,stop_name_en";
    for (const QString& t : trips)
        out += ',' + cell(t);
    out += "\r\n";
    for (const StopsFileRow& f : rows) {
        const StopRow& r = f.row;
        out += QByteArray::number(r.record) + ',' + cell(r.stopId) + ',' + cell(r.stopName, true) + ',';
        if (r.hasPosition) {
            // Coordinate text handed in with the row is kept as it stands; only without it is the
            // number printed, with six decimals, so 35.5 becomes 35.500000.
            out += cell(f.latText.isEmpty() ? degreesText(r.lat) : f.latText) + ',' +
                   cell(f.lonText.isEmpty() ? degreesText(r.lon) : f.lonText);
        } else {
            // This comma parts the empty lat from the empty lon; the one before lat is already
            // written.
            out += ',';
        }
        out += ',' + cell(r.stopNameEn, !r.stopNameEn.isEmpty());
        // Runs over the trips, not the row's own times, so a row with too few times is filled with
        // empty cells and keeps the header's column count, which readStopsFile demands.
        for (qsizetype i = 0; i < trips.size(); ++i)
            out += ',' + cell(formatTripTime(i < r.times.size() ? r.times[i] : -1));
        out += "\r\n";
    }
    return out;
}

QByteArray writeStopsFile(const StopsTable& table) {
    QList<StopsFileRow> rows;
    for (const StopRow& r : table.rows)
        rows.push_back(StopsFileRow{r, {}, {}});
    return writeStopsFile(table.trips, rows);
}

// Strict about form: the first error ends the reading through InputFailure. The code after each
// r.fail relies on it not returning, as where the parsed lat and lon are dereferenced.
StopsFileResult readStopsFile(const QByteArray& bytes, const QString& fileName) {
    StopsFileResult result;
    try {
        route::CsvReader r(route::memorySource(bytes), fileName);
        if (!r.next()) r.fail(QStringLiteral("is empty: it has no header line"), 1);
        const qsizetype columns = r.size();
        bool headerOk = columns >= kFixed;
        for (int i = 0; headerOk && i < kFixed; ++i)
            headerOk =
                r.field(i).trimmed().compare(QByteArrayView(kFixedColumns[i]), Qt::CaseInsensitive) == 0;
        if (!headerOk)
            r.fail(QStringLiteral("the header does not begin with record,stop_id,stop_name,lat,lon"),
                   r.line());
        const bool hasEnglish =
            columns > kFixed && r.field(kFixed).trimmed().compare(kEnglishColumn, Qt::CaseInsensitive) == 0;
        // Trips start at index 5, or at 6 with the English column; each later use of a trip's
        // index subtracts this offset.
        const qsizetype firstTrip = kFixed + (hasEnglish ? 1 : 0);
        QSet<QString> seen;
        for (qsizetype i = firstTrip; i < columns; ++i) {
            const QString trip = text(r, i).trimmed();
            if (trip.isEmpty()) r.fail(QStringLiteral("column %1 has no trip_id").arg(i + 1), r.line());
            if (seen.contains(trip)) r.fail(QStringLiteral("trip %1 has two columns").arg(trip), r.line());
            seen.insert(trip);
            result.table.trips << trip;
        }
        while (r.next()) {
            // Equal field counts make every column index used below valid for this row.
            if (r.size() != columns)
                r.fail(QStringLiteral("has %1 fields where the header has %2").arg(r.size()).arg(columns),
                       r.line());
            StopRow row;
            row.line = r.line();
            const QString record = text(r, 0);
            const QStringView recordText = trimmedView(record);
            // Six digits at most keep toInt within range. Leading zeros are accepted, so "007" is
            // record 7; whether the numbers run in order is for checkStops.
            if (!digitsOnly(recordText) || recordText.size() > 6)
                r.fail(QStringLiteral("record \"%1\" is not a whole number").arg(record), r.line());
            row.record = recordText.toInt();
            row.stopId = text(r, 1).trimmed();
            row.stopName = text(r, 2);
            const QString lat = text(r, 3), lon = text(r, 4);
            const bool latEmpty = trimmedView(lat).isEmpty(), lonEmpty = trimmedView(lon).isEmpty();
            if (latEmpty != lonEmpty)
                r.fail(QStringLiteral("a position needs both lat and lon, or neither"), r.line());
            if (!latEmpty) {
                const auto la = parseDegrees(lat), lo = parseDegrees(lon);
                if (!la) r.fail(QStringLiteral("lat \"%1\" is not a number").arg(lat), r.line());
                if (!lo) r.fail(QStringLiteral("lon \"%1\" is not a number").arg(lon), r.line());
                row.hasPosition = true;
                row.lat = *la;
                row.lon = *lo;
            }
            if (hasEnglish) row.stopNameEn = text(r, kFixed).trimmed();
            for (qsizetype i = firstTrip; i < columns; ++i) {
                const QString t = text(r, i);
                if (trimmedView(t).isEmpty()) {
                    // An empty cell still takes a place in the list, so that times[i] belongs to
                    // trips[i].
                    row.times << -1;
                    continue;
                }
                const int s = parseTripTime(t);
                if (s < 0)
                    r.fail(QStringLiteral("trip %1: \"%2\" is not a time (HH:MM:SS)")
                               .arg(result.table.trips[i - firstTrip], t),
                           r.line());
                row.times << s;
            }
            result.table.rows << row;
        }
    } catch (const route::InputFailure& e) {
        // Rows read before the error are dropped, so a caller cannot mistake part of a file for a
        // short route.
        result.table = {};
        result.error = e.error;
    }
    return result;
}

namespace {

// A half-open byte range in the file, including the quotes of a quoted field, so that replacing
// the range replaces the whole cell.
struct FieldSpan {
    qsizetype begin = 0, end = 0;
};

qsizetype lineEndLength(const QByteArray& b, qsizetype p) {
    // Expects p to be on a line end. CRLF counts as one end of two bytes; a lone CR or LF is one
    // byte.
    return b[p] == '\r' && p + 1 < b.size() && b[p + 1] == '\n' ? 2 : 1;
}

// Where each field of each record lies, split as CsvReader splits them; for bytes it has
// read without an error.
QList<QList<FieldSpan>> recordSpans(const QByteArray& b) {
    QList<QList<FieldSpan>> out;
    const qsizetype n = b.size();
    qsizetype p = b.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (p < n) {
        // Such lines yield no record; otherwise the record count would no longer match the rows in
        // withEnglishNames.
        if (b[p] == '\r' || b[p] == '\n') { // a line with no characters
            p += lineEndLength(b, p);
            continue;
        }
        QList<FieldSpan> fields;
        for (;;) {
            const qsizetype begin = p;
            // Inside quotes, commas and line ends belong to the field, and a doubled quote is
            // stepped over as a pair, so only a single quote closes it.
            if (p < n && b[p] == '"') {
                for (++p; p < n; ++p) {
                    if (b[p] != '"') continue;
                    if (p + 1 < n && b[p + 1] == '"') {
                        ++p;
                        continue;
                    }
                    break;
                }
                ++p; // past the closing quote
            } else {
                while (p < n && b[p] != ',' && b[p] != '\r' && b[p] != '\n')
                    ++p;
            }
            // Stepping past the closing quote can put p beyond the last byte when that quote is
            // missing, hence the cap at n.
            fields.append({begin, qMin(p, n)});
            if (p < n && b[p] == ',') {
                // The loop runs once more even at the end of the bytes, so a trailing comma yields
                // an empty last field.
                ++p;
                continue;
            }
            break;
        }
        out.append(fields);
        if (p < n) p += lineEndLength(b, p);
    }
    return out;
}

// A field's bytes as the reader gives them, without its quotes.
QByteArray fieldBytes(const QByteArray& b, FieldSpan f) {
    QByteArray raw = b.mid(f.begin, f.end - f.begin);
    if (raw.startsWith('"') && raw.size() >= 2) raw = raw.mid(1, raw.size() - 2).replace("\"\"", "\"");
    return raw;
}

QByteArray englishCell(const QString& name) {
    return cell(name, !name.isEmpty());
}

} // namespace

// Takes one name per row, in row order. Returns nothing when the file cannot be read or the counts
// differ; bytes outside the English cells are copied unchanged.
std::optional<QByteArray> withEnglishNames(const QByteArray& bytes, const QStringList& names) {
    const StopsFileResult read = readStopsFile(bytes, QString());
    if (!read.ok() || read.table.rows.size() != names.size()) return std::nullopt;
    const QList<QList<FieldSpan>> records = recordSpans(bytes);
    // One record more than the names, for the header. This also checks that the byte split found
    // the same rows as the reader before they are paired by index.
    if (records.size() != names.size() + 1) return std::nullopt;
    const QList<FieldSpan>& header = records.first();
    const bool hasEnglish =
        header.size() > kFixed &&
        fieldBytes(bytes, header[kFixed]).trimmed().compare(kEnglishColumn, Qt::CaseInsensitive) == 0;
    bool changes = false;
    for (qsizetype i = 0; i < names.size(); ++i)
        changes = changes || names[i].trimmed() != read.table.rows[i].stopNameEn;
    // A file without the column is also returned as it is when all names are empty: no empty
    // column is added.
    if (!changes) return bytes;

    QByteArray out;
    out.reserve(bytes.size() + names.size() * 24);
    // Offset of the first input byte not yet in out. Each edit copies up to its place and then
    // moves this on, so skipped records are carried along by the next copy.
    qsizetype copied = 0;
    for (qsizetype k = 0; k < records.size(); ++k) {
        const QList<FieldSpan>& fields = records[k];
        if (fields.size() < kFixed + (hasEnglish ? 1 : 0)) return std::nullopt;
        if (hasEnglish) {
            if (k == 0) continue;
            const QString name = names[k - 1].trimmed();
            if (name == read.table.rows[k - 1].stopNameEn) continue; // kept as it was written
            const FieldSpan f = fields[kFixed];
            out += QByteArrayView(bytes).sliced(copied, f.begin - copied);
            out += englishCell(name);
            copied = f.end;
        } else {
            // The new cell goes in right after lon, ahead of the trips: "lat,lon,T1" becomes
            // "lat,lon,stop_name_en,T1".
            const qsizetype at = fields[kFixed - 1].end;
            out += QByteArrayView(bytes).sliced(copied, at - copied);
            out += ',' + (k == 0 ? QByteArray(kEnglishColumn.data(), kEnglishColumn.size())
                                 : englishCell(names[k - 1].trimmed()));
            copied = at;
        }
    }
    // Whatever follows the last edit, including the final line end, or the unchanged last rows.
    out += QByteArrayView(bytes).sliced(copied);
    return out;
}

StopsFileResult loadStopsFile(const QString& path) {
    const RegularFileRead read = readRegularFile(path, kMaxStopsFileBytes);
    if (read.ok()) return readStopsFile(read.bytes, path);
    StopsFileResult result;
    QString why;
    switch (read.status) {
    case RegularFileRead::Status::Missing:
        why = QStringLiteral("no such file");
        break;
    case RegularFileRead::Status::NotRegular:
        why = QStringLiteral("is not an ordinary file");
        break;
    case RegularFileRead::Status::TooLarge:
        why = QStringLiteral("is larger than %1 bytes").arg(kMaxStopsFileBytes);
        break;
    default:
        why = QStringLiteral("cannot be read");
        break;
    }
    result.error = route::InputError{path, 0, why};
    return result;
}

QString stopsFileName(int routeNumber) {
    return QString::number(routeNumber) + QStringLiteral("stops.csv");
}

// Collects every finding instead of stopping at the first. Line and record 0 mark one that
// concerns the whole table, which describe then prints without a place.
QList<StopsFinding> checkStops(const StopsTable& table, int recordCount) {
    QList<StopsFinding> out;
    const int rows = int(table.rows.size());
    if (rows != recordCount)
        out << StopsFinding{
            0, 0, QStringLiteral("%1 rows, but the fare file has %2 records").arg(rows).arg(recordCount)};
    for (int i = 0; i < rows; ++i) {
        const StopRow& r = table.rows[i];
        // Compared with the row's place, not with the row before: rows numbered 1, 3, 3 give one
        // finding, for the second row.
        if (r.record != i + 1)
            out << StopsFinding{
                r.line, r.record,
                QStringLiteral("row %1 is numbered %2: records run 1 … n in the fare file's order")
                    .arg(i + 1)
                    .arg(r.record)};
        if (r.hasPosition && (r.lat < -90 || r.lat > 90))
            out << StopsFinding{r.line, r.record, QStringLiteral("lat %1 is outside -90 … 90").arg(r.lat)};
        if (r.hasPosition && (r.lon < -180 || r.lon > 180))
            out << StopsFinding{r.line, r.record, QStringLiteral("lon %1 is outside -180 … 180").arg(r.lon)};
    }
    for (qsizetype t = 0; t < table.trips.size(); ++t) {
        int last = -1, lastRecord = 0;
        for (const StopRow& r : table.rows) {
            const int v = t < r.times.size() ? r.times[t] : -1;
            // Empty cells are skipped, so a time is compared with the last one given, however many
            // rows back. Equal times pass.
            if (v < 0) continue;
            if (v < last)
                out << StopsFinding{r.line, r.record,
                                    QStringLiteral("trip %1 runs backwards: %2 after %3 at record %4")
                                        .arg(table.trips[t], formatTripTime(v), formatTripTime(last))
                                        .arg(lastRecord)};
            // Moves on even after a backward step, so one drop is reported once: 10:00, 09:00,
            // 09:30 gives a single finding.
            last = v;
            lastRecord = r.record;
        }
    }
    return out;
}

QList<StopsFinding> checkEnglishNames(const StopsTable& table) {
    QList<StopsFinding> out;
    for (const StopRow& r : table.rows) {
        bool fits = true;
        // Called for the flag alone; the encoded bytes are not used. The flag starts as true for
        // each row, so one bad name does not mark the next.
        cp932::encode(r.stopNameEn, &fits);
        if (!fits)
            out << StopsFinding{r.line, r.record,
                                QStringLiteral("the English name \"%1\" has characters that code page 932 "
                                               "cannot hold (the board shows them as \"?\")")
                                    .arg(r.stopNameEn)};
    }
    return out;
}

QString describe(const StopsFinding& f) {
    QString where;
    if (f.line > 0) where = QStringLiteral("line %1").arg(f.line);
    if (f.record > 0)
        where +=
            (where.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("record %1").arg(f.record);
    return where.isEmpty() ? f.reason : where + QStringLiteral(": ") + f.reason;
}

} // namespace mirax::drive
