#include "devices/display/Q_Degit.h"

#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cstring>

#include "core/text/DegitText.h"
#include "devices/display/ColorRef.h"
#include "devices/display/SevenSegment.h"
#include "devices/platform/Companion.h"
#include "devices/platform/Services.h"

namespace mirax {
namespace {

QRgb rgbOf(quint32 colorref) {
    return qRgb(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
                static_cast<int>((colorref >> 16) & 0xFF));
}

} // namespace

// The thirty fare windows look alike: each look's unlit face is drawn once for all of them.
QImage Q_Degit::unlitFace(const Unlit& look, const sevenseg::Face& glyphs) {
    static QList<std::pair<Unlit, QImage>> made;
    for (const auto& [key, image] : made)
        if (key == look) return image;
    QImage image(look.size, QImage::Format_RGB32);
    image.fill(rgbOf(look.back));
    // Unlit "8"s: only as many as can reach the face.
    const int advance = glyphs.cellWidth() + look.charSpacing;
    const int eights = qBound(0, static_cast<int>(look.keta), image.width() / qMax(1, advance) + 1);
    static const QString kEights(15 + 1, QLatin1Char('8'));
    for (int drawn = 0; drawn < eights; drawn += static_cast<int>(kEights.size())) {
        const int n = qMin(static_cast<int>(kEights.size()), eights - drawn);
        glyphs.drawText(image, drawn * advance, -1, QStringView(kEights).left(n), rgbOf(look.base),
                        look.charSpacing);
    }
    // A few looks at a time (the fare windows, the clock, the options' sample): older ones go.
    constexpr qsizetype kLooks = 8;
    if (made.size() >= kLooks) made.removeFirst();
    made.append({look, image});
    return image;
}

Q_Degit::Q_Degit(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new control is as wide as its four digits; nothing is lit until the first redraw.
    setFixedSize(4 * sevenseg::cellSize(0).width, sevenseg::cellSize(0).height);
    Initialize();
    m_keta = 4;
}

void Q_Degit::Initialize() {
    // Neither the Windows 9x family nor NT 4: no extra spacing, bold digits.
    m_charSpacing = 0;
    m_bold = true;
    m_keta = 0;
    m_value = QStringLiteral("0");
    DrawDegit();
    m_value = QVariant::fromValue(qint16(0));
}

qint32 Q_Degit::ShowSetDlg() {
    qint16 zeroMode = m_zeroMode, shift = m_shift, fillZero = m_fillZero;
    // A failed call (CompanionError) reaches the caller with the settings untouched.
    const qint32 result = companion().Call_dlg100(this, m_keta, zeroMode, shift, fillZero);
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    emit propertyChanged(QStringLiteral("ZeroMode"));
    emit propertyChanged(QStringLiteral("Shift"));
    emit propertyChanged(QStringLiteral("FillZero"));
    DrawDegit();
    return result;
}

void Q_Degit::setBaseForeColor(quint32 c) {
    m_baseForeColor = c;
    emit propertyChanged(QStringLiteral("BaseForeColor"));
    DrawDegit();
}

void Q_Degit::setDegitForeColor(quint32 c) {
    m_degitForeColor = c;
    emit propertyChanged(QStringLiteral("DegitForeColor"));
    DrawDegit();
}

void Q_Degit::setFillZero(qint16 v) {
    m_fillZero = v > m_keta ? m_keta : v;
    emit propertyChanged(QStringLiteral("FillZero"));
}

void Q_Degit::setZeroMode(qint16 v) {
    m_zeroMode = v >= 4 ? 0 : v;
    emit propertyChanged(QStringLiteral("ZeroMode"));
}

void Q_Degit::setShift(qint16 v) {
    m_shift = qBound<qint16>(0, v, static_cast<qint16>(qMax(0, m_keta - 1)));
    emit propertyChanged(QStringLiteral("Shift"));
}

void Q_Degit::setKeta(qint16 v) {
    m_keta = (v <= 0 || v >= 16) ? 4 : v;
    emit propertyChanged(QStringLiteral("Keta"));
    resizeToCells();
}

void Q_Degit::setDegitSize(qint16 v) {
    m_degitSize = (v >= 1 && v <= 3) ? v : 0;
    emit propertyChanged(QStringLiteral("DegitSize"));
    resizeToCells();
}

void Q_Degit::setDegitStyle(qint16 v) {
    m_degitStyle = v;
    emit propertyChanged(QStringLiteral("DegitStyle"));
    DrawDegit();
}

void Q_Degit::setValue(const QVariant& v) {
    m_value = v;
    emit propertyChanged(QStringLiteral("Value"));
    DrawDegit();
}

void Q_Degit::ResetDegit(bool allOn) {
    const qint16 shift = m_shift, zeroMode = m_zeroMode, fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(allOn ? QVariant(QString(qMax<int>(0, m_keta), QLatin1Char('8'))) : QVariant(QString()));
    // These setters do not redraw: the picture stays until the next redraw.
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void Q_Degit::setUserSet(bool v) {
    m_userSet = v;
    emit propertyChanged(QStringLiteral("UserSet"));
}

void Q_Degit::setBackColor(quint32 c) {
    m_backColor = c;
    emit propertyChanged(QStringLiteral("BackColor"));
    applyBackColor();
    DrawDegit();
}

namespace {
const QString kBaseForeColor = QStringLiteral("BaseForeColor");
const QString kDegitForeColor = QStringLiteral("DegitForeColor");
const QString kFillZero = QStringLiteral("FillZero");
const QString kZeroMode = QStringLiteral("ZeroMode");
const QString kShift = QStringLiteral("Shift");
const QString kKeta = QStringLiteral("Keta");
const QString kDegitSize = QStringLiteral("DegitSize");
const QString kDegitStyle = QStringLiteral("DegitStyle");
const QString kValue = QStringLiteral("Value");
const QString kUserSet = QStringLiteral("UserSet");
const QString kBackColor = QStringLiteral("BackColor");

constexpr quint32 kDefaultBackColor = 0x808080;
constexpr quint32 kDefaultBaseForeColor = 0x969696;
constexpr quint32 kDefaultDegitForeColor = 0x72D2F8;

quint32 readColor(const QVariantMap& m, const QString& key, quint32 fallback) {
    const auto it = m.constFind(key);
    return it == m.cend() ? fallback : static_cast<quint32>(it->toLongLong());
}

qint16 readShort(const QVariantMap& m, const QString& key, qint16 fallback) {
    const auto it = m.constFind(key);
    return it == m.cend() ? fallback : static_cast<qint16>(it->toInt());
}
} // namespace

void Q_Degit::readProperties(const QVariantMap& stored) {
    // Taken as they are: no corrections, no drawing; only the background reaches the face.
    m_baseForeColor = readColor(stored, kBaseForeColor, kDefaultBaseForeColor);
    m_degitForeColor = readColor(stored, kDegitForeColor, kDefaultDegitForeColor);
    m_fillZero = readShort(stored, kFillZero, 0);
    m_zeroMode = readShort(stored, kZeroMode, 0);
    m_shift = readShort(stored, kShift, 0);
    m_keta = readShort(stored, kKeta, 4);
    m_degitSize = readShort(stored, kDegitSize, 0);
    m_degitStyle = readShort(stored, kDegitStyle, 0);
    const auto value = stored.constFind(kValue);
    m_value = value == stored.cend() ? QVariant::fromValue(qint16(0)) : *value;
    const auto userSet = stored.constFind(kUserSet);
    m_userSet = userSet == stored.cend() ? true : userSet->toBool();
    m_backColor = readColor(stored, kBackColor, kDefaultBackColor);
    // The window keeps the size its settings give (a host here stores no size of its own).
    if (m_keta >= 1 && m_keta <= 15) {
        const sevenseg::CellSize cell = sevenseg::cellSize(m_degitSize);
        setFixedSize(m_keta * cell.width, cell.height);
    }
    applyBackColor();
}

QVariantMap Q_Degit::writeProperties() const {
    QVariantMap m;
    if (m_baseForeColor != kDefaultBaseForeColor) m.insert(kBaseForeColor, m_baseForeColor);
    if (m_degitForeColor != kDefaultDegitForeColor) m.insert(kDegitForeColor, m_degitForeColor);
    if (m_fillZero != 0) m.insert(kFillZero, m_fillZero);
    if (m_zeroMode != 0) m.insert(kZeroMode, m_zeroMode);
    if (m_shift != 0) m.insert(kShift, m_shift);
    if (m_keta != 4) m.insert(kKeta, m_keta);
    if (m_degitSize != 0) m.insert(kDegitSize, m_degitSize);
    if (m_degitStyle != 0) m.insert(kDegitStyle, m_degitStyle);
    const int type = m_value.typeId();
    const bool defaultValue = (type == QMetaType::Short || type == QMetaType::Int) && m_value.toInt() == 0;
    if (!defaultValue) m.insert(kValue, m_value);
    if (!m_userSet) m.insert(kUserSet, false);
    if (m_backColor != kDefaultBackColor) m.insert(kBackColor, m_backColor);
    return m;
}

void Q_Degit::applyBackColor() {
    if (m_face.size() != size()) m_face = QImage(size(), QImage::Format_RGB32);
    m_face.fill(rgbOf(m_backColor));
    m_drawn.reset();
    repaintFace();
}

void Q_Degit::DrawDegit() {
    const sevenseg::Face& glyphs =
        sevenseg::face(sevenseg::styleFor(m_degitStyle), sevenseg::sizeClassFor(m_degitSize), m_bold);
    const QString lit = shapeDegitText(m_value, m_zeroMode, m_fillZero, m_shift, m_keta);
    // A step sets every fare window; most show what they showed before.
    const Drawn drawing{lit,    size(),      m_backColor,  m_baseForeColor, m_degitForeColor,
                        m_keta, m_degitSize, m_degitStyle, m_charSpacing,   m_bold};
    if (m_drawn == drawing) return;
    m_drawn = drawing;

    const Unlit unlit{size(),      m_backColor,  m_baseForeColor, m_keta,
                      m_degitSize, m_degitStyle, m_charSpacing,   m_bold};
    if (m_unlitDrawn != unlit) {
        m_unlitDrawn = unlit;
        m_unlit = unlitFace(unlit, glyphs);
    }
    // Copied into the face's own pixels: a step makes no new picture.
    if (m_face.size() != m_unlit.size() || m_face.format() != m_unlit.format() || !m_face.isDetached())
        m_face = m_unlit.copy();
    else
        std::memcpy(m_face.bits(), m_unlit.constBits(), static_cast<size_t>(m_unlit.sizeInBytes()));
    const int litWidth = glyphs.textWidth(lit, m_charSpacing);
    glyphs.drawText(m_face, m_face.width() - litWidth, -1, lit, rgbOf(m_degitForeColor), m_charSpacing);
    repaintFace();
}

void Q_Degit::resizeToCells() {
    const sevenseg::CellSize cell = sevenseg::cellSize(m_degitSize);
    setFixedSize(m_keta * cell.width, cell.height);
    DrawDegit();
}

void Q_Degit::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect(), m_face, event->rect());
}

void Q_Degit::setPaintedByParent(bool on) {
    if (m_paintedByParent == on) return;
    m_paintedByParent = on;
    // Not opaque to Qt: the parent's paint reaches the window's area, the face drawn last.
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    // Qt passes the window by when it paints the parent's children.
    setUpdatesEnabled(!on);
    if (on) repaintInParent(geometry());
}

void Q_Degit::paintFace(QPainter& p, const QRegion& region) const {
    if (!m_paintedByParent || isHidden() || !region.intersects(geometry())) return;
    p.drawImage(pos(), m_face, QRect(QPoint(), size()));
}

bool Q_Degit::faceCovers(const QRect& area) const {
    return m_paintedByParent && !isHidden() && QRect(pos(), m_face.size().boundedTo(size())).contains(area);
}

void Q_Degit::repaintFace() {
    if (m_paintedByParent)
        repaintInParent(geometry());
    else
        update();
}

void Q_Degit::repaintInParent(const QRect& area) {
    QWidget* parent = parentWidget();
    if (parent && !isHidden()) parent->update(area);
}

// Qt repaints a moved, resized, shown or hidden window through the window itself: one the
// parent paints asks the parent instead.
void Q_Degit::moveEvent(QMoveEvent* event) {
    if (m_paintedByParent && parentWidget()) {
        parentWidget()->update(QRect(event->oldPos(), size()));
        repaintInParent(geometry());
    }
    QWidget::moveEvent(event);
}

void Q_Degit::resizeEvent(QResizeEvent* event) {
    if (m_paintedByParent && parentWidget()) {
        parentWidget()->update(QRect(pos(), event->oldSize()));
        repaintInParent(geometry());
    }
    QWidget::resizeEvent(event);
}

void Q_Degit::showEvent(QShowEvent* event) {
    if (m_paintedByParent) repaintInParent(geometry());
    QWidget::showEvent(event);
}

void Q_Degit::hideEvent(QHideEvent* event) {
    if (m_paintedByParent && parentWidget()) parentWidget()->update(geometry());
    QWidget::hideEvent(event);
}

void Q_Degit::mousePressEvent(QMouseEvent* e) {
    // Pressing a digit window never drags the board beneath it.
    e->accept();
}

void Q_Degit::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    // The left button alone, as every other click on the board.
    if (e->button() == Qt::LeftButton) emit DblClick();
}

} // namespace mirax
