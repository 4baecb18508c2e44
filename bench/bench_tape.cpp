// From the "送り" press to the first sample of speech the mixer puts out, for an
// announcement of 30 characters with and without punctuation, while a window keeps
// repainting on a 16 ms timer. Open JTalk, its dictionary and voice are the real ones;
// the sound goes through the real mixer (SDL's dummy driver unless told otherwise).
#include "BenchMain.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/App.h"
#include "core/text/Cp932.h"
#include "devices/sound/OpenJTalkEngine.h"
#include "devices/sound/SdlAudioDevice.h"
#include "devices/sound/mdlQ_Tape.h"
#include "support/Controls.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using Steady = std::chrono::steady_clock;

namespace {

// Two announcements of 30 characters: one split by its punctuation (its first phrase is
// 「次は、」), and one without any, which reaches the synthesizer as one run of words.
const QString kPunctuated = QStringLiteral("次は、市民病院前です。お降りの方は、ボタンでお知らせ下さい。");
const QString kUnpunctuated = QStringLiteral("次は県立図書館前ですお降りのお客様はボタンでお知らせください");

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1) + 0.5)];
}

// Counts its paints and the longest time between two of them.
class PaintProbe : public QWidget {
  public:
    PaintProbe() {
        resize(200, 100);
        connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        m_timer.start(16);
    }
    void arm() {
        m_last = Steady::now();
        m_maxGapMs = 0;
        m_paints = 0;
    }
    double maxGapMs() const { return m_maxGapMs; }
    int paints() const { return m_paints; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), m_paints % 2 ? Qt::black : Qt::white);
        const auto now = Steady::now();
        m_maxGapMs = std::max(m_maxGapMs, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
        ++m_paints;
    }

  private:
    QTimer m_timer;
    Steady::time_point m_last;
    double m_maxGapMs = 0;
    int m_paints = 0;
};

void BM_TapeNextToFirstSpokenSample(benchmark::State& state, const QString& sentence) {
    if (sentence.size() != 30) state.SkipWithError("the sentence must be 30 characters");
    QTemporaryDir dir;
    SdlAudioDevice device;
    std::fprintf(stderr, "audio driver: %s\n", qPrintable(device.driverName()));
    OpenJTalkEngine::Paths paths = OpenJTalkEngine::systemPaths();
    paths.configDir = dir.filePath(QStringLiteral("config"));
    OpenJTalkEngine engine(&device, QStringLiteral("benchTTS"), paths);
    if (!engine.available()) {
        state.SkipWithError("open_jtalk, its dictionary or a voice is missing");
        return;
    }
    App app(dir.filePath(QStringLiteral("miraxboard")));
    app.setExitOnQuit(false);
    app.start(&device, &engine);
    test::control<QRadioButton>(app.optionsDialog(), "Option2(3)")
        ->setChecked(true); // sound by flag; the entry has none
    QFile tp(dir.filePath(QStringLiteral("1tp.csv")));
    tp.open(QIODevice::WriteOnly);
    tp.write(cp932::encode(QStringLiteral("\"%1\",0,0\r\n").arg(sentence)));
    tp.close();
    const QString folder = dir.path() + QLatin1Char('/');
    PaintProbe probe;
    probe.show();

    // Speech is heard once a mixed sample rises above -46 dBFS (the synthesizer's own floor is far below).
    std::atomic<bool> armed{false};
    std::atomic<Steady::rep> heardAt{0};
    device.setMixTap([&](const float* samples, int frames) {
        if (!armed.load()) return;
        for (int i = 0; i < 2 * frames; ++i)
            if (std::fabs(samples[i]) > 0.005f) {
                heardAt.store(Steady::now().time_since_epoch().count());
                armed.store(false);
                return;
            }
    });
    std::vector<double> latencies, gaps, handlerMs;
    for (auto _ : state) {
        app.tape->TapeLoad(folder, QStringLiteral("1"));
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 150)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        heardAt.store(0);
        probe.arm();
        armed.store(true);
        const auto start = Steady::now();
        test::control<QPushButton>(app.ctl, "cmdTapeNext")->click();
        handlerMs.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
        while (heardAt.load() == 0 && Steady::now() - start < std::chrono::seconds(3)) {
            QApplication::processEvents(QEventLoop::AllEvents, 2);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        armed.store(false);
        const double seconds =
            heardAt.load()
                ? std::chrono::duration<double>(Steady::duration(heardAt.load()) - start.time_since_epoch())
                      .count()
                : 3.0;
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000);
        gaps.push_back(probe.maxGapMs());
        test::control<QPushButton>(app.ctl, "cmdTapeStop")->click();
    }
    device.setMixTap({});
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p90_ms"] = percentile(latencies, 0.9);
    state.counters["max_ms"] = percentile(latencies, 1.0);
    // How long the press itself holds the event loop, and the longest wait between two paints.
    state.counters["press_handler_max_ms"] = percentile(handlerMs, 1.0);
    state.counters["max_paint_gap_ms"] = percentile(gaps, 1.0);
}
BENCHMARK_CAPTURE(BM_TapeNextToFirstSpokenSample, punctuated30, kPunctuated)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TapeNextToFirstSpokenSample, unpunctuated30, kUnpunctuated)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::headlessMain(argc, argv);
}
