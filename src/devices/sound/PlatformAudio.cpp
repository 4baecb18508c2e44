#include "devices/sound/PlatformAudio.h"

#include "devices/sound/SdlAudioDevice.h"

namespace mirax {

namespace {
void (*g_beforeLoad)() = nullptr;

SdlAudioDevice* sdlDevice() {
    // Lives until the process ends (the program leaves through _exit).
    static SdlAudioDevice* device = [] {
        SdlAudioDevice::Options options;
        options.beforeLoad = g_beforeLoad;
        return new SdlAudioDevice(options);
    }();
    return device;
}
} // namespace

void setBeforeAudioLoad(void (*fn)()) {
    g_beforeLoad = fn;
}

AudioDevice* platformAudioDevice() {
    return sdlDevice();
}

void preparePlatformAudio() {
    sdlDevice()->prepare();
}

} // namespace mirax
