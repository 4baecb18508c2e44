// One stop change redraws all 30 fare windows with new values.
#include "BenchMain.h"
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <vector>

#include "devices/display/Q_Degit.h"

namespace {

struct FareBoard {
    QWidget board;
    std::vector<mirax::Q_Degit*> windows;
    FareBoard() {
        board.resize(622, 269);
        for (int k = 1; k <= 30; ++k) {
            auto* d = new mirax::Q_Degit(&board);
            d->setKeta(3);
            d->setDegitSize(1);
            d->move(71 + 53 * ((k - 1) % 10), 133 + 45 * ((k - 1) / 10));
            windows.push_back(d);
        }
        board.show();
        QCoreApplication::processEvents();
    }
};

// Fares of the next stop: every window gets a different value than before.
qint16 fareAt(int stop, int k) {
    const int fare = 150 + 10 * ((stop + k) % 70);
    return static_cast<qint16>((stop + k) % 17 == 0 ? -1 : ((stop + k) % 23 == 0 ? 0 : fare));
}

void BM_StopChange(benchmark::State& state) {
    FareBoard fb;
    int stop = 0;
    for (auto _ : state) {
        ++stop;
        for (int k = 0; k < 30; ++k)
            fb.windows[static_cast<size_t>(k)]->setValue(fareAt(stop, k + 1));
    }
}
BENCHMARK(BM_StopChange)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The same, with the board window repainting the changed windows.
void BM_StopChangeAndRepaint(benchmark::State& state) {
    FareBoard fb;
    int stop = 0;
    for (auto _ : state) {
        ++stop;
        for (int k = 0; k < 30; ++k)
            fb.windows[static_cast<size_t>(k)]->setValue(fareAt(stop, k + 1));
        fb.board.repaint();
    }
}
BENCHMARK(BM_StopChangeAndRepaint)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Lamp test and blanking: every segment on, then off.
void BM_ResetAll(benchmark::State& state) {
    FareBoard fb;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        for (mirax::Q_Degit* d : fb.windows)
            d->ResetDegit(on);
    }
}
BENCHMARK(BM_ResetAll)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::headlessMain(argc, argv);
}
