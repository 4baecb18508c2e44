#pragma once
// The settings file beside the executable: written once at shutdown, read once at start-up.
#include <QString>

namespace mirax {

class App;

class mdlIniIoEx {
  public:
    explicit mdlIniIoEx(App& app);
    ~mdlIniIoEx();

    void LoadSettings();
    void SaveSettings();
    // The settings file's path: the executable's folder, its base name and ".in4".
    QString settingsPath() const;

    // The colour picker's 17 custom colours, kept with the settings.
    quint32* customColors() { return m_customColors; }

  private:
    App& m_app;
    quint32 m_customColors[17] = {};
};

} // namespace mirax
