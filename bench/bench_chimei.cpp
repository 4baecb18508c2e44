// The stop-name line: drawing a full line of cells, and what a running scroll
// costs and how well it keeps its pace.
#include "BenchMain.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/text/ChimeiLayout.h"
#include "devices/display/ChimeiCtl_C2.h"

using namespace mirax;

namespace {

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Other processes that keep every core busy while they live.
class CoreLoad {
  public:
    explicit CoreLoad(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0) m_children.push_back(pid);
        }
    }
    ~CoreLoad() {
        for (pid_t pid : m_children)
            kill(pid, SIGKILL);
        for (pid_t pid : m_children)
            waitpid(pid, nullptr, 0);
    }

  private:
    std::vector<pid_t> m_children;
};

void BM_SetChimeiEightCells(benchmark::State& state) {
    ChimeiCtl_C2 c;
    c.setTsugiwaMode(static_cast<qint16>(state.range(0)));
    const QString name = state.range(0) ? QStringLiteral("中央公園西口") : QStringLiteral("中央公園西口行き");
    for (auto _ : state) {
        c.SetChimei(name);
        benchmark::DoNotOptimize(c.surface().constBits());
    }
}
BENCHMARK(BM_SetChimeiEightCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Scrolls a long name at the default Speed 5 for a few seconds, sampling the
// surface's left edge; reports the process's CPU share and the measured speed
// against the nominal one. Arg 1 runs it with every core busy in other processes.
void BM_ScrollPace(benchmark::State& state) {
    const bool loaded = state.range(0) != 0;
    const qint64 warmUpMs = 500, measureMs = 6000;
    for (auto _ : state) {
        CoreLoad load(loaded ? std::max(1u, std::thread::hardware_concurrency()) : 0u);
        ChimeiCtl_C2 c;
        c.setSpeed(5);
        c.setScrollStartWait(0);
        c.show();

        QElapsedTimer wall;
        std::vector<std::pair<double, double>> samples; // (seconds, left)
        double cpuStart = 0, cpuEnd = 0;
        qint64 wallStart = 0, wallEnd = 0;
        bool started = false;
        QTimer sampler;
        sampler.setTimerType(Qt::PreciseTimer);
        sampler.setInterval(50);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (!c.isScrolling()) return;
            if (!started) {
                started = true;
                wall.start();
            }
            const qint64 t = wall.elapsed();
            if (t < warmUpMs) return;
            if (samples.empty()) {
                cpuStart = processCpuSeconds();
                wallStart = t;
            }
            samples.emplace_back(t / 1000.0, c.surfaceLeft());
            if (t >= warmUpMs + measureMs) {
                cpuEnd = processCpuSeconds();
                wallEnd = t;
                sampler.stop();
                c.SetChimei(QStringLiteral("駅前"));
            }
        });
        sampler.start();
        c.SetChimei(QStringLiteral("東京駅八重洲北口行き")); // 540 px: one pass lasts almost 10 s

        // Least-squares slope of left over time.
        double st = 0, sl = 0, stt = 0, stl = 0;
        for (const auto& [t, l] : samples) {
            st += t;
            sl += l;
            stt += t * t;
            stl += t * l;
        }
        const double n = static_cast<double>(samples.size());
        const double slope = (n * stl - st * sl) / (n * stt - st * st);
        const double nominal = chimei::nominalPixelsPerSecond(5);
        state.counters["px_per_s"] = -slope;
        state.counters["speed_error_pct"] = (-slope - nominal) / nominal * 100.0;
        state.counters["cpu_pct"] = (cpuEnd - cpuStart) / ((wallEnd - wallStart) / 1000.0) * 100.0;
        state.counters["samples"] = n;
    }
}
BENCHMARK(BM_ScrollPace)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mirax::bench::runRegistered(argc, argv);
    return 0;
}
