// Fare files as spreadsheets: any bytes read as a fare CSV or fail with a line,
// and what is read writes back to a CSV that reads the same; a fare file taken
// exactly goes through the CSV and back to the same bytes.
#include "FuzzSupport.h"
#include "core/formats/FareCsv.h"
#include "core/formats/FareFile.h"

using namespace mirax;
using namespace mirax::route;

namespace {

bool same(const QList<RouteRecord>& a, const QList<RouteRecord>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype k = 0; k < a.size(); ++k)
        if (a[k].StopName != b[k].StopName || a[k].TicketNumber != b[k].TicketNumber ||
            a[k].Column != b[k].Column)
            return false;
    return true;
}

QList<QByteArray> builtSeeds() {
    QList<RouteRecord> records;
    for (int r = 1; r <= 3; ++r) {
        RouteRecord rec;
        rec.StopName = r == 1 ? QStringLiteral("本町, \"通り\"\r\n前") : QStringLiteral("停留所%1").arg(r);
        rec.TicketNumber = static_cast<qint16>(r - 2);
        for (int c = 1; c <= 150; ++c)
            rec.Column[static_cast<size_t>(c)] = static_cast<qint16>(r * c * (c % 2 ? 1 : -1));
        records.append(rec);
    }
    const QByteArray csv = fareCsv(records);
    return {csv, QByteArray("StopName,TicketNumber,Column1\n\"a\",1\n\"b\",,-32768\n"),
            farefile::write(records)};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);

    const RecordsResult csv = parseFareCsv(in, QStringLiteral("fuzz.csv"));
    if (csv.ok()) {
        const QByteArray written = fareCsv(csv.records);
        const RecordsResult back = parseFareCsv(written, QStringLiteral("back.csv"));
        FUZZ_CHECK(back.ok() && same(back.records, csv.records));
        FUZZ_CHECK(fareCsv(back.records) == written);
    } else {
        FUZZ_CHECK(csv.records.isEmpty() && !csv.error->message.isEmpty());
    }

    const RecordsResult exact = readFareFileExactly(in, QStringLiteral("fuzz.hy3"));
    if (exact.ok()) {
        FUZZ_CHECK(farefile::write(exact.records, farefile::recordCount(in)) == in);
        const RecordsResult viaCsv = parseFareCsv(fareCsv(exact.records), QStringLiteral("via.csv"));
        FUZZ_CHECK(viaCsv.ok() && farefile::write(viaCsv.records) == in);
    } else {
        FUZZ_CHECK(exact.records.isEmpty() && !exact.error->message.isEmpty());
    }
    return 0;
}
