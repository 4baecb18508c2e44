/*
 * Shows a value as right-aligned text in a widget whose fixed size follows from the number of
 * digits and the cell size. DrawDegit() renders into m_face and paintEvent() only copies it, so a
 * setter that changes the look has to call DrawDegit(), or resizeToCells() when the size changes
 * too.
 */
#include "widgets/Q_Degit.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/ColorRef.h"

// Placeholder until the seven-segment faces land: keeps the API and the size.
namespace mirax {

Q_Degit::Q_Degit(QWidget* parent) : QWidget(parent) {
    resizeToCells();
}

qint32 Q_Degit::ShowSetDlg() {
    return 0;
}
void Q_Degit::setBaseForeColor(quint32 c) {
    m_baseForeColor = c;
    DrawDegit();
}
void Q_Degit::setDegitForeColor(quint32 c) {
    m_degitForeColor = c;
    DrawDegit();
}
void Q_Degit::setFillZero(qint16 v) {
    m_fillZero = v;
}
void Q_Degit::setZeroMode(qint16 v) {
    m_zeroMode = v;
}
void Q_Degit::setShift(qint16 v) {
    m_shift = v;
}
void Q_Degit::setKeta(qint16 v) {
    // Accepts 1 to 15 digits; 0, 16 or a negative number falls back to 4.
    m_keta = (v <= 0 || v >= 16) ? 4 : v;
    resizeToCells();
}
void Q_Degit::setDegitSize(qint16 v) {
    m_degitSize = (v >= 1 && v <= 3) ? v : 0;
    resizeToCells();
}
void Q_Degit::setDegitStyle(qint16 v) {
    m_degitStyle = v;
    DrawDegit();
}
void Q_Degit::setValue(const QVariant& v) {
    m_value = v;
    DrawDegit();
}
void Q_Degit::ResetDegit(bool allOn) {
    // Fills every place with an 8, so four digits give "8888"; otherwise the face is blank.
    setValue(allOn ? QVariant(QString(m_keta, QLatin1Char('8'))) : QVariant(QString()));
}
void Q_Degit::setUserSet(bool v) {
    m_userSet = v;
}
void Q_Degit::setBackColor(quint32 c) {
    m_backColor = c;
    DrawDegit();
}
void Q_Degit::readProperties(const QVariantMap&) {}
QVariantMap Q_Degit::writeProperties() const {
    return {};
}

void Q_Degit::DrawDegit() {
    if (m_face.size() != size()) m_face = QImage(size(), QImage::Format_RGB32);
    m_face.fill(fromColorRef(m_backColor));
    QPainter p(&m_face);
    p.setPen(fromColorRef(m_degitForeColor));
    // A value that is too long loses its leading characters: "12345" in four digits shows "2345".
    p.drawText(m_face.rect(), Qt::AlignRight | Qt::AlignVCenter, m_value.toString().right(m_keta));
    update();
}

void Q_Degit::resizeToCells() {
    static const int cells[4][2] = {{13, 20}, {17, 26}, {19, 29}, {11, 15}};
    const int s = (m_degitSize >= 1 && m_degitSize <= 3) ? m_degitSize : 0;
    // Four digits of size 0 make 4 * 13 = 52 by 20 pixels. The size is set before drawing because
    // DrawDegit() takes the size of m_face from the widget.
    setFixedSize(m_keta * cells[s][0], cells[s][1]);
    DrawDegit();
}

void Q_Degit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_face);
}
void Q_Degit::mousePressEvent(QMouseEvent* e) {
    e->accept();
}
void Q_Degit::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    emit DblClick();
}

} // namespace mirax
