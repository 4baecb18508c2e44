#pragma once
// A push button of the control panel in colours of its own, drawn by the application's style
// with a palette made once per state. Style sheets give the same look, but build a new palette
// at every paint, and the style's cache then keeps a new entry for each press without end.
#include <QColor>
#include <QPalette>
#include <QPushButton>

namespace mirax {

class PanelButton : public QPushButton {
  public:
    explicit PanelButton(QWidget* parent = nullptr);

    // The face and caption colours; an invalid face keeps the style's own.
    void setFaceColors(const QColor& face, const QColor& text);
    // The colours while checked (a toggle button).
    void setCheckedColors(const QColor& face, const QColor& text);
    // Breaks the caption onto further lines where it is wider than the button.
    void setWrapsCaption(bool wraps) { m_wraps = wraps; }

    // The palette a paint in the current state uses.
    const QPalette& statePalette() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    static QPalette colored(const QPalette& base, const QColor& face, const QColor& text);

    QColor m_face, m_text, m_checkedFace, m_checkedText;
    bool m_wraps = false;
    QPalette m_normal, m_checked, m_disabled;
};

// How a button in colours of its own looks disabled: the face dimmed towards the black
// panel, the caption halfway to the face.
QColor dimmedFace(const QColor& face);
QColor dimmedText(const QColor& text, const QColor& face);

} // namespace mirax
