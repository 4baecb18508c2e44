#pragma once
// The options as the board and the panel show them.
#include <QString>

namespace mirax {

class Form1;
class frmCtl;
class OptionsStore;

// The ticket numbers, digit and stop-name looks on the board, and the panel picture of the
// chosen backlight.
void applyOptionsToBoard(const OptionsStore& options, Form1& board, frmCtl& ctl);

// Loads the ticket plug-in at `path` into the panel: its picture size and its companies.
// False when the file is no plug-in (or no path is given).
bool loadPluginIntoPanel(const QString& path, frmCtl* ctl);

// The panel's chosen backlight as a state: 0 OFF, 1 ON1, else 2.
int backlightIndex(const frmCtl& ctl);

} // namespace mirax
