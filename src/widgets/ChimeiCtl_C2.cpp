/*
 * Draws one centred line of text into an image held by the widget, which paintEvent() copies to
 * the screen. SetChimei() clears and redraws that image with the colours stored at that moment, so
 * a new text colour shows only from the next call on. The setters, apart from the background
 * colour's, only store their value.
 */
#include "widgets/ChimeiCtl_C2.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/ColorRef.h"

// Placeholder until the dot-matrix line lands: keeps the API and the size.
namespace mirax {

ChimeiCtl_C2::ChimeiCtl_C2(QWidget* parent) : QWidget(parent) {
    setFixedSize(432, 56);
    m_surface = QImage(432, 56, QImage::Format_RGB32);
    m_surface.fill(fromColorRef(m_backColor));
}

// Filling the surface also wipes the text on it, which stays away until the next SetChimei().
void ChimeiCtl_C2::setBackColor(quint32 c) {
    m_backColor = c;
    m_surface.fill(fromColorRef(c));
    update();
}
void ChimeiCtl_C2::setForeColor(quint32 c) {
    m_foreColor = c;
}
void ChimeiCtl_C2::Refresh() {
    update();
}
void ChimeiCtl_C2::setSpeed(qint16 v) {
    m_speed = v;
}
void ChimeiCtl_C2::setScrollStartWait(qint32 v) {
    m_scrollStartWait = v;
}
void ChimeiCtl_C2::DrawDot54(qint32&, qint32&, QString&) {}
void ChimeiCtl_C2::SetChimei(QString& text) {
    m_surface.fill(fromColorRef(m_backColor));
    QPainter p(&m_surface);
    p.setPen(fromColorRef(m_foreColor));
    p.drawText(m_surface.rect(), Qt::AlignCenter, text);
    update();
}
void ChimeiCtl_C2::setMode(qint16 v) {
    m_mode = v;
}
void ChimeiCtl_C2::setAppearance(qint16 v) {
    m_appearance = v;
}
void ChimeiCtl_C2::setFontMode(qint16 v) {
    m_fontMode = v;
}
void ChimeiCtl_C2::setFontBold(bool v) {
    m_fontBold = v;
}
void ChimeiCtl_C2::setTsugiwaMode(qint16 v) {
    // Only 0, 1 and 2 are kept; 3 or -1 is stored as 0.
    m_tsugiwaMode = (v < 0 || v > 2) ? 0 : v;
}
void ChimeiCtl_C2::setTsugiwaColor(quint32 c) {
    m_tsugiwaColor = c;
}
void ChimeiCtl_C2::DrawTsugiwa() {}
void ChimeiCtl_C2::setTsugiwaFontMode(qint16 v) {
    m_tsugiwaFontMode = v;
}
void ChimeiCtl_C2::setTsugiwaBold(bool v) {
    m_tsugiwaBold = v;
}
void ChimeiCtl_C2::readProperties(const QVariantMap&) {}
QVariantMap ChimeiCtl_C2::writeProperties() const {
    return {};
}

void ChimeiCtl_C2::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn one pixel up: row 0 of the surface falls outside the widget and row 1 becomes its top
    // line.
    p.drawImage(m_surfaceLeft, -1, m_surface);
}
void ChimeiCtl_C2::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

} // namespace mirax
