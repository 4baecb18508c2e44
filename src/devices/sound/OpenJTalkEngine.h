#pragma once
// Japanese speech from the open_jtalk program, English from flite's "slt" voice. Each text is split into
// phrases; phrase k+1 is synthesized while phrase k plays, so speech starts
// as soon as the first phrase is made. The program runs without a shell and
// gets the text on its standard input; nothing here blocks the event loop.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/formats/SpeechSettings.h"
#include "core/text/SpeechText.h"
#include "devices/sound/SpeechEngine.h"
#include "devices/sound/SpeechTuning.h"

class QProcess;
class QTemporaryDir;
class QTimer;

namespace mirax {

class AudioDevice;

class OpenJTalkEngine : public QObject, public SpeechEngine, public SpeechTuning {
    Q_OBJECT
  public:
    struct Paths {
        QString program;
        QString dictionary;       // folder holding sys.dic
        QStringList voiceFolders; // searched for *.htsvoice, one level deep
        QString configDir;        // speech.ini and readings.txt
        QString englishProgram;   // flite; English is left out when it is not installed
    };
    // The Debian packages' places and the user's configuration folder.
    static Paths systemPaths();

    // `audio` is not owned; the speech plays on `alias`.
    OpenJTalkEngine(AudioDevice* audio, const QString& alias, const Paths& paths, QObject* parent = nullptr);
    ~OpenJTalkEngine() override;

    bool available() const override;
    QString unavailableReason() const override;
    QString unavailableHint() const override;
    void speak(const QString& text) override;
    void speak(const QString& text, const QString& english) override;
    // Whether English texts are spoken (flite is installed).
    bool speaksEnglish() const;
    void stop() override;
    qint32 state() const override;
    SpeechTuning* tuning() override { return this; }

    // Speaks with settings and readings other than the saved ones (the dialog's trial).
    void speakWith(const QString& text, const SpeechSettings& settings, const ReadingTable& readings,
                   const QString& english = {});

    QStringList voices() const override;
    // The Debian packages that would make the engine available (none when it is).
    QStringList missingPackages() const;
    // The voice in use: the chosen one when it is installed, else the first found.
    QString voiceFor(const SpeechSettings& settings) const;
    const SpeechSettings& settings() const override { return m_settings; }
    const ReadingTable& readings() const override { return m_readings; }
    void setSettings(const SpeechSettings& settings) override;
    void setReadings(const ReadingTable& readings) override { m_readings = readings; }
    QString settingsPath() const;
    QString readingsPath() const;
    // Writes both files; false when one cannot be written.
    bool saveConfig() const override;
    QString configFolder() const override;
    void speakTrial(const QString& text, const SpeechSettings& settings,
                    const ReadingTable& readings) override;

    // The program's arguments for one phrase.
    QStringList arguments(const SpeechSettings& settings, const QString& wavPath) const;
    // flite's arguments for an English phrase read from `textPath`.
    static QStringList englishArguments(const QString& textPath, const QString& wavPath);
    const QString& alias() const { return m_alias; }

  signals:
    // A phrase's sound was handed to the audio device.
    void phraseStarted(int index, const QString& wavPath);
    // The text ended by itself (not after stop()).
    void finished();

  private:
    void startSynthesis();
    void synthesisDone(bool ok);
    void playNext();
    void pollPlayback();
    void finish();

    AudioDevice* m_audio;
    QString m_alias;
    Paths m_paths;
    SpeechSettings m_settings;
    ReadingTable m_readings;

    // The text being spoken.
    bool m_active = false;
    quint64 m_generation = 0; // moves on at every stop, so late reports of an old text are dropped
    SpeechSettings m_current;
    QList<SpeechPhrase> m_phrases;
    QStringList m_made; // per phrase: its sound file, empty when it gave none
    int m_playIndex = 0;
    bool m_playing = false;
    bool m_opened = false;
    QProcess* m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QTimer* m_poll = nullptr;
};

} // namespace mirax
