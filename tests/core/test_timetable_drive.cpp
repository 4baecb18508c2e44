/*
 * Plays timetable trips through a TimetableDrive in virtual time and checks the log, the board's
 * presses and the wall time of the presses. A test hands a FakeBoard and a ManualWakeTimer to the
 * drive and starts it on the fourStops table. runUntil then moves the clock to each wake-up and
 * fires it, and the drive acts and arms the timer for its next action. The virtual clock is shared
 * and not reset here, so tests that need wall times count from a reading taken just before start.
 */
#include <QtTest>
#include <limits>

#include "TestMain.h"
#include "core/drive/TimetableDrive.h"
#include "support/FakeBoard.h"

using namespace mirax;
using namespace mirax::drive;
using mirax::test::FakeBoard;

namespace {

// The cast is unchecked, so the Clock instance must already be a VirtualClock when a test runs;
// with any other clock this is undefined behaviour.
VirtualClock& virtualClock() {
    return static_cast<VirtualClock&>(Clock::instance());
}

// Four stops; the middle two share 06:02, so the third leaves at 06:03:30.
StopsTable fourStops() {
    StopsTable t;
    t.trips << QStringLiteral("T1") << QStringLiteral("T2");
    const QStringList names{"駅前", "中町", "本町", "終点"};
    // The two stops at 6:02 split the 180 seconds up to 6:05 between them, 90 each, hence 06:02:00
    // + 90 s = 06:03:30.
    const QStringList first{"6:00:00", "6:02:00", "6:02:00", "6:05:00"};
    const QStringList second{"7:00:00", "7:10:00", "7:20:00", "7:30:00"};
    for (int i = 0; i < 4; ++i) {
        StopRow r;
        r.record = i + 1;
        r.stopName = names[i];
        // Cells follow the order of t.trips: index 0 belongs to T1, index 1 to T2.
        r.times << parseTripTime(first[i]) << parseTripTime(second[i]);
        t.rows << r;
    }
    return t;
}

// Gives the board the same four names as fourStops, since start refuses a board whose record count
// differs from the table's. An empty flag list stands for a route without an announcement file.
void prepare(FakeBoard& board, bool announcements) {
    board.names = QStringList{"駅前", "中町", "本町", "終点"};
    board.stepFlags = announcements ? QList<int>{0, 1, 1, 1} : QList<int>{};
}

// Fires every wake-up due up to `wallLimit`, moving the virtual clock to each.
void runUntil(ManualWakeTimer& timer, qint64 wallLimit = std::numeric_limits<qint64>::max()) {
    // The limit is inclusive, and due() is read again each turn because firing may arm the timer
    // for the next action. Afterwards the clock stands at the last wake-up fired, not at
    // wallLimit; with the default limit the loop ends only when nothing is armed.
    while (timer.isArmed() && timer.due() <= wallLimit) {
        // A wake-up already overdue fires at the present time, as the clock must not be moved by a
        // negative amount.
        if (timer.due() > virtualClock().monotonicMs())
            virtualClock().advance(timer.due() - virtualClock().monotonicMs());
        timer.fire();
    }
}

QStringList lines(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. In each test the drive is declared after the board and timer, so it is
// destroyed before them.
class TestTimetableDrive : public QObject {
    Q_OBJECT
  private slots:
    void drivesTheTrip_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("announcements");
        QTest::addColumn<QList<int>>("stepFlags");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("presses");
        // Log times are trip times, so the x60 and x1 rows share this list. The first line is the
        // welcome, 30 trip-seconds before the 06:00:00 departure; the last is the arrival, which
        // is logged without a press.
        const QStringList announced =
            lines({"05:59:30\t送り\t1\t駅前", "06:00:00\t送り\t2\t中町", "06:02:00\t送り\t3\t本町",
                   "06:03:30\t送り\t4\t終点", "06:05:00\t到着\t4\t終点"});
        QTest::newRow("x60, announcements")
            << 60 << true << QList<int>{0, 1, 1, 1} << announced
            << QStringList{"setRoute", "announceNext", "announceNext", "announceNext", "announceNext"};
        QTest::newRow("x1, announcements")
            << 1 << true << QList<int>{0, 1, 1, 1} << announced
            << QStringList{"setRoute", "announceNext", "announceNext", "announceNext", "announceNext"};
        // Without announcements nothing happens at 05:59:30, so the log starts with the first
        // departure and there is one press fewer.
        QTest::newRow("x60, no announcement file")
            << 60 << false << QList<int>{}
            << lines({"06:00:00\tデータ送り\t2\t中町", "06:02:00\tデータ送り\t3\t本町",
                      "06:03:30\tデータ送り\t4\t終点", "06:05:00\t到着\t4\t終点"})
            << QStringList{"setRoute", "dataNext", "dataNext", "dataNext"};
        // The third flag is 0, so from 06:02:00 the drive uses dataNext, and it stays with it at
        // 06:03:30 although the fourth flag is 1.
        QTest::newRow("x7, an entry that does not step")
            << 7 << true << QList<int>{0, 1, 0, 1}
            << lines({"05:59:30\t送り\t1\t駅前", "06:00:00\t送り\t2\t中町", "06:02:00\tデータ送り\t3\t本町",
                      "06:03:30\tデータ送り\t4\t終点", "06:05:00\t到着\t4\t終点"})
            << QStringList{"setRoute", "announceNext", "announceNext", "dataNext", "dataNext"};
    }
    void drivesTheTrip() {
        QFETCH(int, speed);
        QFETCH(bool, announcements);
        QFETCH(QList<int>, stepFlags);
        QFETCH(QStringList, log);
        QFETCH(QStringList, presses);
        FakeBoard board;
        prepare(board, announcements);
        // Replaces the flags prepare has just set, so it must follow that call and come before
        // start.
        board.stepFlags = stepFlags;
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        QSignalSpy lineSpy(&drive, &TimetableDrive::logLine);
        QSignalSpy endSpy(&drive, &TimetableDrive::ended);
        const qint64 w0 = virtualClock().monotonicMs();
        // The arguments are route, trip, speed, start time and file name. An empty trip takes the
        // first one, T1, and -1 starts at the lead-in; an empty string returned means success.
        QCOMPARE(drive.start(fourStops(), {57, {}, speed, -1, {}}), QString());
        QCOMPARE(drive.phase(), TimetableDrive::Phase::Running);
        runUntil(timer);

        QCOMPARE(drive.log(), log);
        QCOMPARE(lineSpy.size(), log.size());
        QCOMPARE(endSpy.size(), 1);
        QCOMPARE(drive.phase(), TimetableDrive::Phase::Ended);
        QVERIFY(!timer.isArmed());
        QStringList what;
        for (const auto& p : board.presses)
            what << p.what;
        QCOMPARE(what, presses);
        QCOMPARE(board.record, 4); // the board stays on the terminus
        // Every press at its wall time: the trip time from the lead-in, divided by the speed.
        const QList<int> tripFromStart{0, 30, 150, 240};
        // Press 0 is setRoute, made during start, so the timed presses begin at index 1.
        for (qsizetype i = 1; i < board.presses.size(); ++i) {
            // With announcements press 1 is the welcome at offset 0; without them it is the first
            // departure at offset 30, so the index shifts by one.
            const int offset = announcements ? tripFromStart[i - 1] : tripFromStart[i];
            // Rounds up to a whole millisecond so that no press comes early: at x7, 30
            // trip-seconds are 30000 / 7 = 4285.7, due at 4286.
            const qint64 due = w0 + (qint64(offset) * 1000 + speed - 1) / speed;
            QCOMPARE(board.presses[i].wallMs, due);
        }
        // The arrival at 06:05:00 is 330 trip-seconds after 05:59:30, which takes 5500 ms at x60.
        QCOMPARE(virtualClock().monotonicMs(), w0 + (330'000 + speed - 1) / speed);
    }

    void secondTripAndItsTimes() {
        FakeBoard board;
        prepare(board, false);
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        QCOMPARE(drive.start(fourStops(), {57, QStringLiteral("T2"), 60, -1, {}}), QString());
        QCOMPARE(drive.schedule().tripId, QStringLiteral("T2"));
        // With no welcome to give, the first action is the departure itself, not something at the
        // start of the lead-in.
        QCOMPARE(drive.next()->tripSeconds, parseTripTime(u"7:00:00"));
        QCOMPARE(drive.msToNext(), 500); // 30 trip-seconds at x60
        runUntil(timer);
        QCOMPARE(drive.log().last(), QString::fromUtf8("07:30:00\t到着\t4\t終点"));
    }

    // Mid-trip: silently to where the bus is, then on, no welcome.
    void startsFromATripTime() {
        FakeBoard board;
        prepare(board, true);
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        // 6:02:10 lies between the departures at 06:02:00 and 06:03:30, so the bus is at record 3.
        // The first log line carries the start time, not that of the departure already missed.
        QCOMPARE(drive.start(fourStops(), {57, {}, 60, parseTripTime(u"6:02:10"), {}}), QString());
        runUntil(timer);
        QCOMPARE(drive.log(), lines({"06:02:10\tデータ送り\t3\t本町", "06:03:30\tデータ送り\t4\t終点",
                                     "06:05:00\t到着\t4\t終点"}));
        QStringList what;
        for (const auto& p : board.presses)
            what << p.what;
        // showRecord jumps straight to record 3, and the departure after it uses dataNext even
        // though this board has announcements.
        QCOMPARE(what, (QStringList{"setRoute", "showRecord", "dataNext"}));
    }

    void refusesWhatItCannotDrive_data() {
        QTest::addColumn<QString>("trip");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("says");
        // The arrival time itself is already too late to start from, and a board with 5 records
        // does not match the table's 4.
        QTest::newRow("unknown trip") << "T9" << -1 << 4 << "has no trip T9";
        QTest::newRow("from after the arrival")
            << "" << parseTripTime(u"6:05:00") << 4 << "not before trip T1 arrives";
        QTest::newRow("another route's stops") << "" << -1 << 5 << "does not fit route 57";
    }
    void refusesWhatItCannotDrive() {
        QFETCH(QString, trip);
        QFETCH(int, from);
        QFETCH(int, records);
        QFETCH(QString, says);
        FakeBoard board;
        prepare(board, true);
        while (board.names.size() < records)
            board.names << QStringLiteral("余分");
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        const QString error = drive.start(fourStops(), {57, trip, 60, from, QStringLiteral("57stops.csv")});
        QVERIFY2(error.contains(says), qPrintable(error));
        // A refused start leaves the drive Idle, not Ended.
        QCOMPARE(drive.phase(), TimetableDrive::Phase::Idle);
        QVERIFY(!timer.isArmed());
        // An empty list passes as well, so a refusal may come before or after the route is set.
        for (const auto& p : board.presses)
            QCOMPARE(p.what, QStringLiteral("setRoute")); // nothing pressed beyond the route set
    }

    // A press by hand is a press as ever: the drive logs it and goes on from there.
    void handPressWhileDriving() {
        FakeBoard board;
        prepare(board, true);
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        const qint64 w0 = virtualClock().monotonicMs();
        QCOMPARE(drive.start(fourStops(), {57, {}, 60, -1, {}}), QString());
        runUntil(timer, w0 + 500);   // welcome and the first departure
        virtualClock().advance(600); // 36 trip-seconds on
        // Pressed on the board directly, not through the drive, at 06:00:00 + 36 s. The schedule
        // does not shift: 06:02:00 still presses and reaches record 4 early, and the press at
        // 06:03:30 leaves the board there.
        QVERIFY(board.dataNext());
        runUntil(timer);
        QCOMPARE(drive.log(),
                 lines({"05:59:30\t送り\t1\t駅前", "06:00:00\t送り\t2\t中町", "06:00:36\t手動\t3\t本町",
                        "06:02:00\t送り\t4\t終点", "06:03:30\t送り\t4\t終点", "06:05:00\t到着\t4\t終点"}));
    }

    // Another route set by hand ends the drive: its times are not that route's.
    void anotherRouteByHandEndsTheDrive() {
        FakeBoard board;
        prepare(board, false);
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        const qint64 w0 = virtualClock().monotonicMs();
        QCOMPARE(drive.start(fourStops(), {57, {}, 60, -1, {}}), QString());
        runUntil(timer, w0 + 500);
        // The drive ends within this call, before any further wake-up, and logs both the hand
        // press and the stop at the same trip time.
        QVERIFY(board.setRoute(58, 1));
        QCOMPARE(drive.phase(), TimetableDrive::Phase::Ended);
        QVERIFY(!timer.isArmed());
        QCOMPARE(drive.log(), lines({"06:00:00\tデータ送り\t2\t中町", "06:00:00\t手動\t1\t駅前",
                                     "06:00:00\t中止\t1\t駅前"}));
    }

    void pauseHoldsTheClock() {
        FakeBoard board;
        prepare(board, false);
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        const qint64 w0 = virtualClock().monotonicMs();
        QCOMPARE(drive.start(fourStops(), {57, {}, 60, -1, {}}), QString());
        runUntil(timer, w0 + 500);
        virtualClock().advance(500); // trip 06:00:30
        drive.pause();
        // Pausing must disarm the timer, or the wake-up for 06:02:00 would fall due during the
        // break.
        QVERIFY(!timer.isArmed());
        virtualClock().advance(3'600'000); // an hour's break
        QCOMPARE(drive.tripMs(), qint64(parseTripTime(u"6:00:30")) * 1000);
        drive.resume();
        const qint64 resumed = virtualClock().monotonicMs();
        // The wake-up is worked out afresh from the moment of resuming: 90 000 trip-ms / 60 = 1500
        // ms.
        QCOMPARE(timer.due(), resumed + 1500); // 90 trip-seconds left to 06:02
        runUntil(timer);
        QCOMPARE(drive.log(), lines({"06:00:00\tデータ送り\t2\t中町", "06:00:30\t一時停止\t2\t中町",
                                     "06:00:30\t再開\t2\t中町", "06:02:00\tデータ送り\t3\t本町",
                                     "06:03:30\tデータ送り\t4\t終点", "06:05:00\t到着\t4\t終点"}));
    }

    void stopLeavesTheBoardWhereItIs() {
        FakeBoard board;
        prepare(board, false);
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        QSignalSpy endSpy(&drive, &TimetableDrive::ended);
        const qint64 w0 = virtualClock().monotonicMs();
        QCOMPARE(drive.start(fourStops(), {57, {}, 60, -1, {}}), QString());
        runUntil(timer, w0 + 500);
        drive.stop();
        QVERIFY(!timer.isArmed());
        QCOMPARE(endSpy.size(), 1);
        QCOMPARE(board.record, 2);
        QCOMPARE(drive.log().last(), QString::fromUtf8("06:00:00\t中止\t2\t中町"));
        // Ten wall seconds are 600 trip-seconds at x60, well past the arrival; the two presses are
        // setRoute and the first dataNext.
        virtualClock().advance(10'000);
        QCOMPARE(board.presses.size(), 2); // nothing more
    }

    void refusedPressIsLogged() {
        FakeBoard board;
        prepare(board, true);
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        const qint64 w0 = virtualClock().monotonicMs();
        QCOMPARE(drive.start(fourStops(), {57, {}, 60, -1, {}}), QString());
        // The welcome is due at w0 itself, so this inclusive limit fires it and leaves the
        // departure at w0 + 500 waiting.
        runUntil(timer, w0);  // the welcome
        board.cleared = true; // 表示消去 by hand
        runUntil(timer, w0 + 500);
        QCOMPARE(drive.log().last(), QString::fromUtf8("06:00:00\t送り(拒否)\t1\t駅前"));
        QCOMPARE(board.record, 1);
        board.cleared = false;
        runUntil(timer);
        // The refused press is not made up for: 06:02:00 moves to record 2 and 06:03:30 to record
        // 3, so the trip ends one stop short.
        QCOMPARE(drive.log().last(), QString::fromUtf8("06:05:00\t到着\t3\t本町"));
    }

    // A press (the route set too) may not return for as long as a long name scrolls: the
    // next action runs inside it when due, and every line still comes in order with its time.
    void actionsRunInsideAPressThatDoesNotReturn() {
        FakeBoard board;
        prepare(board, true);
        ManualWakeTimer timer;
        TimetableDrive drive(board, timer);
        int depth = 0, deepest = 0;
        board.insidePress = [&] {
            ++depth;
            deepest = qMax(deepest, depth);
            // Firing here makes the drive press again, which enters this lambda one level deeper.
            // The innermost loop uses up the wake-ups, so the outer ones find the timer unarmed
            // and return.
            while (timer.isArmed()) { // this name scrolls until the trip is over
                virtualClock().advance(qMax<qint64>(0, timer.due() - virtualClock().monotonicMs()));
                timer.fire();
            }
            --depth;
        };
        QCOMPARE(drive.start(fourStops(), {57, {}, 60, -1, {}}), QString());
        runUntil(timer);
        // A drive that held each action back until the press before had returned would leave this
        // at 1.
        QCOMPARE(deepest, 4);
        // The outer presses return last, so lines written only after their press returned would
        // come out in reverse.
        QCOMPARE(drive.log(),
                 lines({"05:59:30\t送り\t1\t駅前", "06:00:00\t送り\t2\t中町", "06:02:00\t送り\t3\t本町",
                        "06:03:30\t送り\t4\t終点", "06:05:00\t到着\t4\t終点"}));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included below or the
// test does not link.
MIRAX_TEST_MAIN(TestTimetableDrive)
#include "test_timetable_drive.moc"
