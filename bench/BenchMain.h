#pragma once
// The main of a benchmark executable: Google Benchmark inside a Qt application.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

} // namespace mirax::bench
