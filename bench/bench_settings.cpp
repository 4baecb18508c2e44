// The settings file: the record read from bytes, and the whole board's save and load.
#include "BenchMain.h"
#include <QApplication>
#include <benchmark/benchmark.h>

#include "BenchTiming.h"
#include "core/formats/SettingsRecord.h"
#include "core/platform/Clock.h"
#include "support/BoardFixture.h"
#include "support/LayoutBytes.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"
#include <QWidget>
#include <chrono>
#include <memory>
#include <vector>

using namespace mirax;

namespace {

void BM_RecordFromBytes(benchmark::State& state) {
    const QByteArray bytes = test::referenceFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(SettingsRecord::fromBytes(bytes));
}
BENCHMARK(BM_RecordFromBytes)->Unit(benchmark::kMicrosecond);

void BM_SaveSettings(benchmark::State& state) {
    test::BoardFixture f;
    f.start();
    for (auto _ : state)
        f.app->ini->SaveSettings();
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

// The last step of start-up: read the file and push it into the options store, the panel and the board.
void BM_LoadSettings(benchmark::State& state) {
    test::BoardFixture f;
    f.start();
    QFile file(f.app->ini->settingsPath());
    file.open(QIODevice::WriteOnly);
    file.write(test::referenceFile());
    file.close();
    for (auto _ : state)
        f.app->ini->LoadSettings();
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

// The options dialog is built when 設定... first opens it, no longer at start-up. Times that first
// opening (build from the store, show, first paint, hide) against opening it again, already built,
// in the same iterations; the ratio is the building's share. Leaves out the start-up of the board
// before it (not timed) and the modal loop of 設定... (the dialog is shown, not exec'ed).
void BM_OptionsDialogFirstOpen(benchmark::State& state) {
    std::vector<double> first, again;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<test::BoardFixture>();
        f->start();
        QCoreApplication::processEvents();
        const auto open = [&] {
            const auto start = bench::Steady::now();
            QWidget* dialog = f->app->optionsDialog();
            dialog->show();
            benchmark::DoNotOptimize(dialog->grab());
            dialog->hide();
            return std::chrono::duration<double, std::micro>(bench::Steady::now() - start).count();
        };
        state.ResumeTiming();
        first.push_back(open());
        state.PauseTiming();
        again.push_back(open());
        f.reset();
        state.ResumeTiming();
    }
    state.counters["first_us"] = bench::median(first);
    state.counters["again_us"] = bench::median(again);
    state.counters["first_x"] = bench::median(first) / std::max(1.0, bench::median(again));
}
BENCHMARK(BM_OptionsDialogFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    VirtualClock clock;
    Clock::setInstance(&clock);
    mirax::bench::runRegistered(argc, argv);
    Clock::setInstance(nullptr);
    return 0;
}
