#pragma once
#include <QImage>
#include <QString>

namespace mirax {

// The built-in panel picture (621 x 269): the face of a fare board with the
// stop-name window, three rows of fare windows and their number strips.
// `backlight` 0 is the board's one built-in face; 1 and 2 are backlit renditions
// (number strips and captions lit, 2 the brighter), shipped as user panels
// (examples/panels/, written by make_panel_pictures).
QImage builtInPanelPicture(int backlight = 0);

// The unlit built-in picture as drawn at build time by builtInPanelPicture(): the
// program's start uses it and draws nothing.
QImage prebuiltPanelPicture();

// A user's panel picture read from a file, recognised by its content (BMP,
// GIF, JPEG, PNG). On failure `errorNumber` is the run-time error it maps to:
// 53 no such file, 76 no such folder, 75 not readable, 57 read failure,
// 7 too large to hold, 481 not a picture.
struct PanelPictureLoad {
    QImage image;
    int errorNumber = 0;
};
PanelPictureLoad loadPanelPicture(const QString& path);

} // namespace mirax
