// Builds the windows and the platform services, nothing else.
#include <QApplication>
#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "board/App.h"

namespace {

// Qt ends with an abort when it cannot reach a display; say why and exit cleanly instead.
QtMessageHandler g_previousHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "miraxboard: cannot open a window: %s\n"
                     "miraxboard: start it from a desktop session, or under Xvfb (xvfb-run miraxboard).\n",
                     message.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(2);
    }
    if (g_previousHandler) g_previousHandler(type, context, message);
}

void choosePlatform() {
    // Window placement needs X11: on Wayland run through XWayland, unless the user chose a platform.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool hasDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return true;
    if (platform.startsWith("wayland")) return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    choosePlatform();
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "miraxboard: no display found (DISPLAY is not set).\n"
                     "miraxboard: start it from a desktop session, or under Xvfb (xvfb-run miraxboard).\n");
        return 2;
    }
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    QApplication::setApplicationName(QStringLiteral("miraxboard"));
    // The board is a Japanese product: Japanese dates in the pickers, and はい/いいえ on Qt's own buttons.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    // The program ends only through the control panel's close.
    QApplication::setQuitOnLastWindowClosed(false);

    mirax::App app(QCoreApplication::applicationFilePath());
    app.start();
    return QApplication::exec();
}
