#pragma once
// What a drive by timetable does and when: from one trip of a stops file, a departure
// from each record but the last and the arrival at the last, each at its trip time.
// Feeds round times to the minute, so several records often share one: their actions
// are spread evenly (in whole seconds) up to the next different time, and each
// announcement gets its moment. A stop without a time joins the run before it.
#include <QList>
#include <QString>
#include <optional>

#include "core/drive/StopsFile.h"

namespace mirax::drive {

struct ScheduledAction {
    enum class Kind {
        Depart, // leave `record` for the next one
        Arrive, // reach `record`, the last: the drive ends
    };
    Kind kind = Kind::Depart;
    int record = 0;
    int tripSeconds = 0; // when, after spreading
    bool operator==(const ScheduledAction&) const = default;
};

struct TimetableSchedule {
    QString tripId;
    int recordCount = 0;
    QList<ScheduledAction> actions; // departures 1 … n-1, then the arrival at n
    static constexpr int kLeadInSeconds = 30;

    // The trip clock starts here without --from: 30 s before the first departure.
    int startSeconds() const { return actions.isEmpty() ? 0 : actions.front().tripSeconds - kLeadInSeconds; }
    int arrivalSeconds() const { return actions.isEmpty() ? 0 : actions.back().tripSeconds; }
    // The record the bus is at when the trip time is `seconds`: a departure at or
    // before it has happened.
    int recordAt(int seconds) const;
};

struct ScheduleResult {
    TimetableSchedule schedule;
    QString error; // why the trip cannot be driven; empty when it can
    bool ok() const { return error.isEmpty(); }
};

// The schedule of trip column `trip`. Refused: fewer than two rows, no time at the first
// or last record, times that run backwards.
ScheduleResult makeSchedule(const StopsTable& table, int trip);

} // namespace mirax::drive
