// A long stop name scrolling on the board at Speed 1 (20 px/s) on the real clock, at one
// to one and at 4x full screen: frames painted a second, how many of them painted the
// same pixels as the frame before, and the process's share of a core.
//
// Two runs of each: one compares every frame's pixels (the line rendered again at one to
// one, the view's scaled picture at 4x), whose extra work would inflate the CPU figure;
// one only counts, for the CPU share. What it leaves out: the window system's copy of
// the window to the screen (the offscreen platform has none), and the pause before a pass
// (set to 0). The CPU share holds what runs anyway (the event loop, the sound thread).
#include "BenchMain.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

#include "core/platform/Clock.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/BoardView.h"
#include "ui/board/Form1.h"

using namespace mirax;
using Steady = std::chrono::steady_clock;

namespace {

// Counts the paints of the line (at one to one) and, when asked, whether each showed new pixels.
class LinePaints final : public QObject {
  public:
    LinePaints(ChimeiCtl_C2* line, bool compare) : m_line(line), m_compare(compare) {
        line->installEventFilter(this);
    }
    int frames = 0;
    int unchanged = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Paint || m_rendering) return false;
        ++frames;
        if (!m_compare) return false;
        // What this paint is about to show: the line's own drawing of its present state.
        QImage now(m_line->size(), QImage::Format_RGB32);
        m_rendering = true;
        m_line->render(&now);
        m_rendering = false;
        if (now == m_last) ++unchanged;
        m_last = now;
        return false;
    }

  private:
    ChimeiCtl_C2* m_line;
    bool m_compare;
    bool m_rendering = false;
    QImage m_last;
};

void scroll(benchmark::State& state, bool fullScreen, bool compare) {
    Clock::setInstance(nullptr);
    for (auto _ : state) {
        test::BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(board, "ChimeiCtl");
        int frames = 0, unchanged = 0;
        std::unique_ptr<LinePaints> linePaints;
        QImage last;
        if (fullScreen) {
            board->setFullScreen(true);
            BoardView* view = board->presenter();
            const int k = view->deviceScale();
            const QRect area(line->mapTo(board, QPoint(0, 0)) * k, line->size() * k);
            QObject::connect(view, &BoardView::painted, [&, view, area](const QRegion& r) {
                if (!r.intersects(QRect(view->boardOrigin() + area.topLeft(), area.size()))) return;
                ++frames;
                if (!compare) return;
                const QImage now = view->picture(area);
                if (now == last) ++unchanged;
                last = now;
            });
        } else {
            linePaints = std::make_unique<LinePaints>(line, compare);
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        line->setScrollStartWait(0);
        line->setSpeed(1);
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [line] { line->stopScroll(); });
        end.start(8000);
        const double cpu0 = bench::cpuSeconds();
        const auto t0 = Steady::now();
        // Long enough to scroll for the whole run; returns when the timer stops it.
        line->SetChimei(QStringLiteral("市役所前経由中央病院・総合運動公園・県立図書館行き"));
        const double wall = std::chrono::duration<double>(Steady::now() - t0).count();
        const double cpu = bench::cpuSeconds() - cpu0;
        if (linePaints) {
            frames = linePaints->frames;
            unchanged = linePaints->unchanged;
        }
        state.SetIterationTime(wall);
        state.counters["frames_per_s"] = frames / wall;
        if (compare) {
            state.counters["unchanged_per_s"] = unchanged / wall;
            state.counters["unchanged_pct"] = frames ? 100.0 * unchanged / frames : 0;
        } else {
            state.counters["core_percent"] = 100.0 * cpu / wall;
        }
    }
}

void BM_ScrollSpeed1_1x_Pixels(benchmark::State& state) {
    scroll(state, false, true);
}
void BM_ScrollSpeed1_1x_Cpu(benchmark::State& state) {
    scroll(state, false, false);
}
void BM_ScrollSpeed1_4xFullScreen_Pixels(benchmark::State& state) {
    scroll(state, true, true);
}
void BM_ScrollSpeed1_4xFullScreen_Cpu(benchmark::State& state) {
    scroll(state, true, false);
}
BENCHMARK(BM_ScrollSpeed1_1x_Pixels)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ScrollSpeed1_1x_Cpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ScrollSpeed1_4xFullScreen_Pixels)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ScrollSpeed1_4xFullScreen_Cpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::bigScreenMain(argc, argv);
}
