#pragma once
// The ticket preview beside the control panel, drawn by the chosen plug-in.
#include <QPoint>
#include <QString>
#include <QtGlobal>

namespace mirax {

class App;

class SeirikenPreview {
  public:
    explicit SeirikenPreview(App& app);
    ~SeirikenPreview();

    // The preview step of the display of row n.
    void DrawPreview(qint16 n);
    // The ">>" toggle of the control panel.
    void Check4_Click();
    // A mouse-down on the preview: the right button opens the copy menu at `globalPos`.
    void picSeirikenPrev_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    // "コピー(&C)": the preview's picture onto the clipboard.
    void MnuHideCopy_Click();

    // The entered route digits read as a number, as the draw call takes them ("00123" is 123).
    static qint32 routeNumber(const QString& routeText);

  private:
    App& m_app;
};

} // namespace mirax
