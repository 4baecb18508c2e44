#pragma once
// Decides from GPS fixes where the bus is along its route: which stop it has reached, left or
// passed. A pure state machine (fix in, outcome out); it never goes back along the route.
#include <QDateTime>
#include <QList>
#include <QString>

namespace mirax::drive {

// A stop of the route with its position, as the stops file gives it.
struct StopPoint {
    int record = 0; // record of the fare file, 1-based
    QString name;
    double lat = 0;
    double lon = 0;
};

struct StopRadii {
    static constexpr double kDefaultArrival = 30;
    static constexpr double kDefaultDeparture = 50;
    static constexpr double kMin = 5;
    static constexpr double kMax = 1000;
    double arrivalMeters = kDefaultArrival;
    double departureMeters = kDefaultDeparture;
    // Departure never inside arrival, both within kMin … kMax.
    StopRadii normalized() const;
};

struct PositionFix {
    QDateTime time; // UTC, from the receiver
    double lat = 0;
    double lon = 0;
};

// Great-circle distance in metres.
double distanceMeters(double lat1, double lon1, double lat2, double lon2);

class StopDetector {
  public:
    // Faster than any route bus: a stop farther along the route than this speed could reach since
    // the last stop is not taken (a loop route's opposite pole can lie beside an early stop).
    static constexpr double kMaxSpeedMps = 30;

    struct Outcome {
        // Record the board should now show (1-based), 0 when unchanged. The steps up to the one
        // before it are silent, the last one announces it.
        int target = 0;
        bool arrived = false;  // the fix entered the arrival radius of the record shown
        bool finished = false; // ... and that record is the last one
    };

    StopDetector(QList<StopPoint> stops, StopRadii radii = {});

    // The board shows `record` (1-based) and the bus is on its way there or standing at it.
    void resync(int record);
    Outcome feed(const PositionFix& fix);

    int record() const { return m_at + 1; }
    bool inside() const { return m_inside; }
    bool finished() const { return m_finished; }
    const StopRadii& radii() const { return m_radii; }
    const QList<StopPoint>& stops() const { return m_stops; }

  private:
    double distanceTo(int index, const PositionFix& fix) const;
    // Where the fix lies along the leg from stop `from` to the next: 0 at its start, 1 at its end.
    double alongLeg(int from, const PositionFix& fix) const;
    void anchor(const QDateTime& time, double routeMeters);

    QList<StopPoint> m_stops;
    QList<double> m_along; // straight-line distance from the first stop, stop by stop
    StopRadii m_radii;
    int m_at = 0;
    bool m_inside = false;
    bool m_finished = false;
    QDateTime m_anchorTime; // when the bus was last placed on the route
    double m_anchorAlong = 0;
};

} // namespace mirax::drive
