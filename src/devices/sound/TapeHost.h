#pragma once
// What the announcement queue needs of the running program: the panel's announcement frame,
// the sounds chosen in the options, the sound channels, the board's step and the speech
// settings dialog (a window, so not the queue's own). The program implements it and hands
// it to the queue.
#include <QString>

namespace mirax {

class SpeechEngine;

class TapeHost {
  public:
    virtual ~TapeHost() = default;
    // The announcement frame ("音合使用可" / "音合使用不可") and whether it takes presses.
    virtual void setFrameTitle(const QString& title) = 0;
    virtual void setFrameEnabled(bool enabled) = 0;
    // Why the frame is off and what would turn it on (its tool tip).
    virtual void setFrameHint(const QString& hint) { (void)hint; }
    // Enables the frame's four buttons (送り, 戻し, ■, 調整).
    virtual void enableFrameButtons() = 0;
    // The sound file chosen in the options' sound box `index` (txtSelectSound).
    virtual QString soundFile(int index) const = 0;
    // Whether the sound before an announcement is played to its end first (Option7(0)).
    virtual qint16 syncBeforeSpeech() const = 0;
    // Whether 送り always plays sound box 3 instead of the entry's own (Option2(2)).
    virtual bool sameSoundBeforeEach() const = 0;
    virtual void playSound(const QString& path, const QString& channel, qint16 sync) = 0;
    // One stop back (0) or forward (1), as the panel's step.
    virtual void stepBoard(int index) = 0;
    // Opens the settings dialog of `speech` over the panel, with `title`.
    virtual void showSpeechSettings(SpeechEngine& speech, const QString& title) = 0;
};

} // namespace mirax
