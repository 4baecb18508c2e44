#pragma once
// Pure rules of the stop-name line: where the cells of a name go, when it
// scrolls, which face a character is drawn in, and how fast a scroll moves.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace mirax::chimei {

inline constexpr int kLineWidth = 432;   // the visible line, in pixels
inline constexpr int kLineHeight = 56;   // the surface's height
inline constexpr int kCellWidth = 54;    // one cell: 18 dots on a pitch of 3
inline constexpr int kPrefixWidth = 108; // 「次」 and 「は」
inline constexpr int kGlyphSize = 18;    // the glyph picture is 18 × 18
inline constexpr int kDotPitch = 3;
inline constexpr int kDotSize = 2;

struct Layout {
    qint32 cells = 0;  // full byte pairs
    qint32 firstX = 0; // x of the first cell
    qint32 pitch = 0;  // distance between cells
    qint32 surfaceWidth = kLineWidth;
    qint32 loopCount = 0; // cells drawn are 1 … loopCount (empty past the text)
    bool scrolls = false;
};

// The layout of a text of `byteLength` CP932 bytes, with or without the prefix.
Layout layoutFor(qint32 byteLength, bool withPrefix);

// One cell of a name: `length` (1 or 2) of its CP932 bytes from the 1-based `position`.
struct Cell {
    qint32 position = 1;
    qint32 length = 2;
    bool operator==(const Cell&) const = default;
};

// The cells of a name's CP932 bytes: byte pairs, as the line has always cut them,
// except that a pair that would split a double-byte character is not formed: a
// single-byte character before a double-byte one takes a cell alone, and the pairs
// start again after it. Two single-byte characters side by side share a cell; a
// last odd byte is a cell of its own.
QList<Cell> cellsOf(const QByteArray& bytes);

// The byte length that places the cells: the bytes themselves for a name of
// double-byte characters only, or of single-byte characters only (laid out as they
// always were); two bytes for every cell once a name mixes them, so that a cell
// standing alone counts as a whole one.
qint32 layoutLength(const QByteArray& bytes, const QList<Cell>& cells);

enum class Face { Gothic, Mincho };

// The CP932 code of the first character of `cellText`: lead × 256 + trail for a
// double-byte character, the byte for a single-byte one, 0 for the empty text.
quint32 firstCharCode(const QString& cellText);

// The face of a stop-name character by `FontMode` (values outside 1 … 4 act as 0).
Face faceFor(qint16 fontMode, quint32 code);

// The face of 「次」 (second = false) or 「は」 (second = true) by `TsugiwaFontMode`;
// none for values outside 0 … 3 (the glyph picture keeps the face it has).
std::optional<Face> tsugiwaFaceFor(qint16 tsugiwaFontMode, bool second);

// Replaces a whole-cell match of the four substituted texts; true when it did.
bool substitute(QString& cellText);

// Scroll pacing. The original advanced one step per trip round its loop, so its
// speed depended on the machine. Here a step is a fixed slice of time: 4000 steps a
// second, so the default Speed 5 (5/200 px a step) moves 100 px/s, about two
// characters a second as on a real board; the slider's range 1 … 2000 gives 20 px/s
// to a near jump.
inline constexpr qint64 kStepsPerSecond = 4000;

// Whole steps due after `elapsedMs` of scrolling.
inline qint64 stepsDue(qint64 elapsedMs) {
    return elapsedMs <= 0 ? 0 : elapsedMs * kStepsPerSecond / 1000;
}

// Nominal speed in pixels per second for a `Speed` value.
inline double nominalPixelsPerSecond(qint16 speed) {
    return speed / 200.0 * kStepsPerSecond;
}

} // namespace mirax::chimei
