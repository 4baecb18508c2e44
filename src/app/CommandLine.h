#pragma once
// The board's command line: --help, --version, --settings FILE, --model NAME,
// --edit-route [FILE], --route N-S, --drive timetable|gps with the drive's options,
// --web [ADDR:]PORT.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

#include "ui/web/WebProtocol.h"

namespace mirax {

class BoardCommandLine {
  public:
    BoardCommandLine();

    // Reads `arguments` (argv[0] first). False with error() set when they are wrong.
    bool parse(const QStringList& arguments);

    bool helpRequested() const { return m_parser.isSet(m_help); }
    bool versionRequested() const { return m_parser.isSet(m_version); }
    QString settingsFile() const { return m_parser.value(m_settings); }
    QString model() const { return m_parser.value(m_model); }
    // Open the route editor after start-up, on the fare file given after the option (if any).
    bool editRouteRequested() const { return m_parser.isSet(m_editRoute); }
    // Shows the messages of the libraries below that are expected where there is no sound
    // device or window manager; without it they are left out.
    bool verboseRequested() const { return m_parser.isSet(m_verbose); }
    QString editRouteFile() const;
    // --web [ADDR:]PORT: serve the board to browsers there.
    std::optional<web::ListenSpec> webListen() const;
    const QString& error() const { return m_error; }

    // --route N-S: route and section to set at start-up, as the keypad's N-S and リセット.
    bool routeRequested() const { return m_route > 0; }
    int route() const { return m_route; }
    int section() const { return m_section; }

    enum class Drive { None, Timetable, Gps };
    Drive drive() const { return m_drive; }
    QString tripId() const { return m_parser.value(m_trip); }
    int speed() const { return m_speed; }
    int fromSeconds() const { return m_from; }              // -1 when not given
    QString gpsd() const { return m_parser.value(m_gpsd); } // HOST:PORT, empty for the default
    QString nmeaSource() const { return m_parser.value(m_nmea); }

    QString helpText() const;
    static QString versionText();

    QCommandLineParser& parser() { return m_parser; }

  private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_settings;
    QCommandLineOption m_model;
    QCommandLineOption m_editRoute;
    QCommandLineOption m_verbose;
    QCommandLineOption m_routeOption;
    QCommandLineOption m_driveOption;
    QCommandLineOption m_trip;
    QCommandLineOption m_speedOption;
    QCommandLineOption m_fromOption;
    QCommandLineOption m_gpsd;
    QCommandLineOption m_nmea;
    QCommandLineOption m_web;
    QString m_error;
    int m_route = 0;
    int m_section = 0;
    Drive m_drive = Drive::None;
    int m_speed = 1;
    int m_from = -1;

    bool parseDrive();
};

} // namespace mirax
