#pragma once
// Sentences straight from a receiver on a serial device (/dev/ttyUSB0, /dev/ttyACM0), for a PC
// without gpsd. A device that is missing or unplugged is tried again every few seconds.
#include <QSerialPort>
#include <QTimer>

#include "devices/position/PositionSource.h"

namespace mirax {

class SerialNmeaSource : public PositionSource {
    Q_OBJECT
  public:
    // NMEA 0183 receivers talk at 4800 baud; most USB ones at 9600 (USB ones ignore it).
    static constexpr qint32 kDefaultBaud = 9600;

    explicit SerialNmeaSource(QString device, qint32 baud = kDefaultBaud, QObject* parent = nullptr);

    void start() override;
    void stop() override;
    QString description() const override { return m_device; }
    void setRetryMs(int ms) { m_retry.setInterval(ms); }

  private:
    void openNow();

    QString m_device;
    qint32 m_baud;
    QSerialPort m_port;
    QTimer m_retry;
    bool m_running = false;
    QString m_lastMessage;
};

} // namespace mirax
