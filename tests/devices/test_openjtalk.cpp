/*
 * Checks the speech engine from text to sound, and the dialog that edits its settings and
 * readings. In most tests a fake program stands in for the synthesizer and logs its arguments and
 * input, while a fake audio device keeps the sounds and lets the test decide when one ends. A
 * fixture ties both to an engine in a temporary folder. Text goes in through speak(), and the
 * tests follow it through the log, the device's calls and the engine's signals, which need a
 * running event loop. Tests with the real synthesizer are skipped where it is not installed.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <csignal>

#include "TestMain.h"
#include "core/formats/Wav.h"
#include "devices/sound/AudioDevice.h"
#include "devices/sound/OpenJTalkEngine.h"
#include "devices/sound/SdlAudioDevice.h"
#include "support/Controls.h"
#include "support/SoundFixtures.h"
#include "ui/MessageBox.h"
#include "ui/speech/SpeechSettingsDialog.h"

using namespace mirax;

namespace {

// Keeps a copy of every sound it is given; a sound plays until the test ends it.
class HoldingAudioDevice : public AudioDevice {
  public:
    // The whole file is read here because the engine deletes its sound files, and the tests parse
    // the sounds after that. The call is logged before the file is tried, so a failed open shows
    // in the log too.
    bool open(const QString& alias, const QString& path, DeviceType) override {
        log << QStringLiteral("open %1").arg(alias);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        sounds << f.readAll();
        return true;
    }
    // Returns at once even with `wait`, which only leaves its mark in the log. With endAtOnce the
    // sound counts as over before the engine first asks.
    void play(const QString& alias, bool wait) override {
        log << QStringLiteral("play %1%2").arg(alias, wait ? QStringLiteral(" wait") : QString());
        playing = !endAtOnce;
    }
    // Ends the sound as a test would by clearing `playing`; close() leaves that flag alone.
    void stop(const QString& alias) override {
        log << QStringLiteral("stop %1").arg(alias);
        playing = false;
    }
    void close(const QString& alias) override { log << QStringLiteral("close %1").arg(alias); }
    bool isPlaying(const QString&) const override { return playing; }

    // Calls in the order they came, as "open x", "play x", "stop x" and "close x"; the tests
    // compare the sequence as well as the contents.
    QStringList log;
    QList<QByteArray> sounds;
    // One flag for the whole device, whatever the alias. Tests clear it to let the current sound
    // end.
    bool playing = false;
    // Set by tests that care only for the outcome, so that phrases follow each other without the
    // test ending each one.
    bool endAtOnce = false;
};

const QString kDictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");
const QString kVoices = QStringLiteral("/usr/share/hts-voice");

// An engine with its own folder and device. The member order matters: members are destroyed in
// reverse, so the engine goes first, while the device it points to and the folder it works in
// still exist.
struct Rig {
    QTemporaryDir dir;
    HoldingAudioDevice audio;
    std::unique_ptr<OpenJTalkEngine> engine;
    QString logPath;

    // With the fake program unless `real`; `english`: with an English voice.
    explicit Rig(bool real = false, bool english = false) {
        // englishProgram is filled in only on request; left at its default, the engine reports
        // that it speaks no English.
        OpenJTalkEngine::Paths p;
        p.configDir = dir.filePath(QStringLiteral("config"));
        if (real) {
            p.program = QStringLiteral("/usr/bin/open_jtalk");
            p.dictionary = kDictionary;
            p.voiceFolders = {kVoices};
            if (english) p.englishProgram = QStringLiteral("/usr/bin/flite");
        } else {
            // Empty files are enough here: with the fake program the engine counts as available
            // once sys.dic and one .htsvoice file are there.
            QDir(dir.path()).mkpath(QStringLiteral("dic"));
            QDir(dir.path()).mkpath(QStringLiteral("voices"));
            touch(QStringLiteral("dic/sys.dic"));
            touch(QStringLiteral("voices/v1.htsvoice"));
            p.program = QStringLiteral(FAKE_OPEN_JTALK);
            if (english) p.englishProgram = QStringLiteral(FAKE_OPEN_JTALK);
            p.dictionary = dir.filePath(QStringLiteral("dic"));
            p.voiceFolders = {dir.filePath(QStringLiteral("voices"))};
            logPath = dir.filePath(QStringLiteral("jtalk.log"));
            // The fake program finds its log through this variable. It belongs to the whole
            // process, so a second Rig in the same test draws all later runs to its own log.
            qputenv("FAKE_JTALK_LOG", logPath.toLocal8Bit());
        }
        engine = std::make_unique<OpenJTalkEngine>(&audio, QStringLiteral("boardTTS"), p);
    }
    // Makes an empty file, or empties an existing one. The name is relative to the temporary
    // folder, and its subfolder must exist already.
    void touch(const QString& name) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The arguments of each run.
    QStringList runs() const {
        // No log means that no program has run yet, so the answer is an empty list and
        // QTRY_COMPARE can poll from the start. Of a line "-m v | text" this keeps "-m v".
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString& line :
             QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << line.section(QStringLiteral(" | "), 0, 0);
        return out;
    }
    // The texts the program was given, one per run.
    QStringList inputs() const {
        // Takes everything after the first "| ", so a line "-m v | 次は、" gives "次は、", and a later
        // "| " within the text would be kept.
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString& line :
             QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << line.section(QStringLiteral("| "), 1);
        return out;
    }
    // Counts the QProcess children the engine owns at this moment, finished or not, so it also
    // shows whether stop() has cleared them away.
    int processes() const { return engine->findChildren<QProcess*>().size(); }
};

// All three parts are needed. Callers that take the first entry of findVoices() rely on this check
// having passed, since the list would otherwise be empty.
bool realEngineInstalled() {
    return QFileInfo(QStringLiteral("/usr/bin/open_jtalk")).isExecutable() &&
           QFileInfo(kDictionary + QStringLiteral("/sys.dic")).isFile() && !findVoices({kVoices}).isEmpty();
}

} // namespace

class TestOpenJTalk : public QObject {
    Q_OBJECT
  private slots:
    // QtTest runs this before each test function and each data row. The list of shown messages is
    // static, so without clearing it one test's message would be counted in the next.
    void init() {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
    }

    // The packages are compared as a list and joined into the install command, so their order
    // counts: dictionary before voice.
    void availability_data() {
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QStringList>("packages");
        QTest::newRow("all there") << QStringList() << QStringList();
        QTest::newRow("no dictionary")
            << QStringList{"dic/sys.dic"} << QStringList{"open-jtalk-mecab-naist-jdic"};
        QTest::newRow("no voice") << QStringList{"voices/v1.htsvoice"}
                                  << QStringList{"hts-voice-nitech-jp-atr503-m001"};
        QTest::newRow("neither") << QStringList{"dic/sys.dic", "voices/v1.htsvoice"}
                                 << QStringList{"open-jtalk-mecab-naist-jdic",
                                                "hts-voice-nitech-jp-atr503-m001"};
    }
    void availability() {
        QFETCH(QStringList, remove);
        QFETCH(QStringList, packages);
        Rig rig;
        // The files go after the engine has been built, so availability can't be something the
        // constructor settled once and for all.
        for (const QString& file : remove)
            QVERIFY(QFile::remove(rig.dir.filePath(file)));
        QCOMPARE(rig.engine->available(), remove.isEmpty());
        // What is missing is named by the package that brings it, with the command that installs it.
        QCOMPARE(rig.engine->missingPackages(), packages);
        const QString reason = rig.engine->unavailableReason();
        const QString hint = rig.engine->unavailableHint();
        QCOMPARE(reason.isEmpty(), packages.isEmpty());
        QCOMPARE(hint.isEmpty(), packages.isEmpty());
        if (!packages.isEmpty()) {
            // With both missing, the reason must hold one command naming both: "sudo apt-get
            // install open-jtalk-mecab-naist-jdic hts-voice-nitech-jp-atr503-m001".
            QVERIFY2(reason.contains(QStringLiteral("sudo apt-get install ") + packages.join(' ')),
                     qPrintable(reason));
            for (const QString& package : packages)
                QVERIFY2(hint.contains(package), qPrintable(hint));
        }
        // Both texts must mention contrib exactly when the voice package is missing, and so not
        // when only the dictionary is.
        const bool noVoice = packages.contains(QStringLiteral("hts-voice-nitech-jp-atr503-m001"));
        QCOMPARE(reason.contains(QStringLiteral("contrib")), noVoice);
        QCOMPARE(hint.contains(QStringLiteral("contrib")), noVoice);
        // The state is -1 when the engine can't speak, 0 when idle and 1 while it makes or plays
        // speech.
        QCOMPARE(rig.engine->state(), remove.isEmpty() ? 0 : -1);
        rig.engine->speak(QStringLiteral("次は、一丁目です。"));
        // The text has two phrases, yet just one process exists right after speak(). An
        // unavailable engine starts none and stays at -1.
        QCOMPARE(rig.processes(), remove.isEmpty() ? 1 : 0);
        QCOMPARE(rig.engine->state(), remove.isEmpty() ? 1 : -1);
    }

    void missingProgramIsUnavailable() {
        // The other paths are the system's, so the dictionary or voice may be missing here as
        // well. Only the first package is compared for that reason: the program is named ahead of
        // the rest.
        OpenJTalkEngine::Paths p = OpenJTalkEngine::systemPaths();
        p.program = QStringLiteral("/nonexistent/open_jtalk");
        HoldingAudioDevice audio;
        OpenJTalkEngine engine(&audio, QStringLiteral("x"), p);
        QVERIFY(!engine.available());
        QCOMPARE(engine.state(), -1);
        QCOMPARE(engine.missingPackages().value(0), QStringLiteral("open-jtalk"));
    }

    void argumentsCarryTheSettings() {
        Rig rig;
        // The second voice appears after the engine was built and must still be accepted below, so
        // the voices can't be a list fixed at construction.
        touch2(rig);
        SpeechSettings s;
        s.speed = 1.5;
        s.pitch = -2;
        s.volume = 3.25;
        s.voice = rig.dir.filePath(QStringLiteral("voices/v2.htsvoice"));
        const QString dic = rig.dir.filePath(QStringLiteral("dic"));
        // Numbers are passed with two decimals: 1.5 becomes "1.50" and -2 becomes "-2.00". The
        // lists are compared whole, so a change in the order of the options fails too.
        QCOMPARE(rig.engine->arguments(s, QStringLiteral("/t/p.wav")),
                 QStringList({"-x", dic, "-m", s.voice, "-r", "1.50", "-fm", "-2.00", "-g", "3.25", "-ow",
                              "/t/p.wav"}));
        // A voice that is not installed falls back to the first one found.
        s.voice = QStringLiteral("/elsewhere/x.htsvoice");
        // Index 3 is the value after "-m". Both v1 and v2 are installed by now, and v1 is the one
        // expected.
        QCOMPARE(rig.engine->arguments(s, QString()).at(3),
                 rig.dir.filePath(QStringLiteral("voices/v1.htsvoice")));
    }

    // Follows three phrases through the engine. The comma and the line break each end a phrase,
    // and the test ends every sound by hand to see that synthesis runs ahead while playback waits
    // its turn.
    void phrasesPlayOneAfterAnother() {
        Rig rig;
        QSignalSpy started(rig.engine.get(), &OpenJTalkEngine::phraseStarted);
        QSignalSpy finished(rig.engine.get(), &OpenJTalkEngine::finished);
        rig.engine->speak(QStringLiteral("次は、お降りの方は\nお知らせ。"));
        // speak() only starts the program: nothing is made or played yet.
        QVERIFY(rig.audio.log.isEmpty());
        QCOMPARE(rig.engine->state(), 1);
        QTRY_COMPARE(started.size(), 1);
        // The rest is made meanwhile, but waits for the first phrase to end.
        QTRY_COMPARE(rig.inputs().size(), 3);
        // Shows that something does not happen, so it needs time in the event loop: a second
        // phrase started too early would appear within this wait.
        QTest::qWait(50);
        QCOMPARE(started.size(), 1);
        // The device sends no notice when a sound ends, so the engine has to find out by asking
        // isPlaying().
        rig.audio.playing = false;
        QTRY_COMPARE(started.size(), 2);
        rig.audio.playing = false;
        QTRY_COMPARE(started.size(), 3);
        rig.audio.playing = false;
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(rig.engine->state(), 0);
        // Readings replaced before synthesis, one line per run.
        QCOMPARE(rig.inputs(), QStringList({"次は、", "おおりのかたは", "お知らせ。"}));
        // Every phrase is opened, played and closed under the same alias before the next is
        // opened; only the last one gets a stop before its close.
        QCOMPARE(rig.audio.log,
                 QStringList({"open boardTTS", "play boardTTS", "close boardTTS", "open boardTTS",
                              "play boardTTS", "close boardTTS", "open boardTTS", "play boardTTS",
                              "stop boardTTS", "close boardTTS"}));
        // Each sound starts 10 ms before its tone and keeps the pause its phrase ends with.
        const int pauses[3] = {150, 400, 400};
        // At 48 kHz a millisecond is 48 frames, so 10 ms are 480. The phrase ending with 、 keeps
        // 150 * 48 = 7200 silent frames; the one cut at the line break gets the same 400 * 48 =
        // 19200 as the one ending with 。.
        for (int i = 0; i < 3; ++i) {
            wav::Pcm16 pcm;
            QVERIFY(wav::parse(rig.audio.sounds[i], pcm));
            QCOMPARE(wav::firstSoundFrame(pcm), 480);
            QCOMPARE(pcm.frames() - wav::endSoundFrame(pcm), pauses[i] * 48);
        }
        // No file is left behind.
        QVERIFY(!QFileInfo(started[0][1].toString()).dir().exists());
    }

    // The English announcement follows the Japanese on the same channel, in flite's voice,
    // read from a file; without flite only the Japanese is spoken.
    void englishFollowsTheJapanese() {
        // The fake program plays both synthesizers, so the runs can be told apart only by their
        // arguments.
        Rig rig(false, true);
        QVERIFY(rig.engine->speaksEnglish());
        QSignalSpy started(rig.engine.get(), &OpenJTalkEngine::phraseStarted);
        QSignalSpy finished(rig.engine.get(), &OpenJTalkEngine::finished);
        // The English is trimmed and its line break becomes a space, which makes it a single run.
        // The dash that began a line must reach the program as text.
        rig.engine->speak(QStringLiteral("次は、川崎駅です。"),
                          QStringLiteral(" The next stop is\n-Kawasaki. "));
        QTRY_COMPARE(started.size(), 1);
        QTRY_COMPARE(rig.inputs().size(), 3);
        QCOMPARE(rig.inputs(), QStringList({"次は、", "川崎駅です。", "The next stop is -Kawasaki."}));
        const QStringList runs = rig.runs();
        QVERIFY2(runs[2].startsWith(QStringLiteral("-voice slt -f ")), qPrintable(runs[2]));
        QVERIFY(runs[2].contains(QStringLiteral(" -o ")));
        QVERIFY(!runs[1].contains(QStringLiteral("-voice")));
        // Each round ends phrase k - 1 and waits for phrase k, so the English starts only as the
        // third, once the Japanese is over.
        for (int k = 2; k <= 3; ++k) {
            rig.audio.playing = false;
            QTRY_COMPARE(started.size(), k);
        }
        // The Japanese ends with a breath before the English.
        wav::Pcm16 pcm;
        // Sound 1 is 川崎駅です。, the last Japanese phrase, and its closing pause is 400 ms.
        QVERIFY(wav::parse(rig.audio.sounds[1], pcm));
        QCOMPARE(pcm.frames() - wav::endSoundFrame(pcm), 400 * 48);
        // ■ ends the English as it ends the Japanese.
        rig.engine->stop();
        QCOMPARE(rig.audio.log.mid(rig.audio.log.size() - 2),
                 QStringList({"stop boardTTS", "close boardTTS"}));
        // A stopped text does not report finished(); that signal is for speech that came to its
        // end.
        QCOMPARE(finished.size(), 0);

        // From here on the fake program writes to this Rig's log, so the inputs compared below are
        // those of the second engine alone.
        Rig japaneseOnly;
        QVERIFY(!japaneseOnly.engine->speaksEnglish());
        japaneseOnly.audio.endAtOnce = true;
        QSignalSpy done(japaneseOnly.engine.get(), &OpenJTalkEngine::finished);
        japaneseOnly.engine->speak(QStringLiteral("川崎駅。"), QStringLiteral("Kawasaki."));
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(japaneseOnly.inputs(), QStringList({"川崎駅。"}));
    }

    void realEnglishIsSpoken() {
        if (!realEngineInstalled() || !QFileInfo(QStringLiteral("/usr/bin/flite")).isExecutable())
            QSKIP("open_jtalk with its dictionary and a voice, or flite, is not installed");
        Rig rig(true, true);
        rig.audio.endAtOnce = true;
        QSignalSpy finished(rig.engine.get(), &OpenJTalkEngine::finished);
        rig.engine->speak(QStringLiteral("川崎駅。"), QStringLiteral("The next stop is Kawasaki Station."));
        // The real programs take their time, hence 20 seconds in place of the usual limit.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(rig.audio.sounds.size(), 2);
        wav::Pcm16 pcm;
        QVERIFY(wav::parse(rig.audio.sounds[1], pcm));
        const double seconds = double(pcm.frames()) / pcm.sampleRate;
        QVERIFY2(seconds > 1.0 && seconds < 6.0, qPrintable(QString::number(seconds)));
        // Counts frames whose 16-bit sample is louder than 1000 out of 32767. More than a tenth of
        // them must be, which tells speech from silence or faint noise.
        qint64 loud = 0;
        for (qint64 f = 0; f < pcm.frames(); ++f)
            loud += std::abs(qFromLittleEndian<qint16>(pcm.samples.constData() + 2 * f)) > 1000;
        QVERIFY2(loud > pcm.frames() / 10, qPrintable(QString::number(loud)));
    }

    void phrasesThatGiveNoSoundAreSkipped() {
        Rig rig;
        rig.audio.endAtOnce = true;
        QSignalSpy started(rig.engine.get(), &OpenJTalkEngine::phraseStarted);
        QSignalSpy finished(rig.engine.get(), &OpenJTalkEngine::finished);
        // The fake program yields no usable sound for the two middle phrases. The numbers reported
        // by phraseStarted are places in the text, so 0 is followed by 3, and finished() still
        // comes once.
        rig.engine->speak(QStringLiteral("一、FAIL、SILENT、四。"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(started.size(), 2);
        QCOMPARE(started.at(0).at(0).toInt(), 0);
        QCOMPARE(started.at(1).at(0).toInt(), 3);
    }

    void stopEndsSynthesisAndPlayback() {
        Rig rig;
        rig.engine->speak(QStringLiteral("SLOW、二。"));
        // Waits until the program has logged its input, so that stop() meets a process at work and
        // not one still starting.
        QTRY_COMPARE(rig.inputs().size(), 1);
        QProcess* process = rig.engine->findChild<QProcess*>();
        QVERIFY(process);
        // Taken before stop(), which removes the QProcess object.
        const qint64 pid = process->processId();
        rig.engine->stop();
        QCOMPARE(rig.processes(), 0);
        // Signal 0 sends nothing and only asks whether the process exists. A process that had
        // ended but had not been waited for would still answer 0, so -1 shows that stop() left no
        // zombie either.
        QCOMPARE(::kill(static_cast<pid_t>(pid), 0), -1);
        QCOMPARE(rig.engine->state(), 0);
        // No sound had been opened, so stopping does not touch the device at all.
        QVERIFY(rig.audio.log.isEmpty());

        // Stopped while the first phrase plays: the sound stops and nothing follows.
        QSignalSpy started(rig.engine.get(), &OpenJTalkEngine::phraseStarted);
        QSignalSpy finished(rig.engine.get(), &OpenJTalkEngine::finished);
        rig.engine->speak(QStringLiteral("一、二、三。"));
        QTRY_COMPARE(started.size(), 1);
        rig.engine->stop();
        QCOMPARE(rig.audio.log.mid(rig.audio.log.size() - 2),
                 QStringList({"stop boardTTS", "close boardTTS"}));
        QCOMPARE(rig.engine->state(), 0);
        // The device is free and 200 ms pass: phrases left in a queue would be started now.
        rig.audio.playing = false;
        QTest::qWait(200);
        QCOMPARE(started.size(), 1);
        QCOMPARE(finished.size(), 0);
    }

    // A second speak() drops the first text along with its running program. SLOW is in the log
    // because it had begun, but it gives neither a phraseStarted nor a finished of its own.
    void aNewTextReplacesTheOldOne() {
        Rig rig;
        rig.audio.endAtOnce = true;
        QSignalSpy started(rig.engine.get(), &OpenJTalkEngine::phraseStarted);
        QSignalSpy finished(rig.engine.get(), &OpenJTalkEngine::finished);
        rig.engine->speak(QStringLiteral("SLOW"));
        QTRY_COMPARE(rig.inputs().size(), 1);
        rig.engine->speak(QStringLiteral("二"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(started.size(), 1);
        QCOMPARE(rig.inputs(), QStringList({"SLOW", "二"}));
    }

    void realSentenceIsSpoken() {
        if (!realEngineInstalled()) QSKIP("open_jtalk, its dictionary or a voice is not installed");
        Rig rig(true);
        rig.audio.endAtOnce = true;
        QSignalSpy finished(rig.engine.get(), &OpenJTalkEngine::finished);
        QVERIFY(rig.engine->available());
        rig.engine->speak(QStringLiteral("次は、市役所前です。お降りの方はお知らせください。"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        // The text splits after 、 and after each 。, so three phrases are expected.
        QCOMPARE(rig.audio.sounds.size(), 3);
        double seconds = 0;
        for (const QByteArray& sound : rig.audio.sounds) {
            wav::Pcm16 pcm;
            QVERIFY(wav::parse(sound, pcm));
            QCOMPARE(pcm.sampleRate, 48000);
            // Speech, not silence, and it starts at once.
            const qint64 first = wav::firstSoundFrame(pcm);
            QVERIFY(first >= 0 && first <= 480);
            qint64 loud = 0;
            for (qint64 f = 0; f < pcm.frames(); ++f)
                loud += std::abs(qFromLittleEndian<qint16>(pcm.samples.constData() + 2 * f)) > 1000;
            QVERIFY2(loud > pcm.frames() / 10, qPrintable(QString::number(loud)));
            seconds += double(pcm.frames()) / pcm.sampleRate;
        }
        // The sum over all three phrases, the pauses they end with included.
        QVERIFY2(seconds > 2.0 && seconds < 8.0, qPrintable(QString::number(seconds)));
    }

    // The shipped readings make the dictionary read the sample route's announcements as meant,
    // and a stop name the same way wherever it stands.
    void sampleAnnouncementsReadAsMeant_data() {
        // A reading need cover only part of the sentence, since it is looked for within the whole
        // pronunciation.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reading"); // katakana, as the synthesizer pronounces it
        QTest::newRow("route via 本町通り")
            << QStringLiteral("このバスは、市役所前、本町通り経由、北山車庫行きです。")
            << QStringLiteral("シヤクショマエ、ホンチョードーリケーユ、キタヤマシャコユキデス");
        QTest::newRow("本町通り alone")
            << QStringLiteral("次は、本町通りです。") << QStringLiteral("ツギワ、ホンチョードーリデス");
        QTest::newRow("本町三丁目") << QStringLiteral("次は、本町三丁目です。")
                                    << QStringLiteral("ホンチョーサンチョーメデス");
        QTest::newRow("新田橋") << QStringLiteral("次は、新田橋です。") << QStringLiteral("ニッタバシデス");
        QTest::newRow("東山口") << QStringLiteral("次は、東山口です。")
                                << QStringLiteral("ヒガシヤマグチデス");
        QTest::newRow("お降りの方") << QStringLiteral("お降りの方は、お知らせください。")
                                    << QStringLiteral("オオリノカタワ、オシラセクダサイ");
        QTest::newRow("お降りの際") << QStringLiteral("運賃は, お降りの際にお支払いください。")
                                    << QStringLiteral("オオリノサイニオシハライクダサイ");
    }
    void sampleAnnouncementsReadAsMeant() {
        QFETCH(QString, text);
        QFETCH(QString, reading);
        if (!realEngineInstalled()) QSKIP("open_jtalk, its dictionary or a voice is not installed");
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        QProcess jtalk;
        // Runs the program directly, without the engine, because the pronunciation has to be read
        // from the trace that "-ot" writes.
        jtalk.start(QStringLiteral("/usr/bin/open_jtalk"),
                    {QStringLiteral("-x"), kDictionary, QStringLiteral("-m"), findVoices({kVoices}).first(),
                     QStringLiteral("-ow"), dir.filePath(QStringLiteral("out.wav")), QStringLiteral("-ot"),
                     trace});
        QVERIFY(jtalk.waitForStarted());
        // The default readings are applied first, so what is checked is the table and the
        // dictionary together.
        jtalk.write(ReadingTable::defaults().apply(text).toUtf8() + '\n');
        jtalk.closeWriteChannel();
        QVERIFY(jtalk.waitForFinished(20000));
        QFile f(trace);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The text analysis lists one word a line; its tenth field is the pronunciation.
        QString spoken;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 1; i < lines.size() && !lines[i].trimmed().isEmpty(); ++i) {
            const QStringList fields = lines[i].split(QLatin1Char(','));
            if (fields.size() > 9) spoken += fields[9];
        }
        // The trace puts the mark ’ inside some pronunciations, which would keep them from
        // matching plain katakana.
        spoken.remove(QChar(0x2019));
        QVERIFY2(spoken.contains(reading), qPrintable(spoken));
    }

    // Through the real mixer on SDL's disk driver: speech comes out of the device.
    void realSentenceReachesTheMixer() {
        if (!realEngineInstalled()) QSKIP("open_jtalk, its dictionary or a voice is not installed");
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("mix.raw"));
        // Has to be set before the device is made, as SDL looks it up when it opens the disk
        // driver's output.
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(raw));
        SdlAudioDevice::Options options;
        options.driver = QStringLiteral("disk");
        auto device = std::make_unique<SdlAudioDevice>(options);
        // With another driver nothing would be written to the file, and the checks below would
        // fail for the wrong reason.
        QCOMPARE(device->driverName(), QStringLiteral("disk"));
        OpenJTalkEngine::Paths p = OpenJTalkEngine::systemPaths();
        // An empty configuration folder replaces the system's one, so settings saved on this
        // machine can't change the speed or volume measured below.
        p.configDir = dir.filePath(QStringLiteral("config"));
        auto engine = std::make_unique<OpenJTalkEngine>(device.get(), QStringLiteral("boardTTS"), p);
        QSignalSpy finished(engine.get(), &OpenJTalkEngine::finished);
        engine->speak(QStringLiteral("次は、市役所前です。お降りの方はお知らせください。"));
        QCOMPARE(engine->state(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(engine->state(), 0);
        QTest::qWait(120); // the last buffer reaches the file
        // The engine holds a plain pointer to the device and must go first. The device goes before
        // the file is read, so that its output is closed by then.
        engine.reset();
        device.reset();
        const test::MixedOutput out = test::MixedOutput::read(raw);
        const auto [from, to] = out.activeRange();
        QVERIFY2(from >= 0, "nothing but silence was mixed");
        // Some three and a half seconds from the first sound to the last, pauses at 、 and 。 included.
        const double active = out.activeSeconds();
        QVERIFY2(active > 1.5 && active < 5.0, qPrintable(QString::number(active)));
        // Measures from the first sound to the last, so the pauses count here. The active time
        // above has a lower range because it is the sounding part.
        QVERIFY2(double(to - from) / out.rate > 3.0 && double(to - from) / out.rate < 5.5,
                 qPrintable(QString::number(double(to - from) / out.rate)));
    }

    void dialogEditsTheValues() {
        SpeechSettings s;
        s.speed = 1.2;
        s.pitch = 2;
        s.volume = -5;
        s.voice = QStringLiteral("/v/b.htsvoice");
        ReadingTable r;
        r.set(QStringLiteral("駅"), QStringLiteral("えき"));
        // With one voice there is nothing to choose, so the box is hidden. isHidden() is asked
        // because these dialogs are never shown, and isVisible() would be false in both cases.
        SpeechSettingsDialog one(nullptr, {QStringLiteral("/v/a.htsvoice")}, s, r);
        QVERIFY(test::control<QComboBox>(&one, "cboVoice")->isHidden());
        SpeechSettingsDialog dialog(nullptr,
                                    {QStringLiteral("/v/a.htsvoice"), QStringLiteral("/v/b.htsvoice")}, s, r);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("音声の調節"));
        QVERIFY(!test::control<QComboBox>(&dialog, "cboVoice")->isHidden());
        QCOMPARE(dialog.settings(), s);
        QCOMPARE(test::control<QLabel>(&dialog, "lblSpeed")->text(), QStringLiteral("1.20 倍"));
        QCOMPARE(test::control<QLabel>(&dialog, "lblPitch")->text(), QStringLiteral("+2 半音"));
        QCOMPARE(test::control<QLabel>(&dialog, "lblVolume")->text(), QStringLiteral("-5 dB"));
        QCOMPARE(dialog.readings(), r);

        // The speed slider counts hundredths, so 80 means 0.8.
        test::control<QSlider>(&dialog, "sldSpeed")->setValue(80);
        test::control<QComboBox>(&dialog, "cboVoice")->setCurrentIndex(0);
        QTest::mouseClick(test::control<QPushButton>(&dialog, "cmdAddReading"), Qt::LeftButton);
        auto* table = test::control<QTableWidget>(&dialog, "tblReadings");
        // Row 0 holds 駅 from the table passed in, so the added reading is row 1.
        table->item(1, 0)->setText(QStringLiteral("前扉"));
        table->item(1, 1)->setText(QStringLiteral("まえとびら"));
        QSignalSpy tried(&dialog, &SpeechSettingsDialog::tryRequested);
        test::control<QLineEdit>(&dialog, "txtTrial")->setText(QStringLiteral("前扉"));
        QTest::mouseClick(test::control<QPushButton>(&dialog, "cmdTrial"), Qt::LeftButton);
        // The trial carries the edited values in its signal: nothing has been saved or accepted at
        // this point.
        QCOMPARE(tried.size(), 1);
        QCOMPARE(tried[0][0].toString(), QStringLiteral("前扉"));
        const auto triedSettings = tried[0][1].value<SpeechSettings>();
        QCOMPARE(triedSettings.speed, 0.8);
        QCOMPARE(triedSettings.voice, QStringLiteral("/v/a.htsvoice"));
        QCOMPARE(tried[0][2].value<ReadingTable>().apply(QStringLiteral("前扉")),
                 QStringLiteral("まえとびら"));

        table->setCurrentCell(0, 0);
        QTest::mouseClick(test::control<QPushButton>(&dialog, "cmdRemoveReading"), Qt::LeftButton);
        // Removing 駅 from row 0 leaves 前扉 alone.
        QCOMPARE(dialog.readings().entries().size(), 1);
        QTest::mouseClick(test::control<QPushButton>(&dialog, "cmdDefaults"), Qt::LeftButton);
        QCOMPARE(dialog.settings().speed, 1.0);
        QCOMPARE(dialog.readings(), ReadingTable::defaults());
    }

    void dialogSavesToItsOwnFiles() {
        Rig rig;
        // Building an engine writes no settings file; the first one comes from OK in the dialog.
        QVERIFY(!QFile::exists(rig.engine->settingsPath()));
        // Cancel keeps everything.
        answerDialog([](SpeechSettingsDialog* d) {
            test::control<QSlider>(d, "sldSpeed")->setValue(150);
            QTest::mouseClick(test::control<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
        });
        // edit() blocks until the dialog closes, so the answer has to be arranged before the call.
        SpeechSettingsDialog::edit(nullptr, QStringLiteral("音声の調節"), *rig.engine);
        QCOMPARE(rig.engine->settings().speed, 1.0);
        QVERIFY(!QFile::exists(rig.engine->settingsPath()));

        QString title;
        answerDialog([&](SpeechSettingsDialog* d) {
            title = d->windowTitle();
            test::control<QSlider>(d, "sldSpeed")->setValue(150);
            test::control<QSlider>(d, "sldVolume")->setValue(-6);
            QTest::mouseClick(test::control<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        });
        SpeechSettingsDialog::edit(nullptr, QStringLiteral("音声の調節"), *rig.engine);
        QCOMPARE(title, QStringLiteral("音声の調節"));
        QCOMPARE(rig.engine->settings().speed, 1.5);
        // Read from the file and not from the engine, which shows that the value was really saved.
        QCOMPARE(SpeechSettings::load(rig.engine->settingsPath()).volume, -6.0);
        QVERIFY(QFile::exists(rig.engine->readingsPath()));
        QVERIFY(rig.engine->settingsPath().startsWith(rig.dir.filePath(QStringLiteral("config"))));

        // A new engine on the same folder reads them back, readings included.
        QFile table(rig.engine->readingsPath());
        // Appending keeps the readings that OK saved. A line is the word, a tab and its reading,
        // so お降り駅 below needs both a shipped entry and the new one to become おおりえき.
        QVERIFY(table.open(QIODevice::Append));
        table.write("駅\tえき\n");
        table.close();
        HoldingAudioDevice audio;
        // Only the configuration folder is set: settings and readings load without a program,
        // dictionary or voice.
        OpenJTalkEngine::Paths p;
        p.configDir = rig.dir.filePath(QStringLiteral("config"));
        OpenJTalkEngine again(&audio, QStringLiteral("x"), p);
        QCOMPARE(again.settings().speed, 1.5);
        QCOMPARE(again.readings().apply(QStringLiteral("お降り駅")), QStringLiteral("おおりえき"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void dialogReportsAFailedSave() {
        Rig rig;
        // A plain file where the folder should be makes saving fail for any user, even root, whom
        // folder permissions would not stop.
        QFile blocker(rig.dir.filePath(QStringLiteral("config")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        answerDialog([](SpeechSettingsDialog* d) {
            QTest::mouseClick(test::control<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        });
        SpeechSettingsDialog::edit(nullptr, QStringLiteral("音声の調節"), *rig.engine);
        // Settings and readings are separate files, yet the user is told once.
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown().first().text.startsWith(
            QStringLiteral("音声の設定を保存できませんでした。")));
    }

    void trialSpeaksWithTheDialogsValues() {
        Rig rig;
        rig.audio.endAtOnce = true;
        answerDialog([&](SpeechSettingsDialog* d) {
            test::control<QSlider>(d, "sldSpeed")->setValue(70);
            test::control<QLineEdit>(d, "txtTrial")->setText(QStringLiteral("お降り"));
            QTest::mouseClick(test::control<QPushButton>(d, "cmdTrial"), Qt::LeftButton);
            // Runs the event loop inside the answer, so the engine works while the dialog is still
            // open.
            QTRY_COMPARE(rig.inputs().size(), 1);
            QTest::mouseClick(test::control<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
        });
        SpeechSettingsDialog::edit(nullptr, QStringLiteral("音声の調節"), *rig.engine);
        QFile log(rig.logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString line = QString::fromUtf8(log.readAll());
        // The speed and the replaced text must be in the log of the same run: 70 on the slider
        // gives "0.70", and the default readings turn お降り into おおり.
        QVERIFY2(line.contains(QStringLiteral("-r 0.70 ")) && line.contains(QStringLiteral("| おおり")),
                 qPrintable(line));
        // The trial values were lent to the engine for that speech only. After Cancel the saved
        // speed holds again and the engine is idle.
        QCOMPARE(rig.engine->settings().speed, 1.0);
        QCOMPARE(rig.engine->state(), 0);
    }

  private:
    static void touch2(Rig& rig) { rig.touch(QStringLiteral("voices/v2.htsvoice")); }

    // Runs `act` on the settings dialog once it is shown.
    static void answerDialog(std::function<void(SpeechSettingsDialog*)> act) {
        // The timer fires once an event loop runs, which is the one inside edit(). `act` is copied
        // because this function has returned by then; what it captures by reference must live
        // until edit() returns.
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<SpeechSettingsDialog*>(QApplication::activeModalWidget());
            // The dialog may not be registered as the active modal widget, so any visible
            // top-level one of the right type is accepted instead.
            if (!d) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* found = qobject_cast<SpeechSettingsDialog*>(w); found && found->isVisible())
                        d = found;
            }
            // On failure this leaves the lambda, so `act` is not called with a null dialog.
            QVERIFY(d);
            act(d);
        });
    }
};

MIRAX_TEST_MAIN(TestOpenJTalk)
#include "test_openjtalk.moc"
