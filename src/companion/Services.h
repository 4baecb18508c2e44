#pragma once
// Process-wide access to the platform seams, so that self-contained controls
// (the digit window, the stop-name line) reach the companion entries as the
// original controls reach their library. Tests install doubles.
namespace mirax {

class Companion;

// The companion in force (a QtCompanion unless one was installed).
Companion& companion();
// Installs `c` (not owned); nullptr restores the real one.
void setCompanion(Companion* c);

} // namespace mirax
