// SndPlay and SndCloseAll: which commands reach the device, in which order.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "core/platform/Clock.h"
#include "devices/sound/AudioDevice.h"
#include "devices/sound/mdlSndAPI.h"

using namespace mirax;

// Each case builds its own recording device and compares its log with the expected command lines,
// so no sound is needed. The temporary folder and the virtual clock are shared between cases, so
// sleeps recorded by one can still be there in the next.
class TestSndPlay : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Four bytes are enough, because the recording device does not decode the file. Failure aborts
    // the run: SndPlay sends nothing for a missing file, which would look like a fault in the
    // commands.
    QString touch(const QString& name) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        f.write("RIFF");
        return path;
    }

  private slots:
    void commands_data() {
        QTest::addColumn<QString>("name"); // file made in the folder; "" passes an empty path
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("sync");
        QTest::addColumn<QStringList>("expected"); // %1 stands for the full path

        // An asynchronous play sends "stop" before "play"; a synchronous one leaves it out and
        // adds "wait" to the play command instead.
        const QStringList asyncWave{"close boardS2", "open \"%1\" type waveaudio alias boardS2 wait",
                                    "stop boardS2", "play boardS2 from 0"};
        QTest::newRow("empty path: nothing at all") << "" << false << 0 << QStringList{};
        // A missing file does not even close the channel, unlike an existing file with an
        // unsupported ending, which sends the close and then nothing more.
        QTest::newRow("missing file: nothing at all") << "gone.wav" << false << -1 << QStringList{};
        QTest::newRow("wav, asynchronous") << "bell.wav" << true << 0 << asyncWave;
        QTest::newRow("ending in any case") << "BELL.Wav" << true << 0 << asyncWave;
        // The ending is compared without its dot, so "chime_wav" counts as a wave file, while
        // "tune.midi" ends in "idi" and "bell.wa " in "wa " and neither matches.
        QTest::newRow("no dot needed") << "chime_wav" << true << 0 << asyncWave;
        QTest::newRow("mp3") << "step.Mp3" << true << 0
                             << QStringList{"close boardS2", "open \"%1\" type mpegvideo alias boardS2 wait",
                                            "stop boardS2", "play boardS2 from 0"};
        QTest::newRow("midi, synchronous")
            << "tune.mid" << true << -1
            << QStringList{"close boardS2", "open \"%1\" type sequencer alias boardS2 wait",
                           "play boardS2 from 0 wait"};
        QTest::newRow("ogg only silences the channel")
            << "x.ogg" << true << 0 << QStringList{"close boardS2"};
        QTest::newRow("midi spelt out is not MID")
            << "tune.midi" << true << 0 << QStringList{"close boardS2"};
        QTest::newRow("trailing space") << "bell.wa " << true << 0 << QStringList{"close boardS2"};
    }
    void commands() {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(int, sync);
        QFETCH(QStringList, expected);
        // An empty name must stay an empty path, because joining it to the folder would give the
        // folder itself, which exists.
        const QString path = name.isEmpty() ? QString() : exists ? touch(name) : m_dir.filePath(name);
        RecordingAudioDevice device;
        mdlSndAPI snd(QStringLiteral("board"), &device);
        snd.SndPlay(path, QStringLiteral("S2"), static_cast<qint16>(sync), 0);
        // Lines without %1, such as the close command, come back from arg() unchanged.
        for (QString& line : expected)
            line = line.arg(path);
        QCOMPARE(device.log, expected);
    }

    void failedOpenPlaysNothing() {
        RecordingAudioDevice device;
        device.openSucceeds = false;
        mdlSndAPI snd(QStringLiteral("board"), &device);
        const QString path = touch(QStringLiteral("broken.wav"));
        snd.SndPlay(path, QStringLiteral("S1"), -1, 500);
        QCOMPARE(device.log,
                 (QStringList{"close boardS1",
                              QStringLiteral("open \"%1\" type waveaudio alias boardS1 wait").arg(path)}));
        auto& clock = static_cast<VirtualClock&>(Clock::instance());
        // The clock may still hold sleeps from other cases, so this looks for the 500 ms passed
        // above instead of expecting an empty list.
        QVERIFY(!clock.sleeps().contains(500));
    }

    void pauseFollowsOnlyASynchronousSound_data() {
        QTest::addColumn<int>("sync");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QList<qint64>>("sleeps");
        QTest::newRow("synchronous") << -1 << 250 << QList<qint64>{250};
        QTest::newRow("asynchronous") << 0 << 250 << QList<qint64>{};
        // Any non-zero sync value counts as synchronous, 1 as well as -1. The recorded 0 shows
        // that the pause step was reached and its negative length raised to zero.
        QTest::newRow("negative pause waits nothing") << 1 << -1 << QList<qint64>{0};
    }
    void pauseFollowsOnlyASynchronousSound() {
        QFETCH(int, sync);
        QFETCH(int, pauseMs);
        QFETCH(QList<qint64>, sleeps);
        auto& clock = static_cast<VirtualClock&>(Clock::instance());
        RecordingAudioDevice device;
        bool pausedBeforeEnd = false;
        // Runs inside the play command and notes whether a sleep was already recorded, which
        // proves the order: first the sound, then the pause.
        device.onPlay = [&](const QString&, bool) { pausedBeforeEnd = !clock.sleeps().isEmpty(); };
        mdlSndAPI snd(QStringLiteral("board"), &device);
        const QString path = touch(QStringLiteral("pause.wav"));
        // Must come before SndPlay, or sleeps left by earlier rows would spoil both the list and
        // the flag set in onPlay.
        clock.clearSleeps();
        snd.SndPlay(path, QStringLiteral("S2"), static_cast<qint16>(sync), static_cast<qint16>(pauseMs));
        QCOMPARE(clock.sleeps(), sleeps);
        QVERIFY(!pausedBeforeEnd);
    }

    void aliasIsExecutableNamePlusChannel() {
        RecordingAudioDevice device;
        mdlSndAPI snd(QStringLiteral("KZ-4000"), &device);
        snd.SndPlay(touch(QStringLiteral("a.wav")), QStringLiteral("S3"), 0, 0);
        // The file has to exist: for a missing one the log would be empty and first() would have
        // nothing to return.
        QCOMPARE(device.log.first(), QStringLiteral("close KZ-4000S3"));
    }

    // The closes are sent although nothing was played, so SndCloseAll does not depend on which
    // channels are open.
    void closeAllClosesTheFourChannelsInOrder() {
        RecordingAudioDevice device;
        mdlSndAPI snd(QStringLiteral("board"), &device);
        snd.SndCloseAll();
        QCOMPARE(device.log,
                 (QStringList{"close boardS1", "close boardS2", "close boardS3", "close boardS4"}));
    }

    void noDeviceIsHarmless() {
        mdlSndAPI snd(QStringLiteral("board"), nullptr);
        // An existing file with a supported ending gets past the early exits, so the call reaches
        // the point where a device would be used.
        snd.SndPlay(touch(QStringLiteral("b.wav")), QStringLiteral("S1"), -1, 0);
        snd.SndCloseAll();
    }
};

MIRAX_TEST_MAIN(TestSndPlay)
#include "test_sndplay.moc"
