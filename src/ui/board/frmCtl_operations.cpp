// The panel's side of the board's operating interface: presses that act exactly as a click
// of the button, refused where the button is disabled, and the state to read back.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "devices/sound/SpeechEngine.h"
#include "devices/sound/mdlQ_Tape.h"
#include "ui/UiContext.h"
#include "ui/board/frmCtl.h"

namespace mirax {

bool frmCtl::click(QAbstractButton* button) {
    // click() does nothing on a disabled button (or one in a disabled frame), as a click of the mouse.
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

bool frmCtl::press(Press which) {
    switch (which) {
    case Press::DataBack:
        return click(Command2[0]);
    case Press::DataNext:
        return click(Command2[1]);
    case Press::AnnounceBack:
        return click(cmdTapeBack);
    case Press::AnnounceNext:
        return click(cmdTapeNext);
    case Press::AnnounceStop:
        return click(cmdTapeStop);
    case Press::LateNight:
        return click(Check2);
    }
    return false;
}

bool frmCtl::pressBacklight(int level) {
    if (level < 0 || level > 2) return false;
    return click(Option4[level]);
}

BoardState frmCtl::boardState() const {
    BoardState s;
    const bool routeSet = RecordCount > 0;
    s.route = routeSet ? RouteNumberText.toInt() : 0;
    s.section = routeSet ? SectionNumber : 0;
    s.record = routeSet ? StopIndex + 1 : 0;
    s.recordCount = RecordCount;
    s.stopName = routeSet ? Route.row(StopIndex + 1).StopName : QString();
    s.routeText = RouteNumberText;
    s.displayCleared = Check1->isChecked();
    s.lateNight = Check2->isChecked();
    for (int i = 0; i < 3; ++i)
        if (Option4[i]->isChecked()) s.backlight = i;
    const mdlQ_Tape* tape = m_ui.tape.get();
    if (tape) {
        s.speechAvailable = tape->speechAvailable() && grpQ_Tape->isEnabled();
        const SpeechEngine* engine = tape->speechEngine();
        s.speaking = engine && engine->state() == 1;
        s.announcement = tape->currentEntry();
        s.hasAnnouncements = tape->entryCount() > 0;
        s.nextAnnouncementSteps = tape->StepFlag(tape->currentEntry() + 1) == 1;
    }
    return s;
}

} // namespace mirax
