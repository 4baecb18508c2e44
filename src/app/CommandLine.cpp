/*
 * Turns the program's arguments into the start-up choices for the board, the route editor, the
 * drive and the web server. parse() checks the general options and then hands over to
 * parseDrive(), which turns the route and drive options into numbers. The first problem found ends
 * the parse with false and a message in m_error. Route, drive, speed and start time are stored as
 * members, while the other values are read from the parser when asked for, so they mean something
 * only after a successful parse.
 */
#include "app/CommandLine.h"

#include "core/drive/StopsFile.h"
#include "core/drive/TripClock.h"
#include "core/platform/SettingsLocation.h"

#ifndef MIRAX_VERSION
// Has to be a string literal, since versionText() joins it to the program's name at compile time.
#define MIRAX_VERSION "0"
#endif

namespace mirax {

// An option with a value name, such as FILE, requires a value; the others are plain switches.
// --edit-route is a switch so that its file can be left out, and the file arrives as a positional
// argument instead. The options are members because later questions to the parser are asked with
// the same objects.
BoardCommandLine::BoardCommandLine()
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and exit.")),
      m_settings(QStringLiteral("settings"),
                 QStringLiteral("Keep the settings in FILE instead of the usual place "
                                "(beside the program, or ~/.config/miraxboard/)."),
                 QStringLiteral("FILE")),
      m_model(QStringLiteral("model"),
              QStringLiteral("Run as model NAME: the model number in the caption and the name of the "
                             "settings file (as a copy or a symbolic link named NAME would)."),
              QStringLiteral("NAME")),
      m_editRoute(QStringLiteral("edit-route"),
                  QStringLiteral("Open the route editor (路線データの編集) after start-up, on FILE (a .hy3 "
                                 "fare file) when one is given.")),
      m_verbose(QStringLiteral("verbose"),
                QStringLiteral("Also show the messages of the sound and window libraries that are expected "
                               "without a sound device or a window manager.")),
      m_routeOption(
          QStringLiteral("route"),
          QStringLiteral("Set route N at section S at start-up, as the keypad's N-S and リセット do."),
          QStringLiteral("N-S")),
      m_driveOption(
          QStringLiteral("drive"),
          QStringLiteral("Drive the board by itself after start-up (needs --route): 'timetable' by a "
                         "trip of the route's stops file, 'gps' by the vehicle's position."),
          QStringLiteral("MODE")),
      m_trip(
          QStringLiteral("trip"),
          QStringLiteral("With --drive timetable: the trip to drive (a trip_id of the stops file; the first "
                         "one when not given)."),
          QStringLiteral("TRIP_ID")),
      m_speedOption(
          QStringLiteral("speed"),
          QStringLiteral("With --drive: run the trip clock (or replay an NMEA file) N times faster, "
                         "1 to 60 (default 1)."),
          QStringLiteral("N")),
      m_fromOption(QStringLiteral("from"),
                   QStringLiteral("With --drive timetable: start mid-trip at this trip time; the board goes "
                                  "silently to where the bus is then."),
                   QStringLiteral("HH:MM:SS")),
      m_gpsd(QStringLiteral("gpsd"),
             QStringLiteral("With --drive gps: the gpsd to read positions from (default the local one)."),
             QStringLiteral("HOST:PORT")),
      m_nmea(QStringLiteral("nmea"),
             QStringLiteral("With --drive gps: read NMEA sentences from a serial device or a file instead of "
                            "gpsd."),
             QStringLiteral("SOURCE")),
      m_web(QStringLiteral("web"),
            QStringLiteral("Serve the board to browsers on [ADDR:]PORT (address 127.0.0.1 unless given): the "
                           "live board at /, a control panel for a phone at /panel. On any other address "
                           "than loopback every request needs the token of the printed address."),
            QStringLiteral("[ADDR:]PORT")) {
    m_parser.setApplicationDescription(QStringLiteral("Mirax Board (ミラクスボード): a simulator of the fare "
                                                      "display board of a Japanese route bus."));
    // The help text lists the options in the order they are added here.
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_settings);
    m_parser.addOption(m_model);
    m_parser.addOption(m_editRoute);
    m_parser.addOption(m_verbose);
    for (const QCommandLineOption* o :
         {&m_routeOption, &m_driveOption, &m_trip, &m_speedOption, &m_fromOption, &m_gpsd, &m_nmea})
        m_parser.addOption(*o);
    m_parser.addOption(m_web);
    m_parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The fare file for --edit-route."),
                                   QStringLiteral("[FILE]"));
}

// Empty means no file was named. After a successful parse there is at most one, and only together
// with --edit-route.
QString BoardCommandLine::editRouteFile() const {
    const QStringList files = m_parser.positionalArguments();
    return files.isEmpty() ? QString() : files.first();
}

// Clears the last error first, so one object can parse more than once.
bool BoardCommandLine::parse(const QStringList& arguments) {
    m_error.clear();
    // QCommandLineParser::parse() only records what it finds: unlike process() it neither prints
    // nor exits, so acting on --help and --version is left to the caller.
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return false;
    }
    // Only --edit-route takes a file, and only one.
    const QStringList files = m_parser.positionalArguments();
    // One file without --edit-route is refused (1 > 0), with it accepted (1 > 1 is false), and two
    // are refused either way. The message names the last one.
    if (files.size() > (m_parser.isSet(m_editRoute) ? 1 : 0)) {
        m_error = QStringLiteral("Unexpected argument '%1'.").arg(files.last());
        return false;
    }
    if (m_parser.isSet(m_model) && !validModelName(model())) {
        m_error = QStringLiteral("The model name '%1' cannot name a file.").arg(model());
        return false;
    }
    // An explicit empty value, as in "--settings=", is refused, because an empty path elsewhere
    // stands for the usual place and the option would be ignored without a word.
    if (m_parser.isSet(m_settings) && settingsFile().isEmpty()) {
        m_error = QStringLiteral("--settings needs a file name.");
        return false;
    }
    // webListen() gives nothing both when the option is absent and when its value cannot be read,
    // so isSet() has to tell the two apart.
    if (m_parser.isSet(m_web) && !webListen()) {
        m_error = QStringLiteral("--web needs [ADDR:]PORT, such as 8080 or 0.0.0.0:8080, not '%1'.")
                      .arg(m_parser.value(m_web));
        return false;
    }
    return parseDrive();
}

namespace {

// Decimal digits only, at most `maxDigits` of them; -1 otherwise.
int digits(QStringView text, int maxDigits) {
    // The length limit also keeps toInt() from overflowing, as the callers ask for five digits at
    // most.
    if (text.isEmpty() || text.size() > maxDigits) return -1;
    // Compares with ASCII digits, so a sign, a blank or a full-width digit is refused; leading
    // zeros are fine, and "057" gives 57.
    for (QChar c : text)
        if (c < u'0' || c > u'9') return -1;
    return text.toInt();
}

} // namespace

// Starts from the defaults, so a second parse keeps nothing of the first. --drive is settled
// before the options that depend on it, because their check reads m_drive. After a failure the
// members may be partly filled, so only the return value tells whether they count.
bool BoardCommandLine::parseDrive() {
    m_route = m_section = 0;
    m_drive = Drive::None;
    m_speed = 1;
    m_from = -1;
    if (m_parser.isSet(m_routeOption)) {
        // As the keypad takes them: up to five digits of route, up to three of section.
        const QString value = m_parser.value(m_routeOption);
        // Splits at the first dash: "57-1" is route 57, section 1, and a bare "57" also means
        // section 1. "57-" leaves an empty section and "5-1-2" the section "1-2"; digits() refuses
        // both. The views point into value, which therefore has to stay a named string.
        const qsizetype dash = value.indexOf(u'-');
        const QStringView routeText = dash < 0 ? QStringView(value) : QStringView(value).first(dash);
        const int route = digits(routeText, 5);
        const int section = dash < 0 ? 1 : digits(QStringView(value).sliced(dash + 1), 3);
        // One test catches both the -1 of unreadable text and a typed 0. The upper limits follow
        // from the number of digits allowed.
        if (route < 1 || section < 1) {
            m_error = QStringLiteral("--route %1: give the route and section as N-S, as on the keypad "
                                     "(route 1 to 99999, section 1 to 999), e.g. --route 57-1.")
                          .arg(value);
            return false;
        }
        m_route = route;
        m_section = section;
    }
    const bool driving = m_parser.isSet(m_driveOption);
    if (driving) {
        const QString mode = m_parser.value(m_driveOption);
        // The mode has to match exactly, small letters included.
        if (mode == QLatin1String("timetable")) {
            m_drive = Drive::Timetable;
        } else if (mode == QLatin1String("gps")) {
            m_drive = Drive::Gps;
        } else {
            m_error = QStringLiteral("--drive %1: the drive is 'timetable' or 'gps'.").arg(mode);
            return false;
        }
        if (!routeRequested()) {
            m_error = QStringLiteral("--drive needs the route to drive: --route N-S.");
            return false;
        }
    }
    // True when the option is absent or the chosen drive is the one it belongs to. Without
    // --drive, m_drive is None, so "--trip X" alone is refused too. On false, m_error is already
    // set.
    const auto only = [&](const QCommandLineOption& option, Drive with, const char* withName) {
        if (!m_parser.isSet(option) || m_drive == with) return true;
        m_error = QStringLiteral("--%1 goes with --drive %2.")
                      .arg(option.names().constFirst(), QString::fromLatin1(withName));
        return false;
    };
    // Stops at the first misplaced option, so m_error is about that one and is not overwritten by
    // a later one.
    if (!only(m_trip, Drive::Timetable, "timetable") || !only(m_fromOption, Drive::Timetable, "timetable") ||
        !only(m_gpsd, Drive::Gps, "gps") || !only(m_nmea, Drive::Gps, "gps"))
        return false;
    if (m_parser.isSet(m_speedOption)) {
        if (!driving) {
            m_error = QStringLiteral("--speed goes with --drive.");
            return false;
        }
        // Two digits are enough for the range: "90" is read and then refused as too fast, while
        // "100" and "1.5" come back as -1 and fail the lower limit.
        const int speed = digits(m_parser.value(m_speedOption), 2);
        if (speed < drive::TripClock::kMinSpeed || speed > drive::TripClock::kMaxSpeed) {
            m_error = QStringLiteral("--speed %1: a whole number from %2 to %3.")
                          .arg(m_parser.value(m_speedOption))
                          .arg(drive::TripClock::kMinSpeed)
                          .arg(drive::TripClock::kMaxSpeed);
            return false;
        }
        m_speed = speed;
    }
    if (m_parser.isSet(m_fromOption)) {
        // Any negative result means an unreadable time; the -1 set at the top stands for no --from
        // at all.
        m_from = drive::parseTripTime(m_parser.value(m_fromOption));
        if (m_from < 0) {
            m_error = QStringLiteral("--from %1: a trip time HH:MM:SS, e.g. --from 06:40:00.")
                          .arg(m_parser.value(m_fromOption));
            return false;
        }
    }
    // An empty id could not be told from a missing --trip, which stands for the first trip.
    if (m_parser.isSet(m_trip) && tripId().isEmpty()) {
        m_error = QStringLiteral("--trip needs a trip_id.");
        return false;
    }
    // Both options have passed the check for the gps drive by now, so only their combination is
    // left to refuse. Neither is required, since --drive gps has a default source.
    if (m_parser.isSet(m_gpsd) && m_parser.isSet(m_nmea)) {
        m_error = QStringLiteral("--gpsd and --nmea are two sources: give one.");
        return false;
    }
    return true;
}

// Reads the value anew on each call. Once parse() has succeeded, an empty result can only mean
// that --web was not given.
std::optional<web::ListenSpec> BoardCommandLine::webListen() const {
    if (!m_parser.isSet(m_web)) return std::nullopt;
    return web::parseListenSpec(m_parser.value(m_web));
}

QString BoardCommandLine::helpText() const {
    return m_parser.helpText();
}

QString BoardCommandLine::versionText() {
    return QStringLiteral("miraxboard " MIRAX_VERSION);
}

} // namespace mirax
