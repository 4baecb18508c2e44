#include "app/DriveHost.h"

#include <QDir>
#include <cstdio>

#include "app/App.h"
#include "core/BoardOperations.h"
#include "core/drive/DriveLog.h"
#include "core/formats/TapeFile.h"
#include "ui/options/frmOption.h"

namespace mirax {

DriveHost::DriveHost(App& app, BoardOperations& board) : m_app(app), m_timetable(board, m_timer) {
    // Standard output gets every line at once: users pipe it and sync videos against it.
    connect(&m_timetable, &drive::TimetableDrive::logLine, this,
            [](const QString& line) { drive::writeLogLine(stdout, line); });
}

DriveHost::~DriveHost() {
    delete m_window;
}

DriveWindow::StopsLookup DriveHost::findStops(int route) const {
    const QString folder = m_app.option ? m_app.option->fareFolder() : QString();
    const QString name = drive::stopsFileName(route);
    DriveWindow::StopsLookup found;
    found.path = findFileNoCase(folder, name);
    if (found.path.isEmpty()) {
        found.path = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(name);
        found.read.error = route::InputError{
            QDir::toNativeSeparators(found.path), 0,
            QStringLiteral("no stops file for route %1 (make it with miraxboard-route from-gtfs)")
                .arg(route)};
        return found;
    }
    found.read = drive::loadStopsFile(found.path);
    return found;
}

DriveWindow* DriveHost::openWindow() {
    if (!m_window) {
        m_window = new DriveWindow(m_timetable, [this](int route) { return findStops(route); });
        if (BoardOperations* ops = m_app.operations()) m_window->setRoute(ops->state().route);
    } else if (!m_timetable.active()) {
        if (BoardOperations* ops = m_app.operations(); ops && ops->state().route > 0)
            m_window->setRoute(ops->state().route);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}

QString DriveHost::startTimetable(int route, const QString& tripId, int speed, int fromSeconds) {
    const DriveWindow::StopsLookup found = findStops(route);
    if (!found.read.ok()) return found.read.error->text();
    drive::TimetableDrive::Options options;
    options.route = route;
    options.tripId = tripId;
    options.speed = speed;
    options.fromSeconds = fromSeconds;
    options.stopsFile = QDir::toNativeSeparators(found.path);
    if (m_window) m_window->setRoute(route);
    return m_timetable.start(found.read.table, options);
}

} // namespace mirax
