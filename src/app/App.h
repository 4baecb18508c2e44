#pragma once
// The wiring of one run: creates the windows and the services, answers the windows'
// questions (the executable's identity, the route editor, the end) and holds the interfaces
// the lower parts are given.
#include <QString>
#include <memory>

#include "ui/UiContext.h"

namespace mirax {

class AudioDevice;
class BoardSettingsHost;
class PanelPluginHost;
class BoardOperations;
class DriveHost;
class PanelOperations;
class PreviewHost;
class SpeechEngine;
class TapeHost;
class RouteEditorHost;
class WebService;

class App : public UiContext {
  public:
    // `exePath` is the executable's full path: its base name is the model number,
    // names the settings file and prefixes the sound aliases.
    explicit App(const QString& exePath);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const QString& exePath() const { return m_exePath; }
    // The model number: the executable's base name unless setModel() named another.
    QString exeBaseName() const override;
    QString exeDir() const override;

    // Set before start() by the command line and the settings-location rule.
    void setModel(const QString& model) { m_model = model; }
    // The settings file; empty: beside the executable, named after it.
    void setSettingsPath(const QString& path) { m_settingsPath = path; }
    const QString& settingsPath() const override { return m_settingsPath; }
    // The installed sample data (an installed copy), which a first start points the folders at.
    void setExamplesDir(const QString& dir) { m_examplesDir = dir; }
    const QString& examplesDir() const override { return m_examplesDir; }

    // Creates the windows and runs the start-up (the board's load event).
    // `audio` and `speech`, when given, replace the real devices (tests); not owned.
    void start(AudioDevice* audio = nullptr, SpeechEngine* speech = nullptr);
    // The board's operating interface (the control panel's actions); made by start().
    BoardOperations* operations() const;
    // The web mirror and panel, on the board's pixels and its operating interface; made by
    // start(), not listening until started (by --web or the view settings).
    WebService* web() const { return m_web.get(); }

    // Shows the route editor (made on first use), opening `fareFile` when given.
    void openRouteEditor(const QString& fareFile = {}) override;

    // Run by the board's load once the control panel exists: its operating interface and keys.
    void panelCreated() override;
    // The drives of the board and their 運行 window; made with the panel.
    DriveHost* driveHost() const { return m_driveHost.get(); }

    PluginPageHost& pluginPageHost() override;

    // Ends the program at once (the last step of the shutdown).
    void quit() override;
    bool quitRequested() const override { return m_quitRequested; }
    // Tests keep the process alive: quit() then only hides the windows and records it.
    void setExitOnQuit(bool on) { m_exitOnQuit = on; }

  private:
    std::unique_ptr<TapeHost> m_tapeHost;
    std::unique_ptr<RouteEditorHost> m_editorHost;
    std::unique_ptr<PreviewHost> m_previewHost;
    std::unique_ptr<BoardSettingsHost> m_settingsHost;
    std::unique_ptr<PanelPluginHost> m_pluginHost;
    std::unique_ptr<PanelOperations> m_operations;
    std::unique_ptr<DriveHost> m_driveHost;
    std::unique_ptr<WebService> m_web;
    QString m_exePath;
    QString m_model;
    QString m_settingsPath;
    QString m_examplesDir;
    bool m_quitRequested = false;
    bool m_exitOnQuit = true;
};

} // namespace mirax
