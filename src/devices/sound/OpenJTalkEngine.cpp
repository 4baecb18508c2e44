/*
 * Speaks a text phrase by phrase: an external program writes each phrase to a sound file, which is
 * trimmed and played on one audio alias. speakWith() fills m_phrases; synthesisDone() then appends
 * to m_made and starts the next synthesis, while playNext() and the poll timer follow behind with
 * m_playIndex. Synthesis does not wait for playback, so finished files can queue up. stop() resets
 * all of this state, and runs before each new text as well as at the end of one.
 */
#include "devices/sound/OpenJTalkEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "core/formats/Wav.h"
#include "core/platform/RegularFile.h"
#include "devices/sound/AudioDevice.h"

namespace mirax {
namespace {

constexpr int kLeadMs = 10;
// The audio device is only asked whether it still plays, so this interval adds to the gap between
// two phrases.
constexpr int kPollMs = 10;
// The reading table is a few kilobytes of text; the synthesizer's phrase files a few megabytes.
constexpr qint64 kMaxReadingsBytes = 1024 * 1024;
constexpr qint64 kMaxPhraseWavBytes = 64 * 1024 * 1024;

QString readingsFileName() {
    return QStringLiteral("readings.txt");
}

} // namespace

OpenJTalkEngine::Paths OpenJTalkEngine::systemPaths() {
    Paths p;
    p.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    // With nothing on the PATH a fixed place is kept, which missingPackages() then tests.
    if (p.program.isEmpty()) p.program = QStringLiteral("/usr/bin/open_jtalk");
    p.dictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");
    p.voiceFolders = {QStringLiteral("/usr/share/hts-voice")};
    p.configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/miraxboard");
    p.englishProgram = QStandardPaths::findExecutable(QStringLiteral("flite"));
    return p;
}

OpenJTalkEngine::OpenJTalkEngine(AudioDevice* audio, const QString& alias, const Paths& paths,
                                 QObject* parent)
    : QObject(parent), m_audio(audio), m_alias(alias), m_paths(paths), m_poll(new QTimer(this)) {
    m_settings = SpeechSettings::load(settingsPath());
    // When the table cannot be read, the built-in readings serve instead.
    const RegularFileRead table = readRegularFile(readingsPath(), kMaxReadingsBytes);
    if (table.ok())
        m_readings = ReadingTable::fromText(QString::fromUtf8(table.bytes));
    else
        m_readings = ReadingTable::defaults();
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &OpenJTalkEngine::pollPlayback);
}

OpenJTalkEngine::~OpenJTalkEngine() {
    // Kills a running synthesis and closes the alias, so the audio device must outlive an engine
    // that is speaking.
    stop();
}

bool OpenJTalkEngine::available() const {
    // Looked up on disk at each call, so a package installed meanwhile can count without a
    // restart.
    return missingPackages().isEmpty();
}

// The voice is packaged in Debian's contrib component, the program and dictionary in main.
const char* const kProgramPackage = "open-jtalk";
const char* const kDictionaryPackage = "open-jtalk-mecab-naist-jdic";
const char* const kVoicePackage = "hts-voice-nitech-jp-atr503-m001";

QStringList OpenJTalkEngine::missingPackages() const {
    QStringList missing;
    const QFileInfo program(m_paths.program);
    if (!program.isFile() || !program.isExecutable()) missing << QLatin1String(kProgramPackage);
    if (!QFileInfo(QDir(m_paths.dictionary).filePath(QStringLiteral("sys.dic"))).isFile())
        missing << QLatin1String(kDictionaryPackage);
    if (voices().isEmpty()) missing << QLatin1String(kVoicePackage);
    return missing;
}

QString OpenJTalkEngine::unavailableReason() const {
    const QStringList missing = missingPackages();
    if (missing.isEmpty()) return {};
    // The names are joined twice, with commas for the sentence and with spaces for the apt-get
    // command.
    QString text = QStringLiteral("speech is off: the announcements are spoken by Open JTalk, and %1 %2 not "
                                  "installed. To hear them: sudo apt-get install %3")
                       .arg(missing.join(QStringLiteral(", ")),
                            missing.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                            missing.join(QLatin1Char(' ')));
    if (missing.contains(QLatin1String(kVoicePackage)))
        text += QStringLiteral(" (the voice is in Debian's contrib component: add contrib to the APT sources "
                               "first)");
    return text;
}

QString OpenJTalkEngine::unavailableHint() const {
    const QStringList missing = missingPackages();
    if (missing.isEmpty()) return {};
    QString text =
        QStringLiteral("音声合成（Open JTalk）が使えません。パッケージ %1 をインストールしてください。")
            .arg(missing.join(QLatin1Char(' ')));
    if (missing.contains(QLatin1String(kVoicePackage)))
        text += QStringLiteral("音声 %1 は Debian の contrib にあります。").arg(QLatin1String(kVoicePackage));
    return text;
}

QStringList OpenJTalkEngine::voices() const {
    return findVoices(m_paths.voiceFolders);
}

QString OpenJTalkEngine::voiceFor(const SpeechSettings& settings) const {
    const QStringList found = voices();
    if (found.contains(settings.voice)) return settings.voice;
    // Empty when no voice is installed; speakWith() has returned by then, as available() needs a
    // voice.
    return found.isEmpty() ? QString() : found.first();
}

void OpenJTalkEngine::setSettings(const SpeechSettings& settings) {
    m_settings = settings;
    // Values are brought into range here, but reach the disk only with saveConfig().
    m_settings.clamp();
}

QString OpenJTalkEngine::settingsPath() const {
    return QDir(m_paths.configDir).filePath(QStringLiteral("speech.ini"));
}

QString OpenJTalkEngine::readingsPath() const {
    return QDir(m_paths.configDir).filePath(readingsFileName());
}

bool OpenJTalkEngine::saveConfig() const {
    // The settings go first: if they fail, the readings are not written, but if the readings fail,
    // the new settings are already saved.
    if (!m_settings.save(settingsPath())) return false;
    return writeRegularFile(readingsPath(), m_readings.toText().toUtf8());
}

QStringList OpenJTalkEngine::arguments(const SpeechSettings& s, const QString& wavPath) const {
    // Two decimals and a point whatever the locale, as in 1.256 to "1.26".
    const auto num = [](double v) { return QString::number(v, 'f', 2); };
    return {QStringLiteral("-x"), m_paths.dictionary, QStringLiteral("-m"),  voiceFor(s),
            QStringLiteral("-r"), num(s.speed),       QStringLiteral("-fm"), num(s.pitch),
            QStringLiteral("-g"), num(s.volume),      QStringLiteral("-ow"), wavPath};
}

void OpenJTalkEngine::speak(const QString& text) {
    speakWith(text, m_settings, m_readings);
}

void OpenJTalkEngine::speak(const QString& text, const QString& english) {
    speakWith(text, m_settings, m_readings, english);
}

bool OpenJTalkEngine::speaksEnglish() const {
    const QFileInfo program(m_paths.englishProgram);
    return !m_paths.englishProgram.isEmpty() && program.isFile() && program.isExecutable();
}

QStringList OpenJTalkEngine::englishArguments(const QString& textPath, const QString& wavPath) {
    // The text comes from a file, so no text can be taken for an option.
    return {QStringLiteral("-voice"), QStringLiteral("slt"),
            QStringLiteral("-f"),     textPath,
            QStringLiteral("-o"),     wavPath};
}

void OpenJTalkEngine::speakWith(const QString& text, const SpeechSettings& settings,
                                const ReadingTable& readings, const QString& english) {
    // The old text ends even when the new one turns out to be empty or cannot be spoken.
    stop();
    if (!available()) return;
    // Readings are replaced before the split, so the phrases are cut from the text as it will be
    // spoken.
    m_phrases = splitForQuickStart(splitPhrases(readings.apply(text)));
    // The English announcement follows as one phrase of its own, after a breath.
    const QString englishText = english.simplified();
    if (!englishText.isEmpty() && speaksEnglish()) {
        // Raises a shorter pause only: 250 becomes 400, 600 stays.
        if (!m_phrases.isEmpty()) m_phrases.last().pauseMs = qMax(m_phrases.last().pauseMs, 400);
        m_phrases.append(SpeechPhrase{englishText, 0, true});
    }
    if (m_phrases.isEmpty()) return;
    m_dir =
        std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("miraxboard-speech-XXXXXX")));
    if (!m_dir->isValid()) {
        m_dir.reset();
        m_phrases.clear();
        return;
    }
    // A copy, so settings changed while a text is spoken take effect with the next one.
    m_current = settings;
    m_current.clamp();
    m_active = true;
    startSynthesis();
}

void OpenJTalkEngine::startSynthesis() {
    // One entry is made per phrase, so the count of entries is the index of the next phrase. Once
    // all are made there is nothing to start, and playNext() finds the end.
    const auto index = m_made.size();
    if (index >= m_phrases.size()) return;
    const QString wavPath = m_dir->filePath(QStringLiteral("phrase-%1.wav").arg(index));
    auto* process = new QProcess(this);
    m_process = process;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        synthesisDone(status == QProcess::NormalExit && code == 0);
    });
    // A start failure can be reported inside start(): handle it once start() has returned.
    const quint64 generation = m_generation;
    connect(process, &QProcess::errorOccurred, this, [this, generation](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        QTimer::singleShot(0, this, [this, generation] {
            // A program that failed to start never reports finished, so the text must be ended
            // here. The generation keeps a report from before a stop() from ending the text that
            // came after it.
            if (generation == m_generation) finish();
        });
    });
    if (m_phrases[index].english) {
        const QString textPath = m_dir->filePath(QStringLiteral("phrase-%1.txt").arg(index));
        if (!writeRegularFile(textPath, m_phrases[index].text.toUtf8())) {
            // The process was never started and will report nothing. Going through the event loop
            // keeps startSynthesis() and synthesisDone() from calling each other ever deeper.
            QTimer::singleShot(0, this, [this, generation] {
                if (generation == m_generation) synthesisDone(false);
            });
            return;
        }
        process->start(m_paths.englishProgram, englishArguments(textPath, wavPath));
        return;
    }
    process->start(m_paths.program, arguments(m_current, wavPath));
    // start() may already have failed; the deferred handler above then ends the text.
    if (m_process != process || process->state() == QProcess::NotRunning) return;
    // open_jtalk speaks each input line as a text of its own: one line, no breaks.
    process->write(m_phrases[index].text.toUtf8() + '\n');
    // The program sees the end of its input only once this channel closes, which happens after the
    // pending text is written.
    process->closeWriteChannel();
}

void OpenJTalkEngine::synthesisDone(bool ok) {
    if (!m_process) return;
    m_process->disconnect(this);
    // Not deleted at once, because this can run inside the process's own finished signal.
    m_process->deleteLater();
    m_process = nullptr;
    const auto index = m_made.size();
    const QString wavPath = m_dir->filePath(QStringLiteral("phrase-%1.wav").arg(index));
    QString made;
    wav::Pcm16 pcm;
    // The synthesizer pads each text with silence: keep only the pause this phrase ends with.
    if (ok) {
        const RegularFileRead read = readRegularFile(wavPath, kMaxPhraseWavBytes);
        if (read.ok() && wav::parse(read.bytes, pcm) &&
            wav::trimSilence(pcm, kLeadMs, m_phrases[index].pauseMs)) {
            const QByteArray trimmed = wav::serialize(pcm);
            if (!trimmed.isEmpty() && writeRegularFile(wavPath, trimmed)) made = wavPath;
        }
    }
    if (made.isEmpty()) QFile::remove(wavPath);
    // A failed phrase still gets an entry, an empty one, to keep m_made in step with m_phrases: if
    // phrase 1 fails, the list is "phrase-0.wav", "" and phrase 2 comes next.
    m_made.append(made);
    // Started before playing, so the next phrase is already in work when this one sounds.
    startSynthesis();
    playNext();
}

void OpenJTalkEngine::playNext() {
    // Steps over phrases that gave no file or cannot be opened. It stops at one that plays, or
    // when the next is not made yet; synthesisDone() then calls again.
    while (!m_playing && m_playIndex < m_made.size()) {
        const QString path = m_made[m_playIndex];
        if (!path.isEmpty() && m_audio) {
            // The alias still holds the previous phrase, as its end alone does not close it.
            if (m_opened) m_audio->close(m_alias);
            m_opened = m_audio->open(m_alias, path, AudioDevice::DeviceType::WaveAudio);
            if (m_opened) {
                m_audio->play(m_alias, false);
                m_playing = true;
                m_poll->start();
                emit phraseStarted(m_playIndex, path);
                return;
            }
        }
        QFile::remove(path);
        ++m_playIndex;
    }
    // Compared with all phrases, not those made: with 2 of 3 made and played, the text waits for
    // the third.
    if (m_playIndex >= m_phrases.size()) finish();
}

void OpenJTalkEngine::pollPlayback() {
    if (!m_playing || (m_audio && m_audio->isPlaying(m_alias))) return;
    m_playing = false;
    m_poll->stop();
    // Each file goes as soon as it has been played, so a long text does not fill the temporary
    // folder.
    QFile::remove(m_made[m_playIndex]);
    ++m_playIndex;
    playNext();
}

void OpenJTalkEngine::finish() {
    if (!m_active) return;
    // State is cleared before the signal, so a slot may start the next text at once, and a second
    // call finds m_active false and does nothing.
    stop();
    emit finished();
}

void OpenJTalkEngine::stop() {
    ++m_generation;
    if (m_process) {
        QProcess* p = m_process;
        m_process = nullptr;
        // Disconnected before the kill, or the finished signal sent during the wait would reach
        // synthesisDone() for a text that is being dropped. The wait is at most one second.
        p->disconnect(this);
        p->kill();
        p->waitForFinished(1000);
        delete p;
    }
    m_poll->stop();
    if (m_opened && m_audio) {
        m_audio->stop(m_alias);
        m_audio->close(m_alias);
    }
    m_opened = false;
    m_playing = false;
    m_active = false;
    m_phrases.clear();
    m_made.clear();
    m_playIndex = 0;
    // Deletes the folder with any files left in it, after the process writing there and the sound
    // read from it have been stopped.
    m_dir.reset();
}

qint32 OpenJTalkEngine::state() const {
    if (!available()) return -1;
    // 1 covers the whole text, including the time before its first sound and the gaps between
    // phrases.
    return m_active ? 1 : 0;
}

QString OpenJTalkEngine::configFolder() const {
    return QDir(m_paths.configDir).absolutePath();
}

void OpenJTalkEngine::speakTrial(const QString& text, const SpeechSettings& settings,
                                 const ReadingTable& readings) {
    // The stored settings and readings stay as they are, but a text being spoken is cut off.
    speakWith(text, settings, readings);
}

} // namespace mirax
