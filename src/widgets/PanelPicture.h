#pragma once
#include <QImage>

namespace mirax {
// The built-in panel picture (621 x 269): the face of a fare board with the
// stop-name window, three rows of fare windows and their number strips.
// `lit` gives the backlit rendition (brighter number strips and captions).
QImage builtInPanelPicture(bool lit = false);
} // namespace mirax
