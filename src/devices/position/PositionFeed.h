#pragma once
// Fixes from any position source, through one parser (Qt Positioning's NMEA source), with a
// watchdog of our own: Qt's source says nothing at all while the receiver has no fix.
#include <QTimer>
#include <memory>

#include "core/drive/FixWatchdog.h"
#include "devices/position/PositionModule.h"
#include "devices/position/PositionSource.h"

class QGeoPositionInfo;

namespace mirax {

class NmeaReader;

class PositionFeed : public FixFeed {
    Q_OBJECT
  public:
    // How often the watchdog looks when nothing arrives.
    static constexpr int kCheckMs = 250;

    explicit PositionFeed(std::unique_ptr<PositionSource> source, QObject* parent = nullptr);
    ~PositionFeed() override;

    void start() override;
    void stop() override;
    // Looks at the fix's age now; the timer calls it, tests may too.
    void check();

    PositionSource& source() override { return *m_source; }
    bool isFixLost() const override { return m_lost; }

  private:
    void onSentence(const QDateTime& utc);
    void onPosition(const QGeoPositionInfo& info);

    std::unique_ptr<PositionSource> m_source;
    std::unique_ptr<NmeaReader> m_reader;
    drive::FixWatchdog m_watchdog;
    QTimer m_timer;
    bool m_lost = false;
    bool m_running = false;
};

} // namespace mirax

namespace mirax {

// The source the command line names: --nmea SOURCE (a serial device, or an NMEA file replayed at
// `speed`), else gpsd at --gpsd HOST:PORT (the local gpsd when empty). Null with `error` set
// when the address cannot be read.
std::unique_ptr<PositionSource> makePositionSource(const QString& gpsdAddress, const QString& nmeaSource,
                                                   double speed, QString* error);

} // namespace mirax
