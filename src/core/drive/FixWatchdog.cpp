/*
 * Judges whether the position is lost, using both the stream's own UTC times and the caller's
 * millisecond clock. begin() starts a run, sentence() and fix() feed it, and lost() and
 * lostSince() only read the state.
 */
#include "core/drive/FixWatchdog.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace mirax::drive {

namespace {
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
}

// A zero, negative or non-finite rate becomes 1, which keeps the division in allowedClockMs()
// valid.
FixWatchdog::FixWatchdog(double rate) : m_rate(std::isfinite(rate) && rate > 0 ? rate : 1.0) {}

// m_date is kept, so a new run can still use the last known date.
void FixWatchdog::begin(qint64 nowMs) {
    m_beginMs = nowMs;
    m_fixTime = {};
    m_sentenceTime = {};
}

qint64 FixWatchdog::allowedClockMs() const {
    // A fast replay is held up by a busy program as much as by a quiet stream; a gap inside
    // the stream is seen by the stream's own times.
    return std::max(kMinClockMs, qint64(std::ceil(double(kMaxAgeMs) / m_rate)));
}

// Takes the shorter way round midnight: 23:59:59 to 00:00:01 is -86398000 ms at first and becomes
// +2000.
qint64 FixWatchdog::dayMsTo(const QTime& a, const QTime& b) {
    qint64 d = a.msecsTo(b);
    if (d > kDayMs / 2) d -= kDayMs;
    if (d <= -kDayMs / 2) d += kDayMs;
    return d;
}

void FixWatchdog::sentence(const QDateTime& utc, qint64 nowMs) {
    if (utc.date().isValid()) m_date = utc.date();
    const QTime t = utc.time();
    if (!t.isValid()) return;
    // The stream time only moves forward; a late, older sentence still renews the clock time
    // below.
    if (!m_sentenceTime.isValid() || dayMsTo(m_sentenceTime, t) > 0) m_sentenceTime = t;
    m_sentenceClockMs = nowMs;
}

bool FixWatchdog::fix(const QDateTime& utc, qint64 nowMs) {
    if (!utc.time().isValid()) return false;
    // Refuses a fix too far behind the newest sentence, leaving the state unchanged.
    if (m_sentenceTime.isValid() && dayMsTo(utc.time(), m_sentenceTime) > kMaxAgeMs) return false;
    if (utc.date().isValid()) m_date = utc.date();
    m_fixTime = QDateTime(m_date.isValid() ? m_date : QDate::currentDate(), utc.time(), Qt::UTC);
    m_fixClockMs = nowMs;
    sentence(utc, nowMs);
    return true;
}

bool FixWatchdog::lost(qint64 nowMs) const {
    // Before the first fix, the wait counts from begin().
    if (!m_fixTime.isValid()) return nowMs - m_beginMs > allowedClockMs();
    if (m_sentenceTime.isValid() && dayMsTo(m_fixTime.time(), m_sentenceTime) > kMaxAgeMs) return true;
    return nowMs - m_fixClockMs > allowedClockMs();
}

QDateTime FixWatchdog::lostSince() const {
    // Dated by the stream, at the moment the last fix became too old, not when lost() was asked.
    if (m_fixTime.isValid()) return m_fixTime.addMSecs(kMaxAgeMs);
    if (m_sentenceTime.isValid())
        return QDateTime(m_date.isValid() ? m_date : QDate::currentDate(), m_sentenceTime, Qt::UTC);
    return {};
}

} // namespace mirax::drive
