/*
 * Two thin adapters that let the settings code and the options' plug-in page reach the App through
 * the narrow interfaces SettingsHost and PluginPageHost, without depending on App itself.
 */
#pragma once
// The settings file's and the options' plug-in page's view of the running program.
#include "ui/options/PluginPageHost.h"
#include "ui/options/SettingsHost.h"

namespace mirax {

// A forward declaration is enough, as the hosts hold only a reference.
class App;

class BoardSettingsHost : public SettingsHost {
  public:
    explicit BoardSettingsHost(App& app) : m_app(app) {}
    QString settingsPathGiven() const override;
    QString exeDir() const override;
    QString exeBaseName() const override;
    QString examplesDir() const override;
    OptionsStore& options() override;
    void collectOptions() override;
    void optionsChanged() override;
    void readBoard(SettingsRecord& r) const override;
    void applyBoardLook(const SettingsRecord& r) override;
    void panelChoiceTaken() override;
    bool loadPlugin(const QString& path) override;
    void applyBoard(const SettingsRecord& r) override;
    QWidget* messageOwner() const override;

  private:
    // Not owned, and bound once at construction: the App must outlive this host.
    App& m_app;
};

class PanelPluginHost : public PluginPageHost {
  public:
    explicit PanelPluginHost(App& app) : m_app(app) {}
    bool loadPlugin(const QString& path) override;
    void clearCompanies() override;

  private:
    App& m_app;
};

} // namespace mirax
