/*
 * Draws a push button through the application's style, using one of three stored palettes: normal,
 * checked or disabled. The colour setters and a palette change event both lead to rebuild(), which
 * derives all three from the application's palette. Painting then only selects one through
 * statePalette().
 */
#include "ui/board/PanelButton.h"

#include <QApplication>
#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace mirax {
namespace {

// Linear blend: t = 0 gives a, t = 1 gives b. Alpha is not carried over, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QString wrapped(const QString& text, const QFontMetrics& fm, int room) {
    QString out;
    QString line;
    for (const QChar c : text) {
        // Breaks fall between any two characters, not at spaces. An empty line takes its first
        // character whatever its width, so a very small room gives one character per line.
        if (!line.isEmpty() && fm.horizontalAdvance(line + c) > room) {
            out += line + QLatin1Char('\n');
            line.clear();
        }
        line += c;
    }
    return out + line;
}

} // namespace

QColor dimmedFace(const QColor& face) {
    return mix(face, Qt::black, 0.5);
}

// Takes the undimmed face and dims it itself: black on #FFFF00 blends halfway to half-bright
// yellow, leaving a quarter-bright yellow.
QColor dimmedText(const QColor& text, const QColor& face) {
    return mix(text, dimmedFace(face), 0.5);
}

PanelButton::PanelButton(QWidget* parent) : QPushButton(parent) {
    rebuild();
}

void PanelButton::setFaceColors(const QColor& face, const QColor& text) {
    m_face = face;
    m_text = text;
    rebuild();
    update();
}

void PanelButton::setCheckedColors(const QColor& face, const QColor& text) {
    m_checkedFace = face;
    m_checkedText = text;
    rebuild();
    update();
}

// The roles a coloured face and caption take, in every colour group, as a style sheet's
// background-color and color give them.
QPalette PanelButton::colored(const QPalette& base, const QColor& face, const QColor& text) {
    QPalette p = base;
    if (face.isValid()) {
        p.setColor(QPalette::Button, face);
        p.setColor(QPalette::Window, face);
    }
    if (text.isValid()) {
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Text, text);
    }
    return p;
}

void PanelButton::rebuild() {
    const QPalette base = QApplication::palette(this);
    m_normal = colored(base, m_face, m_text);
    // Without a valid checked face the checked text colour is ignored too.
    m_checked = m_checkedFace.isValid() ? colored(base, m_checkedFace, m_checkedText) : m_normal;
    if (m_face.isValid()) {
        const QColor face = dimmedFace(m_face);
        const QColor text = dimmedText(m_text.isValid() ? m_text : base.color(QPalette::ButtonText), m_face);
        m_disabled = colored(base, face, text);
        // The style draws a disabled button from the disabled group.
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Window})
            m_disabled.setColor(QPalette::Disabled, role, face);
        for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
            m_disabled.setColor(QPalette::Disabled, role, text);
    } else {
        m_disabled = m_normal;
    }
}

const QPalette& PanelButton::statePalette() const {
    // Tested first, so a disabled button looks the same whether checked or not.
    if (!isEnabled()) return m_disabled;
    return isChecked() ? m_checked : m_normal;
}

void PanelButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) rebuild();
    QPushButton::changeEvent(event);
}

void PanelButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Only the option's copy is wrapped; text() stays unbroken. A 43-pixel button leaves 37 for
    // each line.
    if (m_wraps) opt.text = wrapped(opt.text, opt.fontMetrics, width() - 6);
    // Must follow initStyleOption(), which fills in the widget's own palette.
    opt.palette = statePalette();
    p.drawControl(QStyle::CE_PushButton, opt);
}

} // namespace mirax
