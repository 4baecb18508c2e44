#pragma once
// Text colour of the board's transparent labels. The labels carry their look
// in a style sheet, which would override a palette, so the colour is set here.
#include <QtGlobal>

class QLabel;

namespace mirax {

void setLabelTextColor(QLabel* label, quint32 colorref);
// The colour the label draws its text in (a COLORREF).
quint32 labelTextColor(const QLabel* label);

} // namespace mirax
