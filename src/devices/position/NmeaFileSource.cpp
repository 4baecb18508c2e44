/*
 * Replays a recorded file's sentences against the monotonic clock. The first successful start()
 * loads the file into m_lines, each line with its offset from the first timed one. pump() then
 * releases the lines that are due at the chosen speed and rearms its timer until m_next reaches
 * the end. stop() leaves m_next alone, so a later start() resumes at that line. ended() also
 * follows a file that cannot be read or holds no usable sentence.
 */
#include "devices/position/NmeaFileSource.h"

#include <QFileInfo>
#include <cmath>

#include "core/platform/Clock.h"
#include "core/platform/RegularFile.h"

namespace mirax {

namespace {
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

QString readFailure(RegularFileRead::Status s) {
    switch (s) {
    case RegularFileRead::Status::Missing:
        return QStringLiteral("ありません");
    case RegularFileRead::Status::NotRegular:
        return QStringLiteral("通常のファイルではありません");
    case RegularFileRead::Status::TooLarge:
        return QStringLiteral("大きすぎます");
    case RegularFileRead::Status::Unreadable:
    case RegularFileRead::Status::Ok:
        break;
    }
    return QStringLiteral("読めません");
}
} // namespace

// A speed that is not finite or not above zero becomes 1, since offsets are divided by it.
NmeaFileSource::NmeaFileSource(QString path, double speed, QObject* parent)
    : PositionSource(parent), m_path(std::move(path)),
      m_speed(std::isfinite(speed) && speed > 0 ? speed : 1.0) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &NmeaFileSource::pump);
}

// The type is read after a two-character talker, so $GPRMC and $GNRMC are treated alike. The time
// 013005.50 splits into 1, 30 and 5.5 and gives 5,405,500 ms.
qint64 NmeaFileSource::sentenceTimeMs(const QByteArray& line) {
    if (line.size() < 7 || line[0] != '$') return -1;
    const QByteArray type = line.mid(3, 3);
    const QList<QByteArray> f = line.split(',');
    QByteArray t;
    if (type == "RMC" || type == "GGA" || type == "ZDA") {
        if (f.size() > 1) t = f[1];
    } else if (type == "GLL") {
        // GLL puts the position first, so its time is field 5.
        if (f.size() > 5) t = f[5];
    }
    if (t.size() < 6) return -1;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int hh = t.mid(0, 2).toInt(&ok1);
    const int mm = t.mid(2, 2).toInt(&ok2);
    const double ss = t.mid(4).toDouble(&ok3);
    // Seconds may run to just under 61 to admit a leap second.
    if (!ok1 || !ok2 || !ok3 || hh > 23 || mm > 59 || ss < 0 || ss >= 61) return -1;
    return (hh * 3600LL + mm * 60LL) * 1000 + qint64(std::llround(ss * 1000));
}

void NmeaFileSource::start() {
    if (m_running) return;
    m_running = true;
    if (!m_loaded) {
        const RegularFileRead read = readRegularFile(m_path, kMaxFileBytes);
        if (!read.ok()) {
            m_running = false;
            emit message(QStringLiteral("GPS: NMEA ファイル %1 が%2").arg(m_path, readFailure(read.status)));
            emit ended();
            return;
        }
        // Times of day run on past midnight; a line without a time goes with the one before.
        qint64 first = -1, previous = 0, carry = 0;
        for (QByteArray line : read.bytes.split('\n')) {
            if (line.endsWith('\r')) line.chop(1);
            if (line.isEmpty() || line.size() > kMaxLine || (line[0] != '$' && line[0] != '!')) continue;
            qint64 t = sentenceTimeMs(line);
            if (t >= 0) {
                if (first < 0) first = t;
                t += carry;
                // Only a step back of more than half a day counts as midnight: 00:00:01 after
                // 23:59:59 gains a day and lands 2 s later, while a sentence slightly out of order
                // keeps its day.
                if (t < previous - kDayMs / 2) {
                    carry += kDayMs;
                    t += kDayMs;
                }
                // Never moves back, so offsets do not decrease; pump() needs that, as it stops at
                // the first line not yet due.
                previous = std::max(previous, t);
            }
            m_lines.append({line + "\r\n", first < 0 ? 0 : std::max<qint64>(0, previous - first)});
        }
        m_loaded = true;
        if (m_lines.isEmpty()) {
            m_running = false;
            emit message(QStringLiteral("GPS: NMEA ファイル %1 に NMEA の文がありません").arg(m_path));
            emit ended();
            return;
        }
        emit message(QStringLiteral("GPS: NMEA ファイル %1 を %2 倍速で再生します").arg(m_path).arg(m_speed));
    }
    // The start is back-dated so that the next line is due at once: an offset of 60,000 ms at
    // speed 2 puts it 30,000 ms before now.
    m_startMs = Clock::instance().monotonicMs() -
                qint64(std::llround(m_next < m_lines.size() ? m_lines[m_next].offsetMs / m_speed : 0));
    pump();
}

void NmeaFileSource::stop() {
    m_running = false;
    m_timer.stop();
}

void NmeaFileSource::pump() {
    if (!m_running) return;
    const qint64 now = Clock::instance().monotonicMs();
    QByteArray out;
    while (m_next < m_lines.size() &&
           m_startMs + qint64(std::llround(m_lines[m_next].offsetMs / m_speed)) <= now) {
        out += m_lines[m_next].text;
        ++m_next;
    }
    const bool last = m_next >= m_lines.size();
    // The next wake-up is set before the sentences go out: whatever they start may run on
    // for a while, and the replay goes on inside it.
    if (!last) {
        const qint64 due = m_startMs + qint64(std::llround(m_lines[m_next].offsetMs / m_speed));
        // A long gap is waited out in steps of at most a second, each wake-up reading the clock
        // again.
        m_timer.start(int(std::clamp<qint64>(due - now, 1, 1000)));
    }
    // Raw bytes again so that the same sentence filter applies as for a receiver.
    if (!out.isEmpty()) takeBytes(out);
    // Tested again because the sentences just handed out may have led to stop() or to a nested
    // pump() that already ended the replay.
    if (last && m_running) {
        m_running = false;
        emit ended();
    }
}

} // namespace mirax
