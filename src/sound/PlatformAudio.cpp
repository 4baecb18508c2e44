#include "sound/PlatformAudio.h"

#include <QWidget>

#include "sound/AudioDevice.h"
#include "sound/SpeechEngine.h"

// Placeholders until the SDL mixer and the speech engine land: silent and unavailable.
namespace mirax {
namespace {

class SilentAudioDevice : public AudioDevice {
  public:
    bool open(const QString&, const QString&, DeviceType) override { return false; }
    void play(const QString&, bool) override {}
    void stop(const QString&) override {}
    void close(const QString&) override {}
};

class NoSpeechEngine : public SpeechEngine {
  public:
    bool available() const override { return false; }
    void speak(const QString&) override {}
    void stop() override {}
    qint32 state() const override { return 0; }
    void showSettingsDialog(QWidget*, const QString&) override {}
};

} // namespace

AudioDevice* platformAudioDevice() {
    static SilentAudioDevice device;
    return &device;
}

SpeechEngine* platformSpeechEngine() {
    static NoSpeechEngine engine;
    return &engine;
}

} // namespace mirax
