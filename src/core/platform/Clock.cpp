#include "core/platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace mirax {
namespace {
Clock* g_installed = nullptr;
} // namespace

void Clock::yield() {
    QCoreApplication::processEvents();
}

Clock& Clock::instance() {
    static RealClock real;
    return g_installed ? *g_installed : real;
}

void Clock::setInstance(Clock* clock) {
    g_installed = clock;
}

qint64 RealClock::monotonicMs() const {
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
    m_sleeps.append(ms);
    if (ms > 0) m_ms += ms;
}

void VirtualClock::yield() {
    m_ms += m_yieldStep;
    Clock::yield();
}

} // namespace mirax
