/*
 * Keeps a copy of a widget tree's pixels by watching its events. eventFilter() turns paints and
 * geometry changes into an area of m_dirty and queues one bringUpToDate(), which renders that area
 * into m_scratch, compares it with m_image, copies what differs and emits framePainted. image()
 * runs the same step at once, so it can emit the signal too.
 */
#include "ui/web/BoardFrames.h"

#include <QChildEvent>
#include <QEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace mirax {

BoardFrames::BoardFrames(QWidget& board, QObject* parent) : QObject(parent), m_board(board) {
    watch(&m_board);
    m_dirty = QRegion(m_board.rect());
    bringUpToDate();
}

BoardFrames::~BoardFrames() = default;

// Covers the whole subtree. Installing the same filter on an object again does not double it, so a
// widget that is added back is still handled once.
void BoardFrames::watch(QObject* object) {
    if (!object->isWidgetType()) return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

const QImage& BoardFrames::image() {
    bringUpToDate();
    return m_image;
}

QRegion BoardFrames::shape() const {
    return m_board.mask().isEmpty() ? QRegion(m_board.rect()) : m_board.mask();
}

bool BoardFrames::eventFilter(QObject* watched, QEvent* event) {
    // render() sends paint events to these same widgets; without this test each flush would mark
    // new dirt and queue the next one without end.
    if (m_rendering || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    QRegion area;
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    case QEvent::Paint:
        area = static_cast<QPaintEvent*>(event)->region();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // A child that moves may be copied on the board's surface without a paint of its own.
        if (w == &m_board) {
            // Only the size of the board alters its picture; its place on the screen does not.
            if (event->type() != QEvent::Resize) return false;
            area = m_board.rect();
        } else if (QWidget* parent = w->parentWidget()) {
            // The old and new places both need drawing: a 10 by 10 child moved from x 0 to x 5
            // gives x 0..14. Geometry is in the parent's coordinates, so the parent takes over as
            // w.
            QRect r = w->geometry();
            if (event->type() == QEvent::Move)
                r |= QRect(static_cast<QMoveEvent*>(event)->oldPos(), w->size());
            if (event->type() == QEvent::Resize)
                r |= QRect(w->pos(), static_cast<QResizeEvent*>(event)->oldSize());
            w = parent;
            area = r;
        }
        break;
    default:
        return false;
    }
    // Drops widgets that are windows of their own or have left the board, since their filter stays
    // installed.
    if (w->window() != &m_board || area.isEmpty()) return false;
    const QPoint offset = w == &m_board ? QPoint() : w->mapTo(&m_board, QPoint());
    m_dirty += area.translated(offset) & m_board.rect();
    if (!m_flushQueued) {
        // After the paint: the board's own frame is finished first.
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &BoardFrames::bringUpToDate, Qt::QueuedConnection);
    }
    return false;
}

void BoardFrames::bringUpToDate() {
    m_flushQueued = false;
    // After a size change both pictures start black and the whole board is dirty, so old pixels
    // never mix with the new size.
    if (m_image.size() != m_board.size()) {
        m_image = QImage(m_board.size(), QImage::Format_RGB32);
        m_image.fill(Qt::black);
        m_scratch = m_image;
        m_dirty = QRegion(m_board.rect());
    }
    if (m_dirty.isEmpty()) return;
    const QRegion dirty = m_dirty;
    m_dirty = QRegion();
    m_rendering = true;
    // The region's top left corner is placed at the given offset, so passing that same corner
    // keeps board and picture coordinates equal. The mask is ignored here; shape() reports it
    // apart.
    m_board.render(&m_scratch, dirty.boundingRect().topLeft(), dirty,
                   QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    m_rendering = false;
    // Only what differs goes out: a paint that drew the same pixels again changes nothing.
    QRegion changed;
    for (const QRect& r : dirty) {
        // The bounds start inside out, so the first differing line sets them.
        int top = -1, bottom = -1, left = r.right() + 1, right = r.left() - 1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(m_scratch.constScanLine(y));
            QRgb* b = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            int x0 = r.left();
            while (x0 <= r.right() && a[x0] == b[x0])
                ++x0;
            if (x0 > r.right()) continue;
            int x1 = r.right();
            // Needs no lower limit: the pixel at x0 is known to differ and stops it. With
            // differences at 12 and 15, pixels 12..15 are copied.
            while (a[x1] == b[x1])
                --x1;
            std::memcpy(b + x0, a + x0, static_cast<size_t>(x1 - x0 + 1) * sizeof(QRgb));
            if (top < 0) top = y;
            bottom = y;
            left = std::min(left, x0);
            right = std::max(right, x1);
        }
        if (top >= 0) changed += QRect(QPoint(left, top), QPoint(right, bottom));
    }
    if (!changed.isEmpty()) emit framePainted(changed);
}

} // namespace mirax
