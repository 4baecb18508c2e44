#include "board/frmCtl.h"

// Placeholders until stepping and the display of a stop land.
namespace mirax {

void frmCtl::Command2_Click(int) {}
void frmCtl::DispData(qint16) {}
void frmCtl::Check1_Click() {}

} // namespace mirax
