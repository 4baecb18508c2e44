#pragma once
#include <QRegion>

namespace mirax {
// The region that a rounded-rectangle window shape covers: from (left, top)
// to (right, bottom), right and bottom exclusive, corners rounded by an
// ellipse of ellipseW x ellipseH pixels.
QRegion roundRectRegion(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
} // namespace mirax
