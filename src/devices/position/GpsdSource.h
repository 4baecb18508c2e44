#pragma once
// Sentences from gpsd: a TCP connection that asks for its NMEA stream. gpsd absent or gone is
// said once and tried again every few seconds; nothing waits for the network.
#include <QTcpSocket>
#include <QTimer>

#include "devices/position/PositionSource.h"

namespace mirax {

class GpsdSource : public PositionSource {
    Q_OBJECT
  public:
    static constexpr quint16 kDefaultPort = 2947;

    // "HOST:PORT", "HOST", "[v6]:PORT"; false when it cannot be read.
    static bool parseAddress(const QString& text, QString* host, quint16* port);

    GpsdSource(QString host = QStringLiteral("localhost"), quint16 port = kDefaultPort,
               QObject* parent = nullptr);

    void start() override;
    void stop() override;
    QString description() const override;
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Tests shorten the wait between tries.
    void setRetryMs(int ms) {
        m_retry.setInterval(ms);
        m_connectTimeout.setInterval(ms);
    }

  private:
    void connectNow();
    void onConnected();
    void onFailure(const QString& what);

    QString m_host;
    quint16 m_port;
    QTcpSocket m_socket;
    QTimer m_retry;
    QTimer m_connectTimeout;
    bool m_running = false;
    bool m_wasConnected = false;
    QString m_lastMessage;
};

} // namespace mirax
