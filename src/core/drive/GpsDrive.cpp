#include "core/drive/GpsDrive.h"

#include "core/BoardOperations.h"
#include "core/drive/DriveLog.h"

namespace mirax::drive {

GpsDrive::GpsDrive(BoardOperations& board, int route, QList<StopPoint> stops, StopRadii radii,
                   QObject* parent)
    : QObject(parent), m_board(board), m_route(route), m_detector(std::move(stops), radii) {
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

bool GpsDrive::start() {
    m_acting = true;
    const bool set = m_board.setRoute(m_route, 1);
    m_acting = false;
    if (!set) return false;
    m_running = true;
    m_welcomePending = true;
    m_fix = Fix::Waiting;
    m_expectedRecord = m_board.state().record;
    m_detector.resync(m_expectedRecord);
    return true;
}

void GpsDrive::stop() {
    if (!m_running) return;
    m_running = false;
    emit finished();
}

void GpsDrive::log(const QDateTime& time, const QString& action) {
    const BoardState st = m_board.state();
    emit logged(logLine(time, action, st.record, st.stopName));
}

void GpsDrive::act(bool announce, const QDateTime& time) {
    const BoardState st = m_board.state();
    m_acting = true;
    bool done = false;
    QString action;
    if (announce && st.hasAnnouncements && st.nextAnnouncementSteps) {
        action = action::kAnnounce;
        done = m_board.announceNext();
    } else {
        action = action::kStep;
        done = m_board.dataNext();
    }
    m_acting = false;
    m_expectedRecord = m_board.state().record;
    if (done) log(time, action);
}

void GpsDrive::onFix(const PositionFix& fix) {
    if (!m_running) return;
    m_lastFixTime = fix.time;
    if (m_fix != Fix::Good) {
        const bool wasLost = m_fix == Fix::Lost;
        m_fix = Fix::Good;
        if (wasLost) log(fix.time, action::kFixBack);
        emit fixStateChanged();
    }
    if (m_welcomePending) {
        // The welcome, once the bus is known to be somewhere: the first entry when it does not
        // step the board.
        m_welcomePending = false;
        const BoardState st = m_board.state();
        if (st.hasAnnouncements && !st.nextAnnouncementSteps) {
            m_acting = true;
            const bool spoken = m_board.announceNext();
            m_acting = false;
            if (spoken) log(fix.time, action::kAnnounce);
        }
    }
    const StopDetector::Outcome out = m_detector.feed(fix);
    if (out.target > 0) {
        // A jump of several stops steps silently up to the one before and announces the last.
        while (m_running && m_board.state().record < out.target - 1) {
            const int before = m_board.state().record;
            act(false, fix.time);
            if (m_board.state().record == before) break; // refused: the board is not stepping
        }
        if (m_running && m_board.state().record < out.target) act(true, fix.time);
        // A refused step (as during 表示消去) leaves the board behind: detect from where it is.
        if (m_board.state().record != m_detector.record()) m_detector.resync(m_board.state().record);
    }
    if (out.finished && m_running) {
        log(fix.time, action::kArrive);
        m_running = false;
        emit finished();
    }
}

void GpsDrive::onFixLost(const QDateTime& since) {
    if (!m_running || m_fix == Fix::Lost) return;
    m_fix = Fix::Lost;
    log(since, action::kNoFix);
    emit fixStateChanged();
}

void GpsDrive::onBoardChanged() {
    if (!m_running || m_acting) return;
    const BoardState st = m_board.state();
    if (st.route != m_route) {
        log(m_lastFixTime, action::kStop);
        m_running = false;
        emit finished();
        return;
    }
    if (st.record == m_expectedRecord || st.record <= 0) return;
    // A press on the panel: drive on from where the board now is.
    m_expectedRecord = st.record;
    m_detector.resync(st.record);
    log(m_lastFixTime, action::kHand);
}

} // namespace mirax::drive
