// Building the board's route from a feed's tables: any tables list their routes and build
// each of them (with options taken from the input) into a route the board can hold, or
// fail with a message. The input is the tables one after another, each led by a line
// "@@ name.txt".
#include <QHash>

#include "FuzzSupport.h"
#include "core/route/GtfsRoute.h"

using namespace mirax;
using namespace mirax::route;

namespace {

// Splits one input into named tables and runs the route code over them as if they were a feed.
// MemoryFeed keeps the tables' bytes and hands out a new CsvTable for each request, so listing and
// building each read from the start. The target lists the routes first and stops there if that
// fails. Otherwise it tries up to three of them, with options cut from the input's hash, and
// checks each route that builds against the board's limits.
class MemoryFeed : public GtfsFeed {
  public:
    explicit MemoryFeed(const QByteArray& input) {
        // Points into the hash at the table being filled, and is null until the first heading, so
        // lines before it are dropped. An insertion may move the hash's values, but each one also
        // replaces this pointer, so no stale one is used.
        QByteArray* current = nullptr;
        for (const QByteArray& line : input.split('\n')) {
            if (line.startsWith("@@ ")) {
                // A repeated heading finds the existing entry, and its lines are appended to that
                // table. Trimming also removes the carriage return of a CRLF line end.
                current = &m_tables[QString::fromUtf8(line.mid(3).trimmed())];
                continue;
            }
            // The split took the newline away, so it is put back; the last line gets one even if
            // the input had none.
            if (current) *current += line + '\n';
        }
    }
    bool hasTable(const QString& name) const override { return m_tables.contains(name); }
    std::unique_ptr<CsvTable> table(const QString& name) const override {
        const auto it = m_tables.constFind(name);
        if (it == m_tables.constEnd())
            throw InputFailure(InputError{label(name), 0, QStringLiteral("missing")});
        return std::make_unique<CsvTable>(memorySource(*it), label(name));
    }
    QString label(const QString& name) const override { return QStringLiteral("feed/") + name; }

  private:
    QHash<QString, QByteArray> m_tables;
};

QList<QByteArray> builtSeeds() {
    // The second seed appends its zero byte as a single character, because a QByteArray made from
    // a plain literal ends at the first zero.
    return {QByteArray(
                "@@ routes.txt\nroute_id,route_short_name,route_long_name\nR,1,本線\n"
                "@@ trips.txt\nroute_id,trip_id\nR,T1\nR,T2\n"
                "@@ stop_times.txt\ntrip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,C,3\nT2,A,1\nT2,C,2\n"
                "@@ stops.txt\nstop_id,stop_name,zone_id,parent_station\nA,本町,Z1,\nB,駅前,Z2,P\n"
                "C,終点,Z2,\nP,駅,,\n"
                "@@ fare_attributes.txt\nfare_id,price\nF1,170\nF2,210.00\n"
                "@@ fare_rules.txt\nfare_id,route_id,origin_id,destination_id,contains_id\nF1,R,Z1,Z1,\n"
                "F2,,Z1,Z2,\nF1,R,,,Z1\n"
                "@@ translations.txt\ntable_name,field_name,language,translation,record_id,field_value\n"
                "stops,stop_name,ja-Hrkt,ほんまち,A,\nstops,stop_name,ja-Hrkt,えき,,駅\n"),
            QByteArray("@@ routes.txt\nroute_id\nX\n@@ trips.txt\nroute_id,trip_id\nX,t\n"
                       "@@ stop_times.txt\ntrip_id,stop_id,stop_sequence\nt,s,-1\nt,u,2\n"
                       "@@ stops.txt\nstop_id,stop_name\ns,a") +
                '\0' +
                QByteArray("b\nu,c\n@@ fare_attributes.txt\nfare_id,price\nf,-210\n"
                           "@@ fare_rules.txt\nfare_id\nf\n@@ "
                           "translations.txt\ntrans_id,lang,translation\na,ja-Hrkt,あ\n")};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    const MemoryFeed feed(input);
    const RouteListResult list = listRoutes(feed);
    if (!list.ok()) {
        FUZZ_CHECK(!list.error->message.isEmpty());
        return 0;
    }
    const quint64 h = fuzz::hashOf(input);
    int built = 0;
    for (const RouteListing& r : list.routes) {
        // Counts attempts, failed builds included, so the fourth listed route ends the loop.
        if (built++ == 3) break;
        BuildOptions options;
        options.routeId = r.routeId;
        if (!r.patterns.isEmpty() && (h & 1)) options.tripId = r.patterns.back().tripId;
        // The options use separate bits of the hash. With h = 77, bit 0 picks the last pattern's
        // trip, first is 2, last is 1 and ticketPerStop is true, so a last stop before the first
        // one is tried too.
        options.first = int((h >> 1) % 4);
        options.last = int((h >> 3) % 8);
        options.ticketPerStop = (h >> 6) & 1;
        const BuiltRoute route = buildRoute(feed, options);
        if (!route.ok()) {
            FUZZ_CHECK(!route.error->message.isEmpty());
            continue;
        }
        FUZZ_CHECK(route.records.size() >= 2 && route.records.size() <= kMaxStops);
        FUZZ_CHECK(route.records.size() == route.stops.size());
        FUZZ_CHECK(route.ticketCount >= 1 && route.ticketCount <= kMaxTickets);
        FUZZ_CHECK(route.announcements.size() == route.records.size());
        FUZZ_CHECK(route.lowestFare <= route.highestFare);
        qint16 ticket = 0;
        for (const RouteRecord& rec : route.records) {
            // Ticket numbers may repeat but must not fall from one stop to the next, starting from
            // 0.
            FUZZ_CHECK(rec.TicketNumber >= ticket && rec.TicketNumber <= route.ticketCount);
            FUZZ_CHECK(!rec.StopName.contains(QChar(0)));
            ticket = rec.TicketNumber;
            // Goes through all columns up to kMaxTickets, not just those up to ticketCount, so the
            // unused ones must not be negative either.
            for (int k = 1; k <= kMaxTickets; ++k)
                FUZZ_CHECK(rec.Column[size_t(k)] >= 0);
        }
    }
    return 0;
}
