#pragma once
// Sentences from a recorded NMEA file, replayed by their own times at a chosen speed. Paced by
// the program's clock, so tests replay a whole trip without waiting for it.
#include <QList>
#include <QTimer>

#include "devices/position/PositionSource.h"

namespace mirax {

class NmeaFileSource : public PositionSource {
    Q_OBJECT
  public:
    // A day at 10 sentences a second is well under this.
    static constexpr qint64 kMaxFileBytes = 256LL << 20;

    NmeaFileSource(QString path, double speed = 1.0, QObject* parent = nullptr);

    void start() override;
    void stop() override;
    double rate() const override { return m_speed; }
    QString description() const override { return m_path; }

    // Releases every sentence whose time has come; the timer calls it, tests may too.
    void pump();
    bool atEnd() const { return m_loaded && m_next >= m_lines.size(); }

    // Time of day in a sentence (RMC, GGA, GLL, ZDA) in ms, -1 when it has none.
    static qint64 sentenceTimeMs(const QByteArray& line);

  private:
    struct Line {
        QByteArray text;
        qint64 offsetMs; // from the first timed sentence, in stream time
    };

    QString m_path;
    double m_speed;
    QList<Line> m_lines;
    qsizetype m_next = 0;
    qint64 m_startMs = 0;
    bool m_loaded = false;
    bool m_running = false;
    QTimer m_timer;
};

} // namespace mirax
