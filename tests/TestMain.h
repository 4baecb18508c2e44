#pragma once
// Shared main for the QtTest executables: headless platform, silent audio,
// and the virtual clock so that waits take no real time.
#ifdef MIRAX_TEST_CORE_ONLY
#include <QCoreApplication>
#else
#include <QApplication>

#include "ui/companion/QtCompanion.h"
#endif
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "core/platform/Clock.h"
#include "core/platform/SessionBus.h"

namespace mirax::test {
inline void prepareEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    mirax::avoidSessionBusLaunch();
    // The user's own settings (speech) stay out of the tests: a folder of their own.
    static QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", userConfig.path().toLocal8Bit());
    // The board's view and the program's log are state: a folder of their own.
    static QTemporaryDir userState;
    qputenv("XDG_STATE_HOME", userState.path().toLocal8Bit());
}
} // namespace mirax::test

// The core's tests run with Qt Core only.
#ifdef MIRAX_TEST_CORE_ONLY
#define MIRAX_TEST_APPLICATION QCoreApplication
#define MIRAX_TEST_INSTALL_COMPANION()
#else
#define MIRAX_TEST_APPLICATION QApplication
#define MIRAX_TEST_INSTALL_COMPANION() mirax::installQtCompanion()
#endif

#define MIRAX_TEST_MAIN(TestClass)                                                                           \
    int main(int argc, char** argv) {                                                                        \
        mirax::test::prepareEnvironment();                                                                   \
        MIRAX_TEST_APPLICATION app(argc, argv);                                                              \
        MIRAX_TEST_INSTALL_COMPANION();                                                                      \
        mirax::VirtualClock virtualClock;                                                                    \
        mirax::Clock::setInstance(&virtualClock);                                                            \
        TestClass tc;                                                                                        \
        const int rc = QTest::qExec(&tc, argc, argv);                                                        \
        mirax::Clock::setInstance(nullptr);                                                                  \
        return rc;                                                                                           \
    }
