/*
 * Runs one miraxboard-route subcommand per call: runRouteCommand picks it by the first argument,
 * and its return value is the exit status. Each subcommand takes the same path: parse splits the
 * arguments, the command line is checked, the input is loaded, and the result is printed or
 * written. Failures come back as return values, which Io turns into a message and status 2. The
 * converting subcommands write only after the whole input is read and converted, so bad input
 * stops them before the output is touched. check reports on the fare file and the files beside it.
 */
#include "app/RouteCommand.h"

#include <QDir>
#include <QFileInfo>

#include "core/drive/StopsFile.h"
#include "core/formats/FareCsv.h"
#include "core/formats/FareFile.h"
#include "core/formats/RouteFiles.h"
#include "core/route/GtfsRoute.h"
#include "core/route/RouteCheck.h"
#include "core/route/TripTimes.h"

namespace mirax::route {
namespace {

// Keep this to ASCII: --help writes the bytes unchanged, while usage() takes them through Latin-1
// into UTF-8, and only ASCII comes out the same both ways.
const char* const kUsage =
    "usage:\n"
    "  miraxboard-route gtfs-routes FEED\n"
    "  miraxboard-route from-gtfs FEED --route ROUTE_ID --number N [--trip TRIP_ID]\n"
    "                   [--first I] [--last J] [--out DIR] [--ticket-per-stop] [--english]\n"
    "  miraxboard-route to-csv FILE.hy3 [-o FILE.csv]\n"
    "  miraxboard-route from-csv FILE.csv -o FILE.hy3\n"
    "  miraxboard-route check FILE.hy3\n"
    "  miraxboard-route --help | --version\n"
    "FEED is a GTFS-JP .zip or a folder of its .txt tables.\n";

// A fare CSV of a full table is far below this.
constexpr qint64 kMaxCsvBytes = qint64(64) << 20;
// As the board reads an announcement file.
constexpr qint64 kMaxTapeBytes = qint64(16) << 20;

// Results go to one device, warnings and errors to the other, so piped CSV output has no messages
// mixed in. Only references are kept: both devices must outlive this object.
class Io {
  public:
    Io(QIODevice& out, QIODevice& err) : m_out(out), m_err(err) {}
    void print(const QString& line) { m_out.write((line + QLatin1Char('\n')).toUtf8()); }
    // Adds no newline: CSV bytes must go out exactly as made, and the usage text ends with its
    // own.
    void raw(const QByteArray& bytes) { m_out.write(bytes); }
    void warn(const QString& line) {
        m_err.write((QStringLiteral("warning: ") + line + QLatin1Char('\n')).toUtf8());
    }
    // Returns the status so that a caller can report and leave in one statement, as in return
    // io.fail(...).
    int fail(const QString& message) {
        m_err.write((QStringLiteral("miraxboard-route: ") + message + QLatin1Char('\n')).toUtf8());
        return 2;
    }
    int fail(const InputError& e) { return fail(e.text()); }
    // The reason comes first, the usage text below it, both on the error device with status 2;
    // --help sends the same text to the output device with status 0.
    int usage(const QString& why) { return fail(why + QLatin1Char('\n') + QString::fromLatin1(kUsage)); }

  private:
    QIODevice& m_out;
    QIODevice& m_err;
};

// Positional arguments and options (each option taking a value unless it is a flag).
struct Parsed {
    QStringList positional;
    // Keyed by the option as typed, dashes included.
    QHash<QString, QString> values;
    QSet<QString> flags;
    // The first problem met, empty when there was none. Test it before using the other fields,
    // which may be only partly filled after an error.
    QString error;
};

// Goes through the arguments once and stops at the first error. With --route valued and --english
// a flag, "FEED --route 12 --english" gives the positional FEED, the value 12 under --route and
// the flag --english. Required options and the number of positionals are left to the caller.
Parsed parse(const QStringList& args, const QStringList& valued, const QStringList& flagged) {
    Parsed p;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (valued.contains(a)) {
            if (i + 1 >= args.size()) {
                p.error = QStringLiteral("%1 needs a value").arg(a);
                return p;
            }
            if (p.values.contains(a)) {
                p.error = QStringLiteral("%1 is given twice").arg(a);
                return p;
            }
            // Steps over the value while taking it, so a value is not itself examined as an option
            // and may begin with a dash: "-o -" stores "-".
            p.values.insert(a, args[++i]);
        } else if (flagged.contains(a)) {
            // Kept in a set, so a repeated flag does no harm, unlike a repeated valued option.
            p.flags.insert(a);
        } else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
            p.error = QStringLiteral("unknown option %1").arg(a);
            return p;
        } else {
            p.positional << a;
        }
    }
    return p;
}

// A whole number in [low, high] written in decimal digits; -1 when it is not one.
int number(const QString& text, int low, int high) {
    // Nine digits reach at most 999999999, which fits an int, so toInt below cannot overflow.
    if (text.isEmpty() || text.size() > 9) return -1;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    const int n = text.toInt();
    // The callers pass a low of 1, so -1 cannot be confused with an accepted number.
    return n < low || n > high ? -1 : n;
}

// Reports a failure itself and sets rc to 2; on success rc is left alone. The caller only has to
// return rc when the pointer is null.
std::unique_ptr<GtfsFeed> openFeed(Io& io, const QString& path, int& rc) {
    InputError error;
    auto feed = GtfsFeed::open(path, error);
    if (!feed) rc = io.fail(error);
    return feed;
}

int gtfsRoutes(Io& io, const QStringList& args) {
    const Parsed p = parse(args, {}, {});
    if (!p.error.isEmpty()) return io.usage(p.error);
    if (p.positional.size() != 1) return io.usage(QStringLiteral("gtfs-routes takes one FEED"));
    int rc = 0;
    const auto feed = openFeed(io, p.positional[0], rc);
    if (!feed) return rc;
    const RouteListResult list = listRoutes(*feed);
    if (!list.ok()) return io.fail(*list.error);
    for (const RouteListing& r : list.routes) {
        // The form of arg with several texts fills all places in one pass, so a name that itself
        // contains %1 or %2 is printed unchanged.
        io.print(QStringLiteral("%1\t%2\t%3").arg(r.routeId, r.shortName, r.longName));
        if (r.patterns.isEmpty()) io.print(QStringLiteral("  no trips with stop times"));
        // Counted from 0 here and shown from 1. The trip id on each line can be given to from-gtfs
        // as --trip.
        for (qsizetype i = 0; i < r.patterns.size(); ++i) {
            const PatternListing& pt = r.patterns[i];
            io.print(QStringLiteral("  pattern %1: %2 trips, %3 stops, %4 → %5, trip %6")
                         .arg(QString::number(i + 1), QString::number(pt.trips), QString::number(pt.stops),
                              pt.firstStop, pt.lastStop, pt.tripId));
        }
    }
    return 0;
}

// Settles the options and the output folder before the feed is opened, so a typing mistake is
// reported without reading the feed. Then the route is built, its trip times are read with that
// route, and the files are written last.
int fromGtfs(Io& io, const QStringList& args) {
    const Parsed p = parse(args,
                           {QStringLiteral("--route"), QStringLiteral("--number"), QStringLiteral("--trip"),
                            QStringLiteral("--first"), QStringLiteral("--last"), QStringLiteral("--out")},
                           {QStringLiteral("--ticket-per-stop"), QStringLiteral("--english")});
    if (!p.error.isEmpty()) return io.usage(p.error);
    if (p.positional.size() != 1) return io.usage(QStringLiteral("from-gtfs takes one FEED"));
    if (!p.values.contains(QStringLiteral("--route")))
        return io.usage(QStringLiteral("from-gtfs needs --route"));
    if (!p.values.contains(QStringLiteral("--number")))
        return io.usage(QStringLiteral("from-gtfs needs --number"));
    const int routeNumber = number(p.values[QStringLiteral("--number")], 1, kMaxRouteNumber);
    // One test covers both bad text and a bad range: 0, -5 and 5a all come back as -1.
    if (routeNumber < 0)
        return io.fail(QStringLiteral("--number %1: a route number is a whole number from 1 to %2")
                           .arg(p.values[QStringLiteral("--number")])
                           .arg(kMaxRouteNumber));
    BuildOptions options;
    options.routeId = p.values[QStringLiteral("--route")];
    options.tripId = p.values.value(QStringLiteral("--trip"));
    options.ticketPerStop = p.flags.contains(QStringLiteral("--ticket-per-stop"));
    options.english = p.flags.contains(QStringLiteral("--english"));
    // Each option name is paired with the address of its field, so one loop checks both and stores
    // straight into options.
    for (const auto& [name, target] : {std::pair{QStringLiteral("--first"), &options.first},
                                       std::pair{QStringLiteral("--last"), &options.last}}) {
        // An option that is not given leaves the field as BuildOptions set it; the summary below
        // takes a value of 0 or less as not given.
        if (!p.values.contains(name)) continue;
        *target = number(p.values[name], 1, 100000000);
        if (*target < 0)
            return io.fail(QStringLiteral("%1 %2: a stop is counted from 1").arg(name, p.values[name]));
    }
    const QString outDir = p.values.value(QStringLiteral("--out"), QStringLiteral("."));
    // The folder must already exist; it is not created here.
    if (!QFileInfo(outDir).isDir()) return io.fail(InputError{outDir, 0, QStringLiteral("no such folder")});

    int rc = 0;
    const auto feed = openFeed(io, p.positional[0], rc);
    if (!feed) return rc;
    const BuiltRoute route = buildRoute(*feed, options);
    if (!route.ok()) return io.fail(*route.error);
    const TripTimesResult times = readTripTimes(*feed, route, options);
    if (!times.ok()) return io.fail(*times.error);
    // The stops file's bytes are an argument, so they are ready before the call begins and all the
    // content exists before anything is written.
    if (auto e = writeRouteFiles(outDir, routeNumber, route.records, route.announcements,
                                 stopsFileBytes(route, times)))
        return io.fail(*e);

    const QDir dir(outDir);
    // With a pattern of 20 stops and only --first 5 given, this reads "stops 5 to 20 of 20".
    io.print(QStringLiteral("route %1, trip %2: stops %3 to %4 of %5")
                 .arg(route.routeId, route.tripId, QString::number(options.first > 0 ? options.first : 1),
                      QString::number(options.last > 0 ? options.last : route.patternStops),
                      QString::number(route.patternStops)));
    // cleanPath drops the "./" that the default folder puts in front, so ./57.hy3 is shown as
    // 57.hy3.
    io.print(QStringLiteral("wrote %1, %2 and %3")
                 .arg(QDir::cleanPath(dir.filePath(fareFileName(routeNumber))),
                      QDir::cleanPath(dir.filePath(tapeFileName(QString::number(routeNumber)))),
                      QDir::cleanPath(dir.filePath(drive::stopsFileName(routeNumber)))));
    io.print(QStringLiteral("trips: %1").arg(times.trips.size()));
    io.print(QStringLiteral("stops: %1").arg(route.records.size()));
    io.print(QStringLiteral("ticket numbers: %1").arg(route.ticketCount));
    if (route.highestFare > 0)
        io.print(QStringLiteral("fares: %1 to %2 yen").arg(route.lowestFare).arg(route.highestFare));
    else
        io.print(QStringLiteral("fares: none (every fare is 0)"));
    // Warnings from both steps come after the files are written and leave the status at 0.
    for (const QString& w : route.warnings + times.warnings)
        io.warn(w);
    return 0;
}

// Shared by to-csv and check, so both hold a fare file to the same size limit. An empty result
// means success.
std::optional<InputError> readFareBytes(const QString& path, QByteArray& bytes) {
    return readBoundedFile(path, farefile::kMaxUsefulBytes, bytes);
}

int toCsv(Io& io, const QStringList& args) {
    const Parsed p = parse(args, {QStringLiteral("-o")}, {});
    if (!p.error.isEmpty()) return io.usage(p.error);
    if (p.positional.size() != 1) return io.usage(QStringLiteral("to-csv takes one FILE.hy3"));
    QByteArray bytes;
    if (auto e = readFareBytes(p.positional[0], bytes)) return io.fail(*e);
    const RecordsResult r = readFareFileExactly(bytes, p.positional[0]);
    if (!r.ok()) return io.fail(*r.error);
    const QByteArray csv = fareCsv(r.records);
    // Leaving out -o is the same as "-o -": the CSV goes to the output device with nothing added.
    const QString target = p.values.value(QStringLiteral("-o"), QStringLiteral("-"));
    if (target == QLatin1String("-")) {
        io.raw(csv);
        return 0;
    }
    if (auto e = writeFileAtomically(target, csv)) return io.fail(*e);
    return 0;
}

int fromCsv(Io& io, const QStringList& args) {
    const Parsed p = parse(args, {QStringLiteral("-o")}, {});
    if (!p.error.isEmpty()) return io.usage(p.error);
    if (p.positional.size() != 1) return io.usage(QStringLiteral("from-csv takes one FILE.csv"));
    // There is no default target here, and "-" has no special meaning as it has in to-csv.
    if (!p.values.contains(QStringLiteral("-o")))
        return io.usage(QStringLiteral("from-csv needs -o FILE.hy3"));
    QByteArray bytes;
    if (auto e = readBoundedFile(p.positional[0], kMaxCsvBytes, bytes)) return io.fail(*e);
    const RecordsResult r = parseFareCsv(bytes, p.positional[0]);
    if (!r.ok()) return io.fail(*r.error);
    // The CSV has been parsed in full by now, so one with an error leaves an existing target as it
    // was.
    if (auto e = writeFileAtomically(p.values[QStringLiteral("-o")], farefile::write(r.records)))
        return io.fail(*e);
    for (const QString& w : r.warnings)
        io.warn(w);
    return 0;
}

// The stops file beside a fare file named by its route number (57.hy3: 57stops.csv), when
// there is one: true when it has findings.
bool checkStopsBeside(Io& io, const QString& farePath, int recordCount) {
    const QFileInfo fare(farePath);
    // An empty name starts as false, and one unfit character is enough to refuse the rest: 57
    // passes, 57a does not. The limit of 128 keeps out digits of other scripts, which isDigit
    // alone accepts.
    bool digits = !fare.completeBaseName().isEmpty();
    for (QChar c : fare.completeBaseName())
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits) return false;
    // The name is made from the number, not the text, so 057.hy3 also leads to 57stops.csv.
    const QString stopsPath =
        findFileNoCase(fare.path(), drive::stopsFileName(fare.completeBaseName().toInt()));
    if (stopsPath.isEmpty()) return false;
    // The fare file's folder as the user gave it, with the name of the file that was found.
    const QString shown = QDir::cleanPath(QDir(fare.path()).filePath(QFileInfo(stopsPath).fileName()));
    const drive::StopsFileResult read = drive::loadStopsFile(stopsPath);
    // A stops file that cannot be loaded is one finding, so check ends with 1 and not 2. The error
    // is copied to put the shown path in it, as the result is const.
    if (!read.ok()) {
        route::InputError e = *read.error;
        e.file = shown;
        io.print(QStringLiteral("%1: 1 finding").arg(shown));
        io.print(e.text());
        return true;
    }
    // Both lists are joined first, so the count printed below covers them together.
    const QList<drive::StopsFinding> findings =
        drive::checkStops(read.table, recordCount) + drive::checkEnglishNames(read.table);
    io.print(QStringLiteral("%1: %2 rows, %3 trips, %4")
                 .arg(shown, QString::number(read.table.rows.size()),
                      QString::number(read.table.trips.size()),
                      findings.isEmpty() ? QStringLiteral("no findings")
                                         : QStringLiteral("%1 findings").arg(findings.size())));
    for (const drive::StopsFinding& f : findings)
        io.print(shown + QStringLiteral(": ") + drive::describe(f));
    return !findings.isEmpty();
}

// The announcement file beside a fare file named by its route number (57.hy3: 57tp.csv), when
// there is one: true when the two do not belong together.
bool checkTapeBeside(Io& io, const QString& farePath, int recordCount) {
    const QFileInfo fare(farePath);
    // The base name goes in as text, without the digit test of checkStopsBeside; an empty answer
    // means there is no announcement file to look for.
    const QString name = tapeFileName(fare.completeBaseName());
    if (name.isEmpty()) return false;
    const QString tapePath = findFileNoCase(fare.path(), name);
    if (tapePath.isEmpty()) return false;
    const QString shown = QDir::cleanPath(QDir(fare.path()).filePath(QFileInfo(tapePath).fileName()));
    QByteArray bytes;
    // As with the stops file, a failed read is a finding and does not end the command with 2.
    if (auto e = readBoundedFile(tapePath, kMaxTapeBytes, bytes)) {
        io.print(QStringLiteral("%1: 1 finding").arg(shown));
        io.print(shown + QStringLiteral(": ") + e->message);
        return true;
    }
    // At most one finding comes out of this: a parse error is reported with its line and takes the
    // place of the comparison with the record count.
    const TapeFileResult tape = parseTapeFile(bytes);
    const std::optional<QString> mismatch =
        tape.ok() ? tapeMismatch(recordCount, tape.entries)
                  : std::optional<QString>(QStringLiteral("line %1: %2").arg(tape.errorLine).arg(tape.error));
    io.print(QStringLiteral("%1: %2 entries, %3")
                 .arg(shown, QString::number(tape.entries.size()),
                      mismatch ? QStringLiteral("1 finding") : QStringLiteral("no findings")));
    if (mismatch) io.print(shown + QStringLiteral(": ") + *mismatch);
    return mismatch.has_value();
}

// Status 2 is left for a bad command line or a fare file that cannot be read; whatever is wrong
// inside the files gives 1.
int check(Io& io, const QStringList& args) {
    const Parsed p = parse(args, {}, {});
    if (!p.error.isEmpty()) return io.usage(p.error);
    if (p.positional.size() != 1) return io.usage(QStringLiteral("check takes one FILE.hy3"));
    const QString& path = p.positional[0];
    QByteArray bytes;
    if (auto e = readFareBytes(path, bytes)) return io.fail(*e);
    const QList<Finding> findings = checkFareFile(bytes);
    const qint16 count = farefile::recordCount(bytes);
    // The count comes from the file itself, so it is capped at the table's size before reading.
    // The line printed below still shows the count as stored.
    const QList<RouteRecord> records = farefile::readRecords(bytes, qMin<int>(count, RouteTable::kRows));
    io.print(QStringLiteral("%1: %2 records, %3")
                 .arg(path, QString::number(count),
                      findings.isEmpty() ? QStringLiteral("no findings")
                                         : QStringLiteral("%1 findings").arg(findings.size())));
    for (const Finding& f : findings)
        io.print(path + QStringLiteral(": ") + describe(f, records));
    // Both results are taken before the return: called inside the || below, the second check would
    // be skipped whenever the first found something, and its report would be lost.
    const bool tapeFindings = checkTapeBeside(io, path, count);
    const bool stopsFindings = checkStopsBeside(io, path, count);
    // The || binds tighter than ?:, so findings from one of the three sources are enough for 1.
    return tapeFindings || stopsFindings || !findings.isEmpty() ? 1 : 0;
}

} // namespace

// Help and version are recognised only as the first argument: "check --help" reaches parse and is
// refused as an unknown option.
int runRouteCommand(const QStringList& args, QIODevice& out, QIODevice& err) {
    Io io(out, err);
    if (args.isEmpty()) return io.usage(QStringLiteral("no subcommand"));
    const QString& command = args[0];
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        io.raw(kUsage);
        return 0;
    }
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        // MIRAX_VERSION has to be a string literal, as it is joined to the text at compile time.
        io.print(QStringLiteral("miraxboard-route " MIRAX_VERSION));
        return 0;
    }
    if (command == QLatin1String("gtfs-routes")) return gtfsRoutes(io, rest);
    if (command == QLatin1String("from-gtfs")) return fromGtfs(io, rest);
    if (command == QLatin1String("to-csv")) return toCsv(io, rest);
    if (command == QLatin1String("from-csv")) return fromCsv(io, rest);
    if (command == QLatin1String("check")) return check(io, rest);
    return io.usage(QStringLiteral("unknown subcommand %1").arg(command));
}

} // namespace mirax::route
