#pragma once
// A button whose face colour is its value (a COLORREF), as the options dialog's colour buttons are.
#include <QPushButton>

namespace mirax {

class ColorButton : public QPushButton {
    Q_OBJECT
  public:
    explicit ColorButton(QWidget* parent = nullptr);
    quint32 color() const { return m_color; }
    void setColor(quint32 colorref);

  signals:
    void colorChanged(quint32 colorref);

  private:
    quint32 m_color = 0;
};

} // namespace mirax
