#pragma once
// The stops file of a route, <N>stops.csv beside <N>.hy3: for each record of the fare
// file its stop, the stop's position and the departure time of each trip there.
//
//   record,stop_id,stop_name,lat,lon,stop_name_en,<trip_id>,<trip_id>...
//   1,1510-59,"川崎駅西口",35.531,139.695,"Kawasaki Sta. West Exit",06:27:00,07:27:00
//
// UTF-8 with a byte order mark, CR LF. One column per trip, in order of first departure;
// a trip's cell is its departure time at the record (the arrival time at the last
// record), HH:MM:SS with hours past 24 kept. lat/lon are decimal degrees, both empty
// when the feed has no position. stop_name_en is the English name (empty where the feed
// has none); a file without that column (written before it existed) reads as one whose
// English names are all empty. Empty time cells are allowed (a stop without a time).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/route/InputError.h"

namespace mirax::drive {

// "6:27:00", " 25:10:05 " -> seconds from midnight of the service day; -1 when the text
// is no time. Spaces and tabs around it are dropped, as GTFS readers do; hours may
// have one digit or pass 24.
int parseTripTime(QStringView text);
// Degrees as feeds write them ("35.531504", " 139.681697"): an optional sign, digits and
// a fraction, spaces around dropped; nothing when the text is no such number.
std::optional<double> parseDegrees(QStringView text);
// Seconds -> "06:27:00" ("25:10:05" past midnight). Negative gives the empty text.
QString formatTripTime(int seconds);

struct StopRow {
    int record = 0; // as the file gives it; a good file numbers them 1 … n
    QString stopId;
    QString stopName;
    QString stopNameEn; // empty when there is none
    bool hasPosition = false;
    double lat = 0;
    double lon = 0;
    QList<int> times; // seconds per trip column; -1 where the cell is empty
    int line = 0;     // the file's line, for messages

    bool operator==(const StopRow&) const = default;
};

struct StopsTable {
    QStringList trips; // trip_id per time column
    QList<StopRow> rows;

    bool hasPositions() const; // every row has one
    // The first and the last time of trip column `trip` (-1 when it has none).
    int firstTime(int trip) const;
    int lastTime(int trip) const;
    int tripIndex(const QString& tripId) const { return int(trips.indexOf(tripId)); }
};

// The bytes of a stops file. Positions keep the text they were given (as the feed
// wrote them, trimmed) when `latText`/`lonText` are set; otherwise they are written
// from lat/lon.
struct StopsFileRow {
    StopRow row;
    QString latText;
    QString lonText;
};
QByteArray writeStopsFile(const QStringList& trips, const QList<StopsFileRow>& rows);
QByteArray writeStopsFile(const StopsTable& table);

// The same file with the English name of each row set to `names` (one per row, in order).
// Only the stop_name_en field of a row whose name changes is rewritten; every other byte
// stays as it was. A file without the column gets it, after lon, only when some name is
// not empty. Nothing when readStopsFile does not read `bytes` or the row count differs.
std::optional<QByteArray> withEnglishNames(const QByteArray& bytes, const QStringList& names);

struct StopsFileResult {
    StopsTable table;
    std::optional<route::InputError> error;
    bool ok() const { return !error; }
};

// Reads a stops file. Errors name `fileName` and the line: no header or a header that
// does not begin with record,stop_id,stop_name,lat,lon; an empty or repeated trip_id;
// a record that is no whole number; a lat or lon that is no number, or only one of them;
// a time cell that is no time. What the rows mean is left to checkStops.
StopsFileResult readStopsFile(const QByteArray& bytes, const QString& fileName);

// Bounded read of the file at `path`, then readStopsFile.
StopsFileResult loadStopsFile(const QString& path);

// "57stops.csv" for route 57.
QString stopsFileName(int routeNumber);

constexpr qint64 kMaxStopsFileBytes = qint64(16) << 20;

struct StopsFinding {
    int line = 0;   // 0: the file as a whole
    int record = 0; // 0: no one record
    QString reason;
    bool operator==(const StopsFinding&) const = default;
};

// What would mislead a drive:
// - rows that do not match the fare file's `recordCount` records (another count, or
//   records not numbered 1 … n in order);
// - a trip whose times run backwards from one record to a later one;
// - a position outside -90 … 90 (lat) or -180 … 180 (lon).
QList<StopsFinding> checkStops(const StopsTable& table, int recordCount);

// English names that code page 932 cannot hold: the board's line and the announcement
// file carry text in it, so such characters would show and be spoken as "?".
QList<StopsFinding> checkEnglishNames(const StopsTable& table);

// "line 4, record 3: reason", for reports.
QString describe(const StopsFinding& finding);

} // namespace mirax::drive
