// Builds the windows and the platform services, nothing else.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/DriveHost.h"
#include "app/FirstFrame.h"
#include "app/FontWarmer.h"
#include "app/SystemEnd.h"
#include "core/BoardOperations.h"
#include "core/formats/ViewSettings.h"
#include "core/platform/SessionBus.h"
#include "core/platform/SettingsLocation.h"
#include "devices/sound/PlatformAudio.h"
#include "devices/sound/SdlAudioDevice.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/web/WebService.h"

namespace {

// Qt ends with an abort when it cannot reach a display; say why and exit cleanly instead.
QtMessageHandler g_previousHandler = nullptr;
bool g_verbose = false;

// Messages that Qt gives where the machine lacks what a desktop has (a window manager, a
// runtime folder): expected there, and no fault of the program's. Shown with --verbose.
bool expectedMessage(const QString& message) {
    return message.startsWith(QLatin1String("This plugin does not support")) ||
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
           message.startsWith(QLatin1String("QStandardPaths: runtime directory"));
}

void quietMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!g_verbose && type != QtFatalMsg && type != QtCriticalMsg && expectedMessage(message)) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its own complaints to the terminal when there is no sound card (the sound
// device then runs silently and says so in one line). Its handler is set before SDL loads it,
// on the audio device's thread: loading ALSA costs the first frame otherwise.
void quietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using SetHandler = int (*)(Handler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
    // Kept loaded: SDL opens the same library later, with this handler.
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "miraxboard: cannot open a window: %s\n"
                     "miraxboard: start it from a desktop session, or under Xvfb (xvfb-run miraxboard).\n",
                     message.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(2);
    }
    quietMessageHandler(type, context, message);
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

QStringList rawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// --help and --version answer without a display.
int printAnswer(const mirax::BoardCommandLine& commandLine) {
    const QString text =
        commandLine.helpRequested() ? commandLine.helpText() : mirax::BoardCommandLine::versionText() + "\n";
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

// The sample data of an installed copy: <prefix>/share/miraxboard/examples beside <prefix>/bin.
QString installedExamples() {
    const QDir examples(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral(MIRAX_DATA_FROM_BIN "/miraxboard/examples")));
    return examples.exists() ? examples.canonicalPath() : QString();
}

} // namespace

int main(int argc, char** argv) {
    mirax::avoidSessionBusLaunch();
    mirax::BoardCommandLine commandLine;
    // Qt's own options (-platform, -display ...) are known only after QApplication took them out.
    const bool understood = commandLine.parse(rawArguments(argc, argv));
    if (understood && (commandLine.helpRequested() || commandLine.versionRequested())) {
        const QCoreApplication application(argc, argv);
        return printAnswer(commandLine);
    }

    choosePlatform();
    if (!hasDisplay()) {
        if (!understood) {
            std::fprintf(stderr, "miraxboard: %s\n", commandLine.error().toLocal8Bit().constData());
            return 2;
        }
        std::fprintf(stderr,
                     "miraxboard: no display found (DISPLAY is not set).\n"
                     "miraxboard: start it from a desktop session, or under Xvfb (xvfb-run miraxboard).\n");
        return 2;
    }
    g_verbose = understood && commandLine.verboseRequested();
    // Fonts are prepared beside the main thread from here; the thread ends before the application.
    mirax::FontWarmer fontWarmer;
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication application(argc, argv);
    const mirax::FontWarmer::Warming fontWarming = fontWarmer.warm(QApplication::font());
    qInstallMessageHandler(quietMessageHandler);
    // Plug-ins that anyone may put beside the program are not loaded from there. (The platform
    // plug-in is chosen inside QApplication's own construction, before any code of ours runs.)
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (mirax::writableByOthers(programFolder)) {
        QStringList paths = QCoreApplication::libraryPaths();
        paths.removeAll(programFolder);
        QCoreApplication::setLibraryPaths(paths);
    }
    QApplication::setApplicationName(QStringLiteral("miraxboard"));
    // The board is a Japanese product: Japanese dates in the pickers, and はい/いいえ on Qt's own buttons.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    // The program ends only through the control panel's close.
    QApplication::setQuitOnLastWindowClosed(false);

    if (!commandLine.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "miraxboard: %s\nmiraxboard: try 'miraxboard --help'.\n",
                     commandLine.error().toLocal8Bit().constData());
        return 2;
    }
    if (commandLine.helpRequested() || commandLine.versionRequested()) return printAnswer(commandLine);
    mirax::SettingsQuery query;
    query.invokedPath = mirax::invokedProgramPath(QCoreApplication::arguments().constFirst(),
                                                  QCoreApplication::applicationFilePath(),
                                                  qEnvironmentVariable("PATH"), QDir::currentPath());
    query.model = commandLine.model();
    query.settingsFile = commandLine.settingsFile();
    query.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    query.currentDir = QDir::currentPath();
    const mirax::SettingsLocation location = mirax::locateSettings(query);

    g_verbose = commandLine.verboseRequested();
    if (!g_verbose) mirax::setBeforeAudioLoad(&quietAlsa);
    if (auto* sdl = dynamic_cast<mirax::SdlAudioDevice*>(mirax::platformAudioDevice()))
        QObject::connect(sdl, &mirax::SdlAudioDevice::silentFallback, &application,
                         [] { std::fprintf(stderr, "miraxboard: no sound device: sound is off\n"); });
    mirax::App app(query.invokedPath);
    app.setModel(location.model);
    app.setSettingsPath(location.path);
    app.setExamplesDir(installedExamples());
    // The view was once kept with the configuration; it is state and moves once.
    mirax::ViewSettings::moveFromOldPlace(mirax::ViewSettings::oldPath(), app.viewSettingsPath);
    app.start();
    // What the first frame does not show waits for it.
    mirax::afterProgramFirstFrame(app);
    if (commandLine.editRouteRequested()) app.openRouteEditor(commandLine.editRouteFile());
    if (const auto web = commandLine.webListen()) {
        QString error;
        if (!app.web()->start(*web, &error)) {
            std::fprintf(stderr, "miraxboard: --web: %s\n", error.toLocal8Bit().constData());
            QMessageBox::warning(nullptr, QStringLiteral("Web表示"),
                                 QStringLiteral("Web表示を始められません: %1").arg(error));
        }
    } else {
        app.web()->startFromSettings();
    }
    // --route and --drive act once the event loop runs, as a user's first press would.
    if (commandLine.routeRequested())
        QTimer::singleShot(0, &application, [&app, &commandLine] {
            if (!app.operations() || app.quitRequested()) return;
            switch (commandLine.drive()) {
            case mirax::BoardCommandLine::Drive::None:
                app.operations()->setRoute(commandLine.route(), commandLine.section());
                break;
            case mirax::BoardCommandLine::Drive::Timetable: {
                const QString error =
                    app.driveHost()->startTimetable(commandLine.route(), commandLine.tripId(),
                                                    commandLine.speed(), commandLine.fromSeconds());
                if (!error.isEmpty())
                    std::fprintf(stderr, "miraxboard: --drive timetable: %s\n",
                                 error.toLocal8Bit().constData());
                break;
            }
            case mirax::BoardCommandLine::Drive::Gps: {
                const QString error = app.driveHost()->startGps(
                    commandLine.route(), commandLine.gpsd(), commandLine.nmeaSource(), commandLine.speed());
                if (!error.isEmpty())
                    std::fprintf(stderr, "miraxboard: --drive gps: %s\n", error.toLocal8Bit().constData());
                break;
            }
            }
        });
    // From here a shutdown, logout, SIGTERM, SIGHUP or SIGINT saves the settings before the end.
    const mirax::SystemEnd systemEnd(app);
    return QApplication::exec();
}
