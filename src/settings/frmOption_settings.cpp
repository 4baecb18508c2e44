#include "settings/frmOption.h"

// Placeholders until the settings file and the board-visible options land.
namespace mirax {

void frmOption::GetOptionInfo() {}
void frmOption::SetOptionInfo() {}
void frmOption::SetProp() {}

} // namespace mirax
