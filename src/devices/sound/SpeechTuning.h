#pragma once
// What a speech engine lets the user adjust: the voice, speed, pitch and volume and the reading
// table, kept in the engine's own files, and a trial of values not yet kept. The speech
// settings dialog edits an engine through it.
#include <QString>
#include <QStringList>

#include "core/formats/SpeechSettings.h"
#include "core/text/SpeechText.h"

namespace mirax {

class SpeechTuning {
  public:
    virtual ~SpeechTuning() = default;
    // The installed voices (their files).
    virtual QStringList voices() const = 0;
    virtual const SpeechSettings& settings() const = 0;
    virtual const ReadingTable& readings() const = 0;
    virtual void setSettings(const SpeechSettings& settings) = 0;
    virtual void setReadings(const ReadingTable& readings) = 0;
    // Writes the settings and readings; false when one cannot be written.
    virtual bool saveConfig() const = 0;
    // The folder they are written to, for the user.
    virtual QString configFolder() const = 0;
    // Speaks `text` with the values given instead of the kept ones; the engine's stop() ends it.
    virtual void speakTrial(const QString& text, const SpeechSettings& settings,
                            const ReadingTable& readings) = 0;
};

} // namespace mirax
