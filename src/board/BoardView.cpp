/*
 * Shows the board widget magnified by a whole number of device pixels per board pixel. An event
 * filter on the board and its children collects stale areas in m_dirty; when the board's update
 * request arrives, bringUpToDate() renders them into m_base, enlarges them into m_scaled and
 * schedules a repaint. Mouse and context menu events take the opposite way, from view position to
 * board pixel to the child widget there. The two present functions choose scale, origin and shape,
 * and must do so before there is a picture to paint.
 */
#include "board/BoardView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace mirax {
namespace {

constexpr int kMaxDeviceScale = 16;

// Every pixel of `src` inside `r` becomes a k x k block of `dst`.
void scaleByBlocks(const QImage& src, QImage& dst, const QRect& r, int k) {
    const int width = r.width();
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(k) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y)) + r.left();
        // One output row is built pixel by pixel, then copied k - 1 times below itself. With k =
        // 3, board pixel (2, 1) fills x 6..8 and y 3..5. Both images must have 32-bit pixels, and
        // r must lie inside src.
        QRgb* first = reinterpret_cast<QRgb*>(dst.scanLine(y * k)) + r.left() * k;
        QRgb* out = first;
        for (int x = 0; x < width; ++x) {
            const QRgb c = in[x];
            for (int i = 0; i < k; ++i)
                *out++ = c;
        }
        for (int j = 1; j < k; ++j)
            std::memcpy(reinterpret_cast<QRgb*>(dst.scanLine(y * k + j)) + r.left() * k, first, rowBytes);
    }
}

// Goes from board pixels to device pixels to Qt's logical units. toAlignedRect rounds outwards, so
// a fractional ratio never trims a block: with k = 2 and dpr = 1.5, board column 1 covers device
// 2..4, logical 1.33..2.67, and becomes x = 1, width 2.
QRegion scaledRegion(const QRegion& region, int k, const QPoint& origin, qreal dpr) {
    QRegion out;
    for (const QRect& r : region) {
        const QRectF device(r.x() * k + origin.x(), r.y() * k + origin.y(), r.width() * k, r.height() * k);
        const QRectF logical(device.topLeft() / dpr, device.size() / dpr);
        out += logical.toAlignedRect();
    }
    return out;
}

} // namespace

BoardView::BoardView(QWidget& board, QWidget* parent) : QWidget(parent), m_board(board) {
    setObjectName(QStringLiteral("BoardView"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Qt then does not erase the background, so paintEvent has to fill what it exposes, including
    // the black surround in full screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    watch(&m_board);
}

BoardView::~BoardView() = default;

// Recurses through the children present now; later ones arrive through ChildAdded. Watching an
// object twice is harmless, since Qt moves an installed filter instead of adding it again.
void BoardView::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

void BoardView::markDirty(QWidget* widget, const QRect& rectInWidget) {
    // render() sends paint events of its own, which must not mark the area dirty again. Widgets in
    // a separate window, such as a popup, are no part of the picture.
    if (m_rendering || widget->window() != &m_board) return;
    const QPoint offset = widget == &m_board ? QPoint() : widget->mapTo(&m_board, QPoint());
    // Clipping to the board keeps the later pixel copies inside m_base and m_scaled.
    m_dirty += rectInWidget.translated(offset) & m_board.rect();
}

bool BoardView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The child may still be under construction here, so it is handled as a plain QObject.
        watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::Paint:
        if (watched->isWidgetType() && !m_rendering) {
            auto* w = static_cast<QWidget*>(watched);
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                markDirty(w, r);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // A child that moves may be copied on the board's own surface without a repaint.
        if (watched != &m_board && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (QWidget* parent = w->parentWidget()) {
                // geometry() is in the parent's coordinates, so the parent is marked. The old
                // place is joined to the new one because what lay behind the child shows again
                // there.
                QRect area = w->geometry();
                if (event->type() == QEvent::Move)
                    area |= QRect(static_cast<QMoveEvent*>(event)->oldPos(), w->size());
                if (event->type() == QEvent::Resize)
                    area |= QRect(w->pos(), static_cast<QResizeEvent*>(event)->oldSize());
                markDirty(parent, area);
            }
        }
        break;
    case QEvent::UpdateRequest:
        // event() is public in QObject but protected in QWidget, hence the cast; the call is
        // virtual and still reaches the board's own handler.
        if (watched == &m_board) {
            // The board paints what changed (the paints above record where), then the picture follows.
            static_cast<QObject&>(m_board).event(event);
            bringUpToDate();
            // The request has already been handled by the direct call; returning true keeps Qt
            // from delivering it a second time.
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void BoardView::bringUpToDate() {
    if (m_deviceScale < 1 || m_dirty.isEmpty()) return;
    // Taken and cleared before rendering, so that m_dirty starts empty for whatever is marked
    // afterwards.
    const QRegion dirty = m_dirty;
    m_dirty = QRegion();
    m_rendering = true;
    // render() puts the top left of the region's bounding box at the given offset, so passing that
    // same point leaves each pixel at its own board coordinates in m_base. IgnoreMask draws the
    // corners outside the board's shape too; they are cut off later by m_shape.
    m_board.render(&m_base, dirty.boundingRect().topLeft(), dirty,
                   QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    m_rendering = false;
    QRegion viewArea;
    for (const QRect& r : dirty) {
        scaleByBlocks(m_base, m_scaled, r, m_deviceScale);
        viewArea += toViewRect(r);
    }
    update(viewArea);
}

QRect BoardView::toViewRect(const QRect& boardRect) const {
    return scaledRegion(QRegion(boardRect), m_deviceScale, m_origin, devicePixelRatioF()).boundingRect();
}

void BoardView::setDeviceScale(int scale, const QPoint& origin) {
    scale = std::clamp(scale, 1, kMaxDeviceScale);
    m_origin = origin;
    // The images are reallocated only when their size would change; a new origin alone reuses
    // them.
    if (scale != m_deviceScale || m_base.size() != m_board.size()) {
        m_deviceScale = scale;
        m_base = QImage(m_board.size(), QImage::Format_RGB32);
        m_base.fill(Qt::black);
        m_scaled = QImage(m_board.size() * scale, QImage::Format_RGB32);
    }
    // The whole board is redrawn at once, because a newly allocated m_scaled holds undefined
    // pixels until scaleByBlocks has filled it.
    m_dirty = QRegion(m_board.rect());
    bringUpToDate();
}

void BoardView::presentWindowed(int scale, const QPoint& topLeft) {
    const bool wasFullScreen = m_fullScreen;
    m_fullScreen = false;
    const qreal dpr = (screen() ? screen() : QGuiApplication::primaryScreen())->devicePixelRatio();
    // The requested scale is in logical units and is rounded to whole device pixels: scale 2 at a
    // ratio of 1.25 gives 2.5, so k = 3.
    const int k = std::max(1, static_cast<int>(std::lround(scale * dpr)));
    setDeviceScale(k, QPoint());
    setWindowTitle(m_board.windowTitle());
    if (wasFullScreen || isFullScreen()) showNormal();
    // Rounded up so that the last device column and row still fit: a board 401 wide with k = 3 and
    // dpr = 1.25 needs 962.4 units and gets 963.
    const QSize logical(static_cast<int>(std::ceil(m_board.width() * k / dpr)),
                        static_cast<int>(std::ceil(m_board.height() * k / dpr)));
    setFixedSize(logical);
    // The board's own rounded shape, each of its pixels a block.
    const QRegion boardShape = m_board.mask().isEmpty() ? QRegion(m_board.rect()) : m_board.mask();
    m_shape = scaledRegion(boardShape, k, QPoint(), dpr);
    setMask(m_shape);
    move(topLeft);
    show();
    update();
}

void BoardView::presentFullScreen(QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Set before the geometry changes, since moveEvent would otherwise move the board along with
    // the full-screen window.
    m_fullScreen = true;
    const qreal dpr = screen->devicePixelRatio();
    const QRect area = screen->geometry();
    const QSize device(static_cast<int>(std::lround(area.width() * dpr)),
                       static_cast<int>(std::lround(area.height() * dpr)));
    // The largest whole factor that fits both ways, and at least 1. For a 400 x 300 board on 1920
    // x 1080 device pixels the quotients are 4 and 3, so k = 3 and the origin is (360, 90).
    const int k = std::max(1, std::min(device.width() / m_board.width(), device.height() / m_board.height()));
    const QPoint origin((device.width() - m_board.width() * k) / 2,
                        (device.height() - m_board.height() * k) / 2);
    setDeviceScale(k, origin);
    setWindowTitle(m_board.windowTitle());
    const QRegion boardShape = m_board.mask().isEmpty() ? QRegion(m_board.rect()) : m_board.mask();
    m_shape = scaledRegion(boardShape, k, origin, dpr);
    // The window now has to cover the whole screen; paintEvent clips the picture to m_shape
    // instead.
    clearMask();
    // Lifts the fixed size set by presentWindowed, which would keep the window from growing.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!isVisible()) {
        // Shown first on the chosen screen, so that full screen takes that one.
        setGeometry(area);
        show();
    }
    if (windowHandle()) windowHandle()->setScreen(screen);
    setGeometry(area);
    showFullScreen();
    update();
    activateWindow();
    raise();
}

// Undoes the scaling and the origin. With dpr = 1.5, origin (360, 90) and k = 3, view point (300,
// 100) is device (450, 150) and board (30, 20). The result keeps its fraction and can lie outside
// the board.
QPointF BoardView::toBoard(const QPointF& viewPos) const {
    const qreal dpr = devicePixelRatioF();
    return (viewPos * dpr - QPointF(m_origin)) / std::max(1, m_deviceScale);
}

void BoardView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    if (m_fullScreen) {
        p.fillRect(event->rect(), Qt::black);
        // m_shape is in logical units, so the clip must be set before the painter is scaled to
        // device pixels.
        p.setClipRegion(m_shape & event->region());
    }
    // Device coordinates: one picture pixel to one device pixel, whatever the ratio.
    p.scale(1.0 / dpr, 1.0 / dpr);
    p.drawImage(m_origin, m_scaled);
    // Ended before the signal, so that receivers run with no painter active on this widget.
    p.end();
    emit painted(event->region());
}

void BoardView::forwardMouse(QMouseEvent* event) {
    const QPointF at = toBoard(event->position());
    QWidget* target = m_mouseTarget;
    if (!target) {
        // The board pixel under the mouse: its block, not the nearest block edge.
        target = m_board.childAt(
            QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
        if (!target) target = &m_board;
    }
    // The widget that takes the press keeps receiving the moves and releases until the last button
    // is up, even when the mouse leaves it, so drags are not split between children.
    if (event->type() == QEvent::MouseButtonPress) m_mouseTarget = target;
    const QPointF local = target == &m_board ? at : at - QPointF(target->mapTo(&m_board, QPoint()));
    QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(),
                          event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    QApplication::sendEvent(target, &forwarded);
    event->setAccepted(forwarded.isAccepted());
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        m_mouseTarget = nullptr;
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    forwardMouse(event);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a pressed target are dropped; the board gets no hover moves from here.
    if (m_mouseTarget) forwardMouse(event);
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    forwardMouse(event);
}

void BoardView::mouseDoubleClickEvent(QMouseEvent* event) {
    forwardMouse(event);
}

void BoardView::contextMenuEvent(QContextMenuEvent* event) {
    const QPointF at = toBoard(event->pos());
    // Clamped, so a request from the black surround goes to the nearest board pixel.
    const QPoint boardPos(std::clamp(static_cast<int>(std::floor(at.x())), 0, m_board.width() - 1),
                          std::clamp(static_cast<int>(std::floor(at.y())), 0, m_board.height() - 1));
    QWidget* target = m_board.childAt(boardPos);
    if (!target) target = &m_board;
    const QPoint local = target == &m_board ? boardPos : boardPos - target->mapTo(&m_board, QPoint());
    QContextMenuEvent forwarded(event->reason(), local, event->globalPos(), event->modifiers());
    QApplication::sendEvent(target, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

void BoardView::closeEvent(QCloseEvent* event) {
    // Like the board itself: the run ends only through the control panel.
    event->ignore();
}

void BoardView::moveEvent(QMoveEvent* event) {
    // The board on no screen follows, so its own mapping to the screen stays near.
    if (!m_fullScreen) m_board.move(event->pos());
    QWidget::moveEvent(event);
}

} // namespace mirax
