#pragma once
// The one place where the program reads "now" and waits. Tests install a
// VirtualClock so that the 3-second lamp test and the scroll pauses take no time.
#include <QDateTime>
#include <QList>
#include <QtGlobal>
#include <functional>

class QEventLoop;

namespace mirax {

class Clock {
  public:
    virtual ~Clock() = default;

    // Monotonic milliseconds, for pacing and measuring.
    virtual qint64 monotonicMs() const = 0;
    // Local wall-clock date and time, for captions, tickets and the clock windows.
    virtual QDateTime now() const = 0;
    // A blocking wait: windows keep painting, user input stays queued until afterwards.
    virtual void sleepMs(qint64 ms) = 0;
    // Let pending events run once (the original's DoEvents).
    virtual void yield();
    // Sleeps in the event loop for up to `ms` of real time, still taking input, so that the
    // host's handlers run meanwhile; `wakeUp` may connect a signal that ends the wait sooner
    // (to the loop's quit). False when the application is quitting (its loops no longer run).
    bool waitTakingInput(qint64 ms, Qt::TimerType timerType = Qt::CoarseTimer,
                         const std::function<void(QEventLoop&)>& wakeUp = {});

    // The clock in force (a RealClock unless one was installed).
    static Clock& instance();
    // Installs `clock` (not owned); nullptr restores the real clock.
    static void setInstance(Clock* clock);
};

class RealClock final : public Clock {
  public:
    qint64 monotonicMs() const override;
    QDateTime now() const override;
    void sleepMs(qint64 ms) override;
};

// Time that moves only when told to: every sleep advances it at once and is recorded.
class VirtualClock final : public Clock {
  public:
    VirtualClock();
    qint64 monotonicMs() const override { return m_ms; }
    QDateTime now() const override { return m_start.addMSecs(m_ms); }
    void sleepMs(qint64 ms) override;
    void yield() override;

    void advance(qint64 ms) { m_ms += ms; }
    void setNow(const QDateTime& start) { m_start = start.addMSecs(-m_ms); }
    // Each yield also advances the clock by this much (0 by default), so
    // loops paced by time make progress in tests.
    void setYieldStepMs(qint64 ms) { m_yieldStep = ms; }
    const QList<qint64>& sleeps() const { return m_sleeps; }
    void clearSleeps() { m_sleeps.clear(); }

  private:
    QDateTime m_start;
    qint64 m_ms = 0;
    qint64 m_yieldStep = 0;
    QList<qint64> m_sleeps;
};

} // namespace mirax
