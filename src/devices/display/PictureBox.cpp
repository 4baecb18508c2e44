/*
 * Painting only copies a stored image to the widget, so drawings survive repaints; mouse presses
 * leave as a signal.
 */
#include "devices/display/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace mirax {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::Cls() {
    if (m_image.size() != size()) m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(m_back);
    update();
}

void PictureBox::setPictureSize(int width, int height) {
    // A side of 0 or less becomes 1, so Cls gets a size it can allocate.
    setFixedSize(qMax(1, width), qMax(1, height));
    Cls();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills whatever the image does not cover, such as everything while it is still null.
    p.fillRect(rect(), m_back);
    p.drawImage(0, 0, m_image);
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    e->accept();
    emit mousePressed(e->button(), e->globalPosition().toPoint());
}

} // namespace mirax
