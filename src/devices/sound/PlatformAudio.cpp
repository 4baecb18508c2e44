#include "devices/sound/PlatformAudio.h"

#include "devices/sound/SdlAudioDevice.h"

namespace mirax {

namespace {
SdlAudioDevice* sdlDevice() {
    // Lives until the process ends (the program leaves through _exit).
    static SdlAudioDevice* device = new SdlAudioDevice();
    return device;
}
} // namespace

AudioDevice* platformAudioDevice() {
    return sdlDevice();
}

void preparePlatformAudio() {
    sdlDevice()->prepare();
}

} // namespace mirax
