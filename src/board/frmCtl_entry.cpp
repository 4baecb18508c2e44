#include "board/frmCtl.h"

// Placeholders until route entry, sliders and the version dialog land.
namespace mirax {

void frmCtl::CommandButton1_Click(int) {}
void frmCtl::List2_Click(int) {}
void frmCtl::List3_Click(int) {}
void frmCtl::Frame1_DblClick(int index) {
    EntryMode = static_cast<qint16>(index);
    Frame1[index]->lower();
}
void frmCtl::HScroll1_Change(int) {}
void frmCtl::Command4_Click() {}
void frmCtl::Command8_Click() {}
QString frmCtl::versionText() const {
    return {};
}
CtrlData frmCtl::GetCtrlDataInfo() const {
    return {};
}
void frmCtl::SetCtrlDataInfo(const CtrlData&) {}

} // namespace mirax
