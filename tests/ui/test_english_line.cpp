// The stop-name line alternating with the English names of the route's stops file: off by
// default, and then pixel for pixel as before; on, each name stands for its period, the
// English one led by "Next" where 「次は」 is shown, until the next step.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>

#include "TestMain.h"
#include "core/platform/Clock.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"

using namespace mirax;
using namespace mirax::test;

namespace {

struct EnglishBoard : DriveFixture {
    QList<RouteRecord> records = numberedRoute(3, 20); // 停留所21 … 停留所23
    EnglishBoard() {
        writeRoute(QStringLiteral("7"), records);
        writeFile(farePath(QStringLiteral("7stops.csv")),
                  "record,stop_id,stop_name,lat,lon,stop_name_en\r\n1,A,a,,,\r\n2,B,b,,,\"Ekimae\"\r\n"
                  "3,C,c,,,Shiyakusho\r\n");
        ctl()->findChild<QWidget*>(QStringLiteral("Frame1(0)")); // the panel is up
        opt()->findChild<QComboBox*>(QStringLiteral("Combo6"))->setCurrentIndex(1);
    }
    // The line as the control draws `text` with the board's properties, led by `prefix`.
    QImage drawn(const QString& text, const QString& prefix = {}) const {
        ChimeiCtl_C2 line;
        line.readProperties(test::control<ChimeiCtl_C2>(board(), "ChimeiCtl")->writeProperties());
        line.setTsugiwaMode(1);
        line.setTsugiwaText(prefix);
        line.SetChimei(text);
        return line.surface().copy();
    }
    const QImage& shown() const { return test::control<ChimeiCtl_C2>(board(), "ChimeiCtl")->surface(); }
};

VirtualClock& virtualClock() {
    return static_cast<VirtualClock&>(Clock::instance());
}

} // namespace

class TestEnglishLine : public QObject {
    Q_OBJECT

  private slots:
    void offByDefaultIsTheLineAsBefore() {
        EnglishBoard f;
        QVERIFY(!f.board()->view().englishAlternates);
        f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
        f.forward(); // returns: nothing alternates
        QCOMPARE(f.ctl()->boardState().record, 2);
        QCOMPARE(f.shown(), f.chimeiDrawnAs(QStringLiteral("停留所22"), 1));
    }

    void namesTakeTurnsUntilTheNextStep() {
        EnglishBoard f;
        f.board()->setEnglishAlternation(true, 4);
        f.setRoute(QStringLiteral("7"), QStringLiteral("1")); // record 1 has no English name
        QCOMPARE(f.shown(), f.chimeiDrawnAs(QStringLiteral("停留所21"), 0));
        const QImage japanese = f.drawn(QStringLiteral("停留所22")),
                     english = f.drawn(QStringLiteral("Ekimae"), QStringLiteral("Next"));
        QVERIFY(japanese != english);

        // Runs inside the alternation: what the line shows as the clock moves on.
        QStringList seen;
        int phase = 0;
        QElapsedTimer phaseTime;
        phaseTime.start();
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const auto next = [&](const QString& what) {
                seen << what;
                ++phase;
                phaseTime.restart();
            };
            if (phaseTime.elapsed() > 5000) { // give up: end the alternation
                seen << QStringLiteral("timed out in phase %1").arg(phase);
                phase = 99;
            }
            switch (phase) {
            case 0:
                if (f.shown() != japanese) return;
                next(QStringLiteral("ja"));
                virtualClock().advance(3900); // not yet
                break;
            case 1:
                QTest::qWait(600);
                if (f.shown() != japanese) seen << QStringLiteral("switched early");
                virtualClock().advance(100);
                ++phase;
                break;
            case 2:
                if (f.shown() != english) return;
                next(QStringLiteral("en"));
                virtualClock().advance(4000);
                break;
            case 3:
                if (f.shown() != japanese) return;
                next(QStringLiteral("ja"));
                // The next stop, pressed while the names take turns (from a call of its own:
                // the step runs on inside it, and this probe must go on firing).
                QTimer::singleShot(0, [&f] { f.forward(); });
                break;
            case 4:
                if (f.shown() != f.drawn(QStringLiteral("停留所23"))) return;
                next(QStringLiteral("ja 3"));
                virtualClock().advance(4000);
                break;
            case 5:
                if (f.shown() != f.drawn(QStringLiteral("Shiyakusho"), QStringLiteral("Next"))) return;
                next(QStringLiteral("en 3"));
                phase = 99;
                break;
            default:
                probe.stop();
                // 表示消去 ends every alternation still running.
                f.ctl()->findChild<QAbstractButton*>(QStringLiteral("Check1"))->click();
                break;
            }
        });
        probe.start();
        f.forward();
        QCOMPARE(seen, (QStringList{"ja", "en", "ja", "ja 3", "en 3"}));
        QCOMPARE(f.ctl()->boardState().record, 3);
    }

    // A name longer than the line scrolls once, to its end, before the other one comes.
    void aLongNameScrollsOnceBeforeTheSwitch() {
        VirtualClock& clock = virtualClock();
        clock.setYieldStepMs(20);
        ChimeiCtl_C2 line;
        line.setScrollStartWait(0);
        line.setSpeed(2000);
        bool rescued = false;
        QTimer rescue; // a scroll that never ends would hold the test: end it, and fail
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            rescued = true;
            line.stopScroll();
        });
        rescue.start(20000);
        int passEnds = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { passEnds += line.surfaceLeft() == 0 ? 0 : 1; });
        watch.start(0);
        line.stopNextScrollAfterPass(clock.monotonicMs());
        line.SetChimei(QStringLiteral("市役所前・中央図書館・市民会館入口"));
        clock.setYieldStepMs(0);
        QVERIFY(!rescued);
        QVERIFY(line.lastNameScrolled());
        QVERIFY(passEnds > 0); // it moved before it stopped
        QCOMPARE(line.surfaceLeft(), 0);
    }
};

MIRAX_TEST_MAIN(TestEnglishLine)
#include "test_english_line.moc"
