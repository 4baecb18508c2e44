/*
 * Runs one trip against the board as a state machine: start() checks the trip and sets the route,
 * begin() turns the schedule into m_steps, and each wake-up arms the following step and then
 * performs its own. A board change while m_pending is set belongs to the drive's own press;
 * otherwise it is compared with m_expectRecord and m_expectAnnouncement, and a difference is
 * logged as a hand press. Presses can nest, so m_next and m_pending are settled before a press
 * starts.
 */
#include "core/drive/TimetableDrive.h"

#include "core/platform/Clock.h"

namespace mirax::drive {
namespace {

qint64 nowMs() {
    return Clock::instance().monotonicMs();
}

} // namespace

TimetableDrive::TimetableDrive(BoardOperations& board, WakeTimer& timer, QObject* parent)
    : QObject(parent), m_board(board), m_timer(timer) {
    connect(&m_timer, &WakeTimer::woke, this, &TimetableDrive::onWake);
    connect(&m_board, &BoardOperations::stateChanged, this, &TimetableDrive::onBoardChanged);
}

TimetableDrive::~TimetableDrive() {
    m_timer.cancel();
}

// The checks finish before the stored trip or the board is touched, so a refused start leaves the
// previous schedule readable.
QString TimetableDrive::start(const StopsTable& stops, const Options& options) {
    if (m_phase == Phase::Starting || active()) return QStringLiteral("a drive is already running");
    m_lastError.clear();
    const QString file = options.stopsFile.isEmpty() ? QStringLiteral("the stops file") : options.stopsFile;
    if (stops.trips.isEmpty()) return m_lastError = QStringLiteral("%1 has no trips").arg(file);
    const int trip = options.tripId.isEmpty() ? 0 : stops.tripIndex(options.tripId);
    if (trip < 0) return m_lastError = QStringLiteral("%1 has no trip %2").arg(file, options.tripId);
    const ScheduleResult made = makeSchedule(stops, trip);
    if (!made.ok()) return m_lastError = file + QStringLiteral(": ") + made.error;
    // The default of -1 passes, since makeSchedule() refuses a negative arrival. With an arrival
    // at 07:00:00 (25200), 25199 is accepted and 25200 refused.
    if (options.fromSeconds >= made.schedule.arrivalSeconds())
        return m_lastError = QStringLiteral("--from %1 is not before trip %2 arrives (%3)")
                                 .arg(formatTripTime(options.fromSeconds), made.schedule.tripId,
                                      formatTripTime(made.schedule.arrivalSeconds()));

    m_stops = stops;
    m_options = options;
    m_options.stopsFile = file;
    m_schedule = made.schedule;
    // Must precede setRoute(): onBoardChanged() calls begin() from inside that call only in this
    // phase. If it did, the test below finds another phase and does not begin twice.
    m_phase = Phase::Starting;
    emit changed();
    // The route set shows record 1 after its lamp test and tells so before it draws the
    // name; a long first name then scrolls inside it: the drive begins at that moment.
    const bool set = m_board.setRoute(options.route, 1);
    if (m_phase == Phase::Starting) {
        if (set)
            begin();
        else
            fail(QStringLiteral("route %1 could not be set").arg(options.route));
    }
    return m_lastError;
}

void TimetableDrive::fail(const QString& why) {
    m_lastError = why;
    m_phase = Phase::Idle;
    emit changed();
}

void TimetableDrive::begin() {
    const BoardState st = m_board.state();
    if (st.route != m_options.route || st.record != 1) {
        fail(QStringLiteral("route %1 could not be set").arg(m_options.route));
        return;
    }
    QStringList faults;
    // Positions play no part in the drive, so findings about them do not stop it. They are told
    // apart by how their reason text begins, which ties this filter to the wording in
    // checkStops().
    for (const StopsFinding& f : checkStops(m_stops, st.recordCount))
        if (!f.reason.startsWith(QLatin1String("lat")) && !f.reason.startsWith(QLatin1String("lon")))
            faults << describe(f);
    if (!faults.isEmpty()) {
        fail(QStringLiteral("%1 does not fit route %2: %3")
                 .arg(m_options.stopsFile)
                 .arg(m_options.route)
                 .arg(faults.join(u"; ")));
        return;
    }
    m_steps.clear();
    m_next = 0;
    m_current.reset();
    m_pending.reset();
    const bool from = m_options.fromSeconds >= 0;
    const int startAt = from ? m_options.fromSeconds : m_schedule.startSeconds();
    if (from) {
        // With departures from record 1 at 21600 and record 2 at 21660, a start at 21630 gives
        // record 2: one silent step there at once, then the departure at 21660. At record 1 the
        // board already stands right.
        const int record = m_schedule.recordAt(startAt);
        if (record > 1) m_steps << Next{Next::Kind::Silent, record, startAt};
    } else if (st.hasAnnouncements) {
        m_steps << Next{Next::Kind::Welcome, 1, startAt};
    }
    for (const ScheduledAction& a : m_schedule.actions) {
        // Uses the same "at or before" test as recordAt(), so a departure at exactly startAt
        // counts as done and is not pressed again after the silent step.
        if (from && a.tripSeconds <= startAt && a.kind == ScheduledAction::Kind::Depart) continue;
        m_steps << Next{a.kind == ScheduledAction::Kind::Arrive ? Next::Kind::Arrive : Next::Kind::Depart,
                        a.record, a.tripSeconds};
    }
    m_expectRecord = st.record;
    m_expectAnnouncement = st.announcement;
    m_clock.start(qint64(startAt) * 1000, m_options.speed, nowMs());
    m_phase = Phase::Running;
    armNext();
    emit changed();
}

void TimetableDrive::pause() {
    if (m_phase != Phase::Running) return;
    m_clock.pause(nowMs());
    m_timer.cancel();
    m_phase = Phase::Paused;
    write(int(tripMs() / 1000), action::kPause);
    emit changed();
}

void TimetableDrive::resume() {
    if (m_phase != Phase::Paused) return;
    m_clock.resume(nowMs());
    m_phase = Phase::Running;
    write(int(tripMs() / 1000), action::kResume);
    // The wake-up cancelled by pause() would now be too early by the length of the pause, so its
    // instant is computed from the new span.
    armNext();
    emit changed();
}

// During Starting it only resets the phase, which keeps start() and onBoardChanged() from
// beginning the drive; nothing is logged and ended() is not emitted. Later, a press still waiting
// for its line gets it before the stop line.
void TimetableDrive::stop() {
    if (m_phase == Phase::Starting) {
        m_phase = Phase::Idle;
        emit changed();
        return;
    }
    if (!active()) return;
    flushPending();
    m_timer.cancel();
    m_clock.pause(nowMs());
    write(int(tripMs() / 1000), action::kStop);
    m_phase = Phase::Ended;
    emit changed();
    emit ended();
}

void TimetableDrive::setSpeed(int speed) {
    m_clock.setSpeed(speed, nowMs());
    if (m_phase == Phase::Running) armNext();
    emit changed();
}

qint64 TimetableDrive::tripMs() const {
    return m_clock.tripAt(nowMs());
}

std::optional<TimetableDrive::Next> TimetableDrive::next() const {
    if (!active() || m_next >= m_steps.size()) return std::nullopt;
    return m_steps[m_next];
}

qint64 TimetableDrive::msToNext() const {
    const auto n = next();
    if (!n) return 0;
    const qint64 left = qint64(n->tripSeconds) * 1000 - tripMs();
    // Rounded up, as in TripClock::wallAt(): 1001 ms of trip time at speed 10 is 101 ms of wall
    // time.
    return left <= 0 ? 0 : (left + m_clock.speed() - 1) / m_clock.speed();
}

void TimetableDrive::armNext() {
    if (m_phase != Phase::Running || m_next >= m_steps.size()) {
        m_timer.cancel();
        return;
    }
    m_timer.wakeAt(m_clock.wallAt(qint64(m_steps[m_next].tripSeconds) * 1000));
}

void TimetableDrive::onWake() {
    if (m_phase != Phase::Running || m_next >= m_steps.size()) return;
    // The last press may still be on the stack (a long name scrolling): its line first.
    flushPending();
    // Copied and counted before any signal or press, because an onWake() nested in the press must
    // find the following step, not this one.
    const Next step = m_steps[m_next++];
    m_current = step;
    armNext();
    emit changed();
    perform(step);
}

void TimetableDrive::perform(const Next& step) {
    switch (step.kind) {
    case Next::Kind::Arrive:
        write(step.tripSeconds, action::kArrive);
        finish();
        return;
    case Next::Kind::Welcome:
        press(action::kAnnounce, step.tripSeconds, [this] { return m_board.announceNext(); });
        return;
    case Next::Kind::Silent:
        press(action::kStep, step.tripSeconds, [this, step] { return m_board.showRecord(step.record); });
        return;
    case Next::Kind::Depart: {
        // The board is asked at the moment of departure, and step.record is not used: after a hand
        // press the drive moves on from wherever the board now stands.
        const BoardState st = m_board.state();
        if (st.hasAnnouncements && st.nextAnnouncementSteps)
            press(action::kAnnounce, step.tripSeconds, [this] { return m_board.announceNext(); });
        else
            press(action::kStep, step.tripSeconds, [this] { return m_board.dataNext(); });
        return;
    }
    }
}

template <typename Press> void TimetableDrive::press(const QString& name, int tripSeconds, Press op) {
    const quint64 serial = ++m_serial;
    // Set before op() runs, since the board may signal its change from inside it. The serial lets
    // this call recognise its own entry afterwards; the record lets onBoardChanged() see that the
    // board has moved.
    m_pending = Pending{name, tripSeconds, m_board.state().record, serial};
    const bool done = op();
    // Whatever ran inside the press (a later action, a hand press) has written its own line.
    if (!m_pending || m_pending->serial != serial) return;
    if (!done) m_pending->action += action::kRefused;
    flushPending();
}

void TimetableDrive::flushPending() {
    if (!m_pending) return;
    const Pending p = *m_pending;
    // Cleared before write(), whose logLine signal could lead back here and log the same press
    // twice. The expected state is then taken from the board, so the drive's own move is not read
    // as a hand press.
    m_pending.reset();
    write(p.tripSeconds, p.action);
    const BoardState st = m_board.state();
    m_expectRecord = st.record;
    m_expectAnnouncement = st.announcement;
}

void TimetableDrive::onBoardChanged() {
    if (m_phase == Phase::Starting) {
        const BoardState st = m_board.state();
        if (st.route == m_options.route && st.record == 1 && st.recordCount > 0) begin();
        return;
    }
    if (!active()) return;
    const BoardState st = m_board.state();
    if (m_pending) {
        // The drive's own press has moved the board: its line can be written now.
        if (st.record != m_pending->recordBefore) flushPending();
        return;
    }
    if (st.route == m_options.route && st.record == m_expectRecord && st.announcement == m_expectAnnouncement)
        return;
    // Adopted before logging, so a further signal for the same state is ignored.
    m_expectRecord = st.record;
    m_expectAnnouncement = st.announcement;
    write(int(tripMs() / 1000), action::kHand);
    // Another route set by hand: the trip's times no longer belong to what the board shows.
    if (st.route != m_options.route) {
        stop();
        return;
    }
    emit changed();
}

// Presses and the arrival pass their planned time, the other lines the clock's reading. Record and
// stop name are those on the board now, so a press that moved it is logged with the record
// reached.
void TimetableDrive::write(int tripSeconds, const QString& name) {
    const BoardState st = m_board.state();
    const QString line = formatLogLine(formatTripTime(tripSeconds), name, st.record, st.stopName);
    m_log << line;
    emit logLine(line);
}

void TimetableDrive::finish() {
    m_timer.cancel();
    m_clock.pause(nowMs());
    m_phase = Phase::Ended;
    emit changed();
    emit ended();
}

} // namespace mirax::drive
