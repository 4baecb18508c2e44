/*
 * Masks the given COLORREF, repaints the button through its style sheet and emits colorChanged,
 * even when the value stays the same.
 */
#include "ui/options/ColorButton.h"

#include "devices/display/ColorRef.h"

namespace mirax {

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
    setColor(0);
}

void ColorButton::setColor(quint32 colorref) {
    // The top byte is dropped, so 0xFF123456 is kept as 0x123456.
    m_color = colorref & 0x00FFFFFF;
    const QColor c = fromColorRef(m_color);
    setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid #404040; }").arg(c.name()));
    emit colorChanged(m_color);
}

} // namespace mirax
