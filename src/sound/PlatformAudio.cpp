/*
 * Hands out one shared audio device that fails every open, ignores play, stop and close, and
 * reports nothing as playing; being a static object, it must not be deleted by callers.
 */
#include "sound/PlatformAudio.h"

#include "sound/AudioDevice.h"

// Placeholder until the SDL mixer lands: silent.
namespace mirax {
namespace {

class SilentAudioDevice : public AudioDevice {
  public:
    bool open(const QString&, const QString&, DeviceType) override { return false; }
    void play(const QString&, bool) override {}
    void stop(const QString&) override {}
    void close(const QString&) override {}
    bool isPlaying(const QString&) const override { return false; }
};

} // namespace

AudioDevice* platformAudioDevice() {
    static SilentAudioDevice device;
    return &device;
}

} // namespace mirax
