/*
 * Turns one trip column into an ordered list of timed actions and answers which record the bus is
 * at for a given time. makeSchedule() first fills gaps and refuses unusable times, then spreads
 * equal times, and only then builds the actions. Since spreading never reorders them, recordAt()
 * can take the last departure that is due.
 */
#include "core/drive/TimetableSchedule.h"

namespace mirax::drive {

int TimetableSchedule::recordAt(int seconds) const {
    int record = 1;
    for (const ScheduledAction& a : actions)
        if (a.kind == ScheduledAction::Kind::Depart && a.tripSeconds <= seconds) record = a.record + 1;
    return record;
}

ScheduleResult makeSchedule(const StopsTable& table, int trip) {
    ScheduleResult result;
    const int n = int(table.rows.size());
    if (trip < 0 || trip >= table.trips.size()) {
        result.error = QStringLiteral("no such trip");
        return result;
    }
    const QString& id = table.trips[trip];
    if (n < 2) {
        result.error = QStringLiteral("the stops file has %1 rows: a trip needs at least 2").arg(n);
        return result;
    }
    QList<int> times;
    // A row with fewer cells than there are trips counts as having no time there.
    for (const StopRow& r : table.rows)
        times << (trip < r.times.size() ? r.times[trip] : -1);
    if (times.front() < 0) {
        result.error = QStringLiteral("trip %1 has no time at the first record").arg(id);
        return result;
    }
    if (times.back() < 0) {
        result.error = QStringLiteral("trip %1 has no time at the last record").arg(id);
        return result;
    }
    for (int i = 1; i < n; ++i) {
        if (times[i] < 0) {
            // Takes the previous time, already filled itself, so a row of gaps joins one run.
            times[i] = times[i - 1];
        } else if (times[i] < times[i - 1]) {
            result.error =
                QStringLiteral("trip %1 runs backwards at record %2 (%3 after %4)")
                    .arg(id, QString::number(i + 1), formatTripTime(times[i]), formatTripTime(times[i - 1]));
            return result;
        }
    }
    // Spread each run of equal times up to the next different one. A run that reaches
    // the last record has no later time to spread into and stays as it is.
    QList<int> spread = times;
    // Records i to j-1 share a time. Three at 21600 followed by 21660 become 21600, 21620 and
    // 21640: the first keeps its time and none reaches the next one.
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && times[j] == times[i])
            ++j;
        if (j < n) {
            const qint64 gap = times[j] - times[i];
            for (int k = i; k < j; ++k)
                spread[k] = times[i] + int(gap * (k - i) / (j - i));
        }
        i = j;
    }
    TimetableSchedule& s = result.schedule;
    s.tripId = id;
    s.recordCount = n;
    for (int k = 0; k < n - 1; ++k)
        s.actions << ScheduledAction{ScheduledAction::Kind::Depart, k + 1, spread[k]};
    s.actions << ScheduledAction{ScheduledAction::Kind::Arrive, n, spread[n - 1]};
    return result;
}

} // namespace mirax::drive
