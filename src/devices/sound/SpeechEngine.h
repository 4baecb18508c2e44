#pragma once
// A text-to-speech engine, as the speech control the original drove.
#include <QString>
#include <QtGlobal>

namespace mirax {

class SpeechTuning;

class SpeechEngine {
  public:
    virtual ~SpeechEngine() = default;
    // False when the engine cannot be used at all (no program, dictionary or voice).
    virtual bool available() const = 0;
    // When not available: what is missing and how to install it, for the user (one line,
    // English for the log); the same in Japanese for the panel. Empty when available.
    virtual QString unavailableReason() const { return {}; }
    virtual QString unavailableHint() const { return {}; }
    // Starts speaking `text` and returns at once; the text goes on until it ends or is stopped.
    virtual void speak(const QString& text) = 0;
    // Speaks `text`, then `english` in an English voice where the engine has one, as one
    // announcement: stop() ends both. Without an English voice only `text` is spoken.
    virtual void speak(const QString& text, const QString& english) {
        Q_UNUSED(english);
        speak(text);
    }
    virtual void stop() = 0;
    // -1 while the engine cannot take text; 0 when idle, 1 while speaking.
    virtual qint32 state() const = 0;
    // What the user can adjust of the engine (its settings dialog edits it); none by default.
    virtual SpeechTuning* tuning() { return nullptr; }
};

} // namespace mirax
