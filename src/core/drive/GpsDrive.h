#pragma once
// Drives the board from GPS fixes: the stop detector says where the bus is, the board is
// stepped through its operating interface as the panel's buttons would be. Holds while there
// is no fix and catches up on the next one.
#include <QDateTime>
#include <QObject>
#include <QString>

#include "core/BoardOperations.h"
#include "core/drive/StopDetector.h"

namespace mirax::drive {

class GpsDrive : public QObject {
    Q_OBJECT
  public:
    enum class Fix { Waiting, Good, Lost };

    GpsDrive(BoardOperations& board, int route, QList<StopPoint> stops, StopRadii radii = {},
             QObject* parent = nullptr);

    // Sets the route at section 1; its welcome is spoken with the first fix. False (and nothing
    // done) when the route cannot be set.
    bool start();
    // Ends the drive; the board stays where it is.
    void stop();

    bool running() const { return m_running; }
    Fix fixState() const { return m_fix; }
    // "GPS: 測位中", "GPS: 測位なし", "GPS: 待機中".
    QString fixText() const;
    const StopDetector& detector() const { return m_detector; }

    // One log line, tab-separated: the fix's local time, the action, the record shown, its name.
    static QString logLine(const QDateTime& fixTime, const QString& action, int record, const QString& name);

  public slots:
    void onFix(const mirax::drive::PositionFix& fix);
    // The fix was lost at `since` (the last good fix's time plus the allowed age).
    void onFixLost(const QDateTime& since);

  signals:
    void logged(const QString& line);
    void fixStateChanged();
    // The last record was reached, or the drive was stopped.
    void finished();

  private:
    void act(bool announce, const QDateTime& time);
    void log(const QDateTime& time, const QString& action);
    void onBoardChanged();

    BoardOperations& m_board;
    int m_route;
    StopDetector m_detector;
    bool m_running = false;
    bool m_welcomePending = false;
    bool m_acting = false; // our own press is under way: board changes are ours
    int m_expectedRecord = 0;
    Fix m_fix = Fix::Waiting;
    QDateTime m_lastFixTime;
};

} // namespace mirax::drive
