/*
 * Gathers the times and positions that go with a built route and writes them as a stops file.
 * readTripTimes collects the route's trips, then their stop times, keeps the trips that call at
 * the same stops as the chosen one, and turns their times into one list per record. It then looks
 * up each record's position in a separate pass over the stops table. Bad input raises InputFailure
 * inside and comes back as the result's error. stopsFileBytes joins that result with the route by
 * index, so both must describe the same stretch of stops.
 */
#include "core/route/TripTimes.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

#include "core/drive/StopsFile.h"

namespace mirax::route {
namespace {

const QString kTrips = QStringLiteral("trips.txt");
const QString kStopTimes = QStringLiteral("stop_times.txt");
const QString kStops = QStringLiteral("stops.txt");

// One line of stop_times.txt, cut down to what ordering, pattern comparison and the time table
// need.
struct Row {
    qint64 sequence;
    QByteArray stop;
    int arrival, departure; // seconds, -1 when empty
};

// A time cell of stop_times.txt: empty is -1, anything else must be a time.
int timeOf(const CsvTable& t, int column, const char* name) {
    const QByteArrayView v = trimmedField(t.value(column));
    if (v.isEmpty()) return -1;
    // A negative result means the text did not parse. It has to fail here, because -1 would
    // otherwise pass for an empty cell further on.
    const int s = drive::parseTripTime(QString::fromUtf8(v));
    if (s < 0)
        t.fail(QStringLiteral("%1 \"%2\" is not a time (HH:MM:SS)")
                   .arg(QString::fromLatin1(name), QString::fromUtf8(t.value(column))));
    return s;
}

} // namespace

// The route and options must belong together: the stretch is found again from options.first and
// the number of records, with no second check against the pattern's length.
TripTimesResult readTripTimes(const GtfsFeed& feed, const BuiltRoute& route, const BuildOptions& options) {
    TripTimesResult out;
    try {
        // The route's trips.
        QSet<QByteArray> trips;
        {
            const QByteArray routeId = route.routeId.toUtf8();
            const auto t = feed.table(kTrips);
            const int cRoute = t->require("route_id"), cTrip = t->require("trip_id");
            while (t->next())
                if (t->value(cRoute) == routeId) trips.insert(t->value(cTrip).toByteArray());
        }
        // Their stop times, kept in stop_sequence order (buildRoute has checked the sequences).
        std::map<QByteArray, std::vector<Row>> byTrip;
        {
            const auto t = feed.table(kStopTimes);
            const int cTrip = t->require("trip_id"), cStop = t->require("stop_id"),
                      cSeq = t->require("stop_sequence"), cArr = t->require("arrival_time"),
                      cDep = t->require("departure_time");
            while (t->next()) {
                const QByteArray trip = t->value(cTrip).toByteArray();
                // Rows of other routes are passed over before their times are parsed, so a
                // malformed time there does not stop this route.
                if (!trips.contains(trip)) continue;
                byTrip[trip].push_back(Row{trimmedField(t->value(cSeq)).toLongLong(),
                                           t->value(cStop).toByteArray(), timeOf(*t, cArr, "arrival_time"),
                                           timeOf(*t, cDep, "departure_time")});
            }
        }
        // Rows may stand in any order in the file. Both the pattern comparison and the indexing by
        // record below rely on this sort.
        for (auto& [trip, rows] : byTrip)
            std::stable_sort(rows.begin(), rows.end(),
                             [](const Row& a, const Row& b) { return a.sequence < b.sequence; });
        const auto chosen = byTrip.find(route.tripId.toUtf8());
        if (chosen == byTrip.end())
            throw InputFailure(InputError{feed.label(kStopTimes), 0,
                                          QStringLiteral("trip %1 has no stop times").arg(route.tripId)});
        const std::vector<Row> pattern = chosen->second;
        // Stop ids alone decide, so trips numbered 1, 2, 3 and 10, 20, 30 can share a pattern. The
        // sizes are compared first because std::equal takes the second range to be at least as
        // long as the first.
        const auto samePattern = [&](const std::vector<Row>& rows) {
            return rows.size() == pattern.size() &&
                   std::equal(rows.begin(), rows.end(), pattern.begin(),
                              [](const Row& a, const Row& b) { return a.stop == b.stop; });
        };

        // Turns the 1-based option into an index: 0 and 1 both give 0, and 5 gives 4.
        const int first = (options.first > 0 ? options.first : 1) - 1;
        // The end of the stretch follows from the record count, so options.last is not needed.
        // With first 5 and three records, rows 4, 5 and 6 are read.
        const int count = int(route.records.size());
        struct Trip {
            QByteArray id;
            QList<int> times;
        };
        std::vector<Trip> found;
        for (const auto& [trip, rows] : byTrip) {
            if (!samePattern(rows)) continue;
            Trip t{trip, {}};
            for (int j = 0; j < count; ++j) {
                const Row& r = rows[size_t(first + j)];
                const bool last = j == count - 1;
                // A bus leaves each stop but ends its run at the last record, so arrival comes
                // first there. The last record of a shortened stretch is treated the same way,
                // even where the trip goes on.
                const int primary = last ? r.arrival : r.departure, other = last ? r.departure : r.arrival;
                t.times << (primary >= 0 ? primary : other);
            }
            found.push_back(t);
        }
        std::stable_sort(found.begin(), found.end(), [](const Trip& a, const Trip& b) {
            // A trip without a first time goes last.
            const qint64 ta = a.times.front() < 0 ? qint64(1) << 40 : a.times.front();
            const qint64 tb = b.times.front() < 0 ? qint64(1) << 40 : b.times.front();
            if (ta != tb) return ta < tb;
            return QString::fromUtf8(a.id) < QString::fromUtf8(b.id);
        });
        // Turns the lists round from one per trip to one per record. Position n in each record's
        // list belongs to out.trips[n], so both are filled in the same loop.
        out.times.resize(count);
        for (const Trip& t : found) {
            out.trips << QString::fromUtf8(t.id);
            for (int j = 0; j < count; ++j)
                out.times[j] << t.times[j];
        }

        // The positions of the records' own stops (the poles, not their stations).
        QHash<QString, std::pair<QString, QString>> position;
        QSet<QString> wanted;
        for (const RouteStop& s : route.stops)
            wanted.insert(s.stopId);
        {
            const auto t = feed.table(kStops);
            const int cId = t->require("stop_id"), cLat = t->find("stop_lat"), cLon = t->find("stop_lon");
            while (t->next()) {
                const QString id = QString::fromUtf8(t->value(cId));
                // The first row of a stop id wins, even when it had no position, since the empty
                // pair stored below counts as an entry too.
                if (!wanted.contains(id) || position.contains(id)) continue;
                const QString lat = QString::fromUtf8(trimmedField(t->value(cLat)));
                const QString lon = QString::fromUtf8(trimmedField(t->value(cLon)));
                // One coordinate without the other is treated as no position, which keeps lat and
                // lon both filled or both empty.
                if (lat.isEmpty() || lon.isEmpty()) {
                    position.insert(id, {});
                    continue;
                }
                const auto la = drive::parseDegrees(lat), lo = drive::parseDegrees(lon);
                // The range test below dereferences both values, so it relies on fail not
                // returning.
                if (!la) t->fail(QStringLiteral("stop_lat \"%1\" is not a number").arg(lat));
                if (!lo) t->fail(QStringLiteral("stop_lon \"%1\" is not a number").arg(lon));
                // A position out of range gives a warning and is still passed on.
                if (*la < -90 || *la > 90 || *lo < -180 || *lo > 180)
                    out.warnings << QStringLiteral("stop %1 has a position outside the earth's (%2, %3)")
                                        .arg(id, lat, lon);
                // The feed's own text is stored rather than the parsed number, so no digits change
                // on the way to the stops file.
                position.insert(id, {lat, lon});
            }
        }
        // Goes by the route's stops, so a stop served twice gets its position at both records, and
        // an id not found adds empty strings that keep the lists aligned.
        for (const RouteStop& s : route.stops) {
            out.lat << position.value(s.stopId).first;
            out.lon << position.value(s.stopId).second;
        }
        // Counts trips, not cells: a trip with three missing times adds one.
        int withoutTimes = 0;
        for (const Trip& t : found)
            if (t.times.contains(-1)) ++withoutTimes;
        if (withoutTimes > 0)
            out.warnings << QStringLiteral("%1 trips have stops without a time; their cells are left empty")
                                .arg(withoutTimes);
    } catch (const InputFailure& e) {
        // A fresh result is returned so that half-filled lists never go out beside an error.
        TripTimesResult failed;
        failed.error = e.error;
        return failed;
    }
    return out;
}

// route.records must be at least as long as route.stops. The lists in times are read with value(),
// which gives an empty entry where a list is too short.
QByteArray stopsFileBytes(const BuiltRoute& route, const TripTimesResult& times) {
    QList<drive::StopsFileRow> rows;
    for (qsizetype j = 0; j < route.stops.size(); ++j) {
        drive::StopsFileRow f;
        f.row.record = int(j + 1);
        f.row.stopId = route.stops[j].stopId;
        f.row.stopName = route.records[j].StopName;
        f.row.stopNameEn = route.stops[j].nameEn;
        f.latText = times.lat.value(j);
        f.lonText = times.lon.value(j);
        // Testing the latitude is enough, because readTripTimes fills both coordinates or neither.
        f.row.hasPosition = !f.latText.isEmpty();
        f.row.times = times.times.value(j);
        rows << f;
    }
    return drive::writeStopsFile(times.trips, rows);
}

} // namespace mirax::route
