#pragma once
// Named sound channels, as the multimedia command strings of the original
// addressed them by alias. SdlAudioDevice is the real one.
#include <QString>
#include <QStringList>
#include <functional>

namespace mirax {

class AudioDevice {
  public:
    enum class DeviceType { WaveAudio, MpegVideo, Sequencer };
    virtual ~AudioDevice() = default;
    // Opens `path` on `alias`; false when the file cannot be opened.
    virtual bool open(const QString& alias, const QString& path, DeviceType type) = 0;
    // Plays from the start; with `wait` returns only when the sound has ended.
    virtual void play(const QString& alias, bool wait) = 0;
    virtual void stop(const QString& alias) = 0;
    virtual void close(const QString& alias) = 0;
    // True while the sound opened on `alias` is still playing.
    virtual bool isPlaying(const QString& alias) const = 0;
    // Reads and decodes `path` ahead of its first open, where that saves the open the work;
    // plays nothing and opens no alias.
    virtual void preload(const QString& path, DeviceType type) {
        Q_UNUSED(path);
        Q_UNUSED(type);
    }
};

// Records every command in the original's command-string words, for tests.
class RecordingAudioDevice : public AudioDevice {
  public:
    bool open(const QString& alias, const QString& path, DeviceType type) override {
        const char* t = type == DeviceType::WaveAudio   ? "waveaudio"
                        : type == DeviceType::MpegVideo ? "mpegvideo"
                                                        : "sequencer";
        log << QStringLiteral("open \"%1\" type %2 alias %3 wait").arg(path, QLatin1String(t), alias);
        return openSucceeds;
    }
    void play(const QString& alias, bool wait) override {
        log << QStringLiteral("play %1 from 0%2").arg(alias, wait ? QStringLiteral(" wait") : QString());
        if (onPlay) onPlay(alias, wait);
    }
    void stop(const QString& alias) override { log << QStringLiteral("stop %1").arg(alias); }
    void close(const QString& alias) override { log << QStringLiteral("close %1").arg(alias); }
    bool isPlaying(const QString&) const override { return false; }

    QStringList log;
    bool openSucceeds = true;
    // Called on every play (tests use it to see what the board showed while a sound played).
    std::function<void(const QString&, bool)> onPlay;
};

} // namespace mirax
