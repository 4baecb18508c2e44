#pragma once
// The drives of the board in the running program: the timetable drive on the panel's
// operating interface, its 運行 window, its log on standard output, and where a route's
// stops file is found (beside its fare file, in the fare data folder).
#include <QObject>
#include <QString>

#include "core/drive/TimetableDrive.h"
#include "core/drive/WakeTimer.h"
#include "ui/drive/DriveWindow.h"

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

  private:
    App& m_app;
    drive::ClockWakeTimer m_timer;
    drive::TimetableDrive m_timetable;
    DriveWindow* m_window = nullptr;
};

} // namespace mirax
