#pragma once
// Turning one route of a GTFS-JP feed into the board's route: the stop pattern,
// the stop names, the fares between zones, the ticket numbers and the
// announcements. docs/route-tool.md states the rules.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/formats/RouteTable.h"
#include "core/formats/TapeFile.h"
#include "core/route/GtfsFeed.h"
#include "core/route/InputError.h"
#include "core/text/SpeechText.h"

namespace mirax::route {

constexpr int kMaxStops = RouteTable::kRows; // records the board's table holds
constexpr int kMaxTickets = 30;              // ticket numbers the board shows

// One distinct stop pattern of a route.
struct PatternListing {
    int trips = 0;
    int stops = 0;
    QString firstStop; // names, as the records would carry them
    QString lastStop;
    QString tripId; // the first (in code point order) of the trips that follow it
    QStringList stopNames; // every stop's name, in order
};

struct RouteListing {
    QString routeId;
    QString shortName;
    QString longName;
    // Ranked as the route is built without a trip: the first is the one chosen.
    QList<PatternListing> patterns;
};

struct RouteListResult {
    QList<RouteListing> routes; // in the order of routes.txt
    std::optional<InputError> error;
    bool ok() const { return !error; }
};

RouteListResult listRoutes(const GtfsFeed& feed);

struct BuildOptions {
    QString routeId;
    QString tripId; // empty: the route's most common pattern
    int first = 0;  // 1-based stretch of the pattern; 0: from its first stop
    int last = 0;   // 0: to its last stop
    bool ticketPerStop = false;
    bool english = false; // English announcements after the Japanese, where stops have English names
};

// Where a record came from.
struct RouteStop {
    QString stopId;     // the stop of the pattern
    QString nameStopId; // the stop whose name it carries: its parent station, or itself
    QString name;       // as the record carries it: ASCII and half-width kana in full-width forms
    QString reading;    // the kana reading (ja-Hrkt) of the name, empty when the feed has none
    QString zone;
    QString nameEn = {}; // the English name (translations.txt, language en), empty when none
};

struct BuiltRoute {
    QString routeId;
    QString tripId;       // the trip whose pattern was used
    int patternStops = 0; // stops of the whole pattern, before --first/--last
    QList<RouteStop> stops;
    QList<RouteRecord> records;     // one per stop, in order
    QList<TapeEntry> announcements; // the announcement file's entries
    int ticketCount = 0;
    int lowestFare = 0; // over the fare columns, zeros left out; 0 when there are none
    int highestFare = 0;
    int widenedNames = 0; // records whose names were written in full-width characters
    int firstWidened = -1;
    QStringList warnings;
    std::optional<InputError> error; // set when nothing may be written
    bool ok() const { return !error; }
};

// The route in steps, each a function of its own: the pattern, the names, the zones,
// the fares, the ticket numbers (and the records' columns), the announcements.
BuiltRoute buildRoute(const GtfsFeed& feed, const BuildOptions& options);

// The announcements for stops spoken as `spoken` (a reading, or the name): words of
// welcome naming the last stop (step flag 0), then one entry with step flag 1 for each
// stop from the second on, the last one as the terminus.
// With `english` (one English name per stop, empty where a stop has none), an entry whose
// stop has an English name also carries "This bus is bound for <name>." or "The next stop
// is <name>.".
QList<TapeEntry> makeAnnouncements(const QStringList& spoken, const QStringList& english = {});

// The announcements of the stops named `names`, as from-gtfs and the editor's automatic
// creation both make them: each stop spoken by its kana reading (`readings`, one per stop,
// empty where there is none), else by its name as `table` reads it; with `english`, in
// English too where a stop has an English name (makeAnnouncements).
QList<TapeEntry> announcementsFor(const QStringList& names, const QStringList& readings,
                                  const ReadingTable& table = {}, const QStringList& english = {});

} // namespace mirax::route
