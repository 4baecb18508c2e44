#include "devices/display/SevenSegment.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <memory>

namespace mirax::sevenseg {
namespace {

// Where the digit sits in its cell, in pixels. The window draws its glyphs one
// pixel above the top edge, so the box starts a row lower than it looks.
struct Layout {
    int width, height, points;
    int yTop, digitHeight;      // the segment box's rows
    double thickness;           // bold; the normal weight is one pixel thinner
    double roundedThickness;    // "Q_DegitC" is lighter, so its gaps do not eat its bars
    int slantedX, slantedWidth; // "Q_DegitA": box at the bottom row ...
    int slantRun, slantPhase;   // ... moving one pixel right every slantRun rows up
    int uprightWidth;           // "Q_DegitB" and "Q_DegitC", centred
};

// The slant's steps are placed so that no segment end is left as a one-row jog.
constexpr Layout kLayouts[4] = {
    {13, 20, 18, 2, 17, 3, 2, 1, 9, 6, 1, 10},
    {17, 26, 24, 2, 23, 3, 3, 1, 12, 6, 1, 13},
    {19, 29, 27, 3, 24, 4, 3, 1, 13, 6, 1, 14},
    {11, 15, 14, 2, 12, 2, 2, 1, 7, 5, 1, 8},
};

// A segment's centre line between two corners of the "8" (horizontal or vertical).
struct Bar {
    double x1, y1, x2, y2;
};

// Distance of (x, y) from a bar, split into across (perpendicular) and past-the-ends parts.
struct BarPosition {
    double across; // distance from the centre line
    double inset;  // how far inside the nearer end of the bar, negative beyond it
};

BarPosition positionOn(const Bar& bar, double x, double y) {
    if (bar.y1 == bar.y2)
        return {std::fabs(y - bar.y1), std::min(x - std::min(bar.x1, bar.x2), std::max(bar.x1, bar.x2) - x)};
    return {std::fabs(x - bar.x1), std::min(y - std::min(bar.y1, bar.y2), std::max(bar.y1, bar.y2) - y)};
}

// Pointed ends at 45 degrees, pulled back from the corner so neighbours stay apart.
bool insidePointed(const Bar& bar, double half, double x, double y) {
    const BarPosition p = positionOn(bar, x, y);
    constexpr double gap = 0.5;
    return p.across < half && p.inset - gap >= p.across;
}

// Rounded ends: the bar stops at the inner edges of its neighbours and its
// outermost rows stop a pixel sooner, so every end shows a round shoulder
// (a bar of two pixels or less is too thin for one).
bool insideRounded(const Bar& bar, double half, double x, double y) {
    const BarPosition p = positionOn(bar, x, y);
    if (p.across >= half) return false;
    const bool shoulder = half >= 1.5 && p.across > half - 1;
    return p.inset >= half + 0.5 + (shoulder ? 1 : 0);
}

} // namespace

Style styleFor(int degitStyle) {
    if (degitStyle == 1) return Style::Upright;
    if (degitStyle == 2) return Style::Rounded;
    return Style::Slanted;
}

QString faceName(Style style) {
    switch (style) {
    case Style::Upright:
        return QStringLiteral("Q_DegitB");
    case Style::Rounded:
        return QStringLiteral("Q_DegitC");
    case Style::Slanted:
        break;
    }
    return QStringLiteral("Q_DegitA");
}

int sizeClassFor(int degitSize) {
    return (degitSize >= 1 && degitSize <= 3) ? degitSize : 0;
}

CellSize cellSize(int sizeClass) {
    const Layout& l = kLayouts[sizeClassFor(sizeClass)];
    return {l.width, l.height, l.points};
}

quint8 segmentsOf(QChar c) {
    // Letters that have only one seven-segment form share it between cases.
    static constexpr quint8 ascii[128] = {
        // clang-format off
        0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,
        //      !     "     #     $     %     &     '     (     )     *     +     ,     -     .     /
        0,    0,    0x22, 0,    0,    0,    0,    0x20, 0x39, 0x0F, 0,    0,    0,    0x40, 0,    0,
        //0     1     2     3     4     5     6     7     8     9     :     ;     <     =     >     ?
        0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0,    0,    0,    0x48, 0,    0x53,
        //@     A     B     C     D     E     F     G     H     I     J     K     L     M     N     O
        0,    0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71, 0x3D, 0x76, 0x30, 0x1E, 0,    0x38, 0,    0x54, 0x3F,
        //P     Q     R     S     T     U     V     W     X     Y     Z     [     \     ]     ^     _
        0x73, 0x67, 0x50, 0x6D, 0x78, 0x3E, 0,    0,    0,    0x6E, 0,    0x39, 0,    0x0F, 0x23, 0x08,
        //`     a     b     c     d     e     f     g     h     i     j     k     l     m     n     o
        0x02, 0x77, 0x7C, 0x58, 0x5E, 0x79, 0x71, 0x3D, 0x74, 0x10, 0x1E, 0,    0x38, 0,    0x54, 0x5C,
        //p     q     r     s     t     u     v     w     x     y     z     {     |     }     ~     DEL
        0x73, 0x67, 0x50, 0x6D, 0x78, 0x1C, 0,    0,    0,    0x6E, 0,    0,    0x30, 0,    0,    0,
        // clang-format on
    };
    const char16_t u = c.unicode();
    if (u < 128) return ascii[u];
    if (u == 0x00B0) return SegA | SegB | SegF | SegG; // degree sign
    return 0;
}

Face::Face(Style style, int sizeClass, bool bold) : m_style(style) {
    const Layout& l = kLayouts[sizeClassFor(sizeClass)];
    m_width = l.width;
    m_height = l.height;

    const double full = style == Style::Rounded ? l.roundedThickness : l.thickness;
    const double t = bold ? full : std::max(1.0, full - 1);
    const double half = t / 2;
    const bool slanted = style == Style::Slanted;
    const int boxWidth = slanted ? l.slantedWidth : l.uprightWidth;
    const int x0 = slanted ? l.slantedX : (l.width - boxWidth) / 2;
    const int y0 = l.yTop;
    const int y1 = l.yTop + l.digitHeight;

    // Corners of the "8" on the centre lines; the middle bar snapped to whole rows.
    const double left = x0 + half, right = x0 + boxWidth - half;
    const double top = y0 + half, bottom = y1 - half;
    const double middle = std::round((y0 + y1) / 2.0 - half) + half;
    const Bar bars[7] = {
        {left, top, right, top},       {right, top, right, middle},  {right, middle, right, bottom},
        {left, bottom, right, bottom}, {left, middle, left, bottom}, {left, top, left, middle},
        {left, middle, right, middle},
    };

    // Which segment lights each pixel (sampled at its centre).
    std::vector<quint8> owner(static_cast<size_t>(m_width * m_height), 0);
    for (int py = 0; py < m_height; ++py) {
        const double sy = py + 0.5;
        const int shear = slanted ? (y1 - 1 - py + l.slantPhase) / l.slantRun : 0;
        for (int px = 0; px < m_width; ++px) {
            const double sx = px + 0.5 - shear;
            for (int s = 0; s < 7; ++s) {
                const bool in = style == Style::Rounded ? insideRounded(bars[s], half, sx, sy)
                                                        : insidePointed(bars[s], half, sx, sy);
                if (in) owner[static_cast<size_t>(py * m_width + px)] |= static_cast<quint8>(1u << s);
            }
        }
    }

    for (int combo = 0; combo < 128; ++combo) {
        m_offsets[static_cast<size_t>(combo)] = static_cast<quint32>(m_spans.size());
        for (int py = 0; py < m_height; ++py) {
            int px = 0;
            while (px < m_width) {
                while (px < m_width && !(owner[static_cast<size_t>(py * m_width + px)] & combo))
                    ++px;
                const int start = px;
                while (px < m_width && (owner[static_cast<size_t>(py * m_width + px)] & combo))
                    ++px;
                if (px > start)
                    m_spans.push_back(
                        {static_cast<qint16>(py), static_cast<qint16>(start), static_cast<qint16>(px)});
            }
        }
    }
    m_offsets[128] = static_cast<quint32>(m_spans.size());
}

std::span<const Face::Span> Face::spans(quint8 segments) const {
    const quint8 k = segments & kAllSegments;
    return {m_spans.data() + m_offsets[k], m_offsets[k + 1] - m_offsets[k]};
}

int Face::textWidth(QStringView text, int spacing) const {
    return static_cast<int>(text.size()) * (m_width + spacing);
}

void Face::drawText(QImage& image, int x, int y, QStringView text, QRgb color, int spacing) const {
    if (image.isNull()) return;
    const int width = image.width(), height = image.height();
    const bool direct = image.depth() == 32;
    const quint32 pixel = 0xFF000000u | color;
    // One detach check for the whole text, not one per span.
    uchar* const bits = direct ? image.bits() : nullptr;
    const qsizetype stride = image.bytesPerLine();
    int cellX = x;
    for (const QChar c : text) {
        const quint8 segments = segmentsOf(c);
        if (segments && cellX < width && cellX + m_width > 0) {
            for (const Span& s : spans(segments)) {
                const int row = y + s.y;
                if (row < 0 || row >= height) continue;
                const int from = std::max(0, cellX + s.x0), to = std::min(width, cellX + s.x1);
                if (from >= to) continue;
                if (direct) {
                    auto* line = reinterpret_cast<quint32*>(bits + row * stride);
                    std::fill(line + from, line + to, pixel);
                } else {
                    for (int px = from; px < to; ++px)
                        image.setPixelColor(px, row, QColor::fromRgb(color));
                }
            }
        }
        cellX += m_width + spacing;
    }
}

const Face& face(Style style, int sizeClass, bool bold) {
    static std::unique_ptr<Face> faces[3][4][2];
    const int s = static_cast<int>(style), z = sizeClassFor(sizeClass), b = bold ? 1 : 0;
    std::unique_ptr<Face>& slot = faces[s][z][b];
    if (!slot) slot = std::make_unique<Face>(style, z, bold);
    return *slot;
}

} // namespace mirax::sevenseg
