/*
 * Turns clicks, wheel turns and keys into one index and paints the digit it stands for. Relative
 * moves go through step(), which wraps at both ends, while the digit, Home and End keys name their
 * target directly. Both routes finish in setListIndex(), so a repaint and Click() come together,
 * and only when the index really changes.
 */
#include "ui/board/DigitList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "devices/display/Fonts.h"

namespace mirax {

DigitList::DigitList(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFont(fonts::font(fonts::kGothic, 12.75));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("ホイール・上下キー・クリックで数字を選択"));
}

void DigitList::setListIndex(int index) {
    // Setting the index already held emits nothing, so a Click() handler may write the same value
    // back without looping. -1 passes the test and clears the choice.
    if (index < -1 || index > 9 || index == m_index) return;
    m_index = index;
    update();
    emit Click();
}

void DigitList::step(int delta) {
    if (m_index < 0) {
        setListIndex(delta > 0 ? 0 : 9);
        return;
    }
    // Adding 10 keeps the left side of % from going negative: 0 with delta -1 gives 9 % 10 = 9,
    // and 9 with delta 1 gives 20 % 10 = 0.
    setListIndex((m_index + delta + 10) % 10);
}

void DigitList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const QColor ground = !isEnabled() ? QColor(0xC0, 0xC0, 0xC0)
                          : hasFocus() ? QColor(0xFF, 0xFF, 0xE0)
                                       : Qt::white;
    p.fillRect(r, ground);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // Small arrows show that the list scrolls.
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawLine(r.width() / 2 - 1, 1, r.width() / 2 + 1, 1);
    p.drawLine(r.width() / 2 - 1, r.height() - 2, r.width() / 2 + 1, r.height() - 2);
    if (m_index >= 0) {
        p.setPen(isEnabled() ? Qt::black : QColor(0x60, 0x60, 0x60));
        p.drawText(r, Qt::AlignCenter, selectedText());
    }
}

void DigitList::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return;
    step(e->position().y() < height() / 2.0 ? -1 : 1);
}

void DigitList::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    // One event is one step, however large its angle; a purely horizontal turn has dy 0 and moves
    // nothing.
    if (dy != 0) step(dy > 0 ? -1 : 1);
    e->accept();
}

void DigitList::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        setListIndex(key - Qt::Key_0);
    else if (key == Qt::Key_Up)
        step(-1);
    else if (key == Qt::Key_Down)
        step(1);
    else if (key == Qt::Key_Home)
        setListIndex(0);
    else if (key == Qt::Key_End)
        setListIndex(9);
    else
        QWidget::keyPressEvent(e);
}

} // namespace mirax
