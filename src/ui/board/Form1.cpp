#include "ui/board/Form1.h"
#include "devices/display/ObjectNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "core/formats/OptionsStore.h"
#include "core/platform/Clock.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/ColorRef.h"
#include "devices/display/Fonts.h"
#include "devices/display/LabelColor.h"
#include "devices/display/PanelPicture.h"
#include "devices/display/Q_Degit.h"
#include "devices/display/WindowShape.h"
#include "ui/UiContext.h"
#include "ui/board/BoardKeys.h"
#include "ui/board/frmCtl.h"
#include "ui/options/ColorButton.h"
#include "ui/options/mdlIniIoEx.h"

namespace mirax {
namespace {
QString fullWidthNumber(int n) {
    QString s = QString::number(n);
    for (QChar& c : s)
        if (c.isDigit()) c = QChar(0xFF10 + (c.unicode() - '0'));
    return s;
}

} // namespace

Form1::Form1(UiContext& ui, QWidget* parent) : QWidget(parent), m_ui(ui) {
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(622, 269);
    // Grey shows where a small panel picture leaves the window uncovered: the paint covers
    // every pixel, so Qt fills no background first.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    createControls();
}

void Form1::createControls() {
    for (int k = 1; k <= 30; ++k) {
        const int row = (k - 1) / 10;
        const int x = 71 + 53 * ((k - 1) % 10);
        static const int fareY[3] = {133, 178, 223};
        static const int labelY[3] = {116, 160, 205};
        auto* d = new Q_Degit(this);
        d->setObjectName(indexed("Degit", k));
        d->setKeta(3);
        d->setDegitSize(1);
        d->move(x, fareY[row]);
        // A step changes most of the thirty faces: the board paints them in one pass.
        d->setPaintedByParent(true);
        connect(d, &Q_Degit::DblClick, this, [this, k] { Degit_DblClick(k); });
        Degit[k] = d;

        auto* l = new QLabel(this);
        l->setObjectName(indexed("lblSeiriNum", k));
        l->setGeometry(x, labelY[row], 52, 16);
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setFont(fonts::font(fonts::kNumeral, 12.75, true));
        setLabelTextColor(l, 0x008000);
        l->setText(fullWidthNumber(k));
        lblSeiriNum[k] = l;
    }
    Degit[0] = new Q_Degit(this);
    Degit[0]->setObjectName(indexed("Degit", 0));
    Degit[0]->move(65, 4);
    Degit[0]->hide();
    lblSeiriNum[0] = new QLabel(this);
    lblSeiriNum[0]->setObjectName(indexed("lblSeiriNum", 0));
    lblSeiriNum[0]->setGeometry(4, 5, 52, 16);
    lblSeiriNum[0]->hide();

    ChimeiCtl = new ChimeiCtl_C2(this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->move(131, 29);
    ChimeiCtl->setForeColor(0x80C0FF);

    for (int i = 0; i < 2; ++i) {
        TimeDegit[i] = new Q_Degit(this);
        TimeDegit[i]->setObjectName(indexed("TimeDegit", i));
        TimeDegit[i]->setKeta(2);
        TimeDegit[i]->move(i == 0 ? 288 : 315, 4);
        TimeDegit[i]->hide();
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    imgRes[0] = QPixmap::fromImage(prebuiltPanelPicture());
}

void Form1::Form_Load() {
    ResetFareDigits();
    ApplyBoardDefaults();

    m_ui.ctl = new frmCtl(m_ui);
    m_ui.ctl->Form_Load();
    m_ui.panelCreated();
    m_ui.ctl->show();
    m_ui.ctl->raise();

    // The board is placed before it is first shown (as a form is shown after its load),
    // so a window manager takes the position instead of choosing one of its own.
    move(0, 0);
    // Lets the window system report the panel's frame. The panel is not painted yet: the
    // settings may change it, and it comes up with the board instead of before it.
    m_ui.ctl->setUpdatesEnabled(false);
    QCoreApplication::processEvents();
    m_ui.ctl->setUpdatesEnabled(true);
    const QRect screenRect = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    // move() places a window by its outer frame.
    const QRect outer = m_ui.ctl->frameGeometry();
    m_ui.ctl->move(screenRect.right() + 1 - outer.width(), screenRect.bottom() + 1 - outer.height());

    setMask(roundRectRegion(0, 0, width(), height(), 12, 12));
    update();

    m_ui.ini->LoadSettings();
    m_view = ViewSettings::load(m_ui.viewSettingsPath);
    m_shownAs = Shown::Board;
    if (m_view == ViewSettings())
        show();
    else
        applyView();
    m_ui.ctl->raise();
    m_ui.ctl->activateWindow();
}

void Form1::ResetFareDigits() {
    for (int k = 1; k <= 30; ++k)
        Degit[k]->ResetDegit(false);
}

void Form1::ApplyBoardDefaults() {
    if (!m_ui.options) m_ui.options = std::make_unique<OptionsStore>();
    m_ui.options->applyBoardDefaults();
    setPicture(imgRes[0]);
    // One built-in picture for all three states (the lit renditions ship as user panels).
    imgRes[1] = imgRes[0];
    imgRes[2] = imgRes[0];
}

QPoint Form1::GetFormInfo() const {
    const QPoint p = windowedTopLeft();
    return {p.x() * 15, p.y() * 15};
}

void Form1::SetFormInfo(const QPoint& twips) {
    const QPoint p(static_cast<int>(std::lround(twips.x() / 15.0)),
                   static_cast<int>(std::lround(twips.y() / 15.0)));
    if (m_shownAs == Shown::FullScreen)
        m_windowedPos = p;
    else
        shownWindow()->move(p);
}

void Form1::Timer1_Timer() {
    const QString now = Clock::instance().now().time().toString(QStringLiteral("HH:mm:ss"));
    TimeDegit[0]->setValue(now.mid(0, 2).toInt());
    TimeDegit[1]->setValue(now.mid(3, 2).toInt());
}

void Form1::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void Form1::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRegion& region = event->region();
    // A step repaints the faces that changed, and a face hides what lies beneath it.
    const auto underAFace = [this](const QRect& r) {
        for (int k = 1; k <= 30; ++k)
            if (Degit[k]->faceCovers(r)) return true;
        return false;
    };
    if (!std::all_of(region.begin(), region.end(), underAFace)) {
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!m_picture.isNull()) p.drawPixmap(0, 0, m_picture);
    }
    const QRect bounds = region.boundingRect();
    for (int k = 1; k <= 30; ++k)
        if (Degit[k]->geometry().intersects(bounds)) Degit[k]->paintFace(p, region);
}

void Form1::closeEvent(QCloseEvent* event) {
    // The board has no close of its own (a window manager may still offer one):
    // the run ends only through the control panel.
    event->ignore();
}

bool Form1::isOnOwnControl(const QPoint& pos) const {
    for (const QWidget* w = childAt(pos); w && w != this; w = w->parentWidget())
        if (qobject_cast<const Q_Degit*>(w) || qobject_cast<const ChimeiCtl_C2*>(w)) return true;
    return false;
}

void Form1::mousePressEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::LeftButton || isOnOwnControl(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    // A full-screen board stays where it is.
    if (m_shownAs == Shown::FullScreen) return;
    QWidget* window = shownWindow();
    if (window->windowHandle() && window->windowHandle()->startSystemMove()) return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) shownWindow()->move(event->globalPosition().toPoint() - m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_dragging = false;
}

} // namespace mirax
