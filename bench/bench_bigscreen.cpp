// The board at 4x full screen: a step from the key press until the last fare window
// is painted on the view, and the drawing of one frame of a scrolling stop name.
// Left out: the window system's own copy of the painted window to the screen.
// Headless runs use an offscreen screen of 2560 x 1440, where 4x is the largest
// whole scale that fits; under a real display (QT_QPA_PLATFORM set) its screen counts.
#include "BenchMain.h"
#include "BenchRoutes.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <vector>

#include "core/formats/FareFile.h"
#include "core/platform/Clock.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/BoardView.h"
#include "ui/board/DigitList.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using Steady = std::chrono::steady_clock;

namespace {

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

void report(benchmark::State& state, const std::vector<double>& us) {
    state.counters["median_us"] = percentile(us, 0.5);
    state.counters["p90_us"] = percentile(us, 0.9);
}

// Waits take no time, so a step measures drawing, not the lamp test.
class QuickClock final : public Clock {
  public:
    qint64 monotonicMs() const override { return m_ms; }
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); }
    void sleepMs(qint64 ms) override { m_ms += ms; }

  private:
    qint64 m_ms = 0;
};

// A board with the full sample route loaded, shown at 4x full screen (or at one to one).
struct BigBoard {
    test::BoardFixture f;
    BigBoard(benchmark::State& state, bool fullScreen) {
        f.start();
        QDir(f.dir.path()).mkpath(QStringLiteral("fare"));
        QFile file(f.path(QStringLiteral("fare/1.hy3")));
        file.open(QIODevice::WriteOnly);
        file.write(farefile::write(bench::numberedRoute()));
        file.close();
        frmCtl* ctl = f.app->ctl;
        test::control<QLineEdit>(f.app->optionsDialog(), "Text2(0)")->setText(f.path(QStringLiteral("fare")));
        test::control<DigitList>(ctl, "List2(0)")->setListIndex(1);
        test::control<DigitList>(ctl, "List3(2)")->setListIndex(1);
        test::control<QPushButton>(ctl, "Command1(0)")->click();
        if (ctl->RecordCount != RouteTable::kRows) state.SkipWithError("route did not load");
        if (fullScreen) {
            f.app->form1->setFullScreen(true);
            if (f.app->form1->presenter()->deviceScale() != 4)
                state.SkipWithError("the screen does not give 4x");
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    frmCtl* ctl() const { return f.app->ctl; }
    Form1* board() const { return f.app->form1; }
};

void pressKey(QWidget* window, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
}

// → on the full-screen board until the view has painted the last fare window.
void BM_KeyStepToLastFareWindow_4xFullScreen(benchmark::State& state) {
    QuickClock clock;
    Clock::setInstance(&clock);
    {
        BigBoard b(state, true);
        BoardView* view = b.board()->presenter();
        const QRect w30 = test::control<Q_Degit>(b.board(), "Degit(30)")->geometry();
        const QRect last(view->boardOrigin() + w30.topLeft() * 4, w30.size() * 4);
        bool armed = false;
        Steady::time_point painted;
        QObject::connect(view, &BoardView::painted, [&](const QRegion& r) {
            if (armed && r.intersects(last)) {
                painted = Steady::now();
                armed = false;
            }
        });
        std::vector<double> us;
        Qt::Key key = Qt::Key_Right;
        for (auto _ : state) {
            if (b.ctl()->StopIndex == b.ctl()->RecordCount - 1) key = Qt::Key_Left;
            if (b.ctl()->StopIndex == 0) key = Qt::Key_Right;
            armed = true;
            const auto start = Steady::now();
            pressKey(view, key);
            while (armed)
                QCoreApplication::processEvents();
            const double s = std::chrono::duration<double>(painted - start).count();
            state.SetIterationTime(s);
            us.push_back(s * 1e6);
        }
        report(state, us);
    }
    Clock::setInstance(nullptr);
}
BENCHMARK(BM_KeyStepToLastFareWindow_4xFullScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

// The same key at one to one, the board painting itself: the reference.
void BM_KeyStepToLastFareWindow_1x(benchmark::State& state) {
    QuickClock clock;
    Clock::setInstance(&clock);
    {
        BigBoard b(state, false);
        Q_Degit* w30 = test::control<Q_Degit>(b.board(), "Degit(30)");
        // The window's own paint, or the board's paint of its face.
        struct PaintSpy : QObject {
            QWidget* board = nullptr;
            QRect area;
            bool armed = false;
            Steady::time_point painted;
            bool eventFilter(QObject* watched, QEvent* e) override {
                if (armed && e->type() == QEvent::Paint &&
                    (watched != board || static_cast<QPaintEvent*>(e)->region().intersects(area))) {
                    painted = Steady::now();
                    armed = false;
                }
                return false;
            }
        } spy;
        spy.board = b.board();
        spy.area = w30->geometry();
        w30->installEventFilter(&spy);
        b.board()->installEventFilter(&spy);
        std::vector<double> us;
        Qt::Key key = Qt::Key_Right;
        for (auto _ : state) {
            if (b.ctl()->StopIndex == b.ctl()->RecordCount - 1) key = Qt::Key_Left;
            if (b.ctl()->StopIndex == 0) key = Qt::Key_Right;
            spy.armed = true;
            const auto start = Steady::now();
            pressKey(b.board(), key);
            while (spy.armed)
                QCoreApplication::processEvents();
            const double s = std::chrono::duration<double>(spy.painted - start).count();
            state.SetIterationTime(s);
            us.push_back(s * 1e6);
        }
        report(state, us);
    }
    Clock::setInstance(nullptr);
}
BENCHMARK(BM_KeyStepToLastFareWindow_1x)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

// One frame of a scrolling name: the line repaints, the board draws it on no screen, the
// view scales it and paints it. Left out: the scroll's own position arithmetic and wait.
void BM_ScrollFrame_4xFullScreen(benchmark::State& state) {
    QuickClock clock;
    Clock::setInstance(&clock);
    {
        BigBoard b(state, true);
        BoardView* view = b.board()->presenter();
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(b.board(), "ChimeiCtl");
        line->SetChimei(QStringLiteral("市役所前"));
        bool armed = false;
        QObject::connect(view, &BoardView::painted, [&](const QRegion&) { armed = false; });
        std::vector<double> us;
        for (auto _ : state) {
            armed = true;
            const auto start = Steady::now();
            line->update();
            while (armed)
                QCoreApplication::processEvents();
            const double s = std::chrono::duration<double>(Steady::now() - start).count();
            state.SetIterationTime(s);
            us.push_back(s * 1e6);
        }
        report(state, us);
        // At the screen's refresh rate, the share of one core this drawing takes.
        const double hz =
            view->screen() && view->screen()->refreshRate() >= 1 ? view->screen()->refreshRate() : 60;
        state.counters["refresh_hz"] = hz;
        state.counters["core_percent_at_refresh"] = percentile(us, 0.5) * 1e-6 * hz * 100.0;
    }
    Clock::setInstance(nullptr);
}
BENCHMARK(BM_ScrollFrame_4xFullScreen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Ten seconds of a real scroll on the real clock: frames painted, frames missed (a gap of
// more than 1.5 frame periods) and the process's share of a core (which also holds what runs
// anyway: the event loop, the sound device's thread). At 4x full screen, and at one to one
// as the reference.
void scrollTenSeconds(benchmark::State& state, bool fullScreen) {
    Clock::setInstance(nullptr);
    for (auto _ : state) {
        BigBoard b(state, fullScreen);
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(b.board(), "ChimeiCtl");
        line->setScrollStartWait(0);
        line->setSpeed(200);
        std::vector<Steady::time_point> frames;
        struct PaintSpy : QObject {
            std::vector<Steady::time_point>* frames = nullptr;
            bool eventFilter(QObject*, QEvent* e) override {
                // The line may be painted more than once a frame: one frame per 2 ms at most.
                const auto now = Steady::now();
                if (e->type() == QEvent::Paint &&
                    (frames->empty() || now - frames->back() > std::chrono::milliseconds(2)))
                    frames->push_back(now);
                return false;
            }
        } spy;
        spy.frames = &frames;
        QScreen* screen = nullptr;
        if (fullScreen) {
            BoardView* view = b.board()->presenter();
            QObject::connect(view, &BoardView::painted,
                             [&](const QRegion&) { frames.push_back(Steady::now()); });
            screen = view->screen();
        } else {
            line->installEventFilter(&spy);
            screen = line->screen();
        }
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [line] { line->stopScroll(); });
        end.start(10000);
        const double cpu0 = bench::cpuSeconds();
        const auto t0 = Steady::now();
        // Long enough to scroll; returns when the timer stops it.
        line->SetChimei(QStringLiteral("市役所前経由中央病院・総合運動公園・県立図書館行き"));
        const double wall = std::chrono::duration<double>(Steady::now() - t0).count();
        const double cpu = bench::cpuSeconds() - cpu0;
        const double hz = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
        int missed = 0;
        for (size_t i = 1; i < frames.size(); ++i)
            if (std::chrono::duration<double>(frames[i] - frames[i - 1]).count() > 1.5 / hz) ++missed;
        state.SetIterationTime(wall);
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["missed_frames"] = missed;
        state.counters["core_percent"] = 100.0 * cpu / wall;
        state.counters["refresh_hz"] = hz;
    }
}

void BM_ScrollTenSeconds_4xFullScreen(benchmark::State& state) {
    scrollTenSeconds(state, true);
}
BENCHMARK(BM_ScrollTenSeconds_4xFullScreen)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_ScrollTenSeconds_1x(benchmark::State& state) {
    scrollTenSeconds(state, false);
}
BENCHMARK(BM_ScrollTenSeconds_1x)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::bigScreenMain(argc, argv);
}
