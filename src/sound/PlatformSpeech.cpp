/*
 * Hands out one shared speech engine that reports itself unavailable with state 0 and ignores
 * every request; being a static object, it must not be deleted by callers.
 */
#include "sound/PlatformAudio.h"

#include <QWidget>

#include "sound/SpeechEngine.h"

// Placeholder until the speech engine lands: unavailable.
namespace mirax {
namespace {

class NoSpeechEngine : public SpeechEngine {
  public:
    bool available() const override { return false; }
    void speak(const QString&) override {}
    void stop() override {}
    qint32 state() const override { return 0; }
    void showSettingsDialog(QWidget*, const QString&) override {}
};

} // namespace

SpeechEngine* platformSpeechEngine() {
    static NoSpeechEngine engine;
    return &engine;
}

} // namespace mirax
