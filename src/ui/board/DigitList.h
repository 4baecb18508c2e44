#pragma once
// A one-line list of the digits 0 to 9 for one position of the route or the
// section: starts with nothing chosen; the wheel, the arrow keys or a click on
// its upper or lower half moves the choice.
#include <QWidget>

namespace mirax {

class DigitList : public QWidget {
    Q_OBJECT
  public:
    explicit DigitList(QWidget* parent = nullptr);

    // -1 when nothing is chosen, else 0..9.
    int ListIndex() const { return m_index; }
    void setListIndex(int index);
    // The chosen entry's text ("0".."9"), empty when nothing is chosen.
    QString selectedText() const { return m_index < 0 ? QString() : QString::number(m_index); }

  signals:
    // Every change of the choice, by mouse or keyboard (the list's Click event).
    void Click();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void step(int delta);
    int m_index = -1;
};

} // namespace mirax
