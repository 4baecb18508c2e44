#pragma once
// Code page 932 (the Windows Shift_JIS variant) conversions and the byte-wise
// string helpers that the stop-name line cuts its text with.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mirax::cp932 {

// Text to CP932 bytes. Characters CP932 cannot hold become '?', as the
// Windows conversion does; `ok` (when given) tells whether all fitted.
QByteArray encode(const QString& text, bool* ok = nullptr);

// The characters of `text` that CP932 cannot hold, or that would read back as another
// character, each once in order of appearance.
QStringList unencodableCharacters(const QString& text);

// CP932 bytes to text. Invalid bytes become U+FFFD; `ok` tells whether all were valid.
QString decode(const QByteArray& bytes, bool* ok = nullptr);

// True when `byte` starts a double-byte character.
bool isLeadByte(unsigned char byte);

// Byte length of the text in CP932.
qint32 lenB(const QString& text);

// `count` bytes from the 1-based byte `position`, decoded back to text; the
// empty text when the position lies past the end or before the start. A cut
// that splits a character keeps the lone byte (decoded as its own cell).
QString midB(const QString& text, qint32 position, qint32 count);

// Same on raw bytes.
QByteArray midBytes(const QByteArray& bytes, qint32 position, qint32 count);

} // namespace mirax::cp932
