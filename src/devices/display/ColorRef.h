#pragma once
// Windows COLORREF values (0x00BBGGRR, red in the low byte) to and from Qt colours.
#include <QColor>
#include <QtGlobal>

namespace mirax {

inline QColor fromColorRef(quint32 c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

inline quint32 toColorRef(const QColor& c) {
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) |
           (static_cast<quint32>(c.blue()) << 16);
}

} // namespace mirax
