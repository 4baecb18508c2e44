// The sound device with nothing to play: how often SDL's mixer callback runs and how
// often the process's other threads (SDL's audio thread among them) wake, in five
// seconds after the device has opened, and again after one short sound has ended.
// The callback is counted through the device's mix tap, which sees every mixed buffer.
// What it leaves out: the main thread (it waits in the event loop with nothing to do)
// and the sound server's own process, if any.
#include "BenchMain.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

#include "devices/sound/SdlAudioDevice.h"
#include "support/SoundFixtures.h"

using namespace mirax;

namespace {

// Context switches of every thread of the process but the calling one.
long long otherThreadSwitches() {
    const QString self = QString::number(syscall(SYS_gettid));
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid == self) continue;
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

void idleFor(qint64 ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QThread::msleep(50);
}

void BM_IdleAudioWakeUps(benchmark::State& state) {
    const bool afterSound = state.range(0) != 0;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("chime.wav"));
    test::writeTone(wav, 880, 0.2);
    for (auto _ : state) {
        SdlAudioDevice device;
        std::atomic<long long> callbacks{0};
        device.setMixTap([&](const float*, int) { callbacks.fetch_add(1); });
        if (!device.isRunning()) {
            state.SkipWithError("no sound device");
            return;
        }
        state.SetLabel(device.driverName().toStdString());
        if (afterSound) {
            device.open(QStringLiteral("S2"), wav, AudioDevice::DeviceType::WaveAudio);
            device.play(QStringLiteral("S2"), true);
        }
        idleFor(500); // the device settles (the end of the sound reaches the main thread)
        QCoreApplication::processEvents();
        const long long c0 = callbacks.load(), w0 = otherThreadSwitches();
        constexpr qint64 kMs = 5000;
        idleFor(kMs);
        QCoreApplication::processEvents();
        state.counters["callbacks_per_s"] = (callbacks.load() - c0) * 1000.0 / kMs;
        state.counters["thread_wakeups_per_s"] = (otherThreadSwitches() - w0) * 1000.0 / kMs;
    }
}
BENCHMARK(BM_IdleAudioWakeUps)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::headlessMain(argc, argv);
}
