#pragma once
// The board on a big screen: the real board keeps drawing at one to one on no
// screen, and this window shows that picture with every board pixel as an exact
// block of whole device pixels (nearest neighbour), windowed or full screen on
// black. The mouse is handed back to the board's own widgets at board coordinates.
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class QScreen;

namespace mirax {

class BoardView : public QWidget {
    Q_OBJECT
  public:
    // `board` is a top-level widget tree drawn at one to one; not owned.
    explicit BoardView(QWidget& board, QWidget* parent = nullptr);
    ~BoardView() override;

    // Windowed at `scale`, its top-left at `topLeft`; or full screen on `screen`
    // at the largest whole scale that fits, centred on black.
    void presentWindowed(int scale, const QPoint& topLeft);
    void presentFullScreen(QScreen* screen);
    bool isFullScreenView() const { return m_fullScreen; }

    // Device pixels per board pixel, and where the board's top-left lies in device pixels.
    int deviceScale() const { return m_deviceScale; }
    QPoint boardOrigin() const { return m_origin; }
    // A part of the scaled picture, in device pixels from the board's top-left.
    QImage picture(const QRect& area) const;
    // A point of this window in board coordinates.
    QPointF toBoard(const QPointF& viewPos) const;

  signals:
    // A paint of this window has ended (for measuring).
    void painted(const QRegion& region);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void watch(QObject* object);
    void markDirty(QWidget* widget, const QRect& rectInWidget);
    // Draws what changed on the board into the scaled picture and asks for a repaint.
    void bringUpToDate();
    void setDeviceScale(int scale, const QPoint& origin);
    void forwardMouse(QMouseEvent* event);
    QRect toViewRect(const QRect& boardRect) const;

    QWidget& m_board;
    QImage m_base;   // the board at one to one
    QRegion m_dirty; // board coordinates
    QRegion m_shape; // the window's shape in view coordinates (full screen: the board's)
    int m_deviceScale = 0;
    QPoint m_origin;
    bool m_fullScreen = false;
    bool m_rendering = false;
    QPointer<QWidget> m_mouseTarget; // the widget that took the press, until the release
};

} // namespace mirax
