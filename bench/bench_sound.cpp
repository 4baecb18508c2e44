// How soon a sound starts (WAV, and a MIDI file right after the device opened),
// and what the SndPlay call of a MIDI file not played before costs.
#include "BenchMain.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "devices/sound/SdlAudioDevice.h"
#include "devices/sound/mdlSndAPI.h"
#include "support/SoundFixtures.h"

using namespace mirax;
using Steady = std::chrono::steady_clock;

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1) + 0.5)];
}

void reportSpread(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p90_ms"] = percentile(ms, 0.9);
    state.counters["max_ms"] = percentile(ms, 1.0);
}

// SndPlay (asynchronous, WAV) until the mixer puts out the sound's first sample.
void BM_SndPlayToFirstMixedSample(benchmark::State& state) {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("chime.wav"));
    test::writeTone(wav, 880, 1.8);
    SdlAudioDevice device;
    std::fprintf(stderr, "audio driver: %s\n", qPrintable(device.driverName()));
    mdlSndAPI snd(QStringLiteral("miraxboard"), &device);

    std::atomic<bool> armed{false};
    std::atomic<Steady::rep> heardAt{0};
    device.setMixTap([&](const float* samples, int frames) {
        if (!armed.load()) return;
        for (int i = 0; i < 2 * frames; ++i)
            if (samples[i] != 0.0f) {
                heardAt.store(Steady::now().time_since_epoch().count());
                armed.store(false);
                return;
            }
    });
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 25);
    std::vector<double> latencies;
    for (auto _ : state) {
        // Silence first, then start at a random point of the mixer's period.
        device.stop(snd.alias(QStringLiteral("S1")));
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + phase(random)));
        heardAt.store(0);
        armed.store(true);
        const auto start = Steady::now();
        snd.SndPlay(wav, QStringLiteral("S1"), 0, 0);
        while (heardAt.load() == 0 && Steady::now() - start < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        armed.store(false);
        const double seconds =
            heardAt.load()
                ? std::chrono::duration<double>(Steady::duration(heardAt.load()) - start.time_since_epoch())
                      .count()
                : 1.0;
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000);
    }
    device.setMixTap({});
    reportSpread(state, latencies);
}
BENCHMARK(BM_SndPlayToFirstMixedSample)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The SndPlay call alone (not the sound's start) for a MIDI file that was not played
// before, on a device that has finished starting: the mixer open and the soundfont
// loaded, which happen on a thread of their own (reported as device_ready_ms).
void BM_MidiNewFileSndPlayCall(benchmark::State& state) {
    QTemporaryDir dir;
    QElapsedTimer opening;
    opening.start();
    SdlAudioDevice device;
    device.hasSoundFont(); // waits until the device has started
    const double openMs = opening.nsecsElapsed() / 1e6;
    mdlSndAPI snd(QStringLiteral("miraxboard"), &device);
    int n = 0;
    std::vector<double> times;
    QString last;
    for (auto _ : state) {
        state.PauseTiming();
        last = dir.filePath(QStringLiteral("tune%1.mid").arg(n));
        test::writeMidi(last, n % 20, 60 + n % 12, 1.0);
        ++n;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        snd.SndPlay(last, QStringLiteral("S2"), 0, 0);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    reportSpread(state, times);
    state.counters["device_ready_ms"] = openMs;
    // For comparison: SDL_mixer's own MIDI decoding loads the soundfont on every file.
    QElapsedTimer t;
    t.start();
    Mix_Chunk* chunk = Mix_LoadWAV(QFile::encodeName(last).constData());
    state.counters["sdl_mixer_loadwav_ms"] = t.nsecsElapsed() / 1e6;
    if (chunk) Mix_FreeChunk(chunk);
}
BENCHMARK(BM_MidiNewFileSndPlayCall)->Iterations(20)->Unit(benchmark::kMillisecond);

// A start-up's first MIDI sound: the device is made (as at the program's start) and,
// the argument's milliseconds later, the MIDI file is played; timed from SndPlay until
// the mixer puts out its first sample. At 0 it waits for the mixer and the soundfont
// that the device's thread is still loading; at 500 (a press once the windows are up)
// they are ready. The making of the device itself is reported as device_open_ms.
void BM_MidiAfterStartToFirstMixedSample(benchmark::State& state) {
    QTemporaryDir dir;
    const QString midi = dir.filePath(QStringLiteral("tune.mid"));
    test::writeMidi(midi, 0, 72, 1.0);
    std::vector<double> latencies, opens;
    for (auto _ : state) {
        std::atomic<Steady::rep> heardAt{0};
        std::atomic<bool> armed{false};
        QElapsedTimer opening;
        opening.start();
        SdlAudioDevice device;
        opens.push_back(opening.nsecsElapsed() / 1e6);
        device.setMixTap([&](const float* samples, int frames) {
            if (!armed.load()) return;
            for (int i = 0; i < 2 * frames; ++i)
                if (samples[i] != 0.0f) {
                    heardAt.store(Steady::now().time_since_epoch().count());
                    armed.store(false);
                    return;
                }
        });
        mdlSndAPI snd(QStringLiteral("miraxboard"), &device);
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        armed.store(true);
        const auto start = Steady::now();
        snd.SndPlay(midi, QStringLiteral("S2"), 0, 0);
        while (heardAt.load() == 0 && Steady::now() - start < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        armed.store(false);
        device.setMixTap({});
        const double seconds =
            heardAt.load()
                ? std::chrono::duration<double>(Steady::duration(heardAt.load()) - start.time_since_epoch())
                      .count()
                : 2.0;
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000);
    }
    reportSpread(state, latencies);
    state.counters["device_open_ms"] = percentile(opens, 0.5);
}
BENCHMARK(BM_MidiAfterStartToFirstMixedSample)
    ->Arg(0)
    ->Arg(500)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    mirax::bench::runRegistered(argc, argv);
    return 0;
}
