/*
 * Runs the board's two drives, by timetable and by GPS, and ties them to the stops files, the
 * drive window and standard output. A start looks up the route's stops file first and returns the
 * reason as text when it cannot go on. For GPS, a feed then sends fixes to the drive, whose
 * signals come back here to fill the log and the window's status. The window is made on first use,
 * so a drive can run without it, and code here tests m_window before using it. Both drives work
 * the same board, so a GPS start is refused while either is active, while a timetable start ends a
 * running GPS drive.
 */
#include "app/DriveHost.h"

#include <QDir>
#include <cstdio>

#include "app/App.h"
#include "core/BoardOperations.h"
#include "core/drive/DriveLog.h"
#include "core/formats/OptionsStore.h"
#include "core/formats/TapeFile.h"
#include "ui/board/Form1.h"

namespace mirax {

DriveHost::DriveHost(App& app, BoardOperations& board)
    : m_app(app), m_timetable(board, m_timer), m_gps(board) {
    // Standard output gets every line at once: users pipe it and sync videos against it.
    connect(&m_timetable, &drive::TimetableDrive::logLine, this,
            [](const QString& line) { drive::writeLogLine(stdout, line); });
    // The window gets GPS lines only from the moment it exists; addGpsPage() replays the earlier
    // ones from the drive's own log.
    connect(&m_gps, &drive::GpsDrive::logged, this, [this](const QString& line) {
        drive::writeLogLine(stdout, line);
        if (m_window) m_window->appendLog(line);
    });
    connect(&m_gps, &drive::GpsDrive::changed, this, &DriveHost::showGps);
    // The feed stops with the drive; it goes at the next start (this may run inside its signal).
    connect(&m_gps, &drive::GpsDrive::ended, this, [this] {
        if (m_feed) m_feed->stop();
    });
    // One drive at a time: the timetable's start ends a GPS drive.
    connect(&m_timetable, &drive::TimetableDrive::changed, this, [this] {
        // Tested on the Starting phase alone, so later changes of the timetable drive do not touch
        // the GPS drive.
        if (m_timetable.phase() == drive::TimetableDrive::Phase::Starting && m_gps.active()) m_gps.stop();
    });
}

// The window was given m_timetable and a lookup that calls back into this object. Members are
// destroyed after this body, so both are still there while the window goes.
DriveHost::~DriveHost() {
    delete m_window;
}

// The path is filled in even when no file is found: it then names the place where the file was
// expected, and read carries the error. Callers must test read.ok() before using the table.
DriveWindow::StopsLookup DriveHost::findStops(int route) const {
    const QString folder = m_app.options ? m_app.options->fareFolder() : QString();
    const QString name = drive::stopsFileName(route);
    DriveWindow::StopsLookup found;
    found.path = findFileNoCase(folder, name);
    if (found.path.isEmpty()) {
        // With no options or no fare folder set, the expected place is the current directory.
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
        addGpsPage();
        if (BoardOperations* ops = m_app.operations()) m_window->setRoute(ops->state().route);
    } else if (!m_timetable.active()) {
        // A board with no route set (0) leaves the window's own route as it is, and a running
        // timetable drive keeps its route on show.
        if (BoardOperations* ops = m_app.operations(); ops && ops->state().route > 0)
            m_window->setRoute(ops->state().route);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}

// There is no check for a running GPS drive here: the constructor's handler stops it when the
// timetable reports Starting.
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

// Read from the form at each call, so radii changed on the GPS page count at the next start.
// Without a form, the defaults of StopRadii are used.
drive::StopRadii DriveHost::radii() const {
    drive::StopRadii r;
    if (m_app.form1) {
        r.arrivalMeters = m_app.form1->view().gpsArrival;
        r.departureMeters = m_app.form1->view().gpsDeparture;
    }
    return r.normalized();
}

// Called once, by openWindow(), after m_window is set. The number addModePage() returns is kept in
// m_gpsMode, and the handlers below compare against it to ignore presses meant for another mode.
void DriveHost::addGpsPage() {
    m_gpsPage = new GpsDrivePage;
    const drive::StopRadii r = radii();
    m_gpsPage->setRadii(int(r.arrivalMeters), int(r.departureMeters));
    m_gpsPage->setFixText(m_gps.fixText());
    m_gpsMode = m_window->addModePage(QStringLiteral("GPS"), m_gpsPage);
    connect(m_gpsPage, &GpsDrivePage::radiiChanged, this, [this](int arrival, int departure) {
        if (m_app.form1) m_app.form1->setGpsRadii(arrival, departure);
    });
    connect(m_window, &DriveWindow::startRequested, this, [this](int mode) {
        if (mode != m_gpsMode) return;
        const bool nmea = m_gpsPage->source() == GpsDrivePage::Source::Nmea;
        // Only NMEA needs a source typed in; an empty gpsd text is passed on and means the default
        // one.
        if (nmea && m_gpsPage->sourceText().isEmpty()) {
            m_window->showMessage(QStringLiteral("NMEA の受信元 (デバイスかファイル) を入力してください。"));
            return;
        }
        // Cleared before the start, because lines logged during startGps() already go to the
        // window.
        m_window->clearLog();
        const QString error = startGps(m_window->route(), nmea ? QString() : m_gpsPage->sourceText(),
                                       nmea ? m_gpsPage->sourceText() : QString(), m_window->speed());
        m_window->showMessage(error);
    });
    connect(m_window, &DriveWindow::stopRequested, this, [this](int mode) {
        if (mode == m_gpsMode) m_gps.stop();
    });
    connect(m_window, &DriveWindow::modeChanged, this, &DriveHost::showGps);
    // A GPS drive may have been started before the window was made. Its source, speed and log are
    // copied in, also when it has already ended, as only Idle is left out.
    if (m_gps.phase() != drive::GpsDrive::Phase::Idle) {
        m_gpsPage->setSource(m_gpsFromNmea ? GpsDrivePage::Source::Nmea : GpsDrivePage::Source::Gpsd,
                             m_gpsSource);
        m_window->setMode(m_gpsMode);
        m_window->setSpeed(m_gpsSpeed);
        for (const QString& line : m_gps.log())
            m_window->appendLog(line);
    }
    showGps();
}

void DriveHost::showGps() {
    if (m_gpsPage) m_gpsPage->setFixText(m_gps.fixText());
    // The status lines are shared by the window's modes, so they are written only while the GPS
    // mode is chosen. The fix text above belongs to the page and is always kept up to date.
    if (!m_window || m_window->mode() != m_gpsMode) return;
    const bool active = m_gps.active();
    m_window->enableActions(!active && !m_timetable.active(), false, active);
    const drive::PositionFix& fix = m_gps.lastFix();
    // The time shown is that of the last fix, turned into local time, not the computer's clock.
    const QString clock = fix.time.isValid() ? fix.time.toLocalTime().toString(QStringLiteral("HH:mm:ss"))
                                             : QStringLiteral("--:--:--");
    const BoardState st = m_app.operations() ? m_app.operations()->state() : BoardState{};
    QString next, left;
    if (m_gps.phase() == drive::GpsDrive::Phase::Ended) {
        next = QStringLiteral("運行終了");
    } else if (active && st.record > 0) {
        next = QStringLiteral("%1 %2").arg(st.record).arg(st.stopName);
        const double metres = m_gps.metresTo(st.record);
        // A negative distance leaves the field empty; 149.6 is shown as "150 m".
        if (metres >= 0) left = QStringLiteral("%1 m").arg(qRound(metres));
    }
    m_window->showStatus(clock, next, left);
}

// Everything that can fail early (a running drive, the stops file, its positions, the module, the
// feed) is tried before any member changes, so a refusal there leaves the previous feed and source
// as they were.
QString DriveHost::startGps(int route, const QString& gpsd, const QString& nmea, int speed) {
    if (m_gps.active() || m_timetable.active()) return QStringLiteral("a drive is already running");
    const DriveWindow::StopsLookup found = findStops(route);
    if (!found.read.ok()) return found.read.error->text();
    const QString file = QDir::toNativeSeparators(found.path);
    if (!found.read.table.hasPositions())
        return QStringLiteral(
                   "%1 has no stop positions (lat, lon) for every record: the GPS drive needs them")
            .arg(file);
    QList<drive::StopPoint> stops;
    for (const drive::StopRow& row : found.read.table.rows)
        stops.append({row.record, row.stopName, row.lat, row.lon});
    QString error;
    // The position code is the network module's: opened at the first GPS drive.
    PositionModule* module = positionModule(&error);
    if (!module) return QStringLiteral("cannot load the position reader: %1").arg(error);
    std::unique_ptr<FixFeed> feed = module->openFeed(gpsd, nmea, speed, &error);
    if (!feed) return error;
    // A non-empty nmea wins over gpsd. The choice is remembered for a window made later.
    m_gpsFromNmea = !nmea.isEmpty();
    m_gpsSource = m_gpsFromNmea ? nmea : gpsd;
    m_gpsSpeed = speed;
    if (m_feed) m_feed->stop();
    m_feed.reset();
    if (m_window) m_window->setRoute(route);
    error = m_gps.start(route, stops, radii(), file);
    // On this return the new feed is still held by the local pointer and is dropped without having
    // been started.
    if (!error.isEmpty()) return error;
    m_feed = std::move(feed);
    // Queued: a press can run on (a long name scrolls inside it), and the feed must not be
    // inside it meanwhile.
    connect(m_feed.get(), &FixFeed::fix, &m_gps, &drive::GpsDrive::onFix, Qt::QueuedConnection);
    connect(m_feed.get(), &FixFeed::fixLost, &m_gps, &drive::GpsDrive::onFixLost, Qt::QueuedConnection);
    connect(m_feed.get(), &FixFeed::message, this, [this](const QString& text) {
        // Sent to standard error, so that feed messages do not mix with the drive's log on
        // standard output.
        std::fprintf(stderr, "miraxboard: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        if (m_gpsPage) m_gpsPage->setSourceMessage(text);
    });
    // Started last, once the signals are connected, so that the first fix or message is not
    // missed.
    m_feed->start();
    return {};
}

} // namespace mirax
