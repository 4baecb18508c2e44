#include "devices/sound/PlatformAudio.h"

#include "devices/sound/SdlAudioDevice.h"

namespace mirax {

namespace {
void (*g_beforeLoad)() = nullptr;

SdlAudioDevice* sdlDevice() {
    // Lives until the process ends (the program leaves through _exit).
    static SdlAudioDevice* device = [] {
        SdlAudioDevice::Options options;
        // Loaded once the windows have painted (preparePlatformAudio) or for a sound asked for
        // sooner: a dlopen holds the loader's lock throughout, and the main thread, starting
        // Qt's threads and plug-ins before the first frame, would wait for it.
        options.openAtOnce = false;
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
