// The settings file: the record read from bytes, and the whole board's save and load.
#include "BenchMain.h"
#include <QApplication>
#include <benchmark/benchmark.h>

#include "core/formats/SettingsRecord.h"
#include "core/platform/Clock.h"
#include "support/BoardFixture.h"
#include "support/LayoutBytes.h"
#include "ui/options/mdlIniIoEx.h"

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

// The last step of start-up: read the file and push it into the dialog, the panel and the board.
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
