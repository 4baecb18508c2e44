// Writes the lit renditions of the built-in panel as user panel pictures:
// make_panel_pictures [folder], default "."; files on1.png and on2.png.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "devices/display/PanelPicture.h"

int main(int argc, char** argv) {
    // Fonts are needed, a display is not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    for (int backlight : {1, 2}) {
        const QString path = folder.filePath(QStringLiteral("on%1.png").arg(backlight));
        if (!mirax::builtInPanelPicture(backlight).save(path, "PNG")) {
            std::fprintf(stderr, "make_panel_pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
