/*
 * Examines a route's records and reports what it finds as a list of findings, going on to the end
 * instead of stopping at the first one. checkFareFile decodes a file's bytes and hands the records
 * to checkRecords, so both ways in apply the same rules. describe turns one finding into a line of
 * text and needs the record list the finding was made from. tapeMismatch stands apart and compares
 * numbers of steps between the announcements and the fare file. Nothing is kept between calls.
 */
#include "core/route/RouteCheck.h"

#include "core/formats/FareFile.h"
#include "core/text/Cp932.h"
#include "core/text/FullWidth.h"

namespace mirax::route {

// Findings on the whole route come first, then those of each record in order: name, ticket number,
// columns. One record, and even one name, can give several findings.
QList<Finding> checkRecords(const QList<RouteRecord>& records) {
    QList<Finding> out;
    const int n = int(records.size());
    if (n < 2)
        out << Finding{
            0, Finding::Field::File, 0,
            QStringLiteral("%1 records: the board needs at least 2 (a first stop and one more)").arg(n)};
    if (n > RouteTable::kRows)
        out << Finding{
            0, Finding::Field::File, 0,
            QStringLiteral("%1 records: more than the board's %2 rows").arg(n).arg(RouteTable::kRows)};
    // Indexed by ticket number 1 to 30, so slot 0 stays unused. A 0 means that no fare has been
    // seen for that ticket yet.
    std::array<int, 31> lastFare{}; // the last fare above 0 of each ticket so far
    std::array<int, 31> lastAt{};   // and where it stood
    int highestTicket = 0, highestAt = 0;
    for (int j = 1; j <= n; ++j) {
        const RouteRecord& r = records[j - 1];
        bool fits = true;
        // The encoded bytes are dropped; the call is made for the flag it sets.
        cp932::encode(r.StopName, &fits);
        if (!fits)
            out << Finding{
                j, Finding::Field::Name, 0,
                QStringLiteral("the name holds characters code page 932 cannot hold (shown as \"?\")")};
        if (text::mixesHalfWidth(r.StopName))
            out << Finding{
                j, Finding::Field::Name, 0,
                QStringLiteral("half-width characters (%1) among full-width ones: boards show stop "
                               "names in full-width characters, as 「%2」")
                    .arg(text::halfWidthCharacters(r.StopName), text::toFullWidth(r.StopName))};
        // highestAt is 0 until the first record has been taken in, so that record has nothing to
        // be compared with. With ticket numbers 1, 3, 2 the third record is reported against
        // number 3 at record 2.
        if (highestAt > 0 && r.TicketNumber < highestTicket)
            out << Finding{j, Finding::Field::TicketNumber, 0,
                           QStringLiteral("ticket number %1 is lower than number %2 issued at record %3")
                               .arg(r.TicketNumber)
                               .arg(highestTicket)
                               .arg(highestAt)};
        // A repeated number does not move highestAt, so the message names the first record that
        // issued the number.
        if (highestAt == 0 || r.TicketNumber > highestTicket) {
            highestTicket = r.TicketNumber;
            highestAt = j;
        }
        for (size_t k = 1; k <= 30; ++k) {
            const int v = r.Column[k];
            // Blank cells leave lastFare as it was, so a fall is still found across a gap: 200, 0,
            // 180 reports 180 against 200.
            if (v == 0 || v == -1) continue;
            if (v < 0)
                out << Finding{j, Finding::Field::Column, int(k),
                               QStringLiteral("a negative fare, %1").arg(v)};
            else if (v % 10 != 0)
                out << Finding{j, Finding::Field::Column, int(k),
                               QStringLiteral("the fare %1 is not a multiple of 10").arg(v)};
            // A negative value has been reported above and must not become the fare that later
            // records are measured against.
            if (v < 0) continue;
            if (lastFare[k] > 0 && v < lastFare[k])
                out << Finding{j, Finding::Field::Column, int(k),
                               QStringLiteral("ticket %1's fare falls to %2 from %3 at record %4")
                                   .arg(k)
                                   .arg(v)
                                   .arg(lastFare[k])
                                   .arg(lastAt[k])};
            // The newest fare is kept even when it is lower, so one drop is reported once: 200,
            // 150, 180 gives a finding at 150 and none at 180.
            lastFare[k] = v;
            lastAt[k] = j;
        }
    }
    return out;
}

QList<Finding> checkFareFile(const QByteArray& bytes) {
    const qint16 count = farefile::recordCount(bytes);
    // A negative count leaves nothing to decode, so this is the sole finding returned.
    if (count < 0)
        return {Finding{0, Finding::Field::File, 0,
                        QStringLiteral("the file declares %1 records: the board refuses it").arg(count)}};
    const QList<RouteRecord> records = farefile::readRecords(bytes, count);
    QList<Finding> out;
    // The bytes the declared records need, measured by writing them back.
    const qsizetype needed = farefile::write(records, count).size();
    // Extra bytes after the declared records give no finding; a shortage does not end the check,
    // and the records are still examined below.
    if (bytes.size() < needed)
        out << Finding{
            0, Finding::Field::File, 0,
            QStringLiteral("the file is %1 bytes shorter than its %2 records need: the board reads the "
                           "rest as empty names and zeros")
                .arg(needed - bytes.size())
                .arg(count)};
    out << checkRecords(records);
    return out;
}

QString describe(const Finding& f, const QList<RouteRecord>& records) {
    QString where;
    if (f.record > 0) {
        where = QStringLiteral("record %1").arg(f.record);
        // The name is added when the list has that record; otherwise the number stands alone.
        if (f.record <= records.size())
            where += QStringLiteral(" 「%1」").arg(records[f.record - 1].StopName);
        if (f.field == Finding::Field::Name) where += QStringLiteral(", StopName");
        if (f.field == Finding::Field::TicketNumber) where += QStringLiteral(", TicketNumber");
        if (f.field == Finding::Field::Column) where += QStringLiteral(", Column(%1)").arg(f.column);
        where += QStringLiteral(": ");
    }
    return where + f.reason;
}

std::optional<QString> tapeMismatch(int recordCount, const QList<TapeEntry>& entries) {
    int steps = 0;
    for (const TapeEntry& e : entries)
        if (e.StepFlag == 1) ++steps;
    // Ten records fit nine stepping entries, the first stop needing no step. Zero stepping entries
    // pass for a route of any length.
    if (steps == 0 || steps == recordCount - 1) return std::nullopt;
    return QStringLiteral("%1 of its %2 announcements step the board, but the fare file's %3 records make %4 "
                          "steps: the two files may not belong together")
        .arg(steps)
        .arg(entries.size())
        .arg(recordCount)
        .arg(recordCount - 1);
}

} // namespace mirax::route
