// The web mirror on the whole board (offscreen platform, recorded sound) with its server on a
// loopback port and WebSocket clients in this process:
// - a command's way to a client: data-next sent over /ws until the frame with the change has
//   arrived, against the same step pressed on the board's operating interface until the board's
//   frame is painted (the reference: what the web path adds is the ratio);
// - the bytes a second a client gets while the LED line scrolls, against what whole frames of the
//   board would take at the same rate;
// - the process's CPU while the line scrolls with no client and with 4 watching (the clients'
//   own receiving is counted in, so it is an upper bound for the board), and the frames the
//   board paints a second in both: it must not slow.
#include "BenchMain.h"
#include "BenchRoutes.h"
#include "BenchTiming.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWebSocket>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <vector>

#include "core/BoardOperations.h"
#include "core/formats/FareFile.h"
#include "core/platform/Clock.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"
#include "ui/web/BoardFrames.h"
#include "ui/web/WebPng.h"
#include "ui/web/WebServer.h"

using namespace mirax;
using mirax::bench::recordIteration;
using mirax::bench::reportSpread;
using mirax::bench::Steady;

namespace {

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Real time for the scroll's pace; waits (the lamp test) take none; each reading of the
// monotonic time moves it on by a second, so the pace of commands never refuses one.
class BenchClock final : public Clock {
  public:
    qint64 monotonicMs() const override { return m_fast ? (m_ms += 1000) : m_timer.elapsed(); }
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); }
    void sleepMs(qint64) override {}
    void setFast(bool on) { m_fast = on; }
    BenchClock() { m_timer.start(); }

  private:
    QElapsedTimer m_timer;
    mutable qint64 m_ms = 0;
    bool m_fast = true;
};

struct Board {
    BenchClock clock;
    test::BoardFixture f;
    std::unique_ptr<WebServer> server;
    Board() {
        Clock::setInstance(&clock);
        f.start();
        QDir(f.dir.path()).mkpath(QStringLiteral("fare"));
        QFile file(f.path(QStringLiteral("fare/1.hy3")));
        file.open(QIODevice::WriteOnly);
        file.write(farefile::write(bench::numberedRoute(20)));
        file.close();
        test::control<QLineEdit>(f.app->optionsDialog(), "Text2(0)")->setText(f.path(QStringLiteral("fare")));
        f.app->operations()->setRoute(1, 1);
        server = std::make_unique<WebServer>(*f.app->operations(), f.app->form1->frames());
        WebServer::Options o;
        o.listen.port = 0;
        server->start(o);
    }
    ~Board() {
        server.reset();
        Clock::setInstance(nullptr);
    }
    BoardFrames& frames() { return f.app->form1->frames(); }
};

// A watcher of the mirror: counts what it gets.
struct Client {
    QWebSocket ws;
    quint64 bytes = 0;
    int frames = 0;
    explicit Client(quint16 port) {
        QObject::connect(&ws, &QWebSocket::binaryMessageReceived, [this](const QByteArray& m) {
            bytes += static_cast<quint64>(m.size());
            ++frames;
        });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        for (int i = 0; i < 2000 && frames == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

void runUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
}

void BM_CommandToChangedFrameAtClient(benchmark::State& state) {
    Board b;
    Client c(b.server->port());
    if (c.frames == 0) state.SkipWithError("no first frame");
    std::vector<double> us;
    bool forward = true;
    for (auto _ : state) {
        const int before = c.frames;
        const auto start = Steady::now();
        c.ws.sendTextMessage(forward ? QStringLiteral(R"({"command":"data-next"})")
                                     : QStringLiteral(R"({"command":"data-back"})"));
        runUntil([&] { return c.frames > before; });
        recordIteration(state, us, start, Steady::now());
        forward = !forward;
        // The stop-name line finishes its own frame before the next press.
        runUntil([] { return false; }, 5);
    }
    reportSpread(state, us);
}
BENCHMARK(BM_CommandToChangedFrameAtClient)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_DirectStepToPaintedFrame(benchmark::State& state) {
    Board b;
    int painted = 0;
    QObject::connect(&b.frames(), &BoardFrames::framePainted, [&] { ++painted; });
    std::vector<double> us;
    bool forward = true;
    for (auto _ : state) {
        const int before = painted;
        const auto start = Steady::now();
        forward ? b.f.app->operations()->dataNext() : b.f.app->operations()->dataBack();
        runUntil([&] { return painted > before; });
        recordIteration(state, us, start, Steady::now());
        forward = !forward;
        runUntil([] { return false; }, 5);
    }
    reportSpread(state, us);
}
BENCHMARK(BM_DirectStepToPaintedFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// Scrolls a long name for `seconds` with `clients` watching; fills the counters.
void scroll(benchmark::State& state, int clients, double seconds) {
    Board b;
    b.clock.setFast(false);
    std::vector<std::unique_ptr<Client>> watchers;
    for (int i = 0; i < clients; ++i)
        watchers.push_back(std::make_unique<Client>(b.server->port()));
    ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(b.f.app->form1, "ChimeiCtl");
    line->setScrollStartWait(0);
    int painted = 0;
    QObject::connect(&b.frames(), &BoardFrames::framePainted, [&] { ++painted; });
    quint64 bytesAtStart = 0;
    int clientFramesAtStart = 0;
    const quint64 fullFrame = static_cast<quint64>(
        web::encodeBoardPng(b.frames().image(), b.frames().shape(), b.frames().image().rect()).size());
    double cpu0 = 0, cpu1 = 0;
    QElapsedTimer wall;
    qint64 wallMs = 0;
    int paintedAtStart = 0;
    // Measured from a second in, once the scroll runs.
    QTimer::singleShot(1000, [&] {
        bytesAtStart = watchers.empty() ? 0 : watchers[0]->bytes;
        clientFramesAtStart = watchers.empty() ? 0 : watchers[0]->frames;
        paintedAtStart = painted;
        cpu0 = processCpuSeconds();
        wall.start();
    });
    QTimer::singleShot(static_cast<int>(1000 + seconds * 1000), [&] {
        cpu1 = processCpuSeconds();
        wallMs = wall.elapsed();
        line->SetChimei(QStringLiteral("駅前"));
    });
    for (auto _ : state)
        line->SetChimei(QStringLiteral("東京駅八重洲北口行き　中央郵便局前経由")); // runs until stopped
    const double s = wallMs / 1000.0;
    state.counters["board_frames_per_s"] = (painted - paintedAtStart) / s;
    state.counters["cpu_pct"] = (cpu1 - cpu0) / s * 100.0;
    if (!watchers.empty()) {
        const double bps = static_cast<double>(watchers[0]->bytes - bytesAtStart) / s;
        state.counters["client_bytes_per_s"] = bps;
        state.counters["client_frames_per_s"] = (watchers[0]->frames - clientFramesAtStart) / s;
        state.counters["whole_frames_bytes_per_s"] =
            static_cast<double>(fullFrame) * (painted - paintedAtStart) / s;
        state.counters["ratio_to_whole_frames"] =
            bps / (static_cast<double>(fullFrame) * (painted - paintedAtStart) / s);
        state.counters["dropped"] = static_cast<double>(b.server->framesDropped());
    }
}

void BM_ScrollWithClients(benchmark::State& state) {
    scroll(state, static_cast<int>(state.range(0)), 5.0);
}
BENCHMARK(BM_ScrollWithClients)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::headlessMain(argc, argv);
}
