#pragma once
// The times and positions beside a built route: every trip of the route that follows
// the chosen pattern, with its time at each record, and the position of each record's
// stop. They make the route's stops file.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/route/GtfsFeed.h"
#include "core/route/GtfsRoute.h"
#include "core/route/InputError.h"

namespace mirax::route {

struct TripTimesResult {
    // trip_id of each trip of the pattern, in order of first departure (the time at the
    // first record of the stretch; equal times by trip_id).
    QStringList trips;
    // times[record][trip]: seconds from midnight; the departure time (the arrival time
    // at the last record), the other one where a cell is empty; -1 where both are.
    QList<QList<int>> times;
    // Per record: the stop's own position as the feed writes it (trimmed), empty when none.
    QStringList lat;
    QStringList lon;
    QStringList warnings;
    std::optional<InputError> error;
    bool ok() const { return !error; }
};

// For `route` as buildRoute made it with `options` (its tripId names the pattern).
TripTimesResult readTripTimes(const GtfsFeed& feed, const BuiltRoute& route, const BuildOptions& options);

// The stops file's bytes for a built route and its times.
QByteArray stopsFileBytes(const BuiltRoute& route, const TripTimesResult& times);

} // namespace mirax::route
