#pragma once
// The trip clock of a drive: trip time as a pure function of one start instant and a
// speed, so that nothing accumulates over a trip. A pause or a new speed starts a new
// span from the trip time reached; within a span every reading is computed afresh.
// Times are milliseconds: trip time from midnight of the service day, wall time on the
// clock service's monotonic scale.
#include <QtGlobal>

namespace mirax::drive {

class TripClock {
  public:
    static constexpr int kMinSpeed = 1;
    static constexpr int kMaxSpeed = 60;

    // Starts at trip time `tripMs` at the wall instant `wallMs`, running `speed` times faster.
    void start(qint64 tripMs, int speed, qint64 wallMs);
    void pause(qint64 wallMs);
    void resume(qint64 wallMs);
    void setSpeed(int speed, qint64 wallMs);

    bool running() const { return m_running; }
    int speed() const { return m_speed; }
    // Trip time at `wallMs` (held while paused).
    qint64 tripAt(qint64 wallMs) const;
    // The first wall instant at which the trip time reaches `tripMs` (while running).
    qint64 wallAt(qint64 tripMs) const;

  private:
    qint64 m_spanTrip = 0; // trip time at the start of the span
    qint64 m_spanWall = 0; // wall instant of the start of the span
    int m_speed = 1;
    bool m_running = false;
};

} // namespace mirax::drive
