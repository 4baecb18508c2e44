#pragma once
// Full-width forms of the characters that boards show full-width: ASCII (letters,
// digits, signs, the space) and half-width katakana. Boards that cut a name into
// byte pairs show such a name right only when every character takes two bytes.
#include <QString>

namespace mirax::text {

// `text` with each ASCII character from the space to '~' and each half-width
// katakana (U+FF61 … U+FF9F) in its full-width form: the space becomes U+3000, a
// half-width kana with a following voiced or semi-voiced mark becomes one character
// (ｶﾞ → ガ, ｳﾞ → ヴ). Everything else stays as it is.
QString toFullWidth(const QString& text);

// The characters of `text` that toFullWidth would change, in order, each once.
QString halfWidthCharacters(const QString& text);

// True when `text` holds such a half-width character beside any other character: the
// names that a board cutting them into byte pairs shows garbled or out of place.
bool mixesHalfWidth(const QString& text);

} // namespace mirax::text
