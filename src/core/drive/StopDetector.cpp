/*
 * Moves an index along an ordered list of stops, fix by fix, and reports the record to show when
 * that index changes. The constructor sums up the route metres of each stop; resync places the
 * index from outside and clears the anchor, which the next valid fix sets again at that stop. feed
 * then compares distances and advances, using the anchor's time and route metres to limit how far
 * ahead a stop may be taken.
 */
#include "core/drive/StopDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirax::drive {

StopRadii StopRadii::normalized() const {
    StopRadii r = *this;
    // Non-finite radii are replaced first because NaN would pass through clamp. Arrival is settled
    // before departure, being its lower bound: 80 and 50 become 80 and 80.
    if (!std::isfinite(r.arrivalMeters)) r.arrivalMeters = kDefaultArrival;
    if (!std::isfinite(r.departureMeters)) r.departureMeters = kDefaultDeparture;
    r.arrivalMeters = std::clamp(r.arrivalMeters, kMin, kMax);
    r.departureMeters = std::clamp(r.departureMeters, r.arrivalMeters, kMax);
    return r;
}

double distanceMeters(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRad = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * kRad;
    const double dLon = (lon2 - lon1) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1, where asin gives NaN.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

StopDetector::StopDetector(QList<StopPoint> stops, StopRadii radii)
    : m_stops(std::move(stops)), m_radii(radii.normalized()) {
    double along = 0;
    for (qsizetype i = 0; i < m_stops.size(); ++i) {
        if (i > 0)
            along += distanceMeters(m_stops[i - 1].lat, m_stops[i - 1].lon, m_stops[i].lat, m_stops[i].lon);
        m_along.append(along);
    }
}

void StopDetector::resync(int record) {
    // The inner max keeps the upper bound at 0 for an empty list; clamp needs low <= high.
    m_at = std::clamp(record - 1, 0, std::max(0, int(m_stops.size()) - 1));
    m_inside = false;
    m_finished = false;
    m_anchorTime = {};
}

double StopDetector::distanceTo(int index, const PositionFix& fix) const {
    const StopPoint& s = m_stops[index];
    return distanceMeters(fix.lat, fix.lon, s.lat, s.lon);
}

double StopDetector::alongLeg(int from, const PositionFix& fix) const {
    // Flat metres around the leg's start are close enough over a few hundred metres.
    constexpr double kRad = std::numbers::pi / 180.0;
    const StopPoint& a = m_stops[from];
    const StopPoint& b = m_stops[from + 1];
    const double k = std::cos(a.lat * kRad);
    const double bx = (b.lon - a.lon) * k, by = b.lat - a.lat;
    const double px = (fix.lon - a.lon) * k, py = fix.lat - a.lat;
    const double len2 = bx * bx + by * by;
    // The result may lie below 0 or above 1. Two stops at one point give 0, which feed does not
    // count as past.
    return len2 > 0 ? (px * bx + py * by) / len2 : 0;
}

void StopDetector::anchor(const QDateTime& time, double routeMeters) {
    m_anchorTime = time;
    m_anchorAlong = routeMeters;
}

StopDetector::Outcome StopDetector::feed(const PositionFix& fix) {
    Outcome out;
    if (m_stops.isEmpty() || m_finished || !fix.time.isValid()) return out;
    if (!m_anchorTime.isValid()) anchor(fix.time, m_along[m_at]);
    const int last = int(m_stops.size()) - 1;
    const double seconds = std::max<qint64>(0, m_anchorTime.msecsTo(fix.time)) / 1000.0;
    // With default radii, 10 s after an anchor at 400 m the reach is 400 + 300 + 30 + 50 = 780 m.
    // It stays fixed for this fix, even when the loop anchors anew.
    const double reach =
        m_anchorAlong + kMaxSpeedMps * seconds + m_radii.arrivalMeters + m_radii.departureMeters;
    auto reachable = [&](int j) { return m_along[j] <= reach; };

    const int start = m_at;
    for (int guard = 0; guard <= last; ++guard) {
        const double here = distanceTo(m_at, fix);
        if (!m_inside) {
            int entered = -1;
            // The earliest stop wins where radii overlap. Route metres never decrease, so the scan
            // can end at the first stop out of reach.
            for (int j = m_at; j <= last && reachable(j); ++j) {
                if (distanceTo(j, fix) <= m_radii.arrivalMeters) {
                    entered = j;
                    break;
                }
            }
            if (entered >= 0) {
                m_at = entered;
                m_inside = true;
                out.arrived = true;
                anchor(fix.time, m_along[m_at]);
                if (m_at == last) m_finished = out.finished = true;
                break;
            }
            // Passed without entering its radius: past it along both roads that meet there, or
            // already nearer to the stop after it.
            if (m_at < last && reachable(m_at) &&
                (distanceTo(m_at + 1, fix) < here ||
                 (m_at > 0 && alongLeg(m_at - 1, fix) > 1 && alongLeg(m_at, fix) > 0))) {
                // Somewhere between the two stops, so the middle of the leg serves as the
                // position.
                anchor(fix.time, (m_along[m_at] + m_along[m_at + 1]) / 2);
                ++m_at;
                continue;
            }
            break;
        }
        if (m_at == last) break;
        // Leaving makes the next stop current at once, and the same fix may already enter it.
        if (here > m_radii.departureMeters || distanceTo(m_at + 1, fix) < here) {
            anchor(fix.time, m_along[m_at]);
            ++m_at;
            m_inside = false;
            continue;
        }
        break;
    }
    if (m_at != start) out.target = m_at + 1;
    return out;
}

} // namespace mirax::drive
