// The real mixer on SDL's disk driver: what the channels really put out.
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>

#include "TestMain.h"
#include "devices/sound/SdlAudioDevice.h"
#include "devices/sound/mdlSndAPI.h"
#include "support/SoundFixtures.h"

using namespace mirax;
using mirax::test::MixedOutput;

namespace {
const QString kS1 = QStringLiteral("S1");
const QString kS2 = QStringLiteral("S2");
const QString kS3 = QStringLiteral("S3");
const QString kS4 = QStringLiteral("S4");
} // namespace

class TestSoundMixer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SdlAudioDevice> m_device;
    std::unique_ptr<mdlSndAPI> m_snd;
    QString m_outFile;

    // A fresh device that writes its mix to a file of its own; unless `waitUntilOpen`,
    // the caller goes on while the device is still opening (or, unless `openAtOnce`, before
    // it was asked to open).
    void startDisk(const QString& soundFont = SdlAudioDevice::Options{}.soundFont, bool waitUntilOpen = true,
                   bool openAtOnce = true) {
        static int run = 0;
        m_outFile = m_dir.filePath(QStringLiteral("mix%1.raw").arg(++run));
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_outFile));
        SdlAudioDevice::Options options;
        options.driver = QStringLiteral("disk");
        options.soundFont = soundFont;
        options.openAtOnce = openAtOnce;
        m_device = std::make_unique<SdlAudioDevice>(options);
        m_snd = std::make_unique<mdlSndAPI>(QStringLiteral("miraxboard"), m_device.get());
        if (!waitUntilOpen) return;
        QVERIFY(m_device->isRunning());
        QCOMPARE(m_device->driverName(), QStringLiteral("disk"));
    }
    // Closes the device (which closes its file) and reads what was mixed.
    MixedOutput finish() {
        QTest::qWait(120); // the buffer that held the end reaches the file
        m_snd.reset();
        m_device.reset();
        return MixedOutput::read(m_outFile);
    }
    QString tone(const QString& name, double hz, double seconds, double amplitude = 0.8,
                 bool square = false) {
        const QString path = m_dir.filePath(name);
        if (!test::writeTone(path, hz, seconds, amplitude, square))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    static QString fixture(const QString& name) {
        return qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/tests/devices/fixtures/") +
               name;
    }
    static qint64 syncPlayMs(mdlSndAPI& snd, const QString& path, const QString& channel) {
        QElapsedTimer t;
        t.start();
        snd.SndPlay(path, channel, -1, 0);
        return t.elapsed();
    }

  private slots:
    void cleanup() {
        m_snd.reset();
        m_device.reset();
    }

    // The whole file sounds, at its own pitch, and a synchronous play lasts as long as it.
    void eachKindReallySounds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("seconds");    // how long the file sounds
        QTest::addColumn<double>("extraLimit"); // how much longer the mix may sound (release, reverb)
        QTest::addColumn<double>("hz");
        QTest::newRow("wav") << "wav" << 0.5 << 0.05 << 440.0;
        QTest::newRow("mp3") << "mp3" << 0.6 << 0.1 << 440.0;
        QTest::newRow("midi") << "midi" << 0.5 << 1.5 << 440.0; // organ A4
    }
    void eachKindReallySounds() {
        QFETCH(QString, kind);
        QFETCH(double, seconds);
        QFETCH(double, extraLimit);
        QFETCH(double, hz);
        startDisk();
        QString path;
        if (kind == QLatin1String("wav")) {
            path = tone(QStringLiteral("a440.wav"), hz, seconds);
        } else if (kind == QLatin1String("mp3")) {
            path = fixture(QStringLiteral("tone440.mp3"));
            QVERIFY2(QFile::exists(path), qPrintable(path));
        } else {
            path = m_dir.filePath(QStringLiteral("organ.mid"));
            QVERIFY(test::writeMidi(path, 16, 69, seconds));
        }
        bool timerRan = false;
        QTimer::singleShot(100, this, [&] { timerRan = true; });
        const qint64 waitedMs = syncPlayMs(*m_snd, path, kS1);
        QVERIFY2(waitedMs >= seconds * 1000 * 0.9, qPrintable(QString::number(waitedMs)));
        QVERIFY(timerRan); // the wait let timers (and painting) run
        QVERIFY(!m_device->isPlaying(m_snd->alias(kS1)));

        const MixedOutput out = finish();
        const double active = out.activeSeconds();
        QVERIFY2(active >= seconds * 0.9 && active <= seconds + extraLimit,
                 qPrintable(QString::number(active)));
        const auto [from, to] = out.activeRange();
        const qsizetype middle = (from + to) / 2;
        const double atPitch = out.toneLevel(hz, middle - 4800, middle + 4800);
        const double offPitch = out.toneLevel(hz * 0.71, middle - 4800, middle + 4800);
        QVERIFY2(atPitch > 0.005 && atPitch > 5 * offPitch,
                 qPrintable(QStringLiteral("%1 %2").arg(atPitch).arg(offPitch)));
        if (kind == QLatin1String("wav")) // a single sound passes at half level, unbent
            QVERIFY2(std::abs(out.peak() - 0.4f) < 0.02f, qPrintable(QString::number(out.peak())));
    }

    // The mixer opens and the soundfont loads on a thread of their own: sounds played
    // the moment the device is made (as at the program's start), while it opens or before
    // it was asked to (it opens then), still come out whole.
    void soundsPlayedRightAfterStartComeOut_data() {
        QTest::addColumn<bool>("wav");
        QTest::addColumn<bool>("midi");
        QTest::addColumn<bool>("openAtOnce");
        QTest::newRow("wav") << true << false << true;
        QTest::newRow("midi") << false << true << true;
        QTest::newRow("wav and midi") << true << true << true;
        QTest::newRow("wav, not yet opening") << true << false << false;
        QTest::newRow("wav and midi, not yet opening") << true << true << false;
    }
    void soundsPlayedRightAfterStartComeOut() {
        QFETCH(bool, wav);
        QFETCH(bool, midi);
        QFETCH(bool, openAtOnce);
        const QString chime = tone(QStringLiteral("tone1000.wav"), 1000, 0.5);
        const QString organ = m_dir.filePath(QStringLiteral("a440.mid"));
        QVERIFY(test::writeMidi(organ, 16, 69, 0.5));
        startDisk(SdlAudioDevice::Options{}.soundFont, false, openAtOnce);
        if (wav) m_snd->SndPlay(chime, kS1, 0, 0);
        if (midi) m_snd->SndPlay(organ, kS2, 0, 0);
        QVERIFY(m_device->isPlaying(m_snd->alias(wav ? kS1 : kS2)));
        QTest::qWait(800);

        const MixedOutput out = finish();
        QVERIFY2(out.activeSeconds() >= 0.45, qPrintable(QString::number(out.activeSeconds())));
        const auto [from, to] = out.activeRange();
        // Each sound where it is loudest, in 0.1 s windows: the MIDI sounds once it is rendered,
        // which on a busy machine can be well after the chime has begun.
        double high = 0, offHigh = 0, low = 0, offLow = 0;
        for (qsizetype at = from; at + 4800 <= to; at += 4800) {
            const double h = out.toneLevel(1000, at, at + 4800);
            const double l = out.toneLevel(440, at, at + 4800);
            const double o = out.toneLevel(440 * 0.71, at, at + 4800);
            if (h > high) high = h, offHigh = o;
            if (l > low) low = l, offLow = o;
        }
        const QByteArray levels = QStringLiteral("1000 Hz %1 (off %2), 440 Hz %3 (off %4)")
                                      .arg(high)
                                      .arg(offHigh)
                                      .arg(low)
                                      .arg(offLow)
                                      .toUtf8();
        QVERIFY2(!wav || (high > 0.005 && high > 5 * offHigh), levels.constData());
        QVERIFY2(!midi || (low > 0.005 && low > 5 * offLow), levels.constData());
        QVERIFY2(midi || low < 0.2 * high, levels.constData());
    }

    // Preloading never waits for the mixer: a sound preloaded before the mixer is open (as the
    // program does while the sound libraries are still to load) is decoded once it is, one
    // preloaded after at once; a MIDI file is left to its first play (the soundfont's load).
    void soundsPreloadedBeforeTheMixerOpensAreDecodedOnceItIs() {
        const QString early = tone(QStringLiteral("early.wav"), 1000, 0.2);
        const QString late = tone(QStringLiteral("late.wav"), 500, 0.2);
        const QString organ = m_dir.filePath(QStringLiteral("preload.mid"));
        QVERIFY(test::writeMidi(organ, 16, 69, 0.2));
        startDisk(SdlAudioDevice::Options{}.soundFont, false, false);
        m_snd->SndPreload(early);
        m_snd->SndPreload(organ);
        QTest::qWait(200);
        QVERIFY(!m_device->holdsDecoded(early, AudioDevice::DeviceType::WaveAudio)); // nothing opens yet
        m_device->prepare();
        QTRY_VERIFY(m_device->holdsDecoded(early, AudioDevice::DeviceType::WaveAudio));
        m_snd->SndPreload(late);
        QVERIFY(m_device->holdsDecoded(late, AudioDevice::DeviceType::WaveAudio));
        QVERIFY(m_device->hasSoundFont());
        QVERIFY(!m_device->holdsDecoded(organ, AudioDevice::DeviceType::Sequencer));
    }

    // A sound file is decoded once; one changed on disk plays its new sound at the next play.
    void changedSoundFilePlaysItsNewSound_data() {
        QTest::addColumn<double>("newSeconds");
        QTest::addColumn<bool>("laterTime"); // the same size: only the time tells the change
        QTest::newRow("other length") << 0.4 << false;
        QTest::newRow("same length, saved later") << 0.3 << true;
    }
    void changedSoundFilePlaysItsNewSound() {
        QFETCH(double, newSeconds);
        QFETCH(bool, laterTime);
        startDisk();
        const QString path = tone(QStringLiteral("chime.wav"), 440, 0.3);
        m_snd->SndPlay(path, kS1, -1, 0);
        m_snd->SndPlay(path, kS1, -1, 0); // the kept sound again
        const QDateTime modified = QFileInfo(path).lastModified();
        QVERIFY(test::writeTone(path, 880, newSeconds));
        if (laterTime) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
        }
        m_snd->SndPlay(path, kS1, -1, 0);

        const MixedOutput out = finish();
        const auto [from, to] = out.activeRange();
        QVERIFY2(out.activeSeconds() >= 0.6 + newSeconds - 0.05,
                 qPrintable(QString::number(out.activeSeconds())));
        const qsizetype lastMiddle = to - qsizetype(newSeconds * 48000 / 2);
        const qsizetype firstMiddle = from + 7200;
        QVERIFY(out.toneLevel(880, lastMiddle - 2400, lastMiddle + 2400) >
                5 * out.toneLevel(440, lastMiddle - 2400, lastMiddle + 2400));
        QVERIFY(out.toneLevel(440, firstMiddle - 2400, firstMiddle + 2400) >
                5 * out.toneLevel(880, firstMiddle - 2400, firstMiddle + 2400));
    }

    void secondSoundOnAChannelCutsTheFirst() {
        startDisk();
        const QString longLow = tone(QStringLiteral("long440.wav"), 440, 1.5);
        const QString shortHigh = tone(QStringLiteral("short880.wav"), 880, 0.3);
        m_snd->SndPlay(longLow, kS1, 0, 0);
        QTest::qWait(300);
        m_snd->SndPlay(shortHigh, kS1, -1, 0);
        const MixedOutput out = finish();
        QVERIFY2(out.activeSeconds() < 1.0, qPrintable(QString::number(out.activeSeconds())));
        const auto [from, to] = out.activeRange();
        QVERIFY(out.toneLevel(440, from, from + 4800) > 0.1);
        // The end is the second sound alone: the first was cut, not mixed on.
        QVERIFY(out.toneLevel(880, to - 4800, to) > 0.1);
        QVERIFY(out.toneLevel(440, to - 4800, to) < 0.01);
    }

    // While nothing plays the mixer is not called at all (no wake-ups dozens of times a
    // second); a sound after such a rest still comes out whole, on the output's timeline.
    void theMixerRestsWhileNothingPlays() {
        startDisk();
        std::atomic<int> mixes{0};
        m_device->setMixTap([&](const float*, int) { ++mixes; });
        const QString chime = tone(QStringLiteral("rest880.wav"), 880, 0.3);
        // A call of the mixer already under way when the device pauses still ends, and a loaded
        // machine may run it late: the rest starts once no call came for a while. A device
        // that never paused is called dozens of times a second and never gets there.
        const auto quiet = [&] {
            QElapsedTimer since;
            since.start();
            mixes = 0;
            while (since.elapsed() < 3000) {
                QTest::qWait(100);
                if (mixes.exchange(0) == 0) return true;
            }
            return false;
        };
        for (int round = 0; round < 2; ++round) {
            QVERIFY(quiet());
            QTest::qWait(250);
            QCOMPARE(mixes.load(), 0);
            m_snd->SndPlay(chime, kS2, -1, 0);
            QVERIFY(mixes.load() > 0);
            QTRY_VERIFY_WITH_TIMEOUT(!m_device->isPlaying(m_snd->alias(kS2)), 3000);
        }
        const MixedOutput out = finish();
        // Two whole sounds, a rest of silence between them (how much of the 250 ms rest the
        // disk driver writes depends on the machine's load: only that there is one is checked).
        QVERIFY2(std::abs(out.activeSeconds() - 0.6) < 0.05,
                 qPrintable(QString::number(out.activeSeconds())));
        const auto [from, to] = out.activeRange();
        QVERIFY2(to - from > 48000 * (0.6 + 0.1), qPrintable(QString::number(to - from)));
    }

    void channelsMix() {
        startDisk();
        m_snd->SndPlay(tone(QStringLiteral("a440.wav"), 440, 0.6), kS2, 0, 0);
        m_snd->SndPlay(tone(QStringLiteral("e660.wav"), 660, 0.6), kS3, -1, 0);
        const MixedOutput out = finish();
        const auto [from, to] = out.activeRange();
        QVERIFY(from >= 0);
        const qsizetype middle = (from + to) / 2;
        QVERIFY(out.toneLevel(440, middle - 4800, middle + 4800) > 0.1);
        QVERIFY(out.toneLevel(660, middle - 4800, middle + 4800) > 0.1);
    }

    void unsupportedEndingSilencesItsChannel() {
        startDisk();
        const QString ogg = m_dir.filePath(QStringLiteral("x.ogg"));
        QVERIFY(test::writeTone(ogg, 440, 0.5)); // even a playable file
        m_snd->SndPlay(tone(QStringLiteral("long.wav"), 440, 1.5), kS4, 0, 0);
        m_snd->SndPlay(tone(QStringLiteral("other.wav"), 660, 1.5), kS2, 0, 0);
        QTest::qWait(300);
        m_snd->SndPlay(ogg, kS4, 0, 0);
        QVERIFY(!m_device->isPlaying(m_snd->alias(kS4)));
        QVERIFY(m_device->isPlaying(m_snd->alias(kS2)));
        m_snd->SndPlay(m_dir.filePath(QStringLiteral("nothing-here.wav")), kS2, 0,
                       0); // a missing file leaves S2 playing
        QVERIFY(m_device->isPlaying(m_snd->alias(kS2)));
        QTRY_VERIFY_WITH_TIMEOUT(!m_device->isPlaying(m_snd->alias(kS2)), 3000);
        const MixedOutput out = finish();
        const auto [from, to] = out.activeRange();
        QVERIFY(to - from > 48000);                         // S2 sounded on to its end ...
        QVERIFY(out.toneLevel(440, to - 24000, to) < 0.01); // ... alone
    }

    void loudSoundsTogetherStayInRange() {
        startDisk();
        const double hz[] = {311, 440, 523, 659};
        const QString channels[] = {kS1, kS2, kS3, kS4};
        for (int i = 0; i < 4; ++i)
            m_snd->SndPlay(tone(QStringLiteral("loud%1.wav").arg(i), hz[i], 0.5, 1.0, true), channels[i],
                           i == 3 ? -1 : 0, 0);
        const MixedOutput out = finish();
        QVERIFY(out.activeSeconds() > 0.4);
        // Full scale is never reached: no flat-topped clipping.
        QVERIFY2(out.peak() < 0.999f, qPrintable(QString::number(out.peak())));
    }

    void synchronousPlayEndsWhenItsSoundIsCut() {
        startDisk();
        const QString longTone = tone(QStringLiteral("long.wav"), 440, 2.0);
        const QString closeIt = m_dir.filePath(QStringLiteral("silence.ogg"));
        QVERIFY(test::writeTone(closeIt, 440, 0.1));
        QTimer::singleShot(200, this, [&] { m_snd->SndPlay(closeIt, kS2, 0, 0); });
        const qint64 waitedMs = syncPlayMs(*m_snd, longTone, kS2);
        QVERIFY2(waitedMs < 1500, qPrintable(QString::number(waitedMs)));
    }

    // Bad files and a missing soundfont fail silently; the device goes on working.
    void badFilesFailSilently_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage wav") << "bad.wav" << QByteArray(4000, '\x5a');
        QTest::newRow("garbage mp3") << "bad.mp3" << QByteArray("ID3\x04 not really", 16);
        QTest::newRow("garbage midi") << "bad.mid" << QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01", 13);
        QTest::newRow("midi without notes")
            << "empty.mid" << QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
        QTest::newRow("empty file") << "empty.wav" << QByteArray();
    }
    void badFilesFailSilently() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        SdlAudioDevice device; // the environment's driver (the dummy one under CTest)
        QVERIFY(device.isRunning());
        mdlSndAPI snd(QStringLiteral("miraxboard"), &device);
        const QString path = m_dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // The soundfont loads in the background at the device's start and a MIDI play waits for it;
        // that wait (seconds under the sanitizers on a busy machine) is not what this case times.
        device.hasSoundFont();
        const qint64 waitedMs = syncPlayMs(snd, path, kS1);
        QVERIFY(waitedMs < 1000);
        QVERIFY(!device.isPlaying(snd.alias(kS1)));
        snd.SndPlay(tone(QStringLiteral("good.wav"), 440, 0.5), kS1, 0, 0);
        QVERIFY(device.isPlaying(snd.alias(kS1)));
    }

    void missingSoundFontSilencesOnlyMidi() {
        startDisk(m_dir.filePath(QStringLiteral("no-such.sf2")));
        QVERIFY(!m_device->hasSoundFont());
        const QString midi = m_dir.filePath(QStringLiteral("tune.mid"));
        QVERIFY(test::writeMidi(midi, 0, 60, 0.5));
        m_snd->SndPlay(midi, kS1, 0, 0);
        QVERIFY(!m_device->isPlaying(m_snd->alias(kS1)));
        m_snd->SndPlay(tone(QStringLiteral("ok.wav"), 440, 0.2), kS2, -1, 0);
        QVERIFY(finish().activeSeconds() > 0.15);
    }

    void unusableDriverFallsBackToSilence() {
        SdlAudioDevice::Options options;
        options.driver = QStringLiteral("no-such-driver");
        SdlAudioDevice device(options);
        QVERIFY(device.isRunning());
        QCOMPARE(device.driverName(), QStringLiteral("dummy"));
        mdlSndAPI snd(QStringLiteral("miraxboard"), &device);
        const qint64 waitedMs = syncPlayMs(snd, tone(QStringLiteral("quiet.wav"), 440, 0.3), kS1);
        QVERIFY(waitedMs >= 250); // silent, but a synchronous sound still takes its time
    }

    void otherAliasesWorkLikeChannels() {
        SdlAudioDevice device;
        const QString path = tone(QStringLiteral("speech.wav"), 300, 0.5);
        for (int i = 0; i < 12; ++i) // more aliases than the first mixer channels
            QVERIFY(device.open(QStringLiteral("miraxboardTalk%1").arg(i), path,
                                AudioDevice::DeviceType::WaveAudio));
        device.play(QStringLiteral("miraxboardTalk11"), false);
        QVERIFY(device.isPlaying(QStringLiteral("miraxboardTalk11")));
        QVERIFY(!device.isPlaying(QStringLiteral("miraxboardTalk10")));
        device.stop(QStringLiteral("miraxboardTalk11"));
        QVERIFY(!device.isPlaying(QStringLiteral("miraxboardTalk11")));
        device.play(QStringLiteral("miraxboardTalk11"), false); // stays open after a stop
        QVERIFY(device.isPlaying(QStringLiteral("miraxboardTalk11")));
        device.close(QStringLiteral("miraxboardTalk11"));
        QVERIFY(!device.isPlaying(QStringLiteral("miraxboardTalk11")));
        device.play(QStringLiteral("never-opened"), true);
    }
};

MIRAX_TEST_MAIN(TestSoundMixer)
#include "test_sound_mixer.moc"
