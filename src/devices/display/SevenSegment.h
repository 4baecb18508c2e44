#pragma once
// Our own seven-segment faces for the digit windows: "Q_DegitA" (slanted),
// "Q_DegitB" (upright) and "Q_DegitC" (rounded). Glyphs are rasterised once
// per face, size and weight into pixel spans and then copied straight into
// the window's image: every glyph is exactly one cell wide, and the "8"
// covers every pixel that any other glyph lights.
#include <QImage>
#include <QString>
#include <QStringView>
#include <array>
#include <span>
#include <vector>

namespace mirax::sevenseg {

enum class Style { Slanted, Upright, Rounded };

// DegitStyle 1 is "Q_DegitB", 2 "Q_DegitC", any other value "Q_DegitA".
Style styleFor(int degitStyle);
QString faceName(Style style);

// DegitSize 1, 2 or 3; any other value is size class 0.
int sizeClassFor(int degitSize);

struct CellSize {
    int width;
    int height;
    int points; // the point size the window asks its face for
};
CellSize cellSize(int sizeClass);

// Segment bits, clockwise from the top, the middle bar last.
enum Segment : quint8 { SegA = 1, SegB = 2, SegC = 4, SegD = 8, SegE = 16, SegF = 32, SegG = 64 };
constexpr quint8 kAllSegments = 0x7F;

// The lit segments of `c`; 0 for the space and for a character with no seven-segment form.
quint8 segmentsOf(QChar c);

// One face at one size and weight.
class Face {
  public:
    struct Span {
        qint16 y;  // row in the cell
        qint16 x0; // first lit column
        qint16 x1; // one past the last lit column
    };

    Face(Style style, int sizeClass, bool bold);

    Style style() const { return m_style; }
    int cellWidth() const { return m_width; }
    int cellHeight() const { return m_height; }

    // The lit pixels of a glyph showing `segments`, in cell coordinates.
    std::span<const Span> spans(quint8 segments) const;

    // Width of `text` when every character advances one cell plus `spacing` pixels.
    int textWidth(QStringView text, int spacing) const;

    // Writes the lit pixels of `text` (first cell's top left at x, y) in `color`;
    // everything else is left as it is. Clipped to the image.
    void drawText(QImage& image, int x, int y, QStringView text, QRgb color, int spacing) const;

  private:
    Style m_style;
    int m_width;
    int m_height;
    std::vector<Span> m_spans;
    std::array<quint32, 129> m_offsets{}; // spans of combination k: [m_offsets[k], m_offsets[k + 1])
};

// The shared face for these parameters, built on first use and kept.
const Face& face(Style style, int sizeClass, bool bold);

} // namespace mirax::sevenseg
