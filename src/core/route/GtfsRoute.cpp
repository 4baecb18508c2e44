/*
 * Turns the tables of a feed into a list of routes with their stop patterns (listRoutes) or into
 * one route's records, fares, ticket numbers and announcements (buildRoute). Trip, stop, zone and
 * fare ids are interned to small integers that serve as vector indexes and hash keys. buildRoute
 * runs in fixed steps that build on one another: pattern, names, zones, fares, tickets, records,
 * announcements. A problem that stops the work is thrown as InputFailure by the step that meets it
 * and becomes the error of the returned result; lesser ones become warnings.
 */
#include "core/route/GtfsRoute.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "core/text/Cp932.h"
#include "core/text/FullWidth.h"

namespace mirax::route {
namespace {

const QString kRoutes = QStringLiteral("routes.txt");
const QString kTrips = QStringLiteral("trips.txt");
const QString kStopTimes = QStringLiteral("stop_times.txt");
const QString kStops = QStringLiteral("stops.txt");
const QString kFareAttributes = QStringLiteral("fare_attributes.txt");
const QString kFareRules = QStringLiteral("fare_rules.txt");
const QString kTranslations = QStringLiteral("translations.txt");

[[noreturn]] void fail(const QString& file, int line, const QString& message) {
    throw InputFailure(InputError{file, line, message});
}

QString str(QByteArrayView v) {
    return QString::fromUtf8(v);
}

// Strings to small numbers, so that the kept rows are a few integers each.
class Interner {
  public:
    // Numbers run from 0 in the order of first appearance, without gaps, so a vector of size()
    // elements can be indexed by them. Adding a known key returns its old number.
    int add(QByteArrayView key) {
        const auto it = m_index.constFind(key.toByteArray());
        if (it != m_index.constEnd()) return *it;
        const int id = int(m_keys.size());
        m_keys.push_back(key.toByteArray());
        m_index.insert(m_keys.back(), id);
        return id;
    }
    // Looks a key up without adding it; -1 when it was never added. The readers use this to skip
    // rows that concern nothing they keep.
    int find(QByteArrayView key) const { return m_index.value(key.toByteArray(), -1); }
    // The reference holds only until the next add, which may move the vector's elements.
    const QByteArray& key(int id) const { return m_keys[size_t(id)]; }
    int size() const { return int(m_keys.size()); }

  private:
    QHash<QByteArray, int> m_index;
    std::vector<QByteArray> m_keys;
};

// A non-negative whole number; -1 when `v` is not one or is too large.
qint64 wholeNumber(QByteArrayView v) {
    v = trimmedField(v);
    // Twelve digits at most keep n below 10^12, so the multiplication cannot overflow. Leading
    // zeros count towards the twelve.
    if (v.isEmpty() || v.size() > 12) return -1;
    qint64 n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// True when `v` is a minus sign and a whole number: a number, but one below 0.
bool negativeNumber(QByteArrayView v) {
    // wholeNumber answers -1 for "-5" and for "abc" alike; this tells the two apart, so that the
    // message can say which it was.
    v = trimmedField(v);
    return v.size() > 1 && v.front() == '-' && wholeNumber(v.sliced(1)) >= 0;
}

// A text field that goes into the board's files: UTF-8, and no NUL byte, which would end the
// name early in one reader and not in another.
QString fileText(const CsvTable& t, int column, const char* what) {
    // The raw bytes are checked before the field is turned into text.
    if (t.value(column).contains('\0'))
        t.fail(QStringLiteral("%1 holds a NUL byte").arg(QString::fromLatin1(what)));
    return t.text(column);
}

// One kept row of stop_times.txt; the trip is given by the vector it lies in, and the line serves
// error messages.
struct StopTime {
    int sequence;
    int stop;
    int line;
};

// The stops of each trip in stop_sequence order; a sequence used twice in a trip is an error.
std::vector<std::vector<StopTime>> readStopTimes(const GtfsFeed& feed, const Interner& trips,
                                                 Interner& stops) {
    // Indexed by the trip's interned number. A trip without any row keeps an empty vector, which
    // callers have to expect.
    std::vector<std::vector<StopTime>> byTrip(size_t(trips.size()));
    const auto t = feed.table(kStopTimes);
    const int cTrip = t->require("trip_id"), cStop = t->require("stop_id"),
              cSeq = t->require("stop_sequence");
    while (t->next()) {
        const int trip = trips.find(t->value(cTrip));
        // Rows of other trips are dropped before their other fields are looked at, so errors in
        // them do not matter, and their stops are not interned.
        if (trip < 0) continue;
        const qint64 seq = wholeNumber(t->value(cSeq));
        // Tested before the range check, which would also catch a negative number but call it no
        // whole number.
        if (negativeNumber(t->value(cSeq)))
            t->fail(QStringLiteral("stop_sequence %1 is negative").arg(str(trimmedField(t->value(cSeq)))));
        if (seq < 0 || seq > std::numeric_limits<int>::max())
            t->fail(QStringLiteral("stop_sequence \"%1\" is not a whole number").arg(str(t->value(cSeq))));
        const QByteArrayView stop = t->value(cStop);
        if (stop.isEmpty()) t->fail(QStringLiteral("empty stop_id"));
        byTrip[size_t(trip)].push_back({int(seq), stops.add(stop), t->line()});
    }
    for (auto& rows : byTrip) {
        // The rows of a trip may stand in any order in the table, even mixed with other trips.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const StopTime& a, const StopTime& b) { return a.sequence < b.sequence; });
        // After sorting, equal sequences are neighbours, so comparing each row with the one before
        // is enough: 1, 2, 2 fails at the third. The later of the two lines is reported, and the
        // trip's number is regained from the position of rows in byTrip.
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i].sequence == rows[i - 1].sequence)
                fail(feed.label(kStopTimes), qMax(rows[i].line, rows[i - 1].line),
                     QStringLiteral("stop_sequence %1 appears twice in trip %2")
                         .arg(rows[i].sequence)
                         .arg(str(trips.key(int(&rows - byTrip.data())))));
    }
    return byTrip;
}

// One sequence of stops and how many trips run it. firstTrip stands for the pattern wherever a
// single trip has to be named.
struct Pattern {
    std::vector<int> stops;
    int trips = 0;
    int firstTrip = -1; // the trip (interned) whose id sorts first
};

// The distinct patterns of `tripIds`, ranked: most trips, then most stops, then first trip id.
std::vector<Pattern> rankPatterns(const std::vector<int>& tripIds, const Interner& trips,
                                  const std::vector<std::vector<StopTime>>& byTrip) {
    // Keyed by the whole stop sequence, so trips fall together only when they visit the same stops
    // in the same order; A B C and A C are two patterns.
    std::map<std::vector<int>, Pattern> found;
    for (int trip : tripIds) {
        const auto& rows = byTrip[size_t(trip)];
        // Trips without stop times form no pattern, so every pattern has at least one stop and
        // front() and back() can be used on it.
        if (rows.empty()) continue;
        std::vector<int> key;
        key.reserve(rows.size());
        for (const StopTime& r : rows)
            key.push_back(r.stop);
        Pattern& p = found[key];
        if (p.trips == 0) p.stops = key;
        ++p.trips;
        // Ids are compared as bytes, not as numbers: T10 sorts before T9.
        if (p.firstTrip < 0 || trips.key(trip) < trips.key(p.firstTrip)) p.firstTrip = trip;
    }
    std::vector<Pattern> out;
    for (auto& [key, p] : found)
        out.push_back(std::move(p));
    // A trip belongs to one pattern, so two patterns never share firstTrip and the last comparison
    // settles every tie. The ranking therefore does not depend on the order of the rows.
    std::sort(out.begin(), out.end(), [&](const Pattern& a, const Pattern& b) {
        if (a.trips != b.trips) return a.trips > b.trips;
        if (a.stops.size() != b.stops.size()) return a.stops.size() > b.stops.size();
        return trips.key(a.firstTrip) < trips.key(b.firstTrip);
    });
    return out;
}

// A stop's row as bytes; readStops makes text only of what it returns.
struct StopInfo {
    bool found = false;
    QByteArray name;
    QByteArray zone;
    QByteArray parent;
};

// nameStopId is the stop that the name was taken from: the parent station, or the stop itself.
// Translations are looked up by it.
struct NamedStop {
    QString stopId, nameStopId, name, zone;
};

// Reads stops.txt for the stops `wanted` (interned in `stops`); a stop missing from the
// table is an error at `firstLine` (its first line in stop_times.txt).
std::vector<NamedStop> readStops(const GtfsFeed& feed, const Interner& stops, const std::vector<int>& wanted,
                                 const QHash<int, int>& firstLine, bool requireAll = true) {
    // Returns one entry for each element of wanted, in the same order, so callers can pair the two
    // by index. With requireAll false, a stop missing from the table gets an empty name instead of
    // an error.
    QHash<int, StopInfo> info;
    QSet<int> want(wanted.begin(), wanted.end());
    QHash<int, int> lines;
    {
        const auto t = feed.table(kStops);
        const int cId = t->require("stop_id"), cName = t->require("stop_name");
        // Looked up with find, not require, as a feed may lack either column.
        const int cZone = t->find("zone_id"), cParent = t->find("parent_station");
        while (t->next()) {
            const int s = stops.find(t->value(cId));
            if (s < 0 || !want.contains(s)) continue;
            // Only a repeat of a wanted stop is an error, because it would leave open which name
            // and zone hold.
            if (info.contains(s))
                t->fail(QStringLiteral("stop_id %1 appears a second time").arg(str(t->value(cId))));
            // Called for its check alone; the name itself is kept as bytes on the next line.
            fileText(*t, cName, "stop_name");
            info.insert(s, StopInfo{true, t->value(cName).toByteArray(),
                                    trimmedField(t->value(cZone)).toByteArray(),
                                    trimmedField(t->value(cParent)).toByteArray()});
            lines.insert(s, t->line());
        }
    }
    // The blame goes to stop_times.txt, whose row names a stop that does not exist.
    for (int s : wanted)
        if (requireAll && !info.contains(s))
            fail(feed.label(kStopTimes), firstLine.value(s),
                 QStringLiteral("stop_id %1 is not in stops.txt").arg(str(stops.key(s))));
    // Parent stations that are not among the stops read already: one more pass for their names.
    QHash<QByteArray, QByteArray> parentName;
    QSet<QByteArray> missing;
    // A parent that was itself read needs no second look. The others are gathered first, so that
    // one further pass over the table serves them all and is left out when there are none.
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        if (!it->parent.isEmpty()) {
            const int p = stops.find(it->parent);
            if (p >= 0 && info.contains(p))
                parentName.insert(it->parent, info[p].name);
            else
                missing.insert(it->parent);
        }
    if (!missing.isEmpty()) {
        const auto t = feed.table(kStops);
        const int cId = t->require("stop_id"), cName = t->require("stop_name");
        while (t->next()) {
            const QByteArray id = t->value(cId).toByteArray();
            // The first row with the id gives the name; later ones are passed over.
            if (missing.contains(id) && !parentName.contains(id)) {
                fileText(*t, cName, "stop_name");
                parentName.insert(id, t->value(cName).toByteArray());
            }
        }
    }
    std::vector<NamedStop> out;
    out.reserve(wanted.size());
    for (int s : wanted) {
        // A stop that requireAll let through gets an empty StopInfo here, and with it an empty
        // name and no parent.
        const StopInfo& i = info[s];
        NamedStop n;
        n.stopId = str(stops.key(s));
        const auto parent = parentName.constFind(i.parent);
        // A parent_station that stops.txt does not list is no error: the stop keeps its own name.
        // One level is followed, not the parent of a parent.
        if (!i.parent.isEmpty() && parent != parentName.constEnd()) {
            n.nameStopId = str(i.parent);
            n.name = str(*parent);
        } else {
            n.nameStopId = n.stopId;
            n.name = str(i.name);
        }
        // A stop without a zone forms one under its own stop_id, so a fare rule can still name it.
        n.zone = i.zone.isEmpty() ? n.stopId : str(i.zone);
        out.push_back(n);
    }
    return out;
}

QString quoted(const QString& s) {
    return QStringLiteral("「%1」").arg(s);
}

// A price as a fare column holds it: whole yen, 0 … 32767.
int priceOf(const CsvTable& t, int column) {
    QByteArrayView v = trimmedField(t.value(column));
    const qsizetype dot = v.indexOf('.');
    if (dot >= 0) {
        // "210.00" passes and is cut to "210"; "210.50" fails, since its decimals are not all
        // zeros.
        for (char c : v.sliced(dot + 1))
            if (c != '0')
                t.fail(QStringLiteral("price \"%1\" is not a whole number of yen").arg(str(t.value(column))));
        v = v.first(dot);
    }
    if (negativeNumber(v))
        t.fail(QStringLiteral("price %1 is negative").arg(str(trimmedField(t.value(column)))));
    // Also -1 for an empty field, or for ".00", of which nothing is left once the decimals are
    // cut.
    const qint64 n = wholeNumber(v);
    if (n < 0) t.fail(QStringLiteral("price \"%1\" is not a number").arg(str(t.value(column))));
    // Checked here so that fillRecords can later narrow the fare to qint16 without loss.
    if (n > std::numeric_limits<qint16>::max())
        t.fail(QStringLiteral("price %1 is more than a fare column holds (32767)").arg(n));
    return int(n);
}

// The translations of stop names into `language` (ja-Hrkt: the kana readings; en: English),
// from either form of translations.txt. `nameOfStop` maps the stops whose names are
// translated to the names; the result maps the same ids to the translations.
QHash<QString, QString> readTranslations(const GtfsFeed& feed, const QHash<QString, QString>& nameOfStop,
                                         QByteArrayView language) {
    QHash<QString, QString> readings;
    // The table is optional: without it there are no readings, and no error.
    if (!feed.hasTable(kTranslations)) return readings;
    const auto t = feed.table(kTranslations);
    // Despite its name it matches whichever language was asked for, English included. The case of
    // the letters is ignored.
    const auto isKana = [language](QByteArrayView lang) {
        return trimmedField(lang).compare(language, Qt::CaseInsensitive) == 0;
    };
    QSet<QString> names;
    for (const QString& n : nameOfStop)
        names.insert(n);
    // The header alone decides between the two forms; when the columns of both are there, this one
    // is taken.
    if (t->find("trans_id") >= 0 && t->find("lang") >= 0 && t->find("translation") >= 0) {
        // The older GTFS-JP form: the text itself is the key.
        const int cKey = t->require("trans_id"), cLang = t->require("lang"),
                  cText = t->require("translation");
        QHash<QString, QString> byName;
        while (t->next()) {
            if (!isKana(t->value(cLang))) continue;
            const QString key = t->text(cKey);
            // The first translation of a name wins. Rows for names that are not wanted are skipped
            // before their text is checked.
            if (names.contains(key) && !byName.contains(key))
                byName.insert(key, fileText(*t, cText, "translation"));
        }
        // Goes from names back to ids: two stops of the same name both get its translation.
        for (auto it = nameOfStop.cbegin(); it != nameOfStop.cend(); ++it)
            if (byName.contains(*it)) readings.insert(it.key(), byName[*it]);
        return readings;
    }
    if (t->find("table_name") < 0 || t->find("field_name") < 0 || t->find("language") < 0 ||
        t->find("translation") < 0)
        fail(feed.label(kTranslations), 1,
             QStringLiteral("has neither the columns trans_id, lang, translation nor table_name, field_name, "
                            "language, translation"));
    const int cTable = t->require("table_name"), cField = t->require("field_name"),
              cLang = t->require("language"), cText = t->require("translation");
    const int cRecord = t->find("record_id"), cValue = t->find("field_value");
    QHash<QString, QString> byValue;
    while (t->next()) {
        if (t->value(cTable) != "stops" || t->value(cField) != "stop_name" || !isKana(t->value(cLang)))
            continue;
        const QString record = t->text(cRecord);
        // A row with a record_id speaks for that one stop; a row without one goes by field_value
        // and speaks for every stop of that name. They are kept apart so that their order in the
        // table does not matter.
        if (!record.isEmpty()) {
            if (nameOfStop.contains(record) && !readings.contains(record))
                readings.insert(record, fileText(*t, cText, "translation"));
        } else {
            const QString value = t->text(cValue);
            if (names.contains(value) && !byValue.contains(value))
                byValue.insert(value, fileText(*t, cText, "translation"));
        }
    }
    // A reading for the stop itself wins over one for its name.
    for (auto it = nameOfStop.cbegin(); it != nameOfStop.cend(); ++it)
        if (!readings.contains(it.key()) && byValue.contains(*it)) readings.insert(it.key(), byValue[*it]);
    return readings;
}

// Serves two callers: listRoutes passes list to collect every row, and choosePattern passes found
// and foundLine to pick one route. foundLine must come in as 0, which also means "not found"
// afterwards.
void readRouteTable(const GtfsFeed& feed, RouteListResult* list, const QString& wanted, RouteListing* found,
                    int* foundLine) {
    const auto t = feed.table(kRoutes);
    const int cId = t->require("route_id"), cShort = t->find("route_short_name"),
              cLong = t->find("route_long_name");
    while (t->next()) {
        RouteListing r{t->text(cId), t->text(cShort), t->text(cLong), {}};
        if (list) list->routes.push_back(r);
        // The test on foundLine keeps the first of several rows with the same route_id.
        if (found && r.routeId == wanted && *foundLine == 0) {
            *found = r;
            *foundLine = t->line();
        }
    }
}

} // namespace

RouteListResult listRoutes(const GtfsFeed& feed) {
    RouteListResult result;
    try {
        readRouteTable(feed, &result, {}, nullptr, nullptr);
        // For a route_id that stands twice, the trips go to its first row; the second stays in the
        // list without patterns.
        QHash<QString, int> routeIndex;
        for (int i = 0; i < result.routes.size(); ++i)
            if (!routeIndex.contains(result.routes[i].routeId))
                routeIndex.insert(result.routes[i].routeId, i);
        Interner trips;
        std::vector<std::vector<int>> tripsOfRoute(size_t(result.routes.size()));
        {
            const auto t = feed.table(kTrips);
            const int cRoute = t->require("route_id"), cTrip = t->require("trip_id");
            while (t->next()) {
                const auto r = routeIndex.constFind(str(t->value(cRoute)));
                // Trips of a route that routes.txt does not list are left out, and readStopTimes
                // then skips their stop times.
                if (r == routeIndex.constEnd()) continue;
                // A trip_id used twice would mix the stop times of two trips under one number.
                if (trips.find(t->value(cTrip)) >= 0)
                    t->fail(QStringLiteral("trip_id %1 appears a second time").arg(str(t->value(cTrip))));
                tripsOfRoute[size_t(*r)].push_back(trips.add(t->value(cTrip)));
            }
        }
        Interner stops;
        // Reads the stop times of all routes in one pass; the table is a stream, so a pass for
        // each route would cost far more.
        const auto byTrip = readStopTimes(feed, trips, stops);
        std::vector<std::vector<Pattern>> patterns;
        // Kept apart because they are held to different rules: the first and last stop of a
        // pattern must be in stops.txt, the stops between need not be. middles takes in whole
        // patterns, ends included.
        std::vector<int> ends, middles;
        QHash<int, int> firstLine;
        for (const auto& ts : tripsOfRoute) {
            patterns.push_back(rankPatterns(ts, trips, byTrip));
            for (const Pattern& p : patterns.back()) {
                ends.push_back(p.stops.front());
                ends.push_back(p.stops.back());
                middles.insert(middles.end(), p.stops.begin(), p.stops.end());
            }
        }
        // Only for error messages: any row that visits the stop shows where its id was used.
        for (const auto& rows : byTrip)
            for (const StopTime& r : rows)
                if (!firstLine.contains(r.stop)) firstLine.insert(r.stop, r.line);
        // Sorted and freed of repeats, so that ends[i] and named[i] belong together and each stop
        // is named once.
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        const std::vector<NamedStop> named = readStops(feed, stops, ends, firstLine);
        QHash<int, QString> nameOf;
        for (size_t i = 0; i < ends.size(); ++i)
            nameOf.insert(ends[i], text::toFullWidth(named[i].name));
        // The names of the stops between, for a search: a stop missing from stops.txt has none.
        std::sort(middles.begin(), middles.end());
        middles.erase(std::unique(middles.begin(), middles.end()), middles.end());
        const std::vector<NamedStop> between = readStops(feed, stops, middles, firstLine, false);
        // Names already found among the ends are kept.
        for (size_t i = 0; i < middles.size(); ++i)
            if (!nameOf.contains(middles[i])) nameOf.insert(middles[i], text::toFullWidth(between[i].name));
        // patterns[r] belongs to routes[r], as tripsOfRoute was sized by the routes and walked in
        // their order.
        for (size_t r = 0; r < patterns.size(); ++r)
            for (const Pattern& p : patterns[r]) {
                PatternListing listing{p.trips,
                                       int(p.stops.size()),
                                       nameOf[p.stops.front()],
                                       nameOf[p.stops.back()],
                                       str(trips.key(p.firstTrip)),
                                       {}};
                // All stops of the pattern, the first and last included.
                for (int stop : p.stops)
                    listing.stopNames << nameOf.value(stop);
                result.routes[qsizetype(r)].patterns.push_back(listing);
            }
    } catch (const InputFailure& e) {
        // The caller gets the whole list or the error, never a list cut off halfway.
        result.routes.clear();
        result.error = e.error;
    }
    return result;
}

// A route of stops A, B, C gives three entries: a greeting that names C as the destination, then B
// as the next stop, then C as the next and last. A is where the bus starts and gets none. Fewer
// than two stops give nothing.
QList<TapeEntry> makeAnnouncements(const QStringList& spoken, const QStringList& english) {
    QList<TapeEntry> out;
    if (spoken.size() < 2) return out;
    // value() gives an empty string past the end of the list, so an empty or short list simply
    // yields entries without English.
    const auto inEnglish = [&](qsizetype j, const QString& form) {
        const QString name = english.value(j).simplified();
        return name.isEmpty() ? QString() : form.arg(name);
    };
    out.push_back(
        TapeEntry{QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。").arg(spoken.back()),
                  0, 3, inEnglish(spoken.size() - 1, QStringLiteral("This bus is bound for %1."))});
    for (qsizetype j = 1; j < spoken.size(); ++j) {
        const bool last = j == spoken.size() - 1;
        out.push_back(TapeEntry{last ? QStringLiteral("次は、終点、%1です。").arg(spoken[j])
                                     : QStringLiteral("次は、%1です。").arg(spoken[j]),
                                1, 1, inEnglish(j, QStringLiteral("The next stop is %1."))});
    }
    return out;
}

QList<TapeEntry> announcementsFor(const QStringList& names, const QStringList& readings,
                                  const ReadingTable& table, const QStringList& english) {
    QStringList spoken;
    for (qsizetype j = 0; j < names.size(); ++j) {
        // The feed's own reading wins; the table is applied to the written name only where there
        // is none. readings may be shorter than names.
        const QString reading = readings.value(j);
        spoken << (reading.isEmpty() ? table.apply(names[j]) : reading);
    }
    return makeAnnouncements(spoken, english);
}

namespace {

// ---- the steps of building a route ----

// The stop pattern: the trip asked for, or the route's most common pattern, cut to
// --first/--last; its stops interned in `stops`.
struct ChosenPattern {
    QString tripId;
    int patternStops = 0;      // the whole pattern, before --first/--last
    Interner stops;            // every stop that the route's trips visit
    // A stop that a loop visits twice stands here twice; the position, not the stop, identifies a
    // record.
    std::vector<int> wanted;   // the stretch's stops, in order
    QHash<int, int> firstLine; // a stop's first line in stop_times.txt
};

ChosenPattern choosePattern(const GtfsFeed& feed, const BuildOptions& options) {
    // Checked before anything is read, so a missing table is reported at once and not after a long
    // pass. translations.txt is not in the list because a route can be built without it.
    for (const QString& table : {kRoutes, kTrips, kStopTimes, kStops, kFareAttributes, kFareRules})
        if (!feed.hasTable(table)) fail(feed.label(table), 0, QStringLiteral("the feed has no such table"));

    RouteListing route;
    int routeLine = 0;
    readRouteTable(feed, nullptr, options.routeId, &route, &routeLine);
    if (routeLine == 0)
        fail(feed.label(kRoutes), 0, QStringLiteral("no route with route_id %1").arg(options.routeId));

    // The route's trips, and where the asked-for trip stands.
    Interner trips;
    std::vector<int> routeTrips;
    {
        const QByteArray routeId = options.routeId.toUtf8(), tripId = options.tripId.toUtf8();
        const auto t = feed.table(kTrips);
        const int cRoute = t->require("route_id"), cTrip = t->require("trip_id");
        bool tripSeen = false;
        while (t->next()) {
            const bool ours = t->value(cRoute) == routeId;
            // Looked for among the trips of all routes, so that a trip of another route gets a
            // message naming that route instead of "no trip".
            if (!tripId.isEmpty() && t->value(cTrip) == tripId && !tripSeen) {
                tripSeen = true;
                if (!ours)
                    t->fail(QStringLiteral("trip %1 belongs to route %2, not %3")
                                .arg(options.tripId, str(t->value(cRoute)), options.routeId));
            }
            if (!ours) continue;
            // Only trips of this route are interned, so the same id under another route is not
            // noticed here.
            if (trips.find(t->value(cTrip)) >= 0)
                t->fail(QStringLiteral("trip_id %1 appears a second time").arg(str(t->value(cTrip))));
            routeTrips.push_back(trips.add(t->value(cTrip)));
        }
        if (!tripId.isEmpty() && !tripSeen)
            fail(feed.label(kTrips), 0, QStringLiteral("no trip with trip_id %1").arg(options.tripId));
        if (routeTrips.empty())
            fail(feed.label(kTrips), 0, QStringLiteral("route %1 has no trips").arg(options.routeId));
    }

    ChosenPattern out;
    const auto byTrip = readStopTimes(feed, trips, out.stops);
    const std::vector<StopTime>* patternRows = nullptr;
    if (!options.tripId.isEmpty()) {
        // Cannot be -1: the loop above ends in an error unless the trip was seen, and seen on this
        // route, where it was interned.
        const int trip = trips.find(options.tripId.toUtf8());
        patternRows = &byTrip[size_t(trip)];
        if (patternRows->empty())
            fail(feed.label(kStopTimes), 0, QStringLiteral("trip %1 has no stop times").arg(options.tripId));
        out.tripId = options.tripId;
    } else {
        const std::vector<Pattern> ranked = rankPatterns(routeTrips, trips, byTrip);
        if (ranked.empty())
            fail(feed.label(kStopTimes), 0,
                 QStringLiteral("no trip of route %1 has stop times").arg(options.routeId));
        // The stretch is taken from one real trip, the one whose id sorts first in the most common
        // pattern, so a rebuild from the same feed picks it again.
        out.tripId = str(trips.key(ranked.front().firstTrip));
        patternRows = &byTrip[size_t(ranked.front().firstTrip)];
    }
    out.patternStops = int(patternRows->size());

    const int n = out.patternStops;
    // --first and --last count from 1 and include both ends; 0 or less means not given. With 20
    // stops, 5 and 12 take the indexes 4 to 11, which are 8 stops.
    const int first = options.first > 0 ? options.first : 1;
    const int last = options.last > 0 ? options.last : n;
    // Asking for at least two stops also guards the later steps: issueTickets takes a first record
    // for granted.
    if (first > n || last > n || first >= last)
        fail({}, 0,
             QStringLiteral("the pattern has %1 stops: --first %2 and --last %3 must pick at least two of "
                            "them (1 <= first < last <= %1)")
                 .arg(n)
                 .arg(first)
                 .arg(last));
    for (int i = first - 1; i < last; ++i) {
        const StopTime& r = (*patternRows)[size_t(i)];
        out.wanted.push_back(r.stop);
        if (!out.firstLine.contains(r.stop)) out.firstLine.insert(r.stop, r.line);
    }
    const int count = int(out.wanted.size());
    // Counted after the cut, so a pattern too long for the board can still be used in part.
    if (count > kMaxStops)
        fail({}, 0,
             QStringLiteral("the route has %1 stops, more than the board's %2: pick a stretch with "
                            "--first/--last")
                 .arg(count)
                 .arg(kMaxStops));
    return out;
}

// The names: one per record, from the stop's parent station where stops.txt has it.
std::vector<NamedStop> nameStops(const GtfsFeed& feed, const ChosenPattern& pattern) {
    // Each stop is looked up once and then handed out per visit: wanted 3, 7, 3 gives distinct 3,
    // 7 and the names of 3, 7, 3.
    std::vector<int> distinct = pattern.wanted;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const std::vector<NamedStop> named = readStops(feed, pattern.stops, distinct, pattern.firstLine);
    QHash<int, size_t> indexOf;
    for (size_t i = 0; i < distinct.size(); ++i)
        indexOf.insert(distinct[i], i);
    std::vector<NamedStop> out;
    out.reserve(pattern.wanted.size());
    for (int s : pattern.wanted)
        out.push_back(named[indexOf.value(s)]);
    return out;
}

// The zones of the records, interned.
struct Zones {
    // Holds only zones that the records lie in, which lets fareStops drop rules for any other
    // zone.
    Interner ids;
    std::vector<int> ofRecord;
};

// Stops of one zone get the same number, so the fare between two records depends only on their
// pair of numbers.
Zones zoneStops(const std::vector<NamedStop>& stops) {
    Zones out;
    for (const NamedStop& s : stops)
        out.ofRecord.push_back(out.ids.add(s.zone.toUtf8()));
    return out;
}

// The fare matrix together with what buildRoute needs for its warnings: for each kind of trouble a
// count and the first pair, as record indexes.
struct Fares {
    // Filled above the diagonal only; entries with j <= i stay 0.
    std::vector<std::vector<int>> fare; // fare[i][j] for record i before record j
    qint64 missing = 0;                 // pairs without a rule (fare 0)
    int missingFrom = -1, missingTo = -1;
    qint64 several = 0; // pairs whose zones have several prices
    int severalFrom = -1, severalTo = -1;
    std::vector<int> severalPrices;
    // A subset of several: it counts the pairs where the rule that fares must not fall changed the
    // choice.
    qint64 raised = 0; // of those, pairs that took more than the lowest
    int raisedFrom = -1, raisedTo = -1, raisedFare = 0;
    int containsRules = 0;
};

// The fares between the records' zones by the route's fare rules.
Fares fareStops(const GtfsFeed& feed, const QString& routeIdText, Zones& zones) {
    // The fare rules that can apply: this route or any, no contains_id, zones of this route or any.
    struct Rule {
        int fare, origin, destination, line;
    };
    Fares out;
    std::vector<Rule> rules;
    Interner fareIds;
    {
        const QByteArray routeId = routeIdText.toUtf8();
        const auto t = feed.table(kFareRules);
        const int cFare = t->require("fare_id"), cRoute = t->find("route_id"), cOrigin = t->find("origin_id"),
                  cDest = t->find("destination_id"), cContains = t->find("contains_id");
        while (t->next()) {
            const QByteArrayView r = trimmedField(t->value(cRoute));
            // An empty route_id makes the rule valid for any route.
            if (!r.isEmpty() && r != routeId) continue;
            if (!trimmedField(t->value(cContains)).isEmpty()) {
                // These rules are not applied; the count ends up in a warning.
                ++out.containsRules;
                continue;
            }
            const QByteArrayView o = trimmedField(t->value(cOrigin)), d = trimmedField(t->value(cDest));
            // -1 marks a field left empty, meaning any zone; the next test tells it from a zone
            // that was named but not found.
            const int oz = o.isEmpty() ? -1 : zones.ids.find(o);
            const int dz = d.isEmpty() ? -1 : zones.ids.find(d);
            // Left out before its fare_id is interned, so a rule that cannot apply needs no price
            // in fare_attributes.txt.
            if ((!o.isEmpty() && oz < 0) || (!d.isEmpty() && dz < 0)) continue;
            rules.push_back({fareIds.add(trimmedField(t->value(cFare))), oz, dz, t->line()});
        }
    }
    // Sized only now, when all rules are read and fareIds no longer grows. -1 means that no price
    // was read, which a price can never be.
    std::vector<int> price(size_t(fareIds.size()), -1);
    {
        const auto t = feed.table(kFareAttributes);
        const int cFare = t->require("fare_id"), cPrice = t->require("price");
        while (t->next()) {
            const int f = fareIds.find(trimmedField(t->value(cFare)));
            if (f < 0) continue;
            if (price[size_t(f)] >= 0)
                t->fail(QStringLiteral("fare_id %1 appears a second time").arg(str(fareIds.key(f))));
            // Only the prices of fares in use are parsed; an odd price elsewhere in the table does
            // not stop the build.
            price[size_t(f)] = priceOf(*t, cPrice);
        }
    }
    // The prices per (origin, destination), -1 standing for an empty field.
    QHash<quint64, std::vector<int>> prices;
    // Adding 1 turns the -1 of an empty field into 0, which no zone has. Origin 2 with any
    // destination gives 3 in the upper half and 0 in the lower, so two different pairs never share
    // a key.
    const auto key = [](int o, int d) { return (quint64(quint32(o + 1)) << 32) | quint32(d + 1); };
    // A fare_id without a price is found here, at the line of the rule that uses it.
    for (const Rule& r : rules) {
        const int p = price[size_t(r.fare)];
        if (p < 0)
            fail(feed.label(kFareRules), r.line,
                 QStringLiteral("fare_id %1 is not in fare_attributes.txt").arg(str(fareIds.key(r.fare))));
        prices[key(r.origin, r.destination)].push_back(p);
    }

    const int count = int(zones.ofRecord.size());
    out.fare.assign(size_t(count), std::vector<int>(size_t(count), 0));
    std::vector<int> candidates;
    for (int i = 0; i < count; ++i) {
        int farthest = 0; // the highest fare from i to a stop before j
        for (int j = i + 1; j < count; ++j) {
            // Takes in the fare to the stop just before j; a pair without a rule adds 0 and so
            // changes nothing.
            if (j > i + 1) farthest = qMax(farthest, out.fare[size_t(i)][size_t(j - 1)]);
            const int zi = zones.ofRecord[size_t(i)], zj = zones.ofRecord[size_t(j)];
            candidates.clear();
            // Rules that name both zones, one or none are pooled as equals; a more exact rule does
            // not displace a general one. The repeats that arise are removed below, so two rules
            // with the same price count as one.
            for (const quint64 k : {key(zi, zj), key(zi, -1), key(-1, zj), key(-1, -1)}) {
                const auto it = prices.constFind(k);
                if (it != prices.constEnd()) candidates.insert(candidates.end(), it->begin(), it->end());
            }
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            int fare = 0;
            // The pair gets the fare 0. Only the first one is remembered, to be shown as the
            // example in the warning.
            if (candidates.empty()) {
                if (out.missing++ == 0) {
                    out.missingFrom = i;
                    out.missingTo = j;
                }
            } else if (candidates.size() == 1) {
                // A single price is taken as it is, even where it lies below the fare to an
                // earlier stop.
                fare = candidates.front();
            } else {
                // Several prices for the zones (a loop, a zone passed twice): the ride as
                // travelled costs at least as much as a shorter ride from the same stop, so
                // the lowest price not below that, and the highest where none is.
                const auto it = std::lower_bound(candidates.begin(), candidates.end(), farthest);
                // With prices 170 and 250 and a fare of 210 already reached, lower_bound finds
                // 250. Had 300 been reached, none would be high enough and 250, the highest, is
                // taken.
                fare = it != candidates.end() ? *it : candidates.back();
                if (out.several++ == 0) {
                    out.severalFrom = i;
                    out.severalTo = j;
                    out.severalPrices = candidates;
                }
                // Counts only where the choice differs from the lowest price. The counter is not
                // touched otherwise, as && stops first.
                if (fare != candidates.front() && out.raised++ == 0) {
                    out.raisedFrom = i;
                    out.raisedTo = j;
                    out.raisedFare = fare;
                }
            }
            out.fare[size_t(i)][size_t(j)] = fare;
        }
    }
    return out;
}

// Ticket number k belongs to issuers[k - 1]. Numbers never fall along the route.
struct Tickets {
    std::vector<int> issuers;  // the record that issues each number, in order
    std::vector<int> ofRecord; // the number each record issues
};

// Ticket numbers: a new one unless the stop's fares onward equal those of the current issuer.
Tickets issueTickets(const Fares& fares, bool ticketPerStop) {
    const auto& fare = fares.fare;
    const int count = int(fare.size());
    Tickets out;
    // The first record issues ticket 1, which is why the loop starts at the second.
    out.issuers = {0};
    out.ofRecord.assign(size_t(count), 1);
    for (int s = 1; s < count; ++s) {
        // Nobody boards at the last stop: it keeps the current number, with the flag too.
        bool same = !ticketPerStop || s == count - 1;
        const int cur = out.issuers.back();
        // Take fares 170 and 190 to the stops 2 and 3 from both stop 0 and stop 1: stop 1 shares
        // ticket 1. If stop 2 pays 170 to stop 3 where stop 0 pays 190, it issues ticket 2, and
        // stop 3, the last, keeps that. issuers is then 0, 2 and ofRecord 1, 1, 2, 2.
        for (int t = s + 1; same && t < count; ++t)
            same = fare[size_t(s)][size_t(t)] == fare[size_t(cur)][size_t(t)];
        if (!same) out.issuers.push_back(s);
        out.ofRecord[size_t(s)] = int(out.issuers.size());
    }
    // Checked after the loop, so that the message can give the full number needed.
    if (int(out.issuers.size()) > kMaxTickets)
        fail({}, 0,
             QStringLiteral("the route needs %1 ticket numbers, more than the board's %2: pick a shorter "
                            "stretch with --first/--last")
                 .arg(out.issuers.size())
                 .arg(kMaxTickets));
    return out;
}

// The records: name, ticket number, and Column(k) the fare from ticket k's issuer.
void fillRecords(BuiltRoute& out, const std::vector<NamedStop>& stops, const Tickets& tickets,
                 const Fares& fares) {
    out.ticketCount = int(tickets.issuers.size());
    for (int j = 0; j < int(stops.size()); ++j) {
        const NamedStop& s = stops[size_t(j)];
        // Boards show names in full-width characters; a half-width one would split the
        // byte pairs of a board that cuts names by bytes.
        const QString name = text::toFullWidth(s.name);
        // Counts the names that widening changed and keeps the index of the first for the warning
        // in buildRoute.
        if (name != s.name && out.widenedNames++ == 0) out.firstWidened = j;
        out.stops.push_back(RouteStop{s.stopId, s.nameStopId, name, QString(), s.zone});
        RouteRecord rec;
        rec.StopName = name;
        rec.TicketNumber = qint16(tickets.ofRecord[size_t(j)]);
        // Ticket numbers start at 1, hence Column[k + 1]. Only tickets issued before this stop get
        // a fare: with issuers 0 and 2, record 2 fills column 1 alone and record 3 columns 1 and
        // 2.
        for (size_t k = 0; k < tickets.issuers.size(); ++k)
            if (tickets.issuers[k] < j) {
                const int f = fares.fare[size_t(tickets.issuers[k])][size_t(j)];
                rec.Column[k + 1] = qint16(f);
                if (f > 0) {
                    // 0 means that no fare was seen yet. Fares of 0, as pairs without a rule have,
                    // count neither for the lowest nor for the highest.
                    out.lowestFare = out.lowestFare == 0 ? f : qMin(out.lowestFare, f);
                    out.highestFare = qMax(out.highestFare, f);
                }
            }
        bool fits = true;
        // Called for the flag only; the encoded bytes are not used.
        cp932::encode(name, &fits);
        if (!fits)
            out.warnings << QStringLiteral("stop %1 %2: characters code page 932 cannot hold are written as "
                                           "\"?\"")
                                .arg(j + 1)
                                .arg(quoted(name));
        out.records.push_back(rec);
    }
}

// The announcements, spoken by the feed's kana readings where it has them.
void announceStops(BuiltRoute& out, const GtfsFeed& feed, const std::vector<NamedStop>& stops,
                   const BuildOptions& options) {
    // Readings are found by the names as the feed writes them.
    QHash<QString, QString> nameOfStop;
    // Visits to the same stop, or platforms under one parent, fall into one entry. s.name is still
    // the feed's spelling; out.stops holds the widened one, which might not match the text in
    // translations.txt.
    for (const NamedStop& s : stops)
        nameOfStop.insert(s.nameStopId, s.name);
    const QHash<QString, QString> readings = readTranslations(feed, nameOfStop, "ja-Hrkt");
    const QHash<QString, QString> english = readTranslations(feed, nameOfStop, "en");
    QStringList names, spoken, englishNames;
    // Relies on fillRecords having filled out.stops. The three lists are built side by side, so
    // index j means the same record in each.
    for (RouteStop& stop : out.stops) {
        stop.reading = readings.value(stop.nameStopId);
        stop.nameEn = english.value(stop.nameStopId).simplified();
        names << stop.name;
        spoken << stop.reading;
        englishNames << stop.nameEn;
    }
    // The English names are stored in the stops either way; the option decides only whether the
    // announcements carry them. The reading table passed is empty, with nothing added to it here.
    out.announcements = announcementsFor(names, spoken, {}, options.english ? englishNames : QStringList());
    // Tests the feed's readings only; the stop names themselves were tested in fillRecords.
    for (qsizetype j = 0; j < spoken.size(); ++j) {
        bool fits = true;
        cp932::encode(spoken[j], &fits);
        if (!fits)
            out.warnings << QStringLiteral(
                                "stop %1 %2: characters of its reading %3 that code page 932 cannot "
                                "hold are spoken as \"?\"")
                                .arg(QString::number(j + 1), quoted(out.stops[j].name), quoted(spoken[j]));
    }
}

} // namespace

BuiltRoute buildRoute(const GtfsFeed& feed, const BuildOptions& options) {
    BuiltRoute out;
    out.routeId = options.routeId;
    try {
        // The steps run in this order because each takes results of earlier ones. A failure in one
        // of them leaves the try block at once.
        const ChosenPattern pattern = choosePattern(feed, options);
        out.tripId = pattern.tripId;
        out.patternStops = pattern.patternStops;
        const std::vector<NamedStop> stops = nameStops(feed, pattern);
        Zones zones = zoneStops(stops);
        const Fares fares = fareStops(feed, options.routeId, zones);
        const Tickets tickets = issueTickets(fares, options.ticketPerStop);
        // Fills out.stops, which the announcements and the warnings below look up by record index.
        fillRecords(out, stops, tickets, fares);
        announceStops(out, feed, stops, options);
        if (out.widenedNames > 0) {
            const RouteStop& first = out.stops[out.firstWidened];
            // Shows both spellings: stops still holds the name as the feed has it, out.stops the
            // widened one.
            out.warnings << QStringLiteral("%1 stop names hold half-width characters and are written in "
                                           "full-width ones (the first: stop %2 %3 as %4)")
                                .arg(QString::number(out.widenedNames), QString::number(out.firstWidened + 1),
                                     quoted(stops[size_t(out.firstWidened)].name), quoted(first.name));
        }
        if (fares.containsRules > 0)
            out.warnings << QStringLiteral("%1 fare rules of this route have a contains_id and are ignored")
                                .arg(fares.containsRules);
        if (fares.several > 0) {
            QStringList yen;
            // severalPrices belongs to the first such pair only, the one that the message names.
            for (int p : fares.severalPrices)
                yen << QString::number(p);
            QString text =
                QStringLiteral("%1 stop pairs have several prices by the fare rules (the first: stop %2 "
                               "%3 to stop %4 %5, %6 yen); each takes the lowest that is not below "
                               "the fare to a stop between them, or else the highest, so that no "
                               "fare falls as the bus goes on")
                    .arg(QString::number(fares.several), QString::number(fares.severalFrom + 1),
                         quoted(out.stops[fares.severalFrom].name), QString::number(fares.severalTo + 1),
                         quoted(out.stops[fares.severalTo].name), yen.join(QStringLiteral(", ")));
            if (fares.raised > 0)
                text +=
                    QStringLiteral(
                        ": %1 took more than the lowest (the first: stop %2 %3 to stop %4 %5, %6 yen)")
                        .arg(QString::number(fares.raised), QString::number(fares.raisedFrom + 1),
                             quoted(out.stops[fares.raisedFrom].name), QString::number(fares.raisedTo + 1),
                             quoted(out.stops[fares.raisedTo].name), QString::number(fares.raisedFare));
            out.warnings << text;
        }
        if (fares.missing > 0) {
            const RouteStop& from = out.stops[fares.missingFrom];
            const RouteStop& to = out.stops[fares.missingTo];
            // Pairs run from an earlier to a later stop, so 20 stops make 20 * 19 / 2 = 190.
            const qint64 count = out.stops.size();
            out.warnings << QStringLiteral(
                                "%1 of %2 stop pairs have no fare rule and get the fare 0 (the first: "
                                "stop %3 %4 zone %5 to stop %6 %7 zone %8)")
                                .arg(QString::number(fares.missing), QString::number(count * (count - 1) / 2),
                                     QString::number(fares.missingFrom + 1), quoted(from.name), from.zone,
                                     QString::number(fares.missingTo + 1), quoted(to.name), to.zone);
        }
    } catch (const InputFailure& e) {
        // A fresh result, so that no stops, records or warnings of the broken-off build reach the
        // caller beside the error.
        BuiltRoute failed;
        failed.routeId = options.routeId;
        failed.error = e.error;
        return failed;
    }
    return out;
}

} // namespace mirax::route
