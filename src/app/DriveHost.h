#pragma once
// The drives of the board in the running program: the timetable drive and the GPS drive on
// the panel's operating interface, the 運行 window, their log on standard output, and where
// a route's stops file is found (beside its fare file, in the fare data folder).
#include <QObject>
#include <QString>
#include <memory>

#include "core/drive/GpsDrive.h"
#include "core/drive/TimetableDrive.h"
#include "core/drive/WakeTimer.h"
#include "devices/position/PositionModule.h"
#include "ui/drive/DriveWindow.h"
#include "ui/drive/GpsDrivePage.h"

namespace mirax {

class App;
class BoardOperations;

class DriveHost : public QObject {
    Q_OBJECT
  public:
    DriveHost(App& app, BoardOperations& board);
    ~DriveHost() override;

    drive::TimetableDrive& timetable() { return m_timetable; }
    // The 運行 window (made on first use), showing the board's route.
    DriveWindow* openWindow();
    DriveWindow* window() const { return m_window; }

    // The stops file of `route` in the fare data folder (its name in any letter case).
    DriveWindow::StopsLookup findStops(int route) const;

    // The timetable drive as the command line asks for it; empty when it runs, else why not.
    QString startTimetable(int route, const QString& tripId, int speed, int fromSeconds);

    drive::GpsDrive& gps() { return m_gps; }
    FixFeed* positionFeed() const { return m_feed.get(); }
    // The GPS drive from `gpsd` (HOST:PORT, empty for the local gpsd) or `nmea` (a serial
    // device or a file replayed at `speed`); empty when it runs, else why not.
    QString startGps(int route, const QString& gpsd, const QString& nmea, int speed);

  private:
    void addGpsPage();
    // The window's status lines while the GPS page is in front.
    void showGps();
    drive::StopRadii radii() const;

    App& m_app;
    drive::ClockWakeTimer m_timer;
    drive::TimetableDrive m_timetable;
    drive::GpsDrive m_gps;
    std::unique_ptr<FixFeed> m_feed;
    DriveWindow* m_window = nullptr;
    GpsDrivePage* m_gpsPage = nullptr;
    int m_gpsMode = -1;
    bool m_gpsFromNmea = false;
    int m_gpsSpeed = 1;
    QString m_gpsSource;
};

} // namespace mirax
