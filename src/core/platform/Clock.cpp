/*
 * Supplies the time and the waits through one replaceable clock. Callers go through instance(),
 * which gives the installed clock or else a shared real one. The real clock waits in a local event
 * loop, while the virtual one only moves its own counter and notes the request.
 */
#include "core/platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <limits>

namespace mirax {
namespace {
Clock* g_installed = nullptr;
} // namespace

void Clock::yield() {
    QCoreApplication::processEvents();
}

bool Clock::waitTakingInput(qint64 ms, Qt::TimerType timerType,
                            const std::function<void(QEventLoop&)>& wakeUp) {
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(timerType);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (wakeUp) wakeUp(loop);
    // QTimer is given an int, so longer waits are cut to its maximum and negative ones end at
    // once.
    wake.start(static_cast<int>(qBound<qint64>(qint64(0), ms, qint64(std::numeric_limits<int>::max()))));
    // exec refuses to run (returns -1) once the application has been told to quit.
    return loop.exec() >= 0;
}

Clock& Clock::instance() {
    static RealClock real;
    return g_installed ? *g_installed : real;
}

void Clock::setInstance(Clock* clock) {
    g_installed = clock;
}

qint64 RealClock::monotonicMs() const {
    // Started by the first call, so only differences between readings mean anything.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

QDateTime RealClock::now() const {
    return QDateTime::currentDateTime();
}

void RealClock::sleepMs(qint64 ms) {
    if (ms <= 0) return;
    // An event loop needs the application object; without one the wait polls a timer.
    if (!QCoreApplication::instance()) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
        }
        return;
    }
    // A local loop that paints but keeps input queued, as a blocked thread would.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

VirtualClock::VirtualClock() : m_start(QDate(2026, 1, 1), QTime(12, 0, 0)) {}

void VirtualClock::sleepMs(qint64 ms) {
    // Zero and negative requests are recorded too, but never move time back.
    m_sleeps.append(ms);
    if (ms > 0) m_ms += ms;
}

void VirtualClock::yield() {
    m_ms += m_yieldStep;
    Clock::yield();
}

} // namespace mirax
