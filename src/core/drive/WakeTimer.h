#pragma once
// One wake-up at a given instant of the clock service's monotonic time: what a drive
// waits on between its actions, so that it sleeps instead of polling. Tests use the
// manual one and fire it after moving the virtual clock.
#include <QObject>
#include <QTimer>
#include <QtGlobal>

namespace mirax::drive {

class WakeTimer : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    // Wakes once at `monotonicMs` (at once when that has passed); replaces an earlier wake-up.
    virtual void wakeAt(qint64 monotonicMs) = 0;
    virtual void cancel() = 0;
    virtual bool isArmed() const = 0;

  signals:
    void woke();
};

// A precise Qt timer against the clock in force; a timer that fires early is set again
// for the rest.
class ClockWakeTimer final : public WakeTimer {
    Q_OBJECT
  public:
    explicit ClockWakeTimer(QObject* parent = nullptr);
    void wakeAt(qint64 monotonicMs) override;
    void cancel() override;
    bool isArmed() const override { return m_armed; }

  private:
    void arm();
    QTimer m_timer;
    qint64 m_due = 0;
    bool m_armed = false;
};

// Fires only when told to.
class ManualWakeTimer final : public WakeTimer {
    Q_OBJECT
  public:
    using WakeTimer::WakeTimer;
    void wakeAt(qint64 monotonicMs) override {
        m_due = monotonicMs;
        m_armed = true;
    }
    void cancel() override { m_armed = false; }
    bool isArmed() const override { return m_armed; }
    qint64 due() const { return m_due; }
    // Disarms, then wakes (a handler may arm it again).
    void fire() {
        m_armed = false;
        emit woke();
    }

  private:
    qint64 m_due = 0;
    bool m_armed = false;
};

} // namespace mirax::drive
