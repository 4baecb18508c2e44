#pragma once
// The main of a benchmark executable: Google Benchmark inside a Qt application.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

#include "ui/companion/QtCompanion.h"

namespace mirax::bench {

// Runs the registered benchmarks (the application must already exist).
inline int runRegistered(int argc, char** argv) {
    installQtCompanion();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Headless unless told otherwise: the offscreen platform and silent audio.
inline int headlessMain(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    // The user's own view and speech settings do not change what is measured.
    QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", userConfig.path().toLocal8Bit());
    QTemporaryDir userState;
    qputenv("XDG_STATE_HOME", userState.path().toLocal8Bit());
    QApplication app(argc, argv);
    return runRegistered(argc, argv);
}

// headlessMain on a 2560x1440 offscreen screen, where 4x is the largest whole scale that
// fits, unless a platform was chosen.
inline int bigScreenMain(int argc, char** argv) {
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the screen configuration");
        f.write(R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 2560, "height": 1440,)"
                R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }
    return headlessMain(argc, argv);
}

// The process's CPU time, all threads.
inline double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace mirax::bench
