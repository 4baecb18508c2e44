// The board on a big screen: its whole-number scale, full screen, always on top,
// and the right-button menu on its face that chooses them.
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "ui/UiContext.h"
#include "ui/board/BoardView.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/web/BoardFrames.h"

namespace mirax {
namespace {

void setStaysOnTop(QWidget* window, bool on) {
    // Leaving early when the flag already matches matters because setWindowFlag() hides the
    // window; the visibility is noted first so that a shown window can be shown again.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) window->show();
}

} // namespace

Form1::~Form1() {
    // The view is created without a parent, so no QObject parent frees it. It holds a reference to
    // this board and must go while the board's child widgets still exist.
    delete m_presenter;
}

QWidget* Form1::shownWindow() {
    if ((m_shownAs == Shown::View || m_shownAs == Shown::FullScreen) && m_presenter) return m_presenter;
    return this;
}

// The place the windowed board has or will return to. In full screen the view's own corner is the
// screen's, so the remembered position answers instead.
QPoint Form1::windowedTopLeft() const {
    switch (m_shownAs) {
    case Shown::View:
        return m_presenter->frameGeometry().topLeft();
    case Shown::FullScreen:
        return m_windowedPos;
    case Shown::None:
    case Shown::Board:
        break;
    }
    return frameGeometry().topLeft();
}

void Form1::setScale(int scale) {
    // A scale out of range is ignored, not clamped. The current scale is not filtered out, because
    // choosing it again must still end full screen.
    if (scale < ViewSettings::kMinScale || scale > ViewSettings::kMaxScale) return;
    m_view.scale = scale;
    // Choosing a size is also a way out of full screen.
    m_view.fullScreen = false;
    applyView();
    saveView();
}

void Form1::setFullScreen(bool on) {
    if (m_view.fullScreen == on) return;
    m_view.fullScreen = on;
    applyView();
    saveView();
}

void Form1::setAlwaysOnTop(bool on) {
    if (m_view.alwaysOnTop == on) return;
    m_view.alwaysOnTop = on;
    applyView();
    saveView();
}

BoardFrames& Form1::frames() {
    // The board is the parent, so the object is freed with it and the reference stays valid until
    // then.
    if (!m_frames) m_frames = new BoardFrames(*this, this);
    return *m_frames;
}

void Form1::setWebSettings(bool enabled, const QString& listen, const QByteArray& token) {
    m_view.webEnabled = enabled;
    m_view.webListen = listen;
    m_view.webToken = token;
    saveView();
}

void Form1::setGpsRadii(int arrival, int departure) {
    if (m_view.gpsArrival == arrival && m_view.gpsDeparture == departure) return;
    m_view.gpsArrival = arrival;
    m_view.gpsDeparture = departure;
    saveView();
}

void Form1::setEnglishAlternation(bool on, int seconds) {
    // Clamping comes before the comparison, so a value beyond a limit counts as no change when
    // that limit is already stored, and nothing is saved.
    seconds = qBound(ViewSettings::kMinEnglishPeriod, seconds, ViewSettings::kMaxEnglishPeriod);
    if (m_view.englishAlternates == on && m_view.englishPeriod == seconds) return;
    m_view.englishAlternates = on;
    m_view.englishPeriod = seconds;
    saveView();
}

void Form1::saveView() {
    m_view.save(m_ui.viewSettingsPath);
}

void Form1::applyView() {
    if (m_shownAs == Shown::None) return; // not shown yet: the end of the start-up shows it
    // Must be read before anything below hides a window or changes m_shownAs, since the answer
    // depends on the state being left.
    const QPoint topLeft = windowedTopLeft();
    // Out of full screen, the panel comes back above the board, as at the start.
    struct RaisePanel {
        // Raising happens in the destructor, after either branch has shown its window; raised
        // earlier, the panel could end up beneath it. The pointer is null unless full screen is
        // being left.
        frmCtl* panel;
        ~RaisePanel() {
            if (panel) panel->raise();
        }
    } raisePanel{m_shownAs == Shown::FullScreen && !m_view.fullScreen ? m_ui.ctl : nullptr};
    if (!m_view.fullScreen && m_view.scale <= 1) {
        if (m_presenter) m_presenter->hide();
        // The attribute takes effect when a window is shown, so the board is hidden before the
        // change and shown again after it, here and in the opposite switch below.
        if (testAttribute(Qt::WA_DontShowOnScreen)) {
            hide();
            setAttribute(Qt::WA_DontShowOnScreen, false);
        }
        setStaysOnTop(this, m_view.alwaysOnTop);
        m_shownAs = Shown::Board;
        move(topLeft);
        show();
        return;
    }
    if (!m_presenter) m_presenter = new BoardView(*this);
    if (!testAttribute(Qt::WA_DontShowOnScreen)) {
        hide();
        setAttribute(Qt::WA_DontShowOnScreen, true);
        move(topLeft);
    }
    // Drawn on no screen: its view shows it.
    show();
    setStaysOnTop(m_presenter, m_view.alwaysOnTop);
    if (m_view.fullScreen) {
        // Picks the screen under the middle of the board taken at one to one, whatever the scale:
        // 622 by 269 at (0, 0) gives the point (311, 134). If that point lies on no screen, the
        // board's own screen is used.
        QScreen* on = QGuiApplication::screenAt(topLeft + QPoint(width() / 2, height() / 2));
        if (!on) on = screen();
        // When full screen is merely applied again, as by setAlwaysOnTop(), topLeft came from this
        // same field, so the windowed place survives.
        m_windowedPos = topLeft;
        m_shownAs = Shown::FullScreen;
        m_presenter->presentFullScreen(on);
    } else {
        m_shownAs = Shown::View;
        m_presenter->presentWindowed(m_view.scale, topLeft);
    }
}

void Form1::buildContextMenu(QMenu& menu) {
    QAction* edit = menu.addAction(QStringLiteral("路線データの編集..."));
    edit->setObjectName(QStringLiteral("actEditRoute"));
    connect(edit, &QAction::triggered, this, [this] { m_ui.openRouteEditor(); });
    QAction* drive = menu.addAction(QStringLiteral("運行..."));
    drive->setObjectName(QStringLiteral("actDrive"));
    connect(drive, &QAction::triggered, this, &Form1::driveWindowRequested);
    menu.addSeparator();
    // An action group is exclusive by default, so at most one size carries the check mark.
    auto* sizes = new QActionGroup(&menu);
    for (int s = ViewSettings::kMinScale; s <= ViewSettings::kMaxScale; ++s) {
        QAction* a = menu.addAction(s == 1 ? QStringLiteral("等倍") : QStringLiteral("%1倍").arg(s));
        a->setObjectName(QStringLiteral("actScale%1").arg(s));
        a->setCheckable(true);
        // No size is checked in full screen, although m_view.scale still holds the last one
        // chosen.
        a->setChecked(!m_view.fullScreen && m_view.scale == s);
        sizes->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] { setScale(s); });
    }
    menu.addSeparator();
    // Text after the tab is shown in the menu's shortcut column; the action itself is given no
    // shortcut here.
    QAction* full = menu.addAction(QStringLiteral("全画面表示\tF11"));
    full->setObjectName(QStringLiteral("actFullScreen"));
    full->setCheckable(true);
    full->setChecked(m_view.fullScreen);
    // triggered passes the state after the click, so the value goes straight to the setter.
    connect(full, &QAction::triggered, this, [this](bool on) { setFullScreen(on); });
    QAction* top = menu.addAction(QStringLiteral("常に手前に表示"));
    top->setObjectName(QStringLiteral("actAlwaysOnTop"));
    top->setCheckable(true);
    top->setChecked(m_view.alwaysOnTop);
    connect(top, &QAction::triggered, this, [this](bool on) { setAlwaysOnTop(on); });
    menu.addSeparator();
    QAction* web = menu.addAction(QStringLiteral("Web表示の設定..."));
    web->setObjectName(QStringLiteral("actWebSettings"));
    connect(web, &QAction::triggered, this, &Form1::webSettingsRequested);
}

void Form1::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("BoardMenu"));
    buildContextMenu(menu);
    // exec() returns only once the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
    event->accept();
}

} // namespace mirax
