#pragma once
// A picture box with a persistent image: what is drawn into image() stays and
// is repainted from it.
#include <QImage>
#include <QWidget>

namespace mirax {

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    void setBackColor(const QColor& c) { m_back = c; }
    // Clears the image to the back colour at the widget's current size.
    void Cls();
    void setPictureSize(int width, int height);

  signals:
    void mousePressed(Qt::MouseButton button, const QPoint& globalPos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage m_image;
    QColor m_back = Qt::white;
};

} // namespace mirax
