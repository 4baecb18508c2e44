#include "devices/sound/PlatformAudio.h"

#include "devices/sound/SdlAudioDevice.h"

namespace mirax {

AudioDevice* platformAudioDevice() {
    // Lives until the process ends (the program leaves through _exit).
    static SdlAudioDevice* device = new SdlAudioDevice();
    return device;
}

} // namespace mirax
