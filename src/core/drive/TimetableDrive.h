#pragma once
// The board driven by a trip of its timetable. It decides when, and presses the panel's
// buttons through the board's operating interface, nothing else:
// - start: the route at section 1; with an announcement file 送り once (the welcome) as
//   the trip clock starts, 30 trip-seconds before the first departure;
// - at each departure from record k (k = 1 … n-1): 送り when the next announcement
//   steps the board, else データ送り;
// - at the last record's time: 到着, the drive ends and the board stays there;
// - from a trip time (--from): the board goes silently to where the bus is then.
// A press on the panel while driving is a press as ever; the drive goes on from the
// board's new state at the next time of the timetable, and logs that it saw it.
//
// An action does not wait for the board: a press can run for as long as a long name
// scrolls, and the next action runs inside it when its time comes, as a hand press
// would. So the next wake-up is set before each press.
#include <QObject>
#include <QString>
#include <optional>

#include "core/BoardOperations.h"
#include "core/drive/DriveLog.h"
#include "core/drive/StopsFile.h"
#include "core/drive/TimetableSchedule.h"
#include "core/drive/TripClock.h"
#include "core/drive/WakeTimer.h"

namespace mirax::drive {

class TimetableDrive : public QObject {
    Q_OBJECT
  public:
    enum class Phase { Idle, Starting, Running, Paused, Ended };

    struct Options {
        int route = 0;
        QString tripId;       // empty: the first trip of the file
        int speed = 1;        // 1 … 60
        int fromSeconds = -1; // trip time to start at; -1: the lead-in before the first departure
        QString stopsFile;    // named in messages
    };

    // What the drive does next.
    struct Next {
        enum class Kind { Welcome, Silent, Depart, Arrive };
        Kind kind = Kind::Depart;
        int record = 0;      // the record left (Depart), reached (Arrive, Silent), or 1
        int tripSeconds = 0; // when
    };

    TimetableDrive(BoardOperations& board, WakeTimer& timer, QObject* parent = nullptr);
    ~TimetableDrive() override;

    // Sets the route and starts. Returns an empty text when the drive runs, else why it did
    // not start (also lastError()); the board keeps what it shows then.
    QString start(const StopsTable& stops, const Options& options);
    void pause();
    void resume();
    // Ends the drive; the board stays where it is.
    void stop();
    void setSpeed(int speed);

    Phase phase() const { return m_phase; }
    const QString& lastError() const { return m_lastError; }
    bool active() const { return m_phase == Phase::Running || m_phase == Phase::Paused; }
    int speed() const { return m_clock.speed(); }
    const TimetableSchedule& schedule() const { return m_schedule; }
    // The trip clock now, in milliseconds of trip time.
    qint64 tripMs() const;
    std::optional<Next> next() const;
    // The action pressed last (it may still be running: a long name scrolls).
    std::optional<Next> current() const { return m_current; }
    // Wall milliseconds until the next action at the present speed (0 when due).
    qint64 msToNext() const;
    // The log lines written so far.
    const QStringList& log() const { return m_log; }

  signals:
    // One line of the log, without its line end.
    void logLine(const QString& line);
    // Phase, clock span or next action changed.
    void changed();
    void ended();

  private:
    struct Pending {
        QString action;
        int tripSeconds;
        int recordBefore;
        quint64 serial;
    };

    void begin();
    void fail(const QString& why);
    void onWake();
    void onBoardChanged();
    void armNext();
    void perform(const Next& step);
    template <typename Press> void press(const QString& action, int tripSeconds, Press op);
    void flushPending();
    void write(int tripSeconds, const QString& action);
    void finish();

    BoardOperations& m_board;
    WakeTimer& m_timer;
    TripClock m_clock;
    StopsTable m_stops;
    Options m_options;
    QString m_lastError;
    TimetableSchedule m_schedule;
    QList<Next> m_steps;
    qsizetype m_next = 0;
    std::optional<Next> m_current;
    Phase m_phase = Phase::Idle;
    std::optional<Pending> m_pending;
    quint64 m_serial = 0;
    // The board as the drive last left it: a change it did not make is a hand press.
    int m_expectRecord = 0;
    int m_expectAnnouncement = 0;
    QStringList m_log;
};

} // namespace mirax::drive
