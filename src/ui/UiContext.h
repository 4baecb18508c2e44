#pragma once
// What the windows of one run know of each other: the three windows and the route editor, the
// modules that several windows call, and what they ask of the running program. The program
// fills it in and answers its questions; nothing of the program itself is seen from here.
#include <QString>
#include <memory>

namespace mirax {

class Form1;
class frmCtl;
class frmOption;
class mdlIniIoEx;
class mdlQ_Tape;
class mdlSndAPI;
class OptionsStore;
class PluginPageHost;
class RouteEditor;
class SeirikenPreview;

class UiContext {
  public:
    UiContext();
    virtual ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    // The model number: names the board in its caption and the settings file.
    virtual QString exeBaseName() const = 0;
    virtual QString exeDir() const = 0;
    // The settings file; empty: beside the executable, named after it.
    virtual const QString& settingsPath() const = 0;
    // The installed sample data, which a first start points the folders at; empty when none.
    virtual const QString& examplesDir() const = 0;

    // Shows the route editor (made on first use), opening `fareFile` when given.
    virtual void openRouteEditor(const QString& fareFile = {}) = 0;
    // Run by the board's load once the control panel exists.
    virtual void panelCreated() = 0;
    // Ends the program at once (the last step of the shutdown).
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;

    // The user's own view settings of the board (scale, full screen, on top).
    QString viewSettingsPath;

    // What the options dialog's plug-in page needs of the panel.
    virtual PluginPageHost& pluginPageHost() = 0;
    // The options dialog, built when it is first asked for.
    frmOption* optionsDialog();

    Form1* form1 = nullptr;
    frmCtl* ctl = nullptr;
    // Every option of the options dialog; made with the board's defaults.
    std::unique_ptr<OptionsStore> options;
    // The options dialog once built.
    frmOption* option = nullptr;
    RouteEditor* routeEditor = nullptr;
    std::unique_ptr<mdlSndAPI> snd;
    std::unique_ptr<mdlQ_Tape> tape;
    std::unique_ptr<mdlIniIoEx> ini;
    std::unique_ptr<SeirikenPreview> preview;
};

} // namespace mirax
