// How close to its timetable the drive presses the panel, and what the drive costs.
//
// BM_DriveTiming/1:  a short trip of 12 records, a departure every 3 trip-seconds, at x1.
// BM_DriveTiming/60: route 57's first trip (examples/) at x60, 27.5 minutes in 27.5 s.
//   Both on the real board and panel with the real clock and the drive's real timer; each
//   action's lateness is its trip time at the press minus its scheduled trip time, divided
//   by the speed: wall milliseconds. Counters: median, 95th percentile and largest lateness,
//   and the spread (largest minus smallest).
//   Reference in the same run: the drive's timer alone over the same wake-ups (no board, no
//   drive); the ratio compares the largest lateness with the timer's own (floored at 1 ms).
// BM_DriveIdleCpu: process CPU per second while a drive waits between actions, against the
//   same board idle without a drive in the same run (ratio).
// What it leaves out: speech (a recording engine stands in for Open JTalk, whose 0.4 s of
// synthesis per text runs in its own process) and sound (a recording device).
#include "BenchMain.h"
#include <QAbstractSlider>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

#include "app/App.h"
#include "core/BoardOperations.h"
#include "core/drive/TimetableDrive.h"
#include "core/formats/FareFile.h"
#include "core/formats/OptionsStore.h"
#include "core/platform/Clock.h"
#include "support/BoardFixture.h"
#include "support/FakeSpeechEngine.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using namespace mirax::drive;

namespace {

// Forwards to the panel and notes, at each press, how late it came against the schedule.
class TimedBoard : public BoardOperations {
  public:
    explicit TimedBoard(BoardOperations& board) : m_board(board) {
        connect(&board, &BoardOperations::stateChanged, this, &BoardOperations::stateChanged);
    }
    TimetableDrive* drive = nullptr;
    QList<double> lateMs;

    bool setRoute(int route, int section) override { return m_board.setRoute(route, section); }
    bool dataNext() override { return note(), m_board.dataNext(); }
    bool dataBack() override { return m_board.dataBack(); }
    bool announceNext() override { return note(), m_board.announceNext(); }
    bool announceBack() override { return m_board.announceBack(); }
    bool stopSpeaking() override { return m_board.stopSpeaking(); }
    bool toggleLateNight() override { return m_board.toggleLateNight(); }
    bool setBacklight(int level) override { return m_board.setBacklight(level); }
    bool showRecord(int record) override { return note(), m_board.showRecord(record); }
    BoardState state() const override { return m_board.state(); }

  private:
    void note() {
        // The action the drive is pressing now, against the trip time it is pressed at.
        const auto c = drive->current();
        if (c) lateMs << double(drive->tripMs() - qint64(c->tripSeconds) * 1000) / drive->speed();
    }
    BoardOperations& m_board;
};

struct Board : test::BoardFixture {
    QStringList spoken;
    test::FakeSpeechEngine speech{&spoken};
    Board() {
        const QString examples = QStringLiteral(MIRAX_SOURCE_DIR "/examples/");
        for (const char* name : {"57.hy3", "57tp.csv", "57stops.csv"})
            QFile::copy(examples + QLatin1String(name), path(QLatin1String(name)));
        QList<RouteRecord> shortTrip(12);
        for (int i = 0; i < 12; ++i)
            shortTrip[i].StopName = QStringLiteral("停留所%1").arg(i + 1);
        QFile f(path(QStringLiteral("12.hy3")));
        if (f.open(QIODevice::WriteOnly)) f.write(farefile::write(shortTrip));
        f.close();
        app->start(&audio, &speech);
        app->options->setDataFolders(dir.path());
    }
};

StopsTable shortTrip() {
    StopsTable t;
    t.trips << QStringLiteral("short");
    for (int i = 0; i < 12; ++i) {
        StopRow r;
        r.record = i + 1;
        r.stopName = QStringLiteral("停留所%1").arg(i + 1);
        r.times << 8 * 3600 + 3 * i;
        t.rows << r;
    }
    return t;
}

double percentile(QList<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[qsizetype(std::clamp(p * double(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)))];
}

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void runFor(qint64 ms) {
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

// The reference: the same wake-ups on the drive's timer alone, no board and no drive, in the
// same run: how late the timer itself comes on this machine now.
QList<double> timerAloneLateness(const QList<qint64>& offsetsMs) {
    ClockWakeTimer timer;
    QList<double> late;
    const qint64 t0 = Clock::instance().monotonicMs();
    qsizetype i = 0;
    QEventLoop loop;
    QObject::connect(&timer, &WakeTimer::woke, &loop, [&] {
        late << double(Clock::instance().monotonicMs() - (t0 + offsetsMs[i]));
        if (++i < offsetsMs.size())
            timer.wakeAt(t0 + offsetsMs[i]);
        else
            loop.quit();
    });
    timer.wakeAt(t0 + offsetsMs[0]);
    loop.exec();
    return late;
}

void BM_DriveTiming(benchmark::State& state) {
    const int speed = int(state.range(0));
    for (auto _ : state) {
        Board b;
        TimedBoard timed(*b.app->operations());
        ClockWakeTimer timer;
        TimetableDrive drive(timed, timer);
        timed.drive = &drive;
        const StopsFileResult route57 = loadStopsFile(b.path(QStringLiteral("57stops.csv")));
        const QString error = speed == 1 ? drive.start(shortTrip(), {12, {}, 1, -1, {}})
                                         : drive.start(route57.table, {57, {}, speed, -1, {}});
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QEventLoop loop;
        QObject::connect(&drive, &TimetableDrive::ended, &loop, &QEventLoop::quit);
        if (drive.phase() != TimetableDrive::Phase::Ended) loop.exec();
        const QList<double>& late = timed.lateMs;
        QList<qint64> offsets;
        for (const ScheduledAction& a : drive.schedule().actions)
            if (a.kind == ScheduledAction::Kind::Depart)
                offsets << (qint64(a.tripSeconds - drive.schedule().startSeconds()) * 1000 + speed - 1) /
                               speed;
        const QList<double> reference = timerAloneLateness(offsets);
        state.counters["timer_alone_median_ms"] = percentile(reference, 0.5);
        state.counters["timer_alone_max_ms"] = *std::max_element(reference.begin(), reference.end());
        state.counters["max_over_timer_alone"] =
            *std::max_element(late.begin(), late.end()) /
            std::max(1.0, *std::max_element(reference.begin(), reference.end()));
        state.counters["actions"] = double(late.size());
        state.counters["late_median_ms"] = percentile(late, 0.5);
        state.counters["late_p95_ms"] = percentile(late, 0.95);
        state.counters["late_max_ms"] = *std::max_element(late.begin(), late.end());
        state.counters["spread_ms"] =
            *std::max_element(late.begin(), late.end()) - *std::min_element(late.begin(), late.end());
    }
}
BENCHMARK(BM_DriveTiming)->Arg(1)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DriveIdleCpu(benchmark::State& state) {
    constexpr qint64 kWindowMs = 10'000;
    for (auto _ : state) {
        Board b;
        BoardOperations& ops = *b.app->operations();
        // The board idle on a route whose name stands still.
        ops.setRoute(12, 1);
        runFor(500);
        double c0 = cpuSeconds();
        runFor(kWindowMs);
        const double idle = (cpuSeconds() - c0) * 1e6 / kWindowMs; // CPU ms per wall second
        // The same board while a drive waits 10 s for its next departure.
        StopsTable t = shortTrip();
        for (int i = 1; i < t.rows.size(); ++i)
            t.rows[i].times[0] = 8 * 3600 + 600 + i;
        ClockWakeTimer timer;
        TimetableDrive drive(ops, timer);
        drive.start(t, {12, {}, 1, -1, {}});
        runFor(500);
        c0 = cpuSeconds();
        runFor(kWindowMs);
        const double driving = (cpuSeconds() - c0) * 1e6 / kWindowMs;
        drive.stop();
        state.counters["idle_cpu_ms_per_s"] = idle;
        state.counters["driving_cpu_ms_per_s"] = driving;
        state.counters["driving_over_idle"] = idle > 0 ? driving / idle : 0;
    }
}
BENCHMARK(BM_DriveIdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::headlessMain(argc, argv);
}
