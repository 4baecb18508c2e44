// Writes a first settings file for trying the sample route: the sample's
// folders, sounds, ticket plug-in and a board in LED colours. It builds the
// real windows off screen, sets the options as a user would in the options
// dialog, and saves them the way the program does at shutdown.
//
// usage: make_sample_settings MIRAXBOARD-EXECUTABLE EXAMPLES-DIR
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>

#include "board/App.h"
#include "board/frmCtl.h"
#include "companion/MessageBox.h"
#include "settings/ColorButton.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"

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

    mirax::frmOption* o = app.option;
    const auto file = [&](const char* name) { return examples.filePath(QLatin1String(name)); };
    o->Text2[0]->setText(examples.absolutePath() + QLatin1Char('/'));
    o->Text2[1]->setText(examples.absolutePath() + QLatin1Char('/'));
    // Sounds: chimes for route set, keys and steps; the announcement chime before each announcement.
    o->txtSelectSound[0]->setText(file("sounds/routeset.wav"));
    o->txtSelectSound[1]->setText(file("sounds/key.wav"));
    o->txtSelectSound[7]->setText(file("sounds/step.wav"));
    o->Option2[0]->setChecked(true);
    o->txtSelectSound[3]->setText(file("sounds/announce.mp3"));
    o->Option2[2]->setChecked(true);
    o->Option7[0]->setChecked(true);
    // An LED board: black windows, amber digits and name, a green 「次は」.
    o->Command8[0]->setColor(0x101010);
    o->Command8[1]->setColor(0x2A2A2A);
    o->Command8[2]->setColor(0x00A8FF);
    o->Command9[0]->setColor(0x000000);
    o->Command9[1]->setColor(0x0090FF);
    o->Command9[2]->setColor(0x30E060);
    o->Combo3->setCurrentIndex(0);
    o->Combo6->setCurrentIndex(1);
    o->Combo5->setCurrentIndex(0);
    // The ticket preview with the barcode plug-in (open it with ">>" on the panel).
    o->chkUseSeiriPrev->setChecked(true);
    o->txtSeiriPlgDir->setText(file("barcode.4SP"));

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
