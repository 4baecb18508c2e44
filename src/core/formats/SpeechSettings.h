#pragma once
// The speech engine's own settings (speed, pitch, volume, voice), kept in a
// small file of its own beside the reading table, not in the board's settings.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mirax {

struct SpeechSettings {
    static constexpr double kMinSpeed = 0.5, kMaxSpeed = 2.0;
    static constexpr double kMinPitch = -12.0, kMaxPitch = 12.0;   // half tones
    static constexpr double kMinVolume = -20.0, kMaxVolume = 10.0; // dB

    double speed = 1.0;
    double pitch = 0.0;
    double volume = 0.0;
    QString voice; // full path of the .htsvoice file; empty: the first one found

    // Values outside their ranges are brought inside.
    void clamp();
    bool operator==(const SpeechSettings&) const = default;

    // Missing file or keys give the defaults.
    static SpeechSettings load(const QString& path);
    // The file's text: "[speech]", then "key=value" lines.
    static SpeechSettings fromText(const QByteArray& text);
    QByteArray toText() const;
    // False when the file cannot be written.
    bool save(const QString& path) const;
};

// The .htsvoice files in `folders` and their sub-folders (one level), sorted.
QStringList findVoices(const QStringList& folders);

} // namespace mirax
