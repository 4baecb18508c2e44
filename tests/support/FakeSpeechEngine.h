/*
 * Stands in for a speech engine in tests: requests become text lines in a list the test owns, and
 * no sound is made. One object serves as both the engine and its tuning interface. Tests steer the
 * answers through the public fields, while speak and stop move the state between 1 and 0.
 */
#pragma once
// A speech engine that only records what it was asked to do.
#include <QStringList>

#include "devices/sound/SpeechEngine.h"
#include "devices/sound/SpeechTuning.h"

namespace mirax::test {

class FakeSpeechEngine : public SpeechEngine, public SpeechTuning {
  public:
    // The list is borrowed and used without a null check, so it must outlive the calls that log.
    explicit FakeSpeechEngine(QStringList* log) : m_log(log) {}
    bool available() const override { return isAvailable; }
    QString unavailableReason() const override { return isAvailable ? QString() : reason; }
    QString unavailableHint() const override { return isAvailable ? QString() : hint; }
    void speak(const QString& text) override {
        *m_log << QStringLiteral("speak ") + text;
        // Nothing ends speech by itself: this stays true until stop() runs or a test clears it.
        speaking = true;
    }
    void stop() override {
        *m_log << QStringLiteral("stop");
        speaking = false;
    }
    // A stateValue of 3 reads as 3 even after stop(); at 0 the speaking flag decides.
    qint32 state() const override { return stateValue != 0 ? stateValue : (speaking ? 1 : 0); }
    // Settings to adjust only when `tunable`: a settings dialog opened on the engine is modal.
    SpeechTuning* tuning() override { return tunable ? this : nullptr; }
    QStringList voices() const override { return {}; }
    const SpeechSettings& settings() const override { return m_settings; }
    const ReadingTable& readings() const override { return m_readings; }
    void setSettings(const SpeechSettings& settings) override { m_settings = settings; }
    void setReadings(const ReadingTable& readings) override { m_readings = readings; }
    bool saveConfig() const override { return true; }
    QString configFolder() const override { return {}; }
    // Leaves speaking and the stored settings untouched, so state() doesn't change.
    void speakTrial(const QString& text, const SpeechSettings&, const ReadingTable&) override {
        *m_log << QStringLiteral("trial ") + text;
    }

    bool isAvailable = true;
    QString reason = QStringLiteral("speech is off: install the voice");
    QString hint = QStringLiteral("音声をインストールしてください");
    bool speaking = false;
    qint32 stateValue = 0; // non-zero: what state() reads
    bool tunable = false;

  private:
    QStringList* m_log;
    SpeechSettings m_settings;
    ReadingTable m_readings = ReadingTable::defaults();
};

} // namespace mirax::test
