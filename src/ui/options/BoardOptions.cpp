/*
 * Carries the stored options onto the board and brings the panel's picture in line with its chosen
 * backlight.
 */
#include "ui/options/BoardOptions.h"

#include "core/formats/OptionsStore.h"
#include "core/formats/PlgInfo.h"
#include "devices/display/PictureBox.h"
#include "devices/platform/Companion.h"
#include "devices/platform/Services.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"

namespace mirax {

bool loadPluginIntoPanel(const QString& path, frmCtl* ctl) {
    if (path.isEmpty()) return false;
    PlgInfo info;
    // A result of 0 ends the call before the panel is touched. With a null ctl the file is merely
    // tested.
    if (companion().KZ4_GetPlgInfo(path, &info) == 0) return false;
    if (ctl) {
        ctl->previewPicture().setPictureSize(info.Width, info.Height);
        if (info.CompanyCount >= 1) ctl->addCompanies(path);
    }
    return true;
}

int backlightIndex(const frmCtl& ctl) {
    const int chosen = ctl.backlightChosen();
    // Any other value, a negative one included, counts as state 2.
    return chosen == 0 || chosen == 1 ? chosen : 2;
}

void applyOptionsToBoard(const OptionsStore& o, Form1& board, frmCtl& ctl) {
    board.setTicketNumbersShown(o.autoTicketNumbers);

    board.SeirikenNumSet(o.ticketStyle, o.leadingZero ? 1 : 0);

    quint32 numberColor = 0;
    // Uses the raw choice, not backlightIndex(): a choice outside 0 to 2, or a colour not set,
    // gives 0 here.
    if (const int chosen = ctl.backlightChosen(); chosen >= 0 && chosen <= 2)
        numberColor = o.ticketColor[chosen].value_or(0);
    board.setTicketNumberColor(numberColor);

    board.setDigitColors(o.digitColor[0], o.digitColor[1], o.digitColor[2]);

    board.setStopNameColors(o.chimeiBackColor, o.chimeiForeColor);
    board.setStopNameFont(o.chimeiFontMode, o.chimeiBold);
    board.setTsugiwaMode(o.tsugiwaModeIndex);
    board.setTsugiwaLook(o.tsugiwaColor, o.tsugiwaFontMode, o.tsugiwaBold);

    ctl.Option4_Click(backlightIndex(ctl));
}

} // namespace mirax
