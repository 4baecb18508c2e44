/*
 * Keeps the speech values in an INI file and finds the voice files. Loading passes what it read
 * through clamp, while saving writes the members as they stand.
 */
#include "sound/SpeechSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cmath>

namespace mirax {

// NaN and infinities take the fallback, not the nearest limit, because NaN cannot be ordered
// against the bounds.
void SpeechSettings::clamp() {
    const auto fix = [](double& v, double lo, double hi, double fallback) {
        v = std::isfinite(v) ? qBound(lo, v, hi) : fallback;
    };
    fix(speed, kMinSpeed, kMaxSpeed, 1.0);
    fix(pitch, kMinPitch, kMaxPitch, 0.0);
    fix(volume, kMinVolume, kMaxVolume, 0.0);
}

SpeechSettings SpeechSettings::load(const QString& path) {
    SpeechSettings s;
    if (!QFileInfo(path).isFile()) return s;
    QSettings file(path, QSettings::IniFormat);
    // A missing key keeps the default, but text that is not a number becomes 0.0, which clamp then
    // bounds.
    s.speed = file.value(QStringLiteral("speech/speed"), s.speed).toDouble();
    s.pitch = file.value(QStringLiteral("speech/pitch"), s.pitch).toDouble();
    s.volume = file.value(QStringLiteral("speech/volume"), s.volume).toDouble();
    s.voice = file.value(QStringLiteral("speech/voice")).toString();
    s.clamp();
    return s;
}

bool SpeechSettings::save(const QString& path) const {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("speech/speed"), speed);
    file.setValue(QStringLiteral("speech/pitch"), pitch);
    file.setValue(QStringLiteral("speech/volume"), volume);
    file.setValue(QStringLiteral("speech/voice"), voice);
    // Writes now, so that status() can report a failed write.
    file.sync();
    return file.status() == QSettings::NoError;
}

QStringList findVoices(const QStringList& folders) {
    QStringList voices;
    const QStringList pattern{QStringLiteral("*.htsvoice")};
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo& f : dir.entryInfoList(pattern, QDir::Files))
            voices << f.absoluteFilePath();
        // Looks one level down only; deeper folders are not searched.
        for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QFileInfo& f : QDir(sub.absoluteFilePath()).entryInfoList(pattern, QDir::Files))
                voices << f.absoluteFilePath();
    }
    voices.sort();
    // A folder may be listed itself and also be a subfolder of another listed one.
    voices.removeDuplicates();
    return voices;
}

} // namespace mirax
