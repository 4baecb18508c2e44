// Reading a full fare file into the route table, and steps of the board.
#include "AllocCount.h"
#include "BenchMain.h"
#include "BenchTiming.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

#include "SampleSettings.h"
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

using namespace mirax;
using mirax::bench::median;
using mirax::bench::recordIteration;
using mirax::bench::reportSpread;
using mirax::bench::Steady;

namespace {

QList<RouteRecord> fullRoute() {
    QList<RouteRecord> records;
    for (int r = 1; r <= RouteTable::kRows; ++r) {
        RouteRecord rec;
        // Short names: a name that scrolls would hold the click until the next step.
        rec.StopName = QStringLiteral("停留所%1").arg(r);
        rec.TicketNumber = static_cast<qint16>(r);
        for (int c = 1; c <= 150; ++c)
            rec.Column[static_cast<size_t>(c)] = static_cast<qint16>(170 + 10 * ((r + c) % 60));
        records.append(rec);
    }
    return records;
}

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
        f.write(farefile::write(fullRoute()));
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
    const QByteArray bytes = farefile::write(fullRoute());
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
            file.write(farefile::write(fullRoute()));
        }
        frmCtl* ctl = f.app->ctl;
        test::control<QLineEdit>(f.app->option, "Text2(0)")->setText(f.path(QStringLiteral("fare")));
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

// Remembers when the board's fare windows and its stop-name line were last painted.
class PaintWatch final : public QObject {
  public:
    explicit PaintWatch(Form1* board) {
        for (int k = 1; k <= 30; ++k)
            board->Degit[k]->installEventFilter(this);
        board->ChimeiCtl->installEventFilter(this);
        m_name = board->ChimeiCtl;
    }
    void reset() { lastFare = lastName = Steady::time_point(); }
    Steady::time_point lastFare, lastName;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) (watched == m_name ? lastName : lastFare) = Steady::now();
        return false;
    }

  private:
    QObject* m_name = nullptr;
};

// One press of a step button, and the event loop run until nothing is left to do.
// Kept out of line: a profiler's instruction count is taken over this call alone.
[[gnu::noinline]] void pressStep(frmCtl* ctl, int direction) {
    test::control<QPushButton>(ctl, "Command2", direction)->click();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A step as the user makes it, with the sample settings (the step sound on S2,
// played while the fares change; the ticket preview drawn by the barcode plug-in;
// LED colours) on the sample route, the real sound device (SDL's dummy driver unless
// SDL_AUDIODRIVER says otherwise) and the real clock: from the press until the last
// fare window and the stop-name line are painted (the offscreen platform's surface
// stands for the screen). It steps among the first five stops, whose names do not
// scroll; a scrolling name would hold the press for its whole pass. Also reported:
// heap allocations per step.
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
    frmCtl* ctl = app.ctl;
    test::control<DigitList>(ctl, "List2(0)")->setListIndex(1);
    test::control<DigitList>(ctl, "List3(2)")->setListIndex(1);
    test::control<QPushButton>(ctl, "Command1(0)")
        ->click(); // route 1, section 1; the lamp test takes its three seconds
    if (ctl->RecordCount < 5) {
        state.SkipWithError("the sample route did not load");
        return;
    }
    PaintWatch watch(app.form1);
    std::vector<double> us;
    std::vector<double> allocs;
    int direction = 1;
    for (auto _ : state) {
        if (ctl->StopIndex >= 4) direction = 0;
        if (ctl->StopIndex == 0) direction = 1;
        watch.reset();
        const auto allocationsBefore = bench::allocations();
        const auto start = Steady::now();
        pressStep(ctl, direction);
        allocs.push_back(static_cast<double>(bench::allocations() - allocationsBefore));
        if (watch.lastName < start || watch.lastFare < start) {
            state.SkipWithError("the step painted no fare window or no stop name");
            break;
        }
        recordIteration(state, us, start, std::max(watch.lastFare, watch.lastName));
    }
    reportSpread(state, us);
    state.counters["allocs_per_step"] = median(allocs);
}
BENCHMARK(BM_ConfiguredStepToNameOnScreen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::headlessMain(argc, argv);
}
