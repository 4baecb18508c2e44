// What the other windows and the ticket preview ask of the panel: the backlight chosen, the
// announcement frame, and the preview pane with its company list, toggle and copy menu.
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include "devices/display/PictureBox.h"
#include "devices/platform/Companion.h"
#include "devices/platform/Services.h"
#include "ui/board/frmCtl.h"

namespace mirax {

int frmCtl::backlightChosen() const {
    for (int i = 0; i < 3; ++i)
        if (Option4[i]->isChecked()) return i;
    return -1;
}

void frmCtl::setTapeFrameTitle(const QString& title) {
    grpQ_Tape->setTitle(title);
}

void frmCtl::setTapeFrameEnabled(bool enabled) {
    grpQ_Tape->setEnabled(enabled);
}

void frmCtl::setTapeFrameHint(const QString& hint) {
    grpQ_Tape->setToolTip(hint);
}

void frmCtl::enableTapeButtons() {
    for (QPushButton* b : {cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet})
        b->setEnabled(true);
}

PictureBox& frmCtl::previewPicture() const {
    return *picSeirikenPrev;
}

qint16 frmCtl::companyIndex() const {
    return static_cast<qint16>(Combo1->currentIndex());
}

void frmCtl::clearCompanies() {
    Combo1->clear();
}

void frmCtl::addCompanies(const QString& path) {
    companion().KZ4_SetCorpAddList(path, Combo1);
}

bool frmCtl::previewToggled() const {
    return Check4->isChecked();
}

void frmCtl::setPreviewToggle(const QString& caption, const QString& toolTip) {
    Check4->setText(caption);
    Check4->setToolTip(toolTip);
}

void frmCtl::popupPreviewMenu(const QPoint& globalPos) {
    MnuHide->popup(globalPos);
}

} // namespace mirax
