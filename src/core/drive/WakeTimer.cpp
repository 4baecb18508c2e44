/*
 * Wakes its listener once at a monotonic instant, using a single-shot QTimer that is checked
 * against the clock and armed again if it fires early.
 */
#include "core/drive/WakeTimer.h"

#include <limits>

#include "core/platform/Clock.h"

namespace mirax::drive {

ClockWakeTimer::ClockWakeTimer(QObject* parent) : WakeTimer(parent) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_armed) return;
        if (Clock::instance().monotonicMs() < m_due) {
            arm();
            return;
        }
        m_armed = false;
        emit woke();
    });
}

void ClockWakeTimer::wakeAt(qint64 monotonicMs) {
    m_due = monotonicMs;
    m_armed = true;
    arm();
}

void ClockWakeTimer::cancel() {
    m_armed = false;
    m_timer.stop();
}

void ClockWakeTimer::arm() {
    const qint64 left = m_due - Clock::instance().monotonicMs();
    // A past instant fires at once; one beyond the int range waits in several rounds through the
    // early check.
    m_timer.start(int(qBound(qint64(0), left, qint64(std::numeric_limits<int>::max()))));
}

} // namespace mirax::drive
