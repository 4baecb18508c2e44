#include "devices/display/LabelColor.h"

#include <QLabel>
#include <QPalette>

#include "devices/display/ColorRef.h"

namespace mirax {

void setLabelTextColor(QLabel* label, quint32 colorref) {
    // A palette, not a style sheet: a sheet puts the label (and its first paint) through
    // the style-sheet style, thirty labels at every start.
    QPalette palette = label->palette();
    const QColor color = fromColorRef(colorref);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, label->foregroundRole(), color);
    label->setPalette(palette);
}

quint32 labelTextColor(const QLabel* label) {
    label->ensurePolished();
    return toColorRef(label->palette().color(label->foregroundRole()));
}

} // namespace mirax
