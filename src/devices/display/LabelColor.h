#pragma once
// Text colour of the board's transparent labels, in every state.
#include <QtGlobal>

class QLabel;

namespace mirax {

void setLabelTextColor(QLabel* label, quint32 colorref);
// The colour the label draws its text in (a COLORREF).
quint32 labelTextColor(const QLabel* label);

} // namespace mirax
