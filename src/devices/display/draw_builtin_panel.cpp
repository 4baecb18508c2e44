// Build step: draws the built-in panel picture once and writes its pixels (RGB32,
// rows top to bottom) for the program to link in, so no start draws it again.
// Beside the pixels it writes a header with their digest: the file that links them
// in includes it, so a compiler cache sees new pixels as a new source.
// usage: draw_builtin_panel PIXELS HEADER
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "devices/display/PanelPicture.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw_builtin_panel PIXELS HEADER\n");
        return 2;
    }
    // Fonts are needed, a display is not.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage picture = mirax::builtInPanelPicture().convertToFormat(QImage::Format_RGB32);
    QByteArray pixels;
    for (int y = 0; y < picture.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(picture.constScanLine(y)),
                      qsizetype(picture.width()) * 4);
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(pixels) != pixels.size() ||
        !out.flush())
        return 1;
    QFile header(QString::fromLocal8Bit(argv[2]));
    const QByteArray digest = QCryptographicHash::hash(pixels, QCryptographicHash::Sha256).toHex();
    const QByteArray text =
        "// Written by draw_builtin_panel.\n#define MIRAX_BUILTIN_PANEL_DIGEST \"" + digest + "\"\n";
    return header.open(QIODevice::WriteOnly | QIODevice::Truncate) && header.write(text) == text.size() ? 0
                                                                                                        : 1;
}
