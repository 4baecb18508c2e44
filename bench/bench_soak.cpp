// Soak: the real windows offscreen, driven as a mouse drives them, for a long run. Every
// press is a press, a paint, a release and a paint, so a pressed button is really drawn
// (a click() alone never paints the pressed state). Reports the resident memory at the
// start and after 10,000, 50,000 and the full count of steps, and the pixmap cache's use.
//
//   bench_soak [--steps N] [--routes M] [--cache-limit KiB]   (defaults 100000, 1000, Qt's own)
//
// Left out: real waits (the lamp test's 3 s and the scroll pauses take no time), sound
// (silent dummy device) and speech; stop names are short, so no name scrolls. Every 50th
// step also switches the backlight, every 500th clears the display and brings it back.
#define Q_TEST_QPIXMAPCACHE // exposes QPixmapCache::totalUsed()
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

#include "SoakSupport.h"
#include "app/App.h"
#include "core/formats/FareFile.h"
#include "support/Controls.h"
#include "ui/MessageBox.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using Steady = std::chrono::steady_clock;

namespace {

struct Soak {
    QTemporaryDir dir;
    std::unique_ptr<App> app;
    int routeNumber = 0;

    Soak() {
        MessageBox::setTestMode(true);
        QDir(dir.path()).mkpath(QStringLiteral("fare"));
        for (int r = 1; r <= 3; ++r) {
            QFile f(dir.filePath(QStringLiteral("fare/%1.hy3").arg(r)));
            if (!f.open(QIODevice::WriteOnly) ||
                f.write(farefile::write(soak::route(20 + 10 * r, r, 150))) <= 0)
                qFatal("cannot write the fare files");
        }
        app = std::make_unique<App>(dir.filePath(QStringLiteral("miraxboard")));
        app->setExitOnQuit(false);
        app->start();
        test::control<QLineEdit>(app->optionsDialog(), "Text2(0)")
            ->setText(dir.filePath(QStringLiteral("fare")));
        app->ctl->Frame1_DblClick(0); // the keypad in front
        QCoreApplication::processEvents();
    }

    // Route set from the keypad: 系統, the route digit, 区間, 1, リセット.
    void setRoute() {
        frmCtl* c = app->ctl;
        routeNumber = routeNumber % 3 + 1;
        soak::press(test::control<QPushButton>(c, "CommandButton1(10)"));
        soak::press(test::control<QPushButton>(c, "CommandButton1", routeNumber));
        soak::press(test::control<QPushButton>(c, "CommandButton1(11)"));
        soak::press(test::control<QPushButton>(c, "CommandButton1(1)"));
        soak::press(test::control<QPushButton>(c, "Command1(1)"));
        MessageBox::clearShown();
    }

    // One step: forward until the last stop, then back to the first, and so on. Now and then
    // the backlight is switched and the display cleared and brought back, as a user would.
    bool forward = true;
    qint64 taken = 0;
    void step() {
        frmCtl* c = app->ctl;
        if (forward && c->StopIndex >= c->RecordCount - 1) forward = false;
        if (!forward && c->StopIndex <= 0) forward = true;
        soak::press(test::control<QPushButton>(c, "Command2", forward ? 1 : 0));
        ++taken;
        if (taken % 50 == 0) soak::press(test::control<QPushButton>(c, "Option4", (taken / 50) % 3));
        if (taken % 500 == 0) {
            soak::press(test::control<QPushButton>(c, "Check1"));
            soak::press(test::control<QPushButton>(c, "Check1"));
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication application(argc, argv);
    qint64 steps = 100000;
    qint64 routes = 1000;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--steps")) steps = args[i + 1].toLongLong();
        if (args[i] == QLatin1String("--routes")) routes = args[i + 1].toLongLong();
        if (args[i] == QLatin1String("--cache-limit")) QPixmapCache::setCacheLimit(args[i + 1].toInt());
    }
    soak::NoWaitClock clock;
    Clock::setInstance(&clock);
    {
        Soak soak;
        soak.setRoute();
        const qint64 routeEvery = routes > 0 ? qMax<qint64>(1, steps / routes) : 0;
        QList<qint64> marks{0, 1000, 2000, 5000, 10000, 20000, 30000, 50000, 75000, steps};
        std::printf("%10s %12s %14s %10s\n", "steps", "resident_KiB", "pixmapcache_KiB", "seconds");
        const Steady::time_point start = Steady::now();
        const auto report = [&](qint64 done) {
            std::printf("%10lld %12lld %14d %10.1f\n", static_cast<long long>(done),
                        static_cast<long long>(soak::residentKiB()), QPixmapCache::totalUsed(),
                        std::chrono::duration<double>(Steady::now() - start).count());
            std::fflush(stdout);
        };
        qint64 routeSets = 1;
        for (qint64 done = 0; done <= steps; ++done) {
            if (marks.contains(done)) report(done);
            if (done == steps) break;
            if (routeEvery > 0 && done > 0 && done % routeEvery == 0 && routeSets < routes) {
                soak.setRoute();
                ++routeSets;
            }
            soak.step();
        }
        std::printf("route sets: %lld\n", static_cast<long long>(routeSets));
    }
    Clock::setInstance(nullptr);
    return 0;
}
