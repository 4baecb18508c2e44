#include "devices/sound/SdlAudioDevice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/platform/RegularFile.h"
#include "devices/sound/SoundLibraries.h"

namespace mirax {
namespace {

std::atomic<SdlAudioDevice*> g_current{nullptr};

constexpr int kFirstChannels = 8;
constexpr int kBytesPerSample = 4; // AUDIO_F32SYS
// Below the knee the mix passes unchanged; above it, it bends smoothly towards full scale.
constexpr float kLimiterKnee = 0.5f;
// A corrupt MIDI file with absurd delta times must not render forever.
constexpr qint64 kMidiMaxSeconds = 300;
// Release and reverb tails, after the last event, are cut after this long.
constexpr qint64 kMidiMaxTailMs = 5000;
constexpr qint64 kMidiQuietTailMs = 250;
constexpr float kMidiQuietLevel = 1e-3f; // -60 dB
// A waiting play gives up this long after its sound should have ended.
constexpr qint64 kWaitSlackMs = 2000;

using sound::MixerLibrary;
using sound::SynthLibrary;

// SDL's device of the mixer: the one device that runs after the open and did not before
// (the mixer keeps its id to itself). 0 when it cannot be told.
SDL_AudioDeviceID openedDevice(const MixerLibrary& sdl, const std::vector<SDL_AudioDeviceID>& before) {
    constexpr SDL_AudioDeviceID kMaxId = 64;
    SDL_AudioDeviceID found = 0;
    for (SDL_AudioDeviceID id = 1; id <= kMaxId; ++id) {
        if (sdl.SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED) continue;
        if (std::find(before.begin(), before.end(), id) != before.end()) continue;
        if (found) return 0;
        found = id;
    }
    return found;
}

std::vector<SDL_AudioDeviceID> runningDevices(const MixerLibrary& sdl) {
    std::vector<SDL_AudioDeviceID> ids;
    for (SDL_AudioDeviceID id = 1; id <= 64; ++id)
        if (sdl.SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) ids.push_back(id);
    return ids;
}

} // namespace

// One synthesizer with the soundfont loaded for the device's whole life;
// every MIDI file is rendered through it into a chunk.
class SdlAudioDevice::MidiRenderer {
  public:
    MidiRenderer(const SynthLibrary& fluid, const QString& soundFont, int rate) : m_fluid(fluid) {
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid.fluid_set_log_function(level, nullptr, nullptr);
        // FluidSynth loads a soundfont with OpenMP threads, which then spin, busy, long after
        // the load (hundreds of milliseconds of CPU at every start), and the load is no faster
        // for them: this thread's team is one.
        if (fluid.omp_set_num_threads) fluid.omp_set_num_threads(1);
        m_settings = fluid.new_fluid_settings();
        if (!m_settings) return;
        m_fluid.fluid_settings_setnum(m_settings, "synth.sample-rate", rate);
        m_fluid.fluid_settings_setnum(m_settings, "synth.gain", 1.0);
        m_synth = m_fluid.new_fluid_synth(m_settings);
        if (!m_synth) return;
        const QByteArray file = QFile::encodeName(soundFont);
        m_loaded = isRegularFile(soundFont) &&
                   m_fluid.fluid_synth_sfload(m_synth, file.constData(), 1) != FLUID_FAILED;
        m_rate = rate;
    }
    ~MidiRenderer() {
        if (m_synth) m_fluid.delete_fluid_synth(m_synth);
        if (m_settings) m_fluid.delete_fluid_settings(m_settings);
    }
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    bool ready() const { return m_loaded; }

    // Interleaved stereo floats of the whole file; empty when nothing sounds.
    std::vector<float> render(const QByteArray& bytes) {
        std::vector<float> out;
        if (!m_loaded) return out;
        // A RIFF-wrapped MIDI (RMID) carries the standard file after its header.
        const qsizetype start = bytes.indexOf("MThd");
        if (start < 0 || start > 32) return out;
        fluid_player_t* player = m_fluid.new_fluid_player(m_synth);
        if (!player) return out;
        const QByteArray midi = bytes.mid(start);
        if (m_fluid.fluid_player_add_mem(player, midi.constData(), static_cast<size_t>(midi.size())) !=
                FLUID_OK ||
            m_fluid.fluid_player_play(player) != FLUID_OK) {
            m_fluid.delete_fluid_player(player);
            return out;
        }
        constexpr int block = 512;
        float buffer[2 * block];
        const qint64 maxFrames = kMidiMaxSeconds * m_rate;
        qint64 tailFrames = 0;
        qint64 quietFrames = 0;
        bool sounded = false;
        while (static_cast<qint64>(out.size() / 2) < maxFrames) {
            // The player itself reports its end only seconds after the last event.
            const bool ended =
                !out.empty() && (m_fluid.fluid_player_get_status(player) != FLUID_PLAYER_PLAYING ||
                                 m_fluid.fluid_player_get_current_tick(player) >=
                                     m_fluid.fluid_player_get_total_ticks(player));
            if (m_fluid.fluid_synth_write_float(m_synth, block, buffer, 0, 2, buffer, 1, 2) != FLUID_OK)
                break;
            float peak = 0;
            for (float s : buffer)
                peak = std::max(peak, std::fabs(s));
            sounded = sounded || peak > 0;
            out.insert(out.end(), buffer, buffer + 2 * block);
            if (!ended) continue;
            // Then the release tails, until they have died away.
            tailFrames += block;
            quietFrames = peak < kMidiQuietLevel ? quietFrames + block : 0;
            if (quietFrames * 1000 >= kMidiQuietTailMs * m_rate ||
                tailFrames * 1000 >= kMidiMaxTailMs * m_rate)
                break;
        }
        m_fluid.fluid_player_stop(player);
        m_fluid.delete_fluid_player(player);
        m_fluid.fluid_synth_system_reset(m_synth);
        if (!sounded) out.clear();
        return out;
    }

  private:
    const SynthLibrary& m_fluid;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    bool m_loaded = false;
    int m_rate = 48000;
};

SdlAudioDevice::SdlAudioDevice() : SdlAudioDevice(Options{}) {}

SdlAudioDevice::SdlAudioDevice(const Options& options) {
    std::promise<void> mixer, soundFont;
    m_mixerReady = mixer.get_future().share();
    m_soundFontReady = soundFont.get_future().share();
    SdlAudioDevice* none = nullptr;
    if (!g_current.compare_exchange_strong(none, this)) {
        m_mixerSettled = true;
        mixer.set_value();
        soundFont.set_value();
        return;
    }
    if (options.openAtOnce) want(Stage::Mixer);
    m_starter =
        std::thread([this, options, mixer = std::move(mixer), soundFont = std::move(soundFont)]() mutable {
            if (waitUntilWanted(Stage::Mixer)) startMixer(options);
            bool preloadsWait = false;
            {
                std::lock_guard<std::mutex> lock(m_stageMutex);
                m_mixerSettled = true;
                preloadsWait = !m_pendingPreloads.isEmpty();
            }
            mixer.set_value();
            // Decoded where every other decode is, on the device's own (the GUI) thread.
            if (preloadsWait && m_running)
                QMetaObject::invokeMethod(
                    this, [this] { decodePendingPreloads(); }, Qt::QueuedConnection);
            if (m_running && waitUntilWanted(Stage::SoundFont)) loadSoundFont(options);
            soundFont.set_value();
            // SDL frees its per-thread data (the error text) only for threads it made itself.
            if (m_sdl) m_sdl->SDL_TLSCleanup();
        });
}

SdlAudioDevice::~SdlAudioDevice() {
    {
        std::lock_guard<std::mutex> lock(m_stageMutex);
        m_ending = true;
    }
    m_stageWanted.notify_all();
    if (m_starter.joinable()) m_starter.join();
    if (!m_running) return;
    const MixerLibrary& sdl = *m_sdl;
    // No callback may reach this object once it starts going away.
    sdl.Mix_ChannelFinished(nullptr);
    sdl.Mix_SetPostMix(nullptr, nullptr);
    sdl.Mix_HaltChannel(-1);
    m_channels.clear();
    m_decoded.clear(); // the last references: the chunks are freed before the mixer closes
    sdl.Mix_CloseAudio();
    sdl.Mix_Quit();
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    g_current = nullptr;
}

void SdlAudioDevice::want(Stage stage) const {
    {
        std::lock_guard<std::mutex> lock(m_stageMutex);
        if (m_wanted >= stage) return;
        m_wanted = stage;
    }
    m_stageWanted.notify_all();
}

bool SdlAudioDevice::waitUntilWanted(Stage stage) {
    std::unique_lock<std::mutex> lock(m_stageMutex);
    m_stageWanted.wait(lock, [&] { return m_wanted >= stage || m_ending; });
    return m_wanted >= stage;
}

void SdlAudioDevice::prepare() {
    want(Stage::SoundFont);
}

void SdlAudioDevice::startMixer(const Options& options) {
    if (options.beforeLoad) options.beforeLoad();
    m_sdl = sound::mixerLibrary();
    if (!m_sdl) {
        g_current = nullptr;
        return;
    }
    const MixerLibrary& sdl = *m_sdl;
    sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Mirax Board");
    // SDL would turn SIGINT/SIGTERM into an SDL quit event nobody reads, and the program
    // would then ignore kill; let the signals keep their usual meaning.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::vector<SDL_AudioDeviceID> before;
    const auto openOn = [&](const QByteArray& driver) {
        if (driver.isEmpty())
            sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        else
            sdl.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.constData(), SDL_HINT_OVERRIDE);
        if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        before = runningDevices(sdl);
        if (sdl.Mix_OpenAudioDevice(options.sampleRate, AUDIO_F32SYS, 2, options.bufferFrames, nullptr, 0) ==
            0)
            return true;
        sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    };
    // No usable device (no sound server, no card): run on, silently.
    m_running = openOn(options.driver.toUtf8());
    if (!m_running && options.driver != QLatin1String("dummy")) {
        m_running = openOn(QByteArrayLiteral("dummy"));
        if (m_running) emit silentFallback();
    }
    if (!m_running) {
        sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        g_current = nullptr;
        return;
    }
    m_driverName = QString::fromUtf8(sdl.SDL_GetCurrentAudioDriver());
    Uint16 format = 0;
    sdl.Mix_QuerySpec(&m_rate, &format, &m_outputChannels);
    sdl.Mix_Init(MIX_INIT_MP3);
    // Only for files that SDL_mixer decodes as music by their content.
    sdl.Mix_SetSoundFonts(QFile::encodeName(options.soundFont).constData());
    sdl.Mix_AllocateChannels(kFirstChannels);
    sdl.Mix_Volume(-1, kChannelVolume);
    sdl.Mix_ChannelFinished(&SdlAudioDevice::onChannelFinished);
    sdl.Mix_SetPostMix(&SdlAudioDevice::postMix, this);
    // Nothing plays yet: SDL calls the mixer no more until a sound starts.
    m_deviceId = openedDevice(sdl, before);
    if (m_deviceId) sdl.SDL_PauseAudioDevice(m_deviceId, 1);
}

void SdlAudioDevice::loadSoundFont(const Options& options) {
    // The load takes tens of milliseconds: paid once, off the windows' way and not on a click.
    if (const SynthLibrary* fluid = sound::synthLibrary())
        m_midi = std::make_unique<MidiRenderer>(*fluid, options.soundFont, m_rate);
}

bool SdlAudioDevice::isRunning() const {
    waitForMixer();
    return m_running;
}

QString SdlAudioDevice::driverName() const {
    waitForMixer();
    return m_driverName;
}

bool SdlAudioDevice::hasSoundFont() const {
    want(Stage::SoundFont);
    m_soundFontReady.wait();
    return m_midi && m_midi->ready();
}

void SdlAudioDevice::setMixTap(MixTap tap) {
    std::lock_guard<std::mutex> lock(m_tapMutex);
    m_tap = std::move(tap);
}

SdlAudioDevice::Channel& SdlAudioDevice::channelFor(const QString& alias) {
    auto it = m_channels.find(alias);
    if (it != m_channels.end()) return *it;
    Channel c;
    c.index = static_cast<int>(m_channels.size());
    if (c.index >= m_sdl->Mix_AllocateChannels(-1)) m_sdl->Mix_AllocateChannels(c.index + kFirstChannels);
    m_sdl->Mix_Volume(c.index, kChannelVolume);
    return *m_channels.insert(alias, c);
}

Mix_Chunk* SdlAudioDevice::decode(const QByteArray& bytes, DeviceType type) {
    if (type != DeviceType::Sequencer) {
        SDL_RWops* rw = m_sdl->SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
        return rw ? m_sdl->Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    // The first MIDI file starts the soundfont's load if the windows have not yet, and waits for it.
    want(Stage::SoundFont);
    m_soundFontReady.wait();
    if (!m_midi || m_outputChannels != 2) return nullptr;
    const std::vector<float> samples = m_midi->render(bytes);
    if (samples.empty()) return nullptr;
    const size_t size = samples.size() * sizeof(float);
    auto* buffer = static_cast<Uint8*>(m_sdl->SDL_malloc(size));
    if (!buffer) return nullptr;
    std::memcpy(buffer, samples.data(), size);
    Mix_Chunk* chunk = m_sdl->Mix_QuickLoad_RAW(buffer, static_cast<Uint32>(size));
    if (!chunk) {
        m_sdl->SDL_free(buffer);
        return nullptr;
    }
    chunk->allocated = 1; // Mix_FreeChunk frees the samples too
    return chunk;
}

std::shared_ptr<Mix_Chunk> SdlAudioDevice::decodeFile(const QString& path, DeviceType type) {
    // Read here, before the decoders see it: only a regular file, and only up to a bound that
    // a sound for the board stays far below (several minutes of CD-quality WAV).
    constexpr qint64 kMaxSoundFileBytes = 128 * 1024 * 1024;
    const RegularFileRead read = readRegularFile(path, kMaxSoundFileBytes);
    if (!read.ok()) return nullptr;
    const QByteArray& bytes = read.bytes;
    if (bytes.isEmpty()) return nullptr;
    Mix_Chunk* chunk = decode(bytes, type);
    return chunk ? std::shared_ptr<Mix_Chunk>(chunk, m_sdl->Mix_FreeChunk) : nullptr;
}

namespace {
QString decodedKey(const QString& path, AudioDevice::DeviceType type) {
    QString key;
    key.reserve(path.size() + 2);
    key += QChar(u'0' + static_cast<int>(type));
    key += QLatin1Char(':');
    key += path;
    return key;
}
} // namespace

std::shared_ptr<Mix_Chunk> SdlAudioDevice::decoded(const QString& path, DeviceType type) {
    return m_decoded.get(decodedKey(path, type), path, [&] {
        std::shared_ptr<Mix_Chunk> made = decodeFile(path, type);
        return std::pair{made, made ? qint64(made->alen) : qint64(0)};
    });
}

bool SdlAudioDevice::holdsDecoded(const QString& path, DeviceType type) const {
    return m_decoded.holds(decodedKey(path, type));
}

void SdlAudioDevice::preload(const QString& path, DeviceType type) {
    if (type == DeviceType::Sequencer) return; // rendered from the soundfont, which may still be loading
    {
        // The decoder converts to the open mixer's format: a mixer still opening is not
        // waited for, the sound is decoded once it is open.
        std::lock_guard<std::mutex> lock(m_stageMutex);
        if (!m_mixerSettled) {
            m_pendingPreloads.append({path, type});
            return;
        }
    }
    if (m_running) decoded(path, type);
}

void SdlAudioDevice::decodePendingPreloads() {
    QList<std::pair<QString, DeviceType>> pending;
    {
        std::lock_guard<std::mutex> lock(m_stageMutex);
        pending.swap(m_pendingPreloads);
    }
    for (const auto& [path, type] : pending)
        decoded(path, type);
}

bool SdlAudioDevice::open(const QString& alias, const QString& path, DeviceType type) {
    waitForMixer();
    if (!m_running) return false;
    close(alias);
    std::shared_ptr<Mix_Chunk> chunk = decoded(path, type);
    if (!chunk) return false;
    Channel& c = channelFor(alias);
    c.chunk = chunk;
    const qint64 bytesPerSecond = qint64(m_rate) * m_outputChannels * kBytesPerSample;
    c.durationMs = bytesPerSecond > 0 ? qint64(chunk->alen) * 1000 / bytesPerSecond : 0;
    return true;
}

void SdlAudioDevice::play(const QString& alias, bool wait) {
    waitForMixer();
    auto it = m_channels.find(alias);
    if (it == m_channels.end() || !it->chunk) return;
    const MixerLibrary& sdl = *m_sdl;
    // Under the device's lock, so that a channel ending meanwhile cannot pause it again.
    if (m_deviceId) sdl.SDL_LockAudioDevice(m_deviceId);
    const bool started = sdl.Mix_PlayChannelTimed(it->index, it->chunk.get(), 0, -1) >= 0;
    if (started && m_deviceId) sdl.SDL_PauseAudioDevice(m_deviceId, 0);
    if (m_deviceId) sdl.SDL_UnlockAudioDevice(m_deviceId);
    if (!started) return;
    const quint64 serial = ++it->serial;
    if (wait) waitUntilDone(alias, serial, it->durationMs);
}

void SdlAudioDevice::stop(const QString& alias) {
    waitForMixer();
    auto it = m_channels.find(alias);
    if (it == m_channels.end() || !it->chunk) return;
    m_sdl->Mix_HaltChannel(it->index);
}

void SdlAudioDevice::close(const QString& alias) {
    waitForMixer();
    auto it = m_channels.find(alias);
    if (it == m_channels.end() || !it->chunk) return;
    m_sdl->Mix_HaltChannel(it->index);
    it->chunk.reset(); // freed here unless the cache or another channel still holds it
    it->durationMs = 0;
    ++it->serial;
}

bool SdlAudioDevice::isPlaying(const QString& alias) const {
    waitForMixer();
    auto it = m_channels.constFind(alias);
    return it != m_channels.cend() && it->chunk && m_sdl->Mix_Playing(it->index) != 0;
}

bool SdlAudioDevice::stillPlaying(const QString& alias, quint64 serial) const {
    auto it = m_channels.constFind(alias);
    return it != m_channels.cend() && it->serial == serial && isPlaying(alias);
}

void SdlAudioDevice::waitUntilDone(const QString& alias, quint64 serial, qint64 durationMs) {
    const qint64 limitMs = durationMs + kWaitSlackMs;
    if (!QCoreApplication::instance()) {
        for (qint64 waited = 0; stillPlaying(alias, serial) && waited < limitMs; waited += 5)
            m_sdl->SDL_Delay(5);
        return;
    }
    // Windows keep painting and timers run; input stays queued until the sound has ended.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (!stillPlaying(alias, serial)) loop.quit();
    };
    // Also wakes when a play nested in this wait (from a timer) halts the sound.
    connect(this, &SdlAudioDevice::channelFinished, &loop, check);
    guard.start(static_cast<int>(qMin<qint64>(limitMs, std::numeric_limits<int>::max())));
    if (stillPlaying(alias, serial)) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void SdlAudioDevice::onChannelFinished(int mixerChannel) {
    // SDL's audio thread (or the thread that halted the channel), with the device locked.
    SdlAudioDevice* self = g_current;
    if (!self) return;
    // The last sound ended: no more calls of the mixer, dozens a second, until the next play.
    if (self->m_deviceId && self->m_sdl->Mix_Playing(-1) == 0)
        self->m_sdl->SDL_PauseAudioDevice(self->m_deviceId, 1);
    // Only post back to the GUI thread.
    QMetaObject::invokeMethod(
        self, [self, mixerChannel] { emit self->channelFinished(mixerChannel); }, Qt::QueuedConnection);
}

void SdlAudioDevice::postMix(void* self, unsigned char* stream, int len) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    const int count = len / kBytesPerSample;
    constexpr float room = 1.0f - kLimiterKnee;
    for (int i = 0; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        if (magnitude > kLimiterKnee)
            samples[i] =
                std::copysign(kLimiterKnee + room * std::tanh((magnitude - kLimiterKnee) / room), samples[i]);
    }
    std::lock_guard<std::mutex> lock(device->m_tapMutex);
    if (device->m_tap && device->m_outputChannels > 0)
        device->m_tap(samples, count / device->m_outputChannels);
}

} // namespace mirax
