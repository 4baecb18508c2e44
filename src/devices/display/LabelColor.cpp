#include "devices/display/LabelColor.h"

#include <QLabel>

#include "devices/display/ColorRef.h"

namespace mirax {

void setLabelTextColor(QLabel* label, quint32 colorref) {
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(fromColorRef(colorref).name(QColor::HexRgb)));
}

quint32 labelTextColor(const QLabel* label) {
    label->ensurePolished();
    return toColorRef(label->palette().color(label->foregroundRole()));
}

} // namespace mirax
