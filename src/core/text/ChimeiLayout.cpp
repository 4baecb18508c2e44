/*
 * Works out how a stop name is cut into cells, placed on the line and drawn, without drawing
 * anything itself. cellsOf cuts the CP932 bytes, layoutLength turns bytes and cells into the
 * length that layoutFor takes, and layoutFor gives positions, surface width and whether the name
 * scrolls. The face functions choose between Gothic and Mincho from a mode, for which
 * firstCharCode supplies the character code. The functions keep no state and depend on their
 * arguments alone.
 */
#include "core/text/ChimeiLayout.h"

#include "core/text/Cp932.h"

namespace mirax::chimei {
namespace {

struct Place {
    qint32 firstX;
    qint32 pitch;
};

// Index n = full cells, 0 … 8 (8 stands for 8 or more).
constexpr Place kPlain[9] = {{0, 0},   {188, 0}, {81, 216}, {54, 135}, {27, 108},
                             {27, 81}, {0, 75},  {0, 62},   {0, 54}};
// From five cells on, the name starts at 108, straight after the prefix. Six cells at pitch 54
// then end at 108 + 324 = 432, the exact width of the line.
constexpr Place kWithPrefix[9] = {{0, 0},    {242, 0},  {162, 162}, {135, 108}, {135, 71},
                                  {108, 67}, {108, 54}, {108, 54},  {108, 54}};

} // namespace

Layout layoutFor(qint32 byteLength, bool withPrefix) {
    Layout l;
    const qint32 bytes = qMax(0, byteLength);
    // An odd last byte is not counted: 7 bytes give 3 cells.
    l.cells = bytes / 2;
    const Place* table = withPrefix ? kWithPrefix : kPlain;
    const Place place = table[qMin(l.cells, 8)];
    l.firstX = place.firstX;
    l.pitch = place.pitch;
    // The prefix counts as two more cells, or 4 bytes, but not when there is no full cell to
    // follow it.
    l.loopCount = (withPrefix && l.cells >= 1) ? bytes + 4 : bytes;
    if (withPrefix) {
        // 486 is (7 + 2) × 54, the same sum as in the next branch. Shorter names keep the default
        // width.
        if (l.cells == 7)
            l.surfaceWidth = 486;
        else if (l.cells >= 8)
            l.surfaceWidth = (l.cells + 2) * kCellWidth;
    } else if (l.cells >= 8) {
        l.surfaceWidth = l.cells * kCellWidth;
    }
    // Eight cells of 54 pixels fill the 432-pixel line, so the ninth makes it scroll. That is 18
    // bytes without the prefix and 14 with it, as 14 + 4 = 18.
    l.scrolls = l.loopCount / 2 >= 9;
    return l;
}

QList<Cell> cellsOf(const QByteArray& bytes) {
    QList<Cell> cells;
    const qsizetype n = bytes.size();
    cells.reserve(n); // at most one cell a byte: one allocation
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    for (qsizetype p = 0; p < n;) {
        // A double-byte character, or two single-byte ones, take a cell; a single-byte
        // character before a double-byte one (or at the end) takes one alone.
        const bool pair = p + 1 < n && (cp932::isLeadByte(at(p)) || !cp932::isLeadByte(at(p + 1)));
        // One single byte followed by a double-byte character gives the cells (1, 1) and (2, 2). A
        // lead byte at the very end has no partner and also gets length 1.
        const qint32 length = pair ? 2 : 1;
        cells.push_back(Cell{qint32(p + 1), length});
        p += length;
    }
    return cells;
}

qint32 layoutLength(const QByteArray& bytes, const QList<Cell>& cells) {
    bool doubleByte = false, singleByte = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (cp932::isLeadByte(static_cast<unsigned char>(bytes[i]))) {
            doubleByte = true;
            // Steps over the trail byte, whose value could otherwise be taken for a single-byte
            // character or another lead byte.
            ++i;
        } else {
            singleByte = true;
        }
    }
    // A single-byte character and a double-byte one make 3 bytes but 2 cells. Returning 4 lets
    // layoutFor place two cells, where 3 would give one.
    return doubleByte && singleByte ? qint32(cells.size() * 2) : qint32(bytes.size());
}

quint32 firstCharCode(const QString& cellText) {
    const QByteArray bytes = cp932::encode(cellText);
    if (bytes.isEmpty()) return 0;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (cp932::isLeadByte(lead) && bytes.size() >= 2)
        return lead * 256u + static_cast<unsigned char>(bytes[1]);
    return lead;
}

Face faceFor(qint16 fontMode, quint32 code) {
    const bool doubleByte = code > 0xFF;
    const bool kanjiRows = doubleByte && code >= 0x889F;
    // Modes 2 and 3 are exact opposites: whatever one draws in Gothic, the other draws in Mincho.
    switch (fontMode) {
    case 1:
        return Face::Mincho;
    case 2:
        return (kanjiRows || !doubleByte) ? Face::Gothic : Face::Mincho;
    case 3:
        return (doubleByte && !kanjiRows) ? Face::Gothic : Face::Mincho;
    case 4:
        return (code >= 0x824F && code <= 0x829A) ? Face::Gothic : Face::Mincho;
    default:
        return Face::Gothic;
    }
}

std::optional<Face> tsugiwaFaceFor(qint16 tsugiwaFontMode, bool second) {
    switch (tsugiwaFontMode) {
    case 0:
        return Face::Gothic;
    case 1:
        return second ? Face::Mincho : Face::Gothic;
    case 2:
        return Face::Mincho;
    case 3:
        return second ? Face::Gothic : Face::Mincho;
    default:
        return std::nullopt;
    }
}

bool substitute(QString& cellText) {
    static const struct {
        char16_t from;
        char16_t to;
    } table[] = {{u'丨', u'ー'}, {u'｜', u'－'}, {u'↓', u'→'}, {u'↑', u'←'}};
    // A cell holding two characters is left alone, even if one of them is in the table.
    if (cellText.size() != 1) return false;
    for (const auto& s : table) {
        if (cellText.at(0) == QChar(s.from)) {
            cellText = QString(QChar(s.to));
            return true;
        }
    }
    return false;
}

} // namespace mirax::chimei
