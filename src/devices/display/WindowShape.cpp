/*
 * Builds a rounded rectangle as a union of one-pixel-high strips, each row shortened at both ends
 * by the corner ellipse's inset at that row's centre.
 */
#include "devices/display/WindowShape.h"

#include <algorithm>
#include <cmath>

namespace mirax {

QRegion roundRectRegion(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) return {};
    const double rx = std::min(ellipseW, width) / 2.0;
    const double ry = std::min(ellipseH, height) / 2.0;
    if (rx < 1.0 || ry < 1.0) return QRegion(left, top, width, height);
    QRegion region;
    for (int row = 0; row < height; ++row) {
        // Distance of the row's centre from the nearer corner ellipse's centre line.
        const double cy = row + 0.5;
        double dy = 0.0;
        if (cy < ry)
            dy = ry - cy;
        else if (cy > height - ry)
            dy = cy - (height - ry);
        int inset = 0;
        if (dy > 0.0) {
            const double t = std::max(0.0, 1.0 - (dy * dy) / (ry * ry));
            // With an 8 x 8 ellipse, row 0 has dy 3.5, so t is about 0.234 and the inset 2.06
            // rounds to 2 pixels at each end.
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(t)));
        }
        region += QRegion(left + inset, top + row, width - 2 * inset, 1);
    }
    return region;
}

} // namespace mirax
