#pragma once
// The board's command line: --help, --version, --settings FILE, --model NAME,
// --edit-route [FILE].
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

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
    QString editRouteFile() const;
    const QString& error() const { return m_error; }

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
    QString m_error;
};

} // namespace mirax
