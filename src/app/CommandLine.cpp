#include "app/CommandLine.h"

#include "core/platform/SettingsLocation.h"

#ifndef MIRAX_VERSION
#define MIRAX_VERSION "0"
#endif

namespace mirax {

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
                                 "fare file) when one is given.")) {
    m_parser.setApplicationDescription(QStringLiteral("Mirax Board (ミラクスボード): a simulator of the fare "
                                                      "display board of a Japanese route bus."));
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_settings);
    m_parser.addOption(m_model);
    m_parser.addOption(m_editRoute);
    m_parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The fare file for --edit-route."),
                                   QStringLiteral("[FILE]"));
}

QString BoardCommandLine::editRouteFile() const {
    const QStringList files = m_parser.positionalArguments();
    return files.isEmpty() ? QString() : files.first();
}

bool BoardCommandLine::parse(const QStringList& arguments) {
    m_error.clear();
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return false;
    }
    // Only --edit-route takes a file, and only one.
    const QStringList files = m_parser.positionalArguments();
    if (files.size() > (m_parser.isSet(m_editRoute) ? 1 : 0)) {
        m_error = QStringLiteral("Unexpected argument '%1'.").arg(files.last());
        return false;
    }
    if (m_parser.isSet(m_model) && !validModelName(model())) {
        m_error = QStringLiteral("The model name '%1' cannot name a file.").arg(model());
        return false;
    }
    if (m_parser.isSet(m_settings) && settingsFile().isEmpty()) {
        m_error = QStringLiteral("--settings needs a file name.");
        return false;
    }
    return true;
}

QString BoardCommandLine::helpText() const {
    return m_parser.helpText();
}

QString BoardCommandLine::versionText() {
    return QStringLiteral("miraxboard " MIRAX_VERSION);
}

} // namespace mirax
