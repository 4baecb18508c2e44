#include "board/frmCtl.h"

// Placeholder until the backlight states land.
namespace mirax {

void frmCtl::Option4_Click(int) {}

} // namespace mirax
