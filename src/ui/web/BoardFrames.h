#pragma once
// The board's pixels at one to one, kept up to date as the board paints: after each
// paint of the board's widget tree the painted parts are drawn once more into a
// picture of the whole board, and the parts whose pixels really changed are told.
// The board keeps painting as before; this only watches its paint events.
#include <QImage>
#include <QObject>
#include <QRegion>

class QWidget;

namespace mirax {

class BoardFrames : public QObject {
    Q_OBJECT
  public:
    // `board` is the top-level widget of the board, drawn at one to one; not owned.
    explicit BoardFrames(QWidget& board, QObject* parent = nullptr);
    ~BoardFrames() override;

    // The board as it was last painted (RGB32, the board's size).
    const QImage& image();
    // Where the board's window shows (its rounded shape), in board coordinates.
    QRegion shape() const;

  signals:
    // A paint of the board has ended; `changed` holds every pixel that differs from the last frame.
    void framePainted(const QRegion& changed);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(QObject* object);
    void bringUpToDate();

    QWidget& m_board;
    QImage m_image;
    QImage m_scratch;
    QRegion m_dirty;
    bool m_flushQueued = false;
    bool m_rendering = false;
};

} // namespace mirax
