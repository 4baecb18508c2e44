#pragma once
// Process-wide access to the platform seams, so that self-contained controls
// (the digit window, the stop-name line) reach the companion entries as the
// original controls reach their library. Tests install doubles.
namespace mirax {

class Companion;

// The companion in force: the one installed, else the default.
Companion& companion();
// Installs `c` (not owned); nullptr restores the default.
void setCompanion(Companion* c);
// The real companion, which the program (and a test's main) installs at start (not owned).
void setDefaultCompanion(Companion* c);

} // namespace mirax
