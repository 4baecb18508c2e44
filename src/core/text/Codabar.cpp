/*
 * Turns an NW-7 text into bars and spaces, and those into a string of pixel columns. pattern holds
 * the widths of each character and also decides which characters are allowed. encode checks the
 * text with isValid first and then looks up each character, and modules stretches the resulting
 * elements to the widths asked for.
 */
#include "core/text/Codabar.h"

namespace mirax::codabar {
namespace {

// Widths of bar, space, bar, space, bar, space, bar; '1' is wide.
const char* pattern(QChar c) {
    switch (c.unicode()) {
    case '0':
        return "0000011";
    case '1':
        return "0000110";
    case '2':
        return "0001001";
    case '3':
        return "1100000";
    case '4':
        return "0010010";
    case '5':
        return "1000010";
    case '6':
        return "0100001";
    case '7':
        return "0100100";
    case '8':
        return "0110000";
    case '9':
        return "1001000";
    case '-':
        return "0001100";
    case '$':
        return "0011000";
    case ':':
        return "1000101";
    case '/':
        return "1010001";
    case '.':
        return "1010100";
    case '+':
        return "0010101";
    case 'A':
        return "0011010";
    case 'B':
        return "0101001";
    case 'C':
        return "0001011";
    case 'D':
        return "0001110";
    default:
        // isValid takes this null as the sign of a character that cannot be encoded.
        return nullptr;
    }
}

bool isStartStop(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('D');
}

} // namespace

bool isValid(const QString& data) {
    // The shortest valid text has three characters, such as A1B.
    if (data.size() < 3 || !isStartStop(data.front()) || !isStartStop(data.back())) return false;
    // A to D have patterns too, so they must be ruled out separately between the two ends.
    for (qsizetype i = 1; i + 1 < data.size(); ++i)
        if (isStartStop(data[i]) || !pattern(data[i])) return false;
    return true;
}

QList<Element> encode(const QString& data) {
    QList<Element> out;
    // After this check pattern cannot return null for any character in the loop.
    if (!isValid(data)) return out;
    for (qsizetype i = 0; i < data.size(); ++i) {
        // The gap goes before each character but the first, so three characters give 3 × 7 + 2 =
        // 23 elements.
        if (i > 0) out.append({false, false});
        const char* p = pattern(data[i]);
        for (int k = 0; k < 7; ++k)
            out.append({k % 2 == 0, p[k] == '1'});
    }
    return out;
}

// With narrow 1 and wide 3, the character 0 becomes 10101000111: five narrow elements, a wide
// space and a wide bar.
QString modules(const QList<Element>& elements, int narrow, int wide) {
    QString out;
    for (const Element& e : elements)
        out += QString(e.wide ? wide : narrow, e.bar ? QLatin1Char('1') : QLatin1Char('0'));
    return out;
}

} // namespace mirax::codabar
