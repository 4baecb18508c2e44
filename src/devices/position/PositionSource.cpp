/*
 * Cuts a source's raw bytes into NMEA lines and queues them in a memory device for the parser.
 * takeBytes() keeps an unfinished tail between calls and passes whole lines on in one batch, whose
 * arrival the device signals with readyRead.
 */
#include "devices/position/PositionSource.h"

#include <algorithm>
#include <cstring>

namespace mirax {

NmeaLineBuffer::NmeaLineBuffer(QObject* parent) : QIODevice(parent) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 NmeaLineBuffer::bytesAvailable() const {
    return m_data.size() + QIODevice::bytesAvailable();
}

bool NmeaLineBuffer::canReadLine() const {
    return m_data.contains('\n') || QIODevice::canReadLine();
}

void NmeaLineBuffer::appendLines(const QByteArray& lines) {
    if (lines.isEmpty()) return;
    m_data += lines;
    if (m_data.size() > kMaxBuffered) {
        // Cuts after the first LF past the excess, so what remains begins at a line start; with no
        // LF there, everything goes.
        const qsizetype cut = m_data.indexOf('\n', m_data.size() - kMaxBuffered);
        m_data.remove(0, cut < 0 ? m_data.size() : cut + 1);
    }
    emit readyRead();
}

qint64 NmeaLineBuffer::readData(char* data, qint64 maxSize) {
    const qint64 n = std::min<qint64>(maxSize, m_data.size());
    if (n <= 0) return 0;
    std::memcpy(data, m_data.constData(), size_t(n));
    m_data.remove(0, n);
    return n;
}

PositionSource::PositionSource(QObject* parent) : QObject(parent) {}

void PositionSource::takeBytes(const QByteArray& bytes) {
    m_partial += bytes;
    QByteArray out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype nl = m_partial.indexOf('\n', from);
        if (nl < 0) break;
        QByteArray line = m_partial.mid(from, nl - from);
        from = nl + 1;
        if (line.endsWith('\r')) line.chop(1);
        if (line.size() < 6 || line.size() > kMaxLine) continue;
        if (line[0] != '$' && line[0] != '!') continue; // gpsd's JSON, noise
        out += line;
        out += "\r\n";
    }
    // Only the tail after the last LF stays: "$GPRMC,1" waits here until "2\r\n" completes it.
    m_partial.remove(0, from);
    // A line that never ends is not NMEA.
    if (m_partial.size() > kMaxLine * 16) m_partial.clear();
    m_lines.appendLines(out);
}

} // namespace mirax
