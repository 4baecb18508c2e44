/*
 * Shows a board widget enlarged by a whole number of device pixels per board pixel, and sends
 * mouse input back to it. An event filter on the board and its descendants collects changed areas
 * in m_dirty; the board's UpdateRequest then makes bringUpToDate render them into m_base, an
 * unscaled image, and paintEvent enlarges from there. The two present methods choose scale and
 * origin through setDeviceScale, and until a scale is set nothing is rendered. Painting and mouse
 * mapping share m_deviceScale and m_origin, both in device pixels.
 */
#include "ui/board/BoardView.h"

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

// The most device pixels per board pixel that setDeviceScale accepts.
constexpr int kMaxDeviceScale = 16;

// Writes the part `area` of the picture in which every pixel of `src` is a k x k block
// into `dst`, the picture's top-left standing at `at` of `dst` (`area` lies inside the picture).
void drawBlocks(const QImage& src, int k, const QRect& area, QImage& dst, const QPoint& at) {
    // Both images must have 32-bit pixels, and `area` must not be negative, since the divisions by
    // k would then round the wrong way.
    const size_t rowBytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
    for (int y = area.top(); y <= area.bottom();) {
        const int sy = y / k;
        const int rows = std::min(area.bottom() + 1, (sy + 1) * k) - y; // rows made of the same source row
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* first = reinterpret_cast<QRgb*>(dst.scanLine(at.y() + y)) + at.x() + area.left();
        QRgb* out = first;
        for (int x = area.left(); x <= area.right();) {
            const int sx = x / k;
            // The first and last blocks may be cut by `area`. With k = 3 and x from 4 to 9, the
            // runs are 2 pixels of source column 1, 3 of column 2 and 1 of column 3.
            const int run = std::min(area.right() + 1, (sx + 1) * k) - x;
            out = std::fill_n(out, run, in[sx]);
            x += run;
        }
        // The other rows of the block are identical, so they are copied from the finished one.
        for (int j = 1; j < rows; ++j)
            std::memcpy(reinterpret_cast<QRgb*>(dst.scanLine(at.y() + y + j)) + at.x() + area.left(), first,
                        rowBytes);
        y += rows;
    }
}

// The region as rows of rectangles: each band of the region becomes one rectangle
// from its first to its last part (the painter copies plain rectangles fastest).
QList<QRect> bands(const QRegion& region) {
    // A region lists its parts band by band, so parts of one band are neighbours here. Gaps get
    // included: x 0 to 9 and 20 to 29 become 0 to 29, so use the result only where covering too
    // much does no harm.
    QList<QRect> out;
    for (const QRect& r : region) {
        if (!out.isEmpty() && out.last().top() == r.top() && out.last().bottom() == r.bottom())
            out.last() |= r;
        else
            out.append(r);
    }
    return out;
}

// Goes from board pixels to device pixels (times k, plus origin) and then to logical ones (divided
// by dpr), rounding outwards so that no part is lost. A pixel at x = 1 with k = 2, origin 0 and
// dpr 1.5 covers device 2 to 4, logical 1.33 to 2.67, and becomes x = 1 with width 2.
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
    // Qt does not clear the background for an opaque widget, so paintEvent has to cover the
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    watch(&m_board);
}

BoardView::~BoardView() = default;

// Installing the same filter twice on an object does not make it run twice, so a subtree may be
// walked again.
void BoardView::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

void BoardView::markDirty(QWidget* widget, const QRect& rectInWidget) {
    // Rendering into m_base sends paint events too; without the m_rendering test they would mark
    // the area dirty again. Widgets in windows of their own are not part of the board's picture.
    if (m_rendering || widget->window() != &m_board) return;
    const QPoint offset = widget == &m_board ? QPoint() : widget->mapTo(&m_board, QPoint());
    m_dirty += rectInWidget.translated(offset) & m_board.rect();
}

bool BoardView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // A child may still be under construction when this event arrives, so watch uses it only
        // as a QObject.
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
                // The event arrives after the change, so geometry() is already the new place and
                // the old one is added. A widget 10 wide moved from x = 0 to x = 30 marks 0 to 39.
                // The area belongs to the parent, which has to show what was uncovered.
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
        if (watched == &m_board) {
            // The board paints what changed (the paints above record where), then the picture follows.
            static_cast<QObject&>(m_board).event(event);
            bringUpToDate();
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
    // Taken and cleared before rendering, so changes reported afterwards start a new region.
    const QRegion dirty = m_dirty;
    m_dirty = QRegion();
    // One call: each call walks the whole board, and the region keeps labels out.
    m_rendering = true;
    // The offset is where the region's top-left corner lands in the image, so passing that same
    // corner keeps board and image coordinates equal. The mask is ignored because the view applies
    // the shape itself.
    m_board.render(&m_base, dirty.boundingRect().topLeft(), dirty,
                   QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    m_rendering = false;
    for (const QRect& r : bands(dirty))
        update(toViewRect(r));
}

QRect BoardView::toViewRect(const QRect& boardRect) const {
    return scaledRegion(QRegion(boardRect), m_deviceScale, m_origin, devicePixelRatioF()).boundingRect();
}

// m_base stays at board size whatever the scale. It is replaced when scale or board size changes,
// but the whole board is rendered again on every call. The origin is set first because
// bringUpToDate uses it to place its updates.
void BoardView::setDeviceScale(int scale, const QPoint& origin) {
    scale = std::clamp(scale, 1, kMaxDeviceScale);
    m_origin = origin;
    if (scale != m_deviceScale || m_base.size() != m_board.size()) {
        m_deviceScale = scale;
        m_base = QImage(m_board.size(), QImage::Format_RGB32);
        m_base.fill(Qt::black);
    }
    m_dirty = QRegion(m_board.rect());
    bringUpToDate();
}

void BoardView::presentWindowed(int scale, const QPoint& topLeft) {
    const bool wasFullScreen = m_fullScreen;
    m_fullScreen = false;
    const qreal dpr = (screen() ? screen() : QGuiApplication::primaryScreen())->devicePixelRatio();
    // `scale` counts logical pixels, k device pixels. Scale 1 at dpr 1.5 gives k = 2, and a board
    // 100 wide then needs 200 device pixels, or 134 logical ones after rounding up.
    const int k = std::max(1, static_cast<int>(std::lround(scale * dpr)));
    setDeviceScale(k, QPoint());
    setWindowTitle(m_board.windowTitle());
    if (wasFullScreen || isFullScreen()) showNormal();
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
    m_fullScreen = true;
    const qreal dpr = screen->devicePixelRatio();
    const QRect area = screen->geometry();
    const QSize device(static_cast<int>(std::lround(area.width() * dpr)),
                       static_cast<int>(std::lround(area.height() * dpr)));
    // The largest whole factor that fits both ways, at least 1. A board of 800 x 400 on 1920 x
    // 1080 device pixels gets k = 2, a picture of 1600 x 800 and the origin (160, 140).
    const int k = std::max(1, std::min(device.width() / m_board.width(), device.height() / m_board.height()));
    const QPoint origin((device.width() - m_board.width() * k) / 2,
                        (device.height() - m_board.height() * k) / 2);
    setDeviceScale(k, origin);
    setWindowTitle(m_board.windowTitle());
    const QRegion boardShape = m_board.mask().isEmpty() ? QRegion(m_board.rect()) : m_board.mask();
    m_shape = scaledRegion(boardShape, k, origin, dpr);
    // Undoes the mask and fixed size left by presentWindowed, which would otherwise keep the
    // window from filling the screen. The shape lives on in m_shape, outside which paintEvent
    // fills black.
    clearMask();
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

// Reverses the enlargement and keeps the fraction: with dpr 1, k = 2 and origin (160, 140), the
// view point (165, 150) becomes (2.5, 5).
QPointF BoardView::toBoard(const QPointF& viewPos) const {
    const qreal dpr = devicePixelRatioF();
    return (viewPos * dpr - QPointF(m_origin)) / std::max(1, m_deviceScale);
}

// `area` is in device pixels from the picture's corner and must lie inside the picture; its own
// corner becomes (0, 0) of the result.
QImage BoardView::picture(const QRect& area) const {
    QImage part(area.size(), QImage::Format_RGB32);
    drawBlocks(m_base, m_deviceScale, area, part, -area.topLeft());
    return part;
}

void BoardView::paintEvent(QPaintEvent* event) {
    const qreal dpr = devicePixelRatioF();
    const QRect pictureRect(m_origin, m_base.size() * m_deviceScale);
    QRegion inside = event->region();
    QPainter p(this);
    if (m_fullScreen) {
        for (const QRect& r : event->region() - m_shape)
            p.fillRect(r, Qt::black);
        inside &= m_shape;
    }
    // On screen the blocks are written straight into the window's surface: a picture
    // of the whole board in device pixels would be written and read once more.
    QPoint offset;
    QPaintDevice* device = redirected(&offset);
    QImage* surface =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // Direct writing needs 32-bit pixels and the window's own ratio; otherwise the painter draws
    // the picture.
    if (surface && (surface->depth() != 32 || surface->devicePixelRatio() != dpr)) surface = nullptr;
    // The painter has to finish before its surface is written to directly.
    if (surface) p.end();
    for (const QRect& r : inside) {
        // In device pixels of the window.
        const QRect area =
            QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect() & pictureRect;
        if (area.isEmpty()) continue;
        if (surface) {
            // `at` is the picture's corner on the surface, which may begin at an offset within the
            // window. Subtracting it from onSurface gives the picture coordinates that drawBlocks
            // expects.
            const QPoint at = m_origin - (QPointF(offset) * dpr).toPoint();
            const QRect onSurface = area.translated(-(QPointF(offset) * dpr).toPoint()) & surface->rect();
            if (!onSurface.isEmpty())
                drawBlocks(m_base, m_deviceScale, onSurface.translated(-at), *surface, at);
        } else {
            // Device coordinates: one picture pixel to one device pixel, whatever the ratio.
            p.save();
            if (dpr != 1.0) p.scale(1.0 / dpr, 1.0 / dpr);
            p.drawImage(area.topLeft(), picture(area.translated(-m_origin)));
            p.restore();
        }
    }
    if (p.isActive()) p.end();
    emit painted(event->region());
}

void BoardView::forwardMouse(QMouseEvent* event) {
    const QPointF at = toBoard(event->position());
    // After a press, the same widget receives the events until all buttons are up, even when the
    // mouse leaves it.
    QWidget* target = m_mouseTarget;
    if (!target) {
        // The board pixel under the mouse: its block, not the nearest block edge.
        target = m_board.childAt(
            QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
        if (!target) target = &m_board;
    }
    if (event->type() == QEvent::MouseButtonPress) m_mouseTarget = target;
    // For a widget at (20, 10), the board point (25.5, 12) becomes (5.5, 2).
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
    // Moves are passed on only between a forwarded press and the final release.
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
    // Positions outside the board, as in the black border of full screen, are moved to the nearest
    // edge pixel. The global position is passed on unchanged.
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
