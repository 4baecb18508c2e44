/*
 * Checks how makeSchedule turns one trip's column of times into departures and an arrival, which
 * trips it refuses, and how TripClock converts between wall and trip milliseconds. No board or
 * timer takes part: trip builds a table from plain strings, makeSchedule works on it, and times
 * turns the result back into strings to compare. Schedules count in seconds, the clock in
 * milliseconds.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/drive/TimetableSchedule.h"
#include "core/drive/TripClock.h"

using namespace mirax::drive;

namespace {

// One trip over as many records as times ("" for an empty cell).
StopsTable trip(const QStringList& times) {
    StopsTable t;
    t.trips << QStringLiteral("T");
    for (qsizetype i = 0; i < times.size(); ++i) {
        StopRow r;
        r.record = int(i + 1);
        // An empty cell is stored as -1, the mark for a missing time, without going through the
        // parser.
        r.times << (times[i].isEmpty() ? -1 : parseTripTime(times[i]));
        t.rows << r;
    }
    return t;
}

// Hours come back with two digits, so a cell of 6:27:00 is expected as 06:27:00.
QStringList times(const TimetableSchedule& s) {
    QStringList out;
    for (const ScheduledAction& a : s.actions)
        out << formatTripTime(a.tripSeconds);
    return out;
}

} // namespace

class TestTimetableSchedule : public QObject {
    Q_OBJECT
  private slots:
    void spreadsEqualTimes_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all different") << QStringList{"6:27:00", "6:29:00", "6:31:00"}
                                       << QStringList{"06:27:00", "06:29:00", "06:31:00"};
        // Stops sharing a time divide the gap up to the next later time equally: 60 s / 2 puts the
        // second at 06:30:30.
        QTest::newRow("two share a minute") << QStringList{"6:29:00", "6:30:00", "6:30:00", "6:31:00"}
                                            << QStringList{"06:29:00", "06:30:00", "06:30:30", "06:31:00"};
        QTest::newRow("three share, whole seconds down")
            << QStringList{"6:30:00", "6:30:00", "6:30:00", "6:31:00"}
            << QStringList{"06:30:00", "06:30:20", "06:30:40", "06:31:00"};
        // Each offset is taken from the start of the run and rounded down: 2 × 60 / 7 = 17.1 gives
        // 17. Adding a rounded step of 8 each time would give 16 and drift further.
        QTest::newRow("seven share a minute") << QStringList{"6:30:00", "6:30:00", "6:30:00", "6:30:00",
                                                             "6:30:00", "6:30:00", "6:30:00", "6:31:00"}
                                              << QStringList{"06:30:00", "06:30:08", "06:30:17", "06:30:25",
                                                             "06:30:34", "06:30:42", "06:30:51", "06:31:00"};
        // The two empty cells make a run of three with 6:30, spread over 180 seconds, one minute
        // apart.
        QTest::newRow("empty cells join the run before")
            << QStringList{"6:30:00", "", "", "6:33:00"}
            << QStringList{"06:30:00", "06:31:00", "06:32:00", "06:33:00"};
        // No later time follows the shared one, so there is no gap to divide and both stay equal.
        QTest::newRow("last departure with the arrival stays")
            << QStringList{"6:50:00", "6:54:00", "6:54:00"}
            << QStringList{"06:50:00", "06:54:00", "06:54:00"};
        // Hours run on past 23, which keeps times rising over midnight; 24:01 is not folded back
        // to 00:01.
        QTest::newRow("past midnight") << QStringList{"23:59:00", "24:01:00", "24:01:00", "24:02:00"}
                                       << QStringList{"23:59:00", "24:01:00", "24:01:30", "24:02:00"};
    }
    void spreadsEqualTimes() {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, expected);
        const ScheduleResult r = makeSchedule(trip(cells), 0);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(times(r.schedule), expected);
        // Departures from records 1 … n-1, then the arrival at n.
        const auto& a = r.schedule.actions;
        // One action per record. The size is checked before a.back() is used below, which needs a
        // list that is not empty.
        QCOMPARE(a.size(), cells.size());
        // The expected value borrows a[i]'s own time, so this checks only kind and record; the
        // times were compared above.
        for (qsizetype i = 0; i + 1 < a.size(); ++i)
            QCOMPARE(a[i], (ScheduledAction{ScheduledAction::Kind::Depart, int(i + 1), a[i].tripSeconds}));
        QCOMPARE(a.back().kind, ScheduledAction::Kind::Arrive);
        QCOMPARE(a.back().record, int(cells.size()));
        // The start lies 30 seconds before the first departure, so a trip leaving at 06:27:00
        // starts at 06:26:30.
        QCOMPARE(r.schedule.startSeconds(), a.front().tripSeconds - 30);
    }

    void refusesTripsItCannotDrive_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("says");
        QTest::newRow("one record") << QStringList{"6:00:00"} << "at least 2";
        // An empty first cell has no earlier time to join, and an empty last cell leaves the trip
        // without an arrival.
        QTest::newRow("no first time") << QStringList{"", "6:01:00"} << "first record";
        QTest::newRow("no arrival") << QStringList{"6:00:00", ""} << "last record";
        // Only a time lower than the one before is refused; equal times are spread instead. The
        // message must name the record and both times.
        QTest::newRow("backwards") << QStringList{"6:00:00", "6:05:00", "6:04:00"}
                                   << "runs backwards at record 3 (06:04:00 after 06:05:00)";
    }
    void refusesTripsItCannotDrive() {
        QFETCH(QStringList, cells);
        QFETCH(QString, says);
        const ScheduleResult r = makeSchedule(trip(cells), 0);
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(says), qPrintable(r.error));
    }

    // The record is 1 plus the number of departures at or before the given time. The departures
    // here are 06:27:00, 06:30:00 and 06:30:30, so 06:30:10 has two behind it and gives record 3;
    // the arrival adds none.
    void recordWhereTheBusIs_data() {
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("record");
        QTest::newRow("before the first departure") << "06:26:59" << 1;
        QTest::newRow("at a departure it has left") << "06:27:00" << 2;
        QTest::newRow("between") << "06:30:10" << 3;
        QTest::newRow("spread second of a shared minute") << "06:30:30" << 4;
        QTest::newRow("after the arrival") << "07:00:00" << 4;
    }
    void recordWhereTheBusIs() {
        QFETCH(QString, at);
        QFETCH(int, record);
        const ScheduleResult r = makeSchedule(trip({"6:27:00", "6:30:00", "6:30:00", "6:31:00"}), 0);
        QCOMPARE(r.schedule.recordAt(parseTripTime(at)), record);
    }

    // The trip clock is computed from its span's start, so readings do not drift, and
    // wall instants come out rounded up (an action never runs before it is due).
    void tripClock_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<qint64>("wall");
        QTest::addColumn<qint64>("trip");
        // Trip 23 220 000 ms is 06:27:00, and the span starts at wall 1000. At x7 three wall
        // milliseconds make 21 trip milliseconds.
        QTest::newRow("x1 start") << 1 << qint64(1000) << qint64(23'220'000);
        QTest::newRow("x1 later") << 1 << qint64(31'000) << qint64(23'250'000);
        QTest::newRow("x60 one wall second") << 60 << qint64(2000) << qint64(23'280'000);
        QTest::newRow("x60 a whole trip, no drift")
            << 60 << qint64(1000 + 27 * 60 * 1000) << qint64(23'220'000 + 27 * 3600 * 1000LL);
        QTest::newRow("x7 odd") << 7 << qint64(1003) << qint64(23'220'021);
    }
    void tripClock() {
        QFETCH(int, speed);
        QFETCH(qint64, wall);
        QFETCH(qint64, trip);
        TripClock c;
        c.start(23'220'000, speed, 1000);
        QCOMPARE(c.tripAt(wall), trip);
        const qint64 w = c.wallAt(trip);
        // Together these two checks say that wallAt gives the first wall millisecond at which the
        // trip time is reached. In the first row w - 1 lies before the start, where the clock must
        // read less than its starting value.
        QVERIFY(c.tripAt(w) >= trip);
        QVERIFY(c.tripAt(w - 1) < trip);
    }

    void tripClockPausesAndChangesSpeed() {
        TripClock c;
        c.start(0, 1, 0);
        QCOMPARE(c.tripAt(10'000), 10'000);
        c.pause(10'000);
        QCOMPARE(c.tripAt(50'000), 10'000); // held
        c.resume(50'000);
        QCOMPARE(c.tripAt(51'000), 11'000);
        c.setSpeed(60, 51'000);
        // The new speed counts only from the change at 51 000, when the trip stood at 11 000: one
        // second at x60 adds 60 000.
        QCOMPARE(c.tripAt(52'000), 71'000);
        // 131 000 is 120 000 beyond that point, or 2000 wall ms at x60, hence 53 000.
        QCOMPARE(c.wallAt(131'000), 53'000);
        // The checks compare with the constants, so the limits may change as long as 99 stays
        // above the highest and 0 below the lowest.
        c.setSpeed(99, 52'000); // held to the range
        QCOMPARE(c.speed(), TripClock::kMaxSpeed);
        c.setSpeed(0, 52'000);
        QCOMPARE(c.speed(), TripClock::kMinSpeed);
    }
};

MIRAX_TEST_MAIN(TestTimetableSchedule)
#include "test_timetable_schedule.moc"
