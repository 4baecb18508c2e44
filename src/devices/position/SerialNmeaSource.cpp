/*
 * Reads a serial port into takeBytes() and reopens it after a delay when it cannot be opened or is
 * lost. m_running guards every path to a reopening: stop() clears it, so neither a late error nor
 * the timer brings the port back.
 */
#include "devices/position/SerialNmeaSource.h"

namespace mirax {

SerialNmeaSource::SerialNmeaSource(QString device, qint32 baud, QObject* parent)
    : PositionSource(parent), m_device(std::move(device)), m_baud(baud) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &SerialNmeaSource::openNow);
    connect(&m_port, &QSerialPort::readyRead, this, [this] { takeBytes(m_port.readAll()); });
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A failing open() reports here too, with the port not open; openNow() deals with that
        // case itself.
        if (e == QSerialPort::NoError || !m_running || !m_port.isOpen()) return;
        if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError) return;
        // Taken before close(), which resets the error text.
        const QString why = m_port.errorString();
        m_port.close();
        const QString text =
            QStringLiteral("GPS: %1 から読めなくなりました (%2)。5 秒ごとに開き直します").arg(m_device, why);
        m_lastMessage = text;
        emit message(text);
        m_retry.start();
    });
}

void SerialNmeaSource::start() {
    if (m_running) return;
    m_running = true;
    openNow();
}

void SerialNmeaSource::stop() {
    m_running = false;
    m_retry.stop();
    if (m_port.isOpen()) m_port.close();
}

void SerialNmeaSource::openNow() {
    if (!m_running) return;
    // Half a sentence from before a loss must not be joined to the first bytes after it.
    resetPartial();
    m_port.setPortName(m_device);
    m_port.setBaudRate(m_baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (m_port.open(QIODevice::ReadOnly)) {
        m_lastMessage.clear();
        emit message(QStringLiteral("GPS: %1 を開きました").arg(m_device));
        return;
    }
    const QString text = QStringLiteral("GPS: %1 を開けません (%2)。5 秒ごとに開き直します")
                             .arg(m_device, m_port.errorString());
    // The same failure on each retry is told once; a successful open clears the memory of it.
    if (text != m_lastMessage) emit message(text);
    m_lastMessage = text;
    m_retry.start();
}

} // namespace mirax
