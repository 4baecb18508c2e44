#pragma once
// Drives the board from GPS fixes: the stop detector says where the bus is, the board is
// stepped through its operating interface as the panel's buttons would be. Holds while there
// is no fix and catches up on the next one.
//
// A press does not wait for the board: a long name scrolls inside the press that showed it,
// and the next press runs inside that scroll as a hand press would. So each press is made
// from a queued call of its own, set up before the press, and its log line (with the time of
// the fix that made it) is written when the board shows the record it stepped to.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

#include "core/BoardOperations.h"
#include "core/drive/StopDetector.h"

namespace mirax::drive {

class GpsDrive : public QObject {
    Q_OBJECT
  public:
    enum class Phase { Idle, Starting, Running, Ended };
    enum class Fix { Waiting, Good, Lost };

    GpsDrive(BoardOperations& board, QObject* parent = nullptr);

    // Sets `route` at section 1 and drives it by `stops`; its welcome is spoken with the first
    // fix. Empty when the drive runs, else why not (a route that cannot be set, a stops file
    // without positions, named by `stopsFile`).
    QString start(int route, QList<StopPoint> stops, StopRadii radii = {}, const QString& stopsFile = {});
    // Ends the drive; the board stays where it is.
    void stop();

    Phase phase() const { return m_phase; }
    bool running() const { return m_phase == Phase::Running; }
    bool active() const { return m_phase == Phase::Starting || m_phase == Phase::Running; }
    Fix fixState() const { return m_fix; }
    // "GPS: 測位中", "GPS: 測位なし", "GPS: 待機中".
    QString fixText() const;
    const StopDetector& detector() const { return m_detector; }
    const QStringList& log() const { return m_log; }
    // The last good fix (time invalid before the first).
    const PositionFix& lastFix() const { return m_lastFix; }
    // Metres from the last fix to the stop of `record`; negative without a fix.
    double metresTo(int record) const;

    // One log line: the fix's local time, the action, the record shown, its name.
    static QString logLine(const QDateTime& fixTime, const QString& action, int record, const QString& name);

  public slots:
    void onFix(const mirax::drive::PositionFix& fix);
    // The fix was lost at `since` (the last good fix's time plus the allowed age).
    void onFixLost(const QDateTime& since);

  signals:
    void logged(const QString& line);
    // Phase, fix state or position changed.
    void changed();
    // The last record was reached, or the drive was stopped.
    void ended();

  private:
    struct Pending {
        QString action;
        int from;
        int to;
        QDateTime time; // of the fix that made the press
    };

    void begin();
    void advance();
    void press(const QString& action, bool announce);
    void write(const QDateTime& time, const QString& action);
    void writePending(const Pending& done);
    void onBoardChanged();
    void finish(const QString& action);

    BoardOperations& m_board;
    int m_route = 0;
    StopDetector m_detector{{}};
    Phase m_phase = Phase::Idle;
    Fix m_fix = Fix::Waiting;
    bool m_welcomePending = false;
    bool m_arrived = false; // the last stop's radius reached: 到着 once the board is there
    bool m_refused = false; // the board refused a press: try again with the next fix
    bool m_advanceQueued = false;
    int m_target = 0; // record the board should show
    int m_expected = 0;
    int m_queueOffset = 1; // record less announcement entry while the queue keeps step with the board //
                           // record the board shows as far as the drive knows
    std::optional<Pending> m_pending;
    QDateTime m_lastFixTime;
    PositionFix m_lastFix;
    QStringList m_log;
    QStringList m_held; // lines that came while a press was on its way
};

} // namespace mirax::drive
