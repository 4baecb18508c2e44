/*
 * Keeps one TCP connection to gpsd going and hands the received bytes to takeBytes(). start()
 * leads to connectNow(), which arms a timeout beside the attempt. Success sends the watch request;
 * a socket error or the timeout ends in onFailure(), which arms the single-shot retry that calls
 * connectNow() again. m_running gates both ends of that loop, so stop() breaks it.
 */
#include "devices/position/GpsdSource.h"

#include <QRegularExpression>

namespace mirax {

bool GpsdSource::parseAddress(const QString& text, QString* host, quint16* port) {
    // An unbracketed host may hold no colon, so a bare "::1" does not match, while "[::1]:2948"
    // gives ::1 and 2948.
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:\[([0-9A-Fa-f:.]+)\]|([^:\[\]\s]+))(?::(\d{1,5}))?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const QString h = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    uint p = kDefaultPort;
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        p = m.captured(3).toUInt();
        // Checked before the narrowing to quint16, which would turn 70000 into 4464. Five digits
        // at most cannot overflow the uint.
        if (p == 0 || p > 65535) return false;
    }
    *host = h;
    *port = quint16(p);
    return true;
}

GpsdSource::GpsdSource(QString host, quint16 port, QObject* parent)
    : PositionSource(parent), m_host(std::move(host)), m_port(port) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &GpsdSource::connectNow);
    // A host that never answers is given up on like one that refuses.
    m_connectTimeout.setSingleShot(true);
    m_connectTimeout.setInterval(kRetryMs);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.abort();
            onFailure(QStringLiteral("応答がありません"));
        }
    });
    connect(&m_socket, &QTcpSocket::connected, this, &GpsdSource::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { takeBytes(m_socket.readAll()); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Stopped first, or the timeout would report the same failed attempt a second time.
        m_connectTimeout.stop();
        const QString why = m_socket.errorString();
        m_socket.abort();
        onFailure(why);
    });
}

QString GpsdSource::description() const {
    const QString h = m_host.contains(u':') ? u'[' + m_host + u']' : m_host;
    return QStringLiteral("gpsd %1:%2").arg(h).arg(m_port);
}

void GpsdSource::start() {
    if (m_running) return;
    m_running = true;
    connectNow();
}

void GpsdSource::stop() {
    m_running = false;
    m_retry.stop();
    m_connectTimeout.stop();
    m_socket.abort();
}

void GpsdSource::connectNow() {
    if (!m_running) return;
    resetPartial();
    // Returns the socket to the unconnected state that connectToHost() needs, whatever the last
    // attempt left behind.
    m_socket.abort();
    m_connectTimeout.start();
    m_socket.connectToHost(m_host, m_port);
}

void GpsdSource::onConnected() {
    m_connectTimeout.stop();
    m_wasConnected = true;
    // Raw sentences only: the one parser reads them as it reads a receiver's.
    m_socket.write("?WATCH={\"enable\":true,\"nmea\":true};\n");
    // Forgotten on success, so that a failure after this connection is announced even if its text
    // equals the last one.
    m_lastMessage.clear();
    emit message(QStringLiteral("GPS: %1 に接続しました").arg(description()));
}

void GpsdSource::onFailure(const QString& what) {
    if (!m_running) return;
    const QString text = m_wasConnected
                             ? QStringLiteral("GPS: %1 との接続が切れました (%2)。5 秒ごとに接続し直します")
                                   .arg(description(), what)
                             : QStringLiteral("GPS: %1 に接続できません (%2)。5 秒ごとに接続し直します")
                                   .arg(description(), what);
    // Cleared only after the text is chosen: the first failure after a connection says it was
    // lost, the following ones that none can be made.
    m_wasConnected = false;
    // The same failure again and again is said once.
    if (text != m_lastMessage) emit message(text);
    m_lastMessage = text;
    if (!m_retry.isActive()) m_retry.start();
}

} // namespace mirax
