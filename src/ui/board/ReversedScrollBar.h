#pragma once
#include <QScrollBar>

namespace mirax {

// A horizontal scroll bar whose value is largest at its left end and smallest at its right.
// Underneath it is an ordinary bar counting from the left, so the arrows, a click in the
// trough, the wheel, the keys and a drag all move the thumb the way the user points; only
// value() and setValue() (through this type) speak the reversed value. Qt's inverted
// appearance is not used: it mirrors the drawing but keeps the step and page actions.
class ReversedScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit ReversedScrollBar(QWidget* parent = nullptr) : QScrollBar(Qt::Horizontal, parent) {}

    // The values at the two ends; `left` is the larger.
    void setEnds(int left, int right) { setRange(right, left); }
    int value() const { return mirrored(QScrollBar::value()); }
    void setValue(int value) { QScrollBar::setValue(mirrored(value)); }

  private:
    int mirrored(int v) const { return minimum() + maximum() - v; }
};

} // namespace mirax
