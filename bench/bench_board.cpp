// Reading a full fare file into the route table, and steps of the board.
#include "AllocCount.h"
#include "BenchMain.h"
#include "BenchRoutes.h"
#include "BenchTiming.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

#include "SampleSettings.h"
#include "app/FirstFrame.h"
#include "core/formats/FareFile.h"
#include "core/platform/Clock.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/DigitList.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MIRAX_CALLGRIND_TOGGLE_COLLECT CALLGRIND_TOGGLE_COLLECT
#define MIRAX_CALLGRIND_DUMP_STATS_AT(what) CALLGRIND_DUMP_STATS_AT(what)
#else
#define MIRAX_CALLGRIND_TOGGLE_COLLECT
#define MIRAX_CALLGRIND_DUMP_STATS_AT(what)
#endif

using namespace mirax;
using mirax::bench::median;
using mirax::bench::recordIteration;
using mirax::bench::reportSpread;
using mirax::bench::Steady;

namespace {

// Waits take no time; the first turn of the event loop after a click marks the end
// of the fare windows (the display yields just before the stop name).
class StepClock final : public Clock {
  public:
    qint64 monotonicMs() const override { return 0; }
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); }
    void sleepMs(qint64) override {}
    void yield() override {
        if (armed) {
            faresDrawnAt = Steady::now();
            armed = false;
        }
        Clock::yield();
    }
    bool armed = false;
    Steady::time_point faresDrawnAt;
};

// The file on disk to the filled table, as route set does it.
void BM_ReadFareFile301(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.hy3"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(farefile::write(bench::numberedRoute()));
    }
    auto table = std::make_unique<RouteTable>();
    std::vector<double> us;
    for (auto _ : state) {
        const auto start = Steady::now();
        QByteArray bytes;
        farefile::readFile(findFileIgnoringCase(dir.path() + QLatin1Char('/'), QStringLiteral("1.hy3")),
                           bytes);
        const qint16 count = farefile::recordCount(bytes);
        if (farefile::check(count, 1) != farefile::Check::Ok) state.SkipWithError("not a loadable file");
        farefile::readInto(bytes, count, *table);
        const auto end = Steady::now();
        benchmark::DoNotOptimize(table->row(301).Column[150]);
        recordIteration(state, us, start, end);
    }
    reportSpread(state, us);
}
BENCHMARK(BM_ReadFareFile301)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same without the file system: bytes already in memory to the filled table.
void BM_FareBytesToTable301(benchmark::State& state) {
    const QByteArray bytes = farefile::write(bench::numberedRoute());
    auto table = std::make_unique<RouteTable>();
    std::vector<double> us;
    for (auto _ : state) {
        const auto start = Steady::now();
        farefile::readInto(bytes, farefile::recordCount(bytes), *table);
        const auto end = Steady::now();
        benchmark::DoNotOptimize(table->row(301).Column[150]);
        recordIteration(state, us, start, end);
    }
    reportSpread(state, us);
}
BENCHMARK(BM_FareBytesToTable301)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A bare fixture (no sound, no preview, recorded audio): "データ送り" clicked until the
// display yields before the stop name. Nothing is painted by then: this is the cost of
// the stepping logic and the fare values alone.
void BM_BareStepToFareValues(benchmark::State& state) {
    StepClock clock;
    Clock::setInstance(&clock);
    {
        test::BoardFixture f;
        f.start();
        QDir(f.dir.path()).mkpath(QStringLiteral("fare"));
        {
            QFile file(f.path(QStringLiteral("fare/1.hy3")));
            file.open(QIODevice::WriteOnly);
            file.write(farefile::write(bench::numberedRoute()));
        }
        frmCtl* ctl = f.app->ctl;
        test::control<QLineEdit>(f.app->optionsDialog(), "Text2(0)")->setText(f.path(QStringLiteral("fare")));
        test::control<DigitList>(ctl, "List2(0)")->setListIndex(1);
        test::control<DigitList>(ctl, "List3(2)")->setListIndex(1);
        test::control<QPushButton>(ctl, "Command1(0)")->click();
        if (ctl->RecordCount != RouteTable::kRows) state.SkipWithError("route did not load");

        std::vector<double> us;
        int direction = 1;
        for (auto _ : state) {
            if (ctl->StopIndex == ctl->RecordCount - 1) direction = 0;
            if (ctl->StopIndex == 0) direction = 1;
            clock.armed = true;
            const auto start = Steady::now();
            test::control<QPushButton>(ctl, "Command2", direction)->click();
            recordIteration(state, us, start, clock.faresDrawnAt);
        }
        reportSpread(state, us);
    }
    Clock::setInstance(nullptr);
}
BENCHMARK(BM_BareStepToFareValues)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Walks the route's stops forward and back, one press at a time, each from the event loop
// as a user's press comes: a press made while a long name scrolls lands inside that scroll.
// A step ends when the stop-name line and a fare window (on its own or in the board's paint)
// have been painted after the press;
// its time and its heap allocations are taken then, and the next press is queued.
// Under callgrind (--collect-atstart=no) the instructions are collected over the steps
// alone; the first step is dumped on its own.
class StepWalk final : public QObject {
  public:
    StepWalk(frmCtl* ctl, Form1* board, int steps)
        : m_ctl(ctl), m_board(board), m_name(test::control<ChimeiCtl_C2>(board, "ChimeiCtl")), m_left(steps) {
        for (int k = 1; k <= 30; ++k) {
            auto* fare = test::control<Q_Degit>(board, "Degit", k);
            fare->installEventFilter(this);
            m_fareArea += fare->geometry();
        }
        m_name->installEventFilter(this);
        // The board paints the fare windows' faces in its own paint. The check runs once
        // here so that the first step's count holds no loader work for the check itself.
        board->installEventFilter(this);
        benchmark::DoNotOptimize(QRegion(board->rect()).intersects(m_fareArea));
        // Found once: a user's press looks nothing up.
        m_buttons[0] = test::control<QPushButton>(ctl, "Command2", 0);
        m_buttons[1] = test::control<QPushButton>(ctl, "Command2", 1);
    }
    // Runs the walk; returns when the last step has ended.
    void run() {
        QTimer::singleShot(0, this, &StepWalk::press);
        while (m_left > 0 || m_pressing)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::vector<double> us, allocs;
    int scrolling = 0; // steps whose name scrolls

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !m_pressing) return false;
        if (watched == m_name)
            m_namePainted = true;
        else if (watched != m_board || static_cast<QPaintEvent*>(event)->region().intersects(m_fareArea))
            m_farePainted = true;
        if (m_namePainted && m_farePainted) finish();
        return false;
    }

  private:
    void press() {
        const int last = m_ctl->RecordCount - 1;
        if (m_ctl->StopIndex >= last) m_forward = false;
        if (m_ctl->StopIndex <= 0) m_forward = true;
        m_namePainted = m_farePainted = false;
        m_pressing = true;
        m_allocations = bench::allocations();
        m_start = Steady::now();
        MIRAX_CALLGRIND_TOGGLE_COLLECT;
        // Inside it runs the scroll of a long name.
        m_buttons[m_forward ? 1 : 0]->click();
    }
    void finish() {
        MIRAX_CALLGRIND_TOGGLE_COLLECT;
        const auto end = Steady::now();
        allocs.push_back(static_cast<double>(bench::allocations() - m_allocations));
        us.push_back(std::chrono::duration<double, std::micro>(end - m_start).count());
        if (us.size() == 1) MIRAX_CALLGRIND_DUMP_STATS_AT("the first step");
        if (m_name->isScrolling()) ++scrolling;
        m_pressing = false;
        // The walk ends on its way back at the first stop, whose name does not scroll.
        if (--m_left > 0 || m_ctl->StopIndex != 0) {
            m_left = std::max(m_left, 1);
            QTimer::singleShot(0, this, &StepWalk::press);
        }
    }

    frmCtl* m_ctl;
    Form1* m_board;
    ChimeiCtl_C2* m_name;
    QPushButton* m_buttons[2] = {};
    QRegion m_fareArea; // where the fare windows lie on the board
    int m_left;
    bool m_forward = true;
    bool m_pressing = false;
    bool m_namePainted = false, m_farePainted = false;
    unsigned long long m_allocations = 0;
    Steady::time_point m_start;
};

// Steps as the user makes them, with the sample settings (the step sound on S2, played
// while the fares change; the ticket preview of the barcode plug-in, its pane closed;
// LED colours) on the sample route, the real sound device (SDL's dummy driver unless
// SDL_AUDIODRIVER says otherwise) and the real clock: from the press until the last fare
// window and the stop-name line are painted (the offscreen platform's surface stands for
// the screen). The walk goes over the whole route and back, short names and a name that
// scrolls (若葉台ニュータウン中央); the pause before a scroll is set to 0, or a press would
// wait for it. The walk starts after the program's work after its first frame (the faces,
// glyphs and sounds it prepares) and after route set (its lamp test). Reported: the median, the maximum and
// the first step's time and heap allocations. Left out: the frames of a running scroll between presses.
void BM_ConfiguredStepToNameOnScreen(benchmark::State& state) {
    const QDir examples(QStringLiteral(MIRAX_SOURCE_DIR "/examples"));
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("miraxboard"));
    MessageBox::setTestMode(true);
    {
        // The sample settings file, written as make_sample_settings writes it.
        App writer(exe);
        writer.setExitOnQuit(false);
        writer.start();
        sample::applySampleOptions(writer, examples);
        writer.ini->SaveSettings();
    }
    App app(exe);
    app.setExitOnQuit(false);
    app.start();
    // The program's own work after its first frame (as main runs it); a user's first press comes later.
    bool prepared = false;
    afterProgramFirstFrame(app, [&prepared] { prepared = true; });
    while (!prepared)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    frmCtl* ctl = app.ctl;
    test::control<DigitList>(ctl, "List2(0)")->setListIndex(1);
    test::control<DigitList>(ctl, "List3(2)")->setListIndex(1);
    test::control<QPushButton>(ctl, "Command1(0)")
        ->click(); // route 1, section 1; the lamp test takes its three seconds
    if (ctl->RecordCount < 5) {
        state.SkipWithError("the sample route did not load");
        return;
    }
    test::control<ChimeiCtl_C2>(app.form1, "ChimeiCtl")->setScrollStartWait(0);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    for (auto _ : state) {
        StepWalk walk(ctl, app.form1, static_cast<int>(state.range(0)));
        const auto start = Steady::now();
        walk.run();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
        const auto maxOf = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
        state.counters["steps"] = static_cast<double>(walk.us.size());
        state.counters["scrolling_steps"] = walk.scrolling;
        state.counters["median_us"] = median(walk.us);
        state.counters["max_us"] = maxOf(walk.us);
        state.counters["first_us"] = walk.us.front();
        state.counters["allocs_median"] = median(walk.allocs);
        state.counters["allocs_max"] = maxOf(walk.allocs);
        state.counters["allocs_first"] = walk.allocs.front();
        // Which step (from 0) took the most, to look at it again.
        state.counters["allocs_max_step"] = static_cast<double>(
            std::max_element(walk.allocs.begin(), walk.allocs.end()) - walk.allocs.begin());
    }
}
BENCHMARK(BM_ConfiguredStepToNameOnScreen)
    ->Arg(400)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::headlessMain(argc, argv);
}
