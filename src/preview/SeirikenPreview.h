#pragma once
// The ticket preview beside the control panel, drawn by the chosen plug-in.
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

  private:
    App& m_app;
};

} // namespace mirax
