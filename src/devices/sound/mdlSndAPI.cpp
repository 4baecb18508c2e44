/*
 * Plays sound files through the audio device under one alias per channel, the program's base name
 * followed by the channel's. The alias is closed before a new file is opened on it, so a channel
 * holds one file at a time. Without a device, or for a file that is absent, calls return quietly.
 */
#include "devices/sound/mdlSndAPI.h"

#include "core/platform/Clock.h"
#include "core/platform/FileExists.h"
#include "devices/sound/AudioDevice.h"

#include <optional>

namespace mirax {
namespace {

// The kind of sound by the file's last three characters; none for any other ending.
std::optional<AudioDevice::DeviceType> typeOf(const QString& path) {
    // The dot is not looked at: "a.wav" gives WAV, while "a.midi" gives IDI and so has no type.
    const QString ending = path.right(3).toUpper().trimmed();
    if (ending == QLatin1String("WAV")) return AudioDevice::DeviceType::WaveAudio;
    if (ending == QLatin1String("MP3")) return AudioDevice::DeviceType::MpegVideo;
    if (ending == QLatin1String("MID")) return AudioDevice::DeviceType::Sequencer;
    return std::nullopt;
}

} // namespace

mdlSndAPI::mdlSndAPI(const QString& exeBaseName, AudioDevice* device)
    : m_exeBaseName(exeBaseName), m_device(device) {}
mdlSndAPI::~mdlSndAPI() = default;

void mdlSndAPI::SndPlay(const QString& path, const QString& channel, qint16 sync, qint16 pauseMs) {
    if (path.isEmpty() || !m_device || !FileExists(path)) return;
    const QString a = alias(channel);
    // Closed before the type is known, so even a file of an unknown ending silences the channel.
    m_device->close(a);
    const std::optional<AudioDevice::DeviceType> type = typeOf(path);
    if (!type) return;
    if (!m_device->open(a, path, *type)) return;
    if (sync != 0) {
        // Holds the calling thread until the sound ends, and the pause is added after that.
        m_device->play(a, true);
        // A negative pause would be an endless Sleep on the original; here it is none.
        Clock::instance().sleepMs(qMax<qint16>(pauseMs, 0));
    } else {
        m_device->stop(a);
        m_device->play(a, false);
    }
}

void mdlSndAPI::SndPreload(const QString& path) {
    if (path.isEmpty() || !m_device || !FileExists(path)) return;
    if (const std::optional<AudioDevice::DeviceType> type = typeOf(path)) m_device->preload(path, *type);
}

void mdlSndAPI::SndCloseAll() {
    if (!m_device) return;
    for (const char* ch : {"S1", "S2", "S3", "S4"})
        m_device->close(alias(QLatin1String(ch)));
}

} // namespace mirax
