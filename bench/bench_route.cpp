// from-gtfs on a generated feed of 100,000 fare rules and 50,000 stop times: open the
// feed, read every table it needs from disk (the page cache, after the first run), build
// the route and write N.hy3 and Ntp.csv. Left out: making the feed, the process start.
// Also to-csv's exact read of fare bytes already in memory (the file read left out): a whole
// 30-record file, and a 30-byte file that declares 32,767 records.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/formats/FareCsv.h"
#include "core/formats/FareFile.h"
#include "core/formats/RouteFiles.h"
#include "core/route/GtfsRoute.h"
#include "support/FeedBuilder.h"

using namespace mirax;
using namespace mirax::route;

namespace {

constexpr int kRouteStops = 50;
constexpr int kRouteTrips = 600; // 30,000 stop times on the route built
constexpr int kOtherTrips = 400; // 20,000 on other routes
constexpr int kFareRules = 100000;

// Route R over stops R1 … R50 (zones by stop), every zone pair priced by fare sections of two
// stops (25 ticket numbers); the other routes
// and the rest of the fare rules are there to be read past, as in a large operator's feed.
test::FeedBuilder bigFeed() {
    test::FeedBuilder f = test::FeedBuilder::oneRoute({});
    QByteArray& routes = f.tables[QStringLiteral("routes.txt")];
    QByteArray& stops = f.tables[QStringLiteral("stops.txt")];
    QByteArray& trips = f.tables[QStringLiteral("trips.txt")];
    QByteArray& times = f.tables[QStringLiteral("stop_times.txt")];
    QByteArray& fares = f.tables[QStringLiteral("fare_attributes.txt")];
    QByteArray& rules = f.tables[QStringLiteral("fare_rules.txt")];
    for (int s = 1; s <= kRouteStops; ++s) {
        stops += "R" + QByteArray::number(s) + ",停留所" + QByteArray::number(s) + "番,,\n";
        stops += "O" + QByteArray::number(s) + ",他の停留所" + QByteArray::number(s) + ",,\n";
    }
    for (int p = 100; p <= 1000; p += 10)
        fares += "F" + QByteArray::number(p) + "," + QByteArray::number(p) + ",JPY\n";
    const auto addTrip = [&](const QByteArray& route, const QByteArray& stop, int n) {
        const QByteArray id = route + "-" + QByteArray::number(n);
        trips += route + ",S," + id + "\n";
        for (int s = 1; s <= kRouteStops; ++s)
            times +=
                id + ",8:00:00,8:00:00," + stop + QByteArray::number(s) + "," + QByteArray::number(s) + "\n";
    };
    for (int t = 0; t < kRouteTrips; ++t)
        addTrip("R", "R", t);
    for (int t = 0; t < kOtherTrips; ++t) {
        const QByteArray route = "Q" + QByteArray::number(t % 20);
        if (t < 20) routes += route + ",Q,Other\n";
        addTrip(route, "O", t);
    }
    int count = 0;
    for (int i = 1; i <= kRouteStops; ++i)
        for (int j = i + 1; j <= kRouteStops; ++j, ++count)
            rules += "F" + QByteArray::number(100 + 10 * ((j + 1) / 2 - (i + 1) / 2)) + ",R,R" +
                     QByteArray::number(i) + ",R" + QByteArray::number(j) + ",\n";
    for (; count < kFareRules; ++count)
        rules += "F" + QByteArray::number(100 + 10 * (count % 90)) + ",Q" + QByteArray::number(count % 20) +
                 ",O" + QByteArray::number(count % kRouteStops + 1) + ",O" +
                 QByteArray::number(count / 97 % kRouteStops + 1) + ",\n";
    return f;
}

void BM_FromGtfs(benchmark::State& state) {
    QTemporaryDir feedDir, outDir;
    if (!bigFeed().writeFolder(feedDir.path())) {
        state.SkipWithError("cannot write the feed");
        return;
    }
    BuildOptions options;
    options.routeId = QStringLiteral("R");
    for (auto _ : state) {
        InputError error;
        const auto feed = GtfsFeed::open(feedDir.path(), error);
        const BuiltRoute route = buildRoute(*feed, options);
        if (!route.ok()) {
            state.SkipWithError(qPrintable(route.error->text()));
            return;
        }
        if (writeRouteFiles(outDir.path(), 57, route.records, route.announcements)) {
            state.SkipWithError("cannot write the route's files");
            return;
        }
        benchmark::DoNotOptimize(route.records.size());
    }
}
BENCHMARK(BM_FromGtfs)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ExactRead(benchmark::State& state) {
    QByteArray bytes;
    if (state.range(0) == 0) {
        QList<RouteRecord> records(30);
        for (int k = 0; k < records.size(); ++k) {
            records[k].StopName = QStringLiteral("停留所%1").arg(k + 1);
            records[k].TicketNumber = qint16(k + 1);
        }
        bytes = farefile::write(records);
    } else {
        bytes = QByteArray("\xff\x7f", 2) + QByteArray(28, '\0');
    }
    const bool whole = state.range(0) == 0;
    for (auto _ : state) {
        const RecordsResult r = readFareFileExactly(bytes, QStringLiteral("1.hy3"));
        if (r.ok() != whole) {
            state.SkipWithError("unexpected verdict");
            return;
        }
        benchmark::DoNotOptimize(r.records.size());
    }
}
// 0: a whole 30-record file; 1: 30 bytes declaring 32,767 records.
BENCHMARK(BM_ExactRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
