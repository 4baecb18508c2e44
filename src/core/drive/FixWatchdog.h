#pragma once
// Judges whether the receiver has a usable fix. A receiver without a fix keeps talking but gives
// no position, and a fix older than the allowed age counts as none. Age is measured against the
// stream's own sentence times (a replay runs faster than real time) and, for a stream that goes
// quiet, against the clock scaled by the source's rate.
#include <QDate>
#include <QDateTime>
#include <QtGlobal>

namespace mirax::drive {

class FixWatchdog {
  public:
    static constexpr qint64 kMaxAgeMs = 5000;
    // The least clock time without any fix that counts as none, whatever the rate.
    static constexpr qint64 kMinClockMs = 1500;

    // `rate`: stream seconds per clock second (a file replayed at ×N has rate N).
    explicit FixWatchdog(double rate = 1.0);

    void begin(qint64 nowMs);
    // Any sentence that carries a time, with or without a fix; the date may be missing.
    void sentence(const QDateTime& utc, qint64 nowMs);
    // A position. False when it is stale against the stream (it is then not a fix).
    bool fix(const QDateTime& utc, qint64 nowMs);

    bool lost(qint64 nowMs) const;
    // The moment the fix counts as lost: the last fix's time plus the allowed age, else the last
    // sentence's time; with a date.
    QDateTime lostSince() const;
    bool hadFix() const { return m_fixTime.isValid(); }

  private:
    qint64 allowedClockMs() const;
    // Milliseconds from a to b by time of day, wrapped into one day around zero.
    static qint64 dayMsTo(const QTime& a, const QTime& b);

    double m_rate;
    qint64 m_beginMs = 0;
    QDateTime m_fixTime;     // last good fix
    qint64 m_fixClockMs = 0; // when it came
    QTime m_sentenceTime;    // newest sentence time of day
    qint64 m_sentenceClockMs = 0;
    QDate m_date; // last date the stream named
};

} // namespace mirax::drive
