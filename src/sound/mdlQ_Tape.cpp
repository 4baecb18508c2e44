/*
 * Switches the announcement frame off: TapeInit marks speech unavailable, then retitles and
 * disables the group, so the control panel must exist before it is called. The other actions do
 * nothing.
 */
#include "sound/mdlQ_Tape.h"

#include <QGroupBox>

#include "board/App.h"
#include "board/frmCtl.h"

// Placeholder until announcements and speech land: the feature stays off.
namespace mirax {

mdlQ_Tape::mdlQ_Tape(App& app, SpeechEngine* speech) : m_app(app), m_speech(speech) {}
mdlQ_Tape::~mdlQ_Tape() = default;

void mdlQ_Tape::TapeInit() {
    m_speechAvailable = false;
    m_app.ctl->grpQ_Tape->setTitle(QStringLiteral("音合使用不可"));
    m_app.ctl->grpQ_Tape->setEnabled(false);
}
void mdlQ_Tape::TapeLoad(const QString&, const QString&) {}
// Forgets the borrowed engine without stopping or deleting it.
void mdlQ_Tape::TapeRelease() {
    m_speech = nullptr;
}
void mdlQ_Tape::TapeNext() {}
void mdlQ_Tape::TapeBack() {}
void mdlQ_Tape::TapeSpeak(qint32) {}
void mdlQ_Tape::cmdTapeBack_Click() {}
void mdlQ_Tape::cmdTapeNext_Click() {}
void mdlQ_Tape::cmdTapeSet_Click() {}
void mdlQ_Tape::cmdTapeStop_Click() {}

} // namespace mirax
