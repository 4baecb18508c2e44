/*
 * Checks that the virtual clock moves its time forward and records a wait without blocking, while
 * the real clock does block but lets timers fire.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/platform/Clock.h"

using namespace mirax;

class TestClock : public QObject {
    Q_OBJECT
  private slots:
    void virtualClockWaitsWithoutSleeping() {
        // The cast is valid only while Clock::instance() is a VirtualClock.
        auto& clock = static_cast<VirtualClock&>(Clock::instance());
        // The instance is shared, so earlier waits would otherwise still be listed.
        clock.clearSleeps();
        const qint64 before = clock.monotonicMs();
        QElapsedTimer real;
        real.start();
        clock.sleepMs(3000);
        QCOMPARE(clock.monotonicMs() - before, 3000);
        QVERIFY(real.elapsed() < 1000);
        QCOMPARE(clock.sleeps(), QList<qint64>{3000});
    }

    void realClockWaitsAndKeepsTimersRunning() {
        // Painting and timers go on during a blocking wait; only user input is held back.
        RealClock real;
        bool fired = false;
        QTimer::singleShot(5, [&] { fired = true; });
        QElapsedTimer t;
        t.start();
        real.sleepMs(40);
        // One millisecond less than requested, to allow for rounding between clocks.
        QVERIFY(t.elapsed() >= 39);
        QVERIFY(fired);
    }
};

MIRAX_TEST_MAIN(TestClock)
#include "test_clock.moc"
