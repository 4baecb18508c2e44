// Writes a first settings file for trying the sample route: the sample's
// folders, sounds, ticket plug-in and a board in LED colours. It builds the
// real windows off screen, sets the options as a user would in the options
// dialog, and saves them the way the program does at shutdown.
//
// usage: make_sample_settings MIRAXBOARD-EXECUTABLE EXAMPLES-DIR
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "SampleSettings.h"
#include "app/App.h"
#include "ui/MessageBox.h"
#include "ui/board/frmCtl.h"
#include "ui/options/mdlIniIoEx.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_settings MIRAXBOARD-EXECUTABLE EXAMPLES-DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication application(argc, argv);
    const QString exe = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QDir examples(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
    if (!examples.exists(QStringLiteral("1.hy3"))) {
        std::fprintf(stderr, "make_sample_settings: no sample route in %s\n", argv[2]);
        return 1;
    }
    mirax::MessageBox::setTestMode(true);
    mirax::App app(exe);
    app.setExitOnQuit(false);
    app.start();

    mirax::sample::applySampleOptions(app, examples);

    // The panel just below the board, where it fits any screen and leaves room for the preview.
    app.ctl->move(0, 269 + 40);
    app.ini->SaveSettings();
    if (!mirax::MessageBox::shown().isEmpty()) {
        std::fprintf(stderr, "make_sample_settings: %s\n",
                     qPrintable(mirax::MessageBox::shown().last().text));
        return 1;
    }
    std::printf("%s\n", qPrintable(app.ini->settingsPath()));
    return 0;
}
