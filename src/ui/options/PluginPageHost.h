#pragma once
// What the options dialog's ticket-preview page needs of the running program: the panel's
// preview takes the chosen plug-in's picture size and its companies. The program implements it.
#include <QString>

namespace mirax {

class PluginPageHost {
  public:
    virtual ~PluginPageHost() = default;
    // Loads the plug-in at `path` into the panel; false when the file is no plug-in.
    virtual bool loadPlugin(const QString& path) = 0;
    // Empties the panel's company list before another plug-in is chosen.
    virtual void clearCompanies() = 0;
};

} // namespace mirax
