// A whole board on the real mixer (disk driver): the panel's sounds reach the
// mix on their channels, and a synchronous step sound holds the fares back.
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "TestMain.h"
#include "devices/sound/SdlAudioDevice.h"
#include "devices/sound/mdlSndAPI.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "support/SoundFixtures.h"

using namespace mirax;
using namespace mirax::test;

class TestSoundBoard : public QObject {
    Q_OBJECT
  private slots:
    void panelSoundsPlayOnTheRealMixer() {
        QTemporaryDir dir;
        const QString mixFile = dir.filePath(QStringLiteral("mix.raw"));
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(mixFile));
        SdlAudioDevice::Options options;
        options.driver = QStringLiteral("disk");
        auto device = std::make_unique<SdlAudioDevice>(options);
        QVERIFY(device->isRunning());

        MessageBox::setTestMode(true);
        auto app = std::make_unique<App>(dir.filePath(QStringLiteral("miraxboard")));
        app->setExitOnQuit(false);
        app->start(device.get());
        frmCtl* ctl = app->ctl;
        frmOption* opt = app->optionsDialog();
        QDir(dir.path()).mkpath(QStringLiteral("fare"));
        test::control<QLineEdit>(opt, "Text2(0)")->setText(dir.filePath(QStringLiteral("fare")));
        const QList<RouteRecord> route = numberedRoute(3);
        QFile fare(dir.filePath(QStringLiteral("fare/1.hy3")));
        QVERIFY(fare.open(QIODevice::WriteOnly));
        fare.write(farefile::write(route));
        fare.close();

        const QString setSound = dir.filePath(QStringLiteral("set.wav"));
        const QString stepSound = dir.filePath(QStringLiteral("step.wav"));
        QVERIFY(writeTone(setSound, 440, 0.3));
        QVERIFY(writeTone(stepSound, 660, 0.6));
        test::control<QLineEdit>(opt, "txtSelectSound(0)")->setText(setSound);
        test::control<QLineEdit>(opt, "txtSelectSound(7)")->setText(stepSound);
        test::control<QRadioButton>(opt, "Option2(0)")->setChecked(true);
        test::control<QRadioButton>(opt, "Option6(0)")->setChecked(true); // synchronous step sound

        QTest::keyClick(test::control<DigitList>(ctl, "List2(0)"), Qt::Key_1);
        QTest::keyClick(test::control<DigitList>(ctl, "List3(0)"), Qt::Key_1);
        // Picking the section plays the set chime too; the set button restarts it on the same
        // channel. Let the first one end so the mix holds whole chimes however slow the machine.
        QTRY_VERIFY_WITH_TIMEOUT(!device->isPlaying(QStringLiteral("miraxboardS1")), 3000);
        QTest::mouseClick(test::control<QPushButton>(ctl, "Command1(0)"), Qt::LeftButton);
        QCOMPARE(ctl->StopIndex, qint16(0));
        QTRY_VERIFY_WITH_TIMEOUT(!device->isPlaying(QStringLiteral("miraxboardS1")), 3000);

        // While the step sound plays the board still shows the first stop: looked at on every
        // turn of the wait's event loop, so a slow machine cannot make the look miss the sound.
        bool probed = false, playingMidway = false, oldFaresMidway = true;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, ctl, [&] {
            probed = true;
            if (!device->isPlaying(QStringLiteral("miraxboardS2"))) return;
            playingMidway = true;
            oldFaresMidway =
                oldFaresMidway &&
                test::control<Q_Degit>(app->form1, "Degit(1)")->Value().toInt() == route[0].Column[1];
        });
        probe.start();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(test::control<QPushButton>(ctl, "Command2(1)"), Qt::LeftButton);
        QVERIFY2(t.elapsed() >= 540, qPrintable(QString::number(t.elapsed())));
        probe.stop();
        QVERIFY(probed && playingMidway && oldFaresMidway);
        QVERIFY(!device->isPlaying(QStringLiteral("miraxboardS2")));
        QCOMPARE(test::control<Q_Degit>(app->form1, "Degit(1)")->Value().toInt(), route[1].Column[1]);

        app->snd->SndCloseAll();
        QTest::qWait(120);
        app.reset();
        device.reset();
        const MixedOutput out = MixedOutput::read(mixFile);
        const auto [from, to] = out.activeRange();
        QVERIFY(from >= 0);
        QVERIFY(out.toneLevel(440, from, from + 9600) > 0.1); // the route set chime, then
        QVERIFY(out.toneLevel(660, to - 9600, to) > 0.1);     // the step chime
        QVERIFY2(out.activeSeconds() > 0.8, qPrintable(QString::number(out.activeSeconds())));
    }
};

MIRAX_TEST_MAIN(TestSoundBoard)
#include "test_sound_board.moc"
