#include "board/frmCtl.h"

// Placeholder until route loading lands.
namespace mirax {

void frmCtl::Command1_Click(int) {}

} // namespace mirax
