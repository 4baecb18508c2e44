#pragma once
// The real sound device: SDL_mixer with one mixer channel per alias. WAV and
// MP3 are decoded by SDL_mixer; MIDI is rendered by FluidSynth from a
// soundfont that is loaded once. The libraries load, the mixer opens and the
// soundfont loads on a thread of their own, so the program's windows do not
// wait for them: a call that needs the mixer waits until it is open, a MIDI
// file until the soundfont is loaded. The soundfont waits for prepare() (once
// the windows are painted) or the first MIDI file. While nothing plays, SDL's
// device is paused and calls the mixer no more.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "core/platform/FileStamp.h"
#include "devices/sound/AudioDevice.h"

struct Mix_Chunk;

namespace mirax {
namespace sound {
struct MixerLibrary;
}

class SdlAudioDevice final : public QObject, public AudioDevice {
    Q_OBJECT
  public:
    struct Options {
        // SDL audio driver ("disk" in tests); empty lets SDL choose.
        QString driver;
        QString soundFont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
        int sampleRate = 48000;
        // Frames per mix: what a new sound waits at most before it is mixed.
        int bufferFrames = 1024;
        // Open the mixer at once; otherwise at the first call that needs it, or prepare().
        bool openAtOnce = true;
        // Run on the device's own thread just before it loads the sound libraries.
        void (*beforeLoad)() = nullptr;
    };
    // Sees every mixed buffer (interleaved stereo floats) on SDL's audio thread.
    using MixTap = std::function<void(const float* samples, int frames)>;

    // Of MIX_MAX_VOLUME (128): two full-scale sounds fit; more are softly limited.
    static constexpr int kChannelVolume = 64;

    // Only one device may be alive at a time (SDL_mixer is process-wide);
    // a second one stays silent.
    SdlAudioDevice();
    explicit SdlAudioDevice(const Options& options);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open(const QString& alias, const QString& path, DeviceType type) override;
    void play(const QString& alias, bool wait) override;
    void stop(const QString& alias) override;
    void close(const QString& alias) override;
    bool isPlaying(const QString& alias) const override;
    // WAV and MP3 only; it never waits for the mixer or the soundfont. Asked for before the
    // mixer is open, the sound is decoded from the event loop once it is.
    void preload(const QString& path, DeviceType type) override;
    // True when the sound of `path` is decoded and kept, for a play without reading it again.
    bool holdsDecoded(const QString& path, DeviceType type) const;

    // True when the mixer runs, on the requested driver or else on SDL's dummy driver.
    bool isRunning() const;
    // The SDL driver in use ("dummy" after a fallback); empty when not running.
    QString driverName() const;
    // Waits for the soundfont's load (starting it if need be); true when it loaded.
    bool hasSoundFont() const;
    // Goes on to open the mixer and load the soundfont, in the background.
    void prepare();
    void setMixTap(MixTap tap);

  signals:
    // Posted from SDL's audio thread when a mixer channel ran out or was halted.
    void channelFinished(int mixerChannel);
    // Posted from the device's thread when no sound device opened and the mixer runs silently.
    void silentFallback();

  private:
    struct Channel {
        int index = -1;
        // Shared with the decoded-sound cache and other channels playing the same file.
        std::shared_ptr<Mix_Chunk> chunk;
        qint64 durationMs = 0;
        // Bumped by every play and close, so a waiting play knows its sound was replaced.
        quint64 serial = 0;
    };
    class MidiRenderer;
    // How far the starting thread is asked to go.
    enum class Stage { None, Mixer, SoundFont };

    void want(Stage stage) const;
    // On the starting thread: false when the device goes away first.
    bool waitUntilWanted(Stage stage);
    void startMixer(const Options& options);
    void loadSoundFont(const Options& options);
    // Block until the starting thread has opened the mixer (or failed to).
    void waitForMixer() const {
        want(Stage::Mixer);
        m_mixerReady.wait();
    }
    Channel& channelFor(const QString& alias);
    Mix_Chunk* decode(const QByteArray& bytes, DeviceType type);
    std::shared_ptr<Mix_Chunk> decodeFile(const QString& path, DeviceType type);
    // The decoded sound of `path`, from the cache while the file is unchanged.
    std::shared_ptr<Mix_Chunk> decoded(const QString& path, DeviceType type);
    void decodePendingPreloads();
    bool stillPlaying(const QString& alias, quint64 serial) const;
    void waitUntilDone(const QString& alias, quint64 serial, qint64 durationMs);
    static void onChannelFinished(int mixerChannel);
    static void postMix(void* self, unsigned char* stream, int len);

    QHash<QString, Channel> m_channels;
    // A sound file is read and decoded once, and again only when it changed on disk.
    StampedCache<std::shared_ptr<Mix_Chunk>> m_decoded{qint64(64) * 1024 * 1024};
    std::unique_ptr<MidiRenderer> m_midi;
    // Set by the starting thread; read only after the futures are ready.
    std::shared_future<void> m_mixerReady;
    std::shared_future<void> m_soundFontReady;
    std::thread m_starter;
    mutable std::mutex m_stageMutex;
    mutable std::condition_variable m_stageWanted;
    mutable Stage m_wanted = Stage::None;
    bool m_ending = false;
    // Under the stage mutex: set once the starting thread is past the mixer's opening, and
    // the preloads asked for before.
    bool m_mixerSettled = false;
    QList<std::pair<QString, DeviceType>> m_pendingPreloads;
    // Set by the starting thread, with the futures.
    const sound::MixerLibrary* m_sdl = nullptr;
    unsigned m_deviceId = 0; // SDL's id of the mixer's device; 0 when unknown (never paused)
    bool m_running = false;
    QString m_driverName;
    int m_rate = 0;
    int m_outputChannels = 0;
    std::mutex m_tapMutex;
    MixTap m_tap;
};

} // namespace mirax
