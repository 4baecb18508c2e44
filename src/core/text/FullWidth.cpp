/*
 * Widens ASCII and half-width katakana to their full-width forms, and reports which characters of
 * a text would be affected. The same two range tests drive the conversion and both queries, so
 * they agree on what counts as half-width. Widening can shorten a text, since a kana and its sound
 * mark may merge into one character.
 */
#include "core/text/FullWidth.h"

namespace mirax::text {
namespace {

// U+FF61 … U+FF9F in order: the katakana and signs they stand for.
constexpr char16_t kKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    u"ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// 63 kana plus the terminating null make 64; a missing or extra character would shift the lookup
// by code.
static_assert(sizeof(kKana) / sizeof(kKana[0]) == 0xFF9F - 0xFF61 + 2);

constexpr char16_t kVoiced = 0xFF9E;     // ﾞ
constexpr char16_t kSemiVoiced = 0xFF9F; // ﾟ

bool isAsciiShown(char16_t c) {
    return c >= 0x20 && c <= 0x7E;
}
bool isHalfKana(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}

// The kana with its mark as one character, or 0 when there is no such character.
char16_t composed(char16_t kana, char16_t mark) {
    const QChar combining(mark == kVoiced ? char16_t(0x3099) : char16_t(0x309A));
    // NFC joins the pair where Unicode has a single character: U+30AB with U+3099 becomes U+30AC.
    // Otherwise two characters remain and the result is 0.
    const QString one = (QString(QChar(kana)) + combining).normalized(QString::NormalizationForm_C);
    return one.size() == 1 ? one.at(0).unicode() : char16_t(0);
}

} // namespace

QString toFullWidth(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u' ') {
            out += QChar(0x3000);
        } else if (isAsciiShown(c)) {
            // Both ranges run in the same order: 'A' is 0x41, giving 0xFF21.
            out += QChar(char16_t(c - 0x21 + 0xFF01));
        } else if (isHalfKana(c)) {
            const char16_t kana = kKana[c - 0xFF61];
            const char16_t next = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
            if ((next == kVoiced || next == kSemiVoiced) && c != kVoiced && c != kSemiVoiced) {
                if (const char16_t one = composed(kana, next)) {
                    out += QChar(one);
                    ++i;
                    continue;
                }
            }
            // A mark that did not combine is not consumed; the next round writes it as a character
            // of its own.
            out += QChar(kana);
        } else {
            out += text.at(i);
        }
    }
    return out;
}

QString halfWidthCharacters(const QString& text) {
    QString out;
    for (const QChar c : text)
        if ((isAsciiShown(c.unicode()) || isHalfKana(c.unicode())) && !out.contains(c)) out += c;
    return out;
}

bool mixesHalfWidth(const QString& text) {
    bool half = false, other = false;
    for (const QChar c : text)
        (isAsciiShown(c.unicode()) || isHalfKana(c.unicode()) ? half : other) = true;
    return half && other;
}

} // namespace mirax::text
