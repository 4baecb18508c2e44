// The GPS drive on a board of its own: which panel presses the fixes cause, in what order, and
// the log lines they leave; the watchdog's judgement of a fix's age.
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "TestMain.h"
#include "core/drive/FixWatchdog.h"
#include "core/drive/GpsDrive.h"
#include "support/FakeBoard.h"

using namespace mirax;
using namespace mirax::drive;

namespace {
constexpr double kPi = 3.14159265358979323846;
const QDateTime kT0(QDate(2026, 12, 21), QTime(21, 26, 0), Qt::UTC);

PositionFix east(int second, double metres) {
    const double lat = 35.53;
    return {kT0.addSecs(second), lat, 139.69 + metres / (6371008.8 * std::cos(lat * kPi / 180)) * 180 / kPi};
}

// Five stops 300 m apart going east; the board's route of the same five.
QList<StopPoint> route() {
    QList<StopPoint> s;
    for (int i = 0; i < 5; ++i) {
        const PositionFix p = east(0, i * 300.0);
        s.append({i + 1, QStringLiteral("停留所%1").arg(i + 1), p.lat, p.lon});
    }
    return s;
}

void fillBoard(test::FakeBoard& b, bool announcements) {
    for (const StopPoint& s : route())
        b.names << s.name;
    // A welcome, then one stepping entry per stop after the first.
    if (announcements) b.stepFlags = {0, 1, 1, 1, 1};
}

QStringList pressed(const test::FakeBoard& b) {
    QStringList out;
    for (const auto& p : b.presses)
        out << p.what;
    return out;
}

struct Run {
    test::FakeBoard board;
    GpsDrive drive{board};
    QStringList log;
    explicit Run(bool announcements = true) {
        fillBoard(board, announcements);
        QObject::connect(&drive, &GpsDrive::logged, [this](const QString& l) { log << l; });
    }
    bool start() { return drive.start(57, route()).isEmpty(); }
    // A fix, and the presses it queues.
    void fix(const PositionFix& f) {
        drive.onFix(f);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};
} // namespace

class TestGpsDrive : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { qputenv("TZ", "Asia/Tokyo"); }

    // The whole route, one stop after another: the welcome with the first fix, a 送り on leaving
    // each stop (it speaks the next and steps to it), 到着 at the last stop's radius.
    void drivesTheRoute() {
        Run r;
        QVERIFY(r.start());
        QCOMPARE(pressed(r.board), QStringList{"setRoute"});
        QCOMPARE(r.board.route, 57);
        r.fix(east(0, 0));
        int t = 0;
        for (double m = 15; m <= 1200; m += 15)
            r.fix(east(++t, m));
        QCOMPARE(r.log, (QStringList{"06:26:00\t送り\t1\t停留所1", "06:26:04\t送り\t2\t停留所2",
                                     "06:26:24\t送り\t3\t停留所3", "06:26:44\t送り\t4\t停留所4",
                                     "06:27:04\t送り\t5\t停留所5", "06:27:18\t到着\t5\t停留所5"}));
        QVERIFY(!r.drive.running());
        QCOMPARE(r.board.state().announcement, 5);
        // Nothing after the end.
        r.fix(east(200, 0));
        QCOMPARE(r.log.size(), 6);
    }

    // Without an announcement file every step is a データ送り; nothing is spoken.
    void routeWithoutAnnouncements() {
        Run r(false);
        QVERIFY(r.start());
        r.fix(east(0, 0));
        r.fix(east(5, 60));
        QCOMPARE(r.log, QStringList{"06:26:05\tデータ送り\t2\t停留所2"});
        QVERIFY(!pressed(r.board).contains("announceNext"));
    }

    // A lost fix holds the drive and says so once; the next fix catches up: several stops at
    // once step silently up to the one before, then the next is announced.
    void holdsAndCatchesUp() {
        Run r;
        QVERIFY(r.start());
        r.fix(east(0, 0));
        QCOMPARE(r.drive.fixText(), "GPS: 測位中");
        r.drive.onFixLost(kT0.addSecs(5));
        r.drive.onFixLost(kT0.addSecs(6));
        QCOMPARE(r.drive.fixText(), "GPS: 測位なし");
        r.board.presses.clear();
        r.fix(east(60, 905));
        // The queue stayed behind at the silent steps: 送り would speak another stop.
        QCOMPARE(pressed(r.board), (QStringList{"dataNext", "dataNext", "dataNext"}));
        QCOMPARE(r.log.mid(1),
                 (QStringList{"06:26:05\t測位なし\t1\t停留所1", "06:27:00\t測位回復\t1\t停留所1",
                              "06:27:00\tデータ送り\t2\t停留所2", "06:27:00\tデータ送り\t3\t停留所3",
                              "06:27:00\tデータ送り\t4\t停留所4"}));
        QCOMPARE(r.drive.fixText(), "GPS: 測位中");
    }

    // A press on the panel while driving: the drive goes on from the board's new record and
    // says so; a refused step (表示消去) is tried again with the next fix.
    void followsTheBoard() {
        Run r;
        QVERIFY(r.start());
        r.fix(east(0, 0));
        r.board.dataNext(); // to stop 2 by hand, still standing at stop 1
        QCOMPARE(r.log.last(), "06:26:00\t手動\t2\t停留所2");
        QCOMPARE(r.drive.detector().record(), 2);
        r.fix(east(20, 300));
        r.board.cleared = true;
        r.fix(east(30, 360));
        QCOMPARE(r.board.state().record, 2);
        r.board.cleared = false;
        r.fix(east(31, 375));
        QCOMPARE(r.log.last(), "06:26:31\tデータ送り\t3\t停留所3"); // the queue is behind the hand press
    }

    // A long name scrolls inside the press that showed it: the next press of a catch-up runs
    // inside that scroll, and each is made and logged once, in order.
    void pressesInsideAScroll() {
        Run r;
        QVERIFY(r.start());
        int depth = 0, deepest = 0;
        r.board.insidePress = [&] {
            ++depth;
            deepest = std::max(deepest, depth);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            --depth;
        };
        r.fix(east(0, 0));
        r.fix(east(100, 1200));
        QCOMPARE(r.log, (QStringList{"06:26:00\t送り\t1\t停留所1", "06:27:40\tデータ送り\t2\t停留所2",
                                     "06:27:40\tデータ送り\t3\t停留所3", "06:27:40\tデータ送り\t4\t停留所4",
                                     "06:27:40\tデータ送り\t5\t停留所5", "06:27:40\t到着\t5\t停留所5"}));
        QVERIFY(deepest > 1);
        QCOMPARE(r.drive.phase(), GpsDrive::Phase::Ended);
    }

    // The fix is lost while a press is still on its way (inside its scroll): the press's line,
    // with the time of the fix that made it, comes first.
    void logStaysInOrder() {
        Run r;
        QVERIFY(r.start());
        r.fix(east(0, 0));
        bool once = true;
        r.board.insidePress = [&] {
            if (std::exchange(once, false)) r.drive.onFixLost(kT0.addSecs(15));
        };
        r.fix(east(10, 60));
        QCOMPARE(r.log.mid(1), (QStringList{"06:26:10\t送り\t2\t停留所2", "06:26:15\t測位なし\t2\t停留所2"}));
    }

    // A stops file of another route's length is refused with the file named; so is a second start.
    void refusesWhatDoesNotFit() {
        Run r;
        r.board.names.removeLast();
        QCOMPARE(r.drive.start(57, route(), {}, "/data/57stops.csv"),
                 "/data/57stops.csv has 5 records, route 57 has 4");
        QVERIFY(!r.drive.active());
        r.board.names << "停留所5";
        QVERIFY(r.start());
        QCOMPARE(r.drive.start(57, route()), "a drive is already running");
    }

    // Another route set by hand ends the drive.
    void anotherRouteEndsIt() {
        Run r;
        QVERIFY(r.start());
        QSignalSpy finished(&r.drive, &GpsDrive::ended);
        r.board.setRoute(12, 1);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!r.drive.running());
    }

    void watchdog_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QList<int>>("sentenceSeconds"); // stream times without a fix, after a fix at 0
        QTest::addColumn<qint64>("clockMs");             // clock time of the check
        QTest::addColumn<bool>("lost");
        QTest::newRow("fresh") << 1.0 << QList<int>{1, 2, 3} << 3000LL << false;
        QTest::newRow("stream runs on without a fix") << 1.0 << QList<int>{1, 3, 6} << 600LL << true;
        QTest::newRow("exactly five seconds is still a fix") << 1.0 << QList<int>{5} << 600LL << false;
        QTest::newRow("quiet stream, clock") << 1.0 << QList<int>{} << 5001LL << true;
        QTest::newRow("quiet replay at x2") << 2.0 << QList<int>{} << 2501LL << true;
        QTest::newRow("replay at x2 in time") << 2.0 << QList<int>{} << 2500LL << false;
        // A busy program holds a fast replay up: no less than 1.5 s of the clock.
        QTest::newRow("replay at x60 held up") << 60.0 << QList<int>{} << 1400LL << false;
        QTest::newRow("quiet replay at x60") << 60.0 << QList<int>{} << 1501LL << true;
    }
    void watchdog() {
        QFETCH(double, rate);
        QFETCH(QList<int>, sentenceSeconds);
        QFETCH(qint64, clockMs);
        QFETCH(bool, lost);
        FixWatchdog w(rate);
        w.begin(0);
        QVERIFY(w.fix(kT0, 0));
        for (int s : sentenceSeconds)
            w.sentence(kT0.addSecs(s), 0);
        QCOMPARE(w.lost(clockMs), lost);
        if (lost) QCOMPARE(w.lostSince(), kT0.addSecs(5));
    }

    // A fix older than five seconds against the stream is none; a time without a date (GGA) is
    // placed on the stream's date.
    void watchdogStaleFixAndDates() {
        FixWatchdog w;
        w.begin(0);
        QVERIFY(!w.lost(5000));
        QVERIFY(w.lost(5001)); // never a fix
        w.sentence(kT0.addSecs(10), 0);
        QVERIFY(!w.fix(kT0.addSecs(4), 0));
        QVERIFY(!w.hadFix());
        QVERIFY(w.fix(QDateTime(QDate(), QTime(21, 26, 9), Qt::UTC), 0));
        QVERIFY(w.lost(5001));
        QCOMPARE(w.lostSince(), kT0.addSecs(14));
    }
};

MIRAX_TEST_MAIN(TestGpsDrive)
#include "test_gps_drive.moc"
