/*
 * Maps wall time to trip time and back along a straight line from the start of the current span.
 * Pausing or changing speed first fixes the trip time reached, then moves the span start there.
 */
#include "core/drive/TripClock.h"

#include <QtGlobal>

namespace mirax::drive {

void TripClock::start(qint64 tripMs, int speed, qint64 wallMs) {
    m_speed = qBound(kMinSpeed, speed, kMaxSpeed);
    m_spanTrip = tripMs;
    m_spanWall = wallMs;
    m_running = true;
}

void TripClock::pause(qint64 wallMs) {
    if (!m_running) return;
    m_spanTrip = tripAt(wallMs);
    m_spanWall = wallMs;
    m_running = false;
}

void TripClock::resume(qint64 wallMs) {
    if (m_running) return;
    m_spanWall = wallMs;
    m_running = true;
}

void TripClock::setSpeed(int speed, qint64 wallMs) {
    // Read at the old speed before m_speed changes, or the time already run would be rescaled.
    m_spanTrip = tripAt(wallMs);
    m_spanWall = wallMs;
    m_speed = qBound(kMinSpeed, speed, kMaxSpeed);
}

qint64 TripClock::tripAt(qint64 wallMs) const {
    if (!m_running) return m_spanTrip;
    return m_spanTrip + (wallMs - m_spanWall) * m_speed;
}

qint64 TripClock::wallAt(qint64 tripMs) const {
    const qint64 ahead = tripMs - m_spanTrip;
    if (ahead <= 0) return m_spanWall;
    return m_spanWall + (ahead + m_speed - 1) / m_speed; // rounded up: never before it is due
}

} // namespace mirax::drive
