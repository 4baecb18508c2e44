#include "core/drive/GpsDrive.h"

#include <QTimer>
#include <utility>

#include "core/drive/DriveLog.h"

namespace mirax::drive {

GpsDrive::GpsDrive(BoardOperations& board, QObject* parent) : QObject(parent), m_board(board) {
    connect(&m_board, &BoardOperations::stateChanged, this, &GpsDrive::onBoardChanged);
}

QString GpsDrive::logLine(const QDateTime& fixTime, const QString& action, int record, const QString& name) {
    const QString time = fixTime.isValid() ? fixTime.toLocalTime().toString(QStringLiteral("HH:mm:ss"))
                                           : QStringLiteral("--:--:--");
    return formatLogLine(time, action, record, name);
}

QString GpsDrive::fixText() const {
    switch (m_fix) {
    case Fix::Good:
        return QStringLiteral("GPS: 測位中");
    case Fix::Lost:
        return QStringLiteral("GPS: 測位なし");
    case Fix::Waiting:
        break;
    }
    return QStringLiteral("GPS: 待機中");
}

QString GpsDrive::start(int route, QList<StopPoint> stops, StopRadii radii, const QString& stopsFile) {
    if (active()) return QStringLiteral("a drive is already running");
    const QString file = stopsFile.isEmpty() ? QStringLiteral("the stops file") : stopsFile;
    if (stops.isEmpty()) return QStringLiteral("%1 has no stops").arg(file);
    m_route = route;
    m_detector = StopDetector(std::move(stops), radii);
    m_fix = Fix::Waiting;
    m_welcomePending = true;
    m_arrived = m_refused = false;
    m_pending.reset();
    m_held.clear();
    m_lastFixTime = {};
    m_lastFix = {};
    m_log.clear();
    m_phase = Phase::Starting;
    emit changed();
    // The route set shows record 1 after its lamp test and says so before it draws the name;
    // a long first name then scrolls inside the route set: the drive begins at that moment.
    const bool set = m_board.setRoute(route, 1);
    if (m_phase == Phase::Starting) {
        const BoardState st = m_board.state();
        if (set && st.route == route && st.record == 1) {
            begin();
        } else {
            m_phase = Phase::Idle;
            emit changed();
            return QStringLiteral("route %1 could not be set").arg(route);
        }
    }
    if (m_phase == Phase::Running && m_board.state().recordCount != m_detector.stops().size()) {
        const QString why = QStringLiteral("%1 has %2 records, route %3 has %4")
                                .arg(file)
                                .arg(m_detector.stops().size())
                                .arg(route)
                                .arg(m_board.state().recordCount);
        m_phase = Phase::Idle;
        emit changed();
        return why;
    }
    return {};
}

void GpsDrive::begin() {
    m_phase = Phase::Running;
    m_expected = m_target = 1;
    m_detector.resync(1);
    emit changed();
}

void GpsDrive::stop() {
    if (!active()) return;
    finish(action::kStop);
}

void GpsDrive::finish(const QString& action) {
    write(m_lastFixTime, action);
    m_phase = Phase::Ended;
    m_pending.reset();
    emit changed();
    emit ended();
}

void GpsDrive::write(const QDateTime& time, const QString& action) {
    const BoardState st = m_board.state();
    const QString line = logLine(time, action, st.record, st.stopName);
    // While a press is on its way its line comes first: the log stays in the order of events.
    if (m_pending) {
        m_held << line;
        return;
    }
    m_log << line;
    emit logged(line);
}

void GpsDrive::writePending(const Pending& done) {
    const BoardState st = m_board.state();
    const QString line = logLine(done.time, done.action, st.record, st.stopName);
    m_log << line;
    emit logged(line);
    const QStringList held = std::exchange(m_held, {});
    for (const QString& l : held) {
        m_log << l;
        emit logged(l);
    }
}

void GpsDrive::onFix(const PositionFix& fix) {
    if (!running()) return;
    m_lastFixTime = fix.time;
    m_lastFix = fix;
    if (m_fix != Fix::Good) {
        const bool wasLost = m_fix == Fix::Lost;
        m_fix = Fix::Good;
        if (wasLost) write(fix.time, action::kFixBack);
        emit changed();
    }
    if (m_welcomePending) {
        // The welcome, once the bus is known to be somewhere: the first entry when it does not
        // step the board.
        m_welcomePending = false;
        const BoardState st = m_board.state();
        if (st.hasAnnouncements && !st.nextAnnouncementSteps && st.record == 1) {
            write(fix.time, action::kAnnounce);
            m_board.announceNext();
            if (!running()) return;
        }
        const BoardState now = m_board.state();
        m_queueOffset = now.record - now.announcement;
    }
    const StopDetector::Outcome out = m_detector.feed(fix);
    if (out.target > m_target) m_target = out.target;
    if (out.finished) m_arrived = true;
    m_refused = false;
    advance();
    emit changed();
}

double GpsDrive::metresTo(int record) const {
    const QList<StopPoint>& stops = m_detector.stops();
    if (!m_lastFix.time.isValid() || record < 1 || record > stops.size()) return -1;
    const StopPoint& s = stops[record - 1];
    return distanceMeters(m_lastFix.lat, m_lastFix.lon, s.lat, s.lon);
}

void GpsDrive::onFixLost(const QDateTime& since) {
    if (!running() || m_fix == Fix::Lost) return;
    m_fix = Fix::Lost;
    write(since, action::kNoFix);
    emit changed();
}

void GpsDrive::advance() {
    m_advanceQueued = false;
    if (!running() || m_refused || m_pending) return;
    const int record = m_board.state().record;
    // Several stops at once: silently up to the one before, then the next is announced.
    if (record < m_target - 1) {
        press(action::kStep, false);
    } else if (record < m_target) {
        press(action::kAnnounce, true);
    } else if (m_arrived) {
        finish(action::kArrive);
    }
}

void GpsDrive::press(const QString& action, bool announce) {
    const BoardState st = m_board.state();
    QString what = action;
    // 送り speaks the queue's next entry: only while the queue is where the board is. A silent
    // step or a hand データ送り leaves it behind, and from then on the drive steps with データ送り.
    const bool inStep = st.record - st.announcement == m_queueOffset;
    bool viaAnnouncement = announce && st.hasAnnouncements && st.nextAnnouncementSteps && inStep;
    if (announce && !viaAnnouncement) what = action::kStep;
    m_pending = Pending{what, st.record, st.record + 1, m_lastFixTime};
    // The next press (or 到着) comes from the event loop: inside this press's scroll, if any.
    if (!m_advanceQueued) {
        m_advanceQueued = true;
        QTimer::singleShot(0, this, &GpsDrive::advance);
    }
    const bool done = viaAnnouncement ? m_board.announceNext() : m_board.dataNext();
    if (m_pending && m_pending->from == st.record && m_pending->to == st.record + 1 &&
        m_board.state().record == st.record) {
        // Nothing moved: refused (as during 表示消去), or at the last record already.
        Pending refused = *m_pending;
        m_pending.reset();
        if (!done) {
            m_refused = true;
            refused.action += action::kRefused;
            writePending(refused);
        } else {
            const QStringList held = std::exchange(m_held, {});
            for (const QString& l : held) {
                m_log << l;
                emit logged(l);
            }
        }
    }
}

void GpsDrive::onBoardChanged() {
    if (!active()) return;
    const BoardState st = m_board.state();
    if (m_phase == Phase::Starting) {
        if (st.route == m_route && st.record == 1) begin();
        return;
    }
    if (st.route != m_route) {
        finish(action::kStop);
        return;
    }
    if (m_pending) {
        if (st.record == m_pending->to) {
            const Pending done = *m_pending;
            m_pending.reset();
            m_expected = st.record;
            writePending(done);
            if (!m_advanceQueued) {
                m_advanceQueued = true;
                QTimer::singleShot(0, this, &GpsDrive::advance);
            }
            return;
        }
        if (st.record == m_pending->from) return; // our press, not there yet
        m_pending.reset();
        const QStringList held = std::exchange(m_held, {});
        for (const QString& l : held) {
            m_log << l;
            emit logged(l);
        }
    }
    if (st.record == m_expected || st.record <= 0) return;
    // A press on the panel: drive on from where the board now is.
    m_expected = m_target = st.record;
    m_detector.resync(st.record);
    write(m_lastFixTime, action::kHand);
}

} // namespace mirax::drive
