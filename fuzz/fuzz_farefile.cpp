// Fare files: the count, the checks a route set makes, the table it fills, and a
// file written from what was read, which must read back the same.
#include <memory>
#include <stdexcept>

#include "FuzzSupport.h"
#include "core/formats/FareFile.h"

using namespace mirax;

namespace {

// Reads the same bytes through two readers, readRecords into a list and readInto into a
// RouteTable, and compares the results row by row. The stored count and a section taken from the
// input's hash go to check, whose verdict decides whether the table must fill or must refuse.
// Whatever the verdict, the records are then written and read again. sameNumbers leaves the name
// out, so the table comparison tests it separately.
bool sameNumbers(const RouteRecord& a, const RouteRecord& b) {
    return a.TicketNumber == b.TicketNumber && a.Column == b.Column;
}

QList<QByteArray> builtSeeds() {
    QList<RouteRecord> records;
    for (int r = 1; r <= 3; ++r) {
        RouteRecord rec;
        rec.StopName = r == 2 ? QString() : QStringLiteral("停留所%1ﾊﾞｽ").arg(r);
        rec.TicketNumber = static_cast<qint16>(r);
        // Every third column holds -1 and the others 10 * r + c: record 2 has 25 in column 5 and
        // -1 in column 6.
        for (int c = 1; c <= 150; ++c)
            rec.Column[static_cast<size_t>(c)] = static_cast<qint16>(c % 3 == 0 ? -1 : 10 * r + c);
        records.append(rec);
    }
    const QByteArray whole = farefile::write(records);
    // The second argument of write sets the stored count apart from the records that follow, so
    // three records can claim to be 301, 302 or -1.
    return {whole,
            whole.left(200),
            farefile::write(records, 301),
            farefile::write(records, 302),
            farefile::write(records, -1),
            farefile::write({}, 0)};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);
    const qint16 count = farefile::recordCount(in);
    // Sections as the panel passes them.
    const auto section = static_cast<qint16>(1 + fuzz::hashOf(in) % 300);
    const farefile::Check verdict = farefile::check(count, section);

    // The count comes from the input, so it is clamped before it sizes a list. A count of -5 reads
    // 0 records, and a huge one reads a single record more than a table has rows.
    const int n = qBound(0, int(count), RouteTable::kRows + 1);
    const QList<RouteRecord> records = farefile::readRecords(in, n);
    FUZZ_CHECK(records.size() == n);
    qsizetype nameChars = 0;
    for (const RouteRecord& r : records)
        nameChars += r.StopName.size();
    // A character takes at least one byte, so a larger sum would mean name text that did not come
    // from the input.
    FUZZ_CHECK(nameChars <= in.size());

    if (verdict == farefile::Check::Ok) {
        FUZZ_CHECK(count >= 2 && count <= RouteTable::kRows && section < count);
        auto table = std::make_unique<RouteTable>();
        farefile::readInto(in, count, *table);
        for (int k = 1; k <= RouteTable::kRows; ++k) {
            const RouteRecord& row = table->rows[static_cast<size_t>(k)];
            if (k <= count) {
                // Both readers see the same records.
                const RouteRecord& r = records[k - 1];
                FUZZ_CHECK(row.StopName == r.StopName && sameNumbers(row, r));
            } else {
                // Rows past the count must still equal a default record.
                FUZZ_CHECK(row.StopName.isEmpty() && sameNumbers(row, RouteRecord{}));
            }
        }
    } else if (verdict == farefile::Check::TooManyRecords) {
        auto table = std::make_unique<RouteTable>();
        bool refused = false;
        try {
            farefile::readInto(in, count, *table);
        } catch (const std::out_of_range&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
    }

    // Written back, the records read the same; a second pass changes no byte.
    const QByteArray written = farefile::write(records);
    FUZZ_CHECK(farefile::recordCount(written) == n);
    const QList<RouteRecord> again = farefile::readRecords(written, n);
    FUZZ_CHECK(again.size() == n);
    // Only the numbers are compared here; the names are covered by the byte comparison of the
    // second write.
    for (int k = 0; k < n; ++k)
        FUZZ_CHECK(sameNumbers(again[k], records[k]));
    FUZZ_CHECK(farefile::write(again) == written);
    return 0;
}
