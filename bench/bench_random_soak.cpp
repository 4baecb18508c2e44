// Random soak: the real windows offscreen, pressed and typed at at random for a long run, as a
// restless user would, with the resident memory printed every minute and its growth after the
// warm-up at the end (a measurement, not a test).
//
//   bench_random_soak [--minutes M] [--warmup W] [--seed S]   (defaults 15, 5, 1)
//
// Every button of the panel is pressed (down, drawn, up, drawn), except the three that open modal
// windows (設定..., ﾊﾞｰｼﾞｮﾝ, 調整); keys go to the panel and the board; every 200th action sets a route.
// A long name's scroll is ended after 20 ms, as the next press would end it.
// Left out: real waits (the lamp test and scroll pauses take no time), sound (a silent dummy
// device); speech runs as in the program (Open JTalk, when installed); message boxes are
// answered at once.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "SoakSupport.h"
#include "app/App.h"
#include "core/formats/FareFile.h"
#include "core/formats/RouteFiles.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "support/Controls.h"
#include "ui/MessageBox.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using Steady = std::chrono::steady_clock;

namespace {

const Qt::Key kKeys[] = {Qt::Key_0,    Qt::Key_1,         Qt::Key_2,      Qt::Key_3,       Qt::Key_5,
                         Qt::Key_7,    Qt::Key_9,         Qt::Key_Return, Qt::Key_Enter,   Qt::Key_Space,
                         Qt::Key_Left, Qt::Key_Right,     Qt::Key_Up,     Qt::Key_Down,    Qt::Key_Minus,
                         Qt::Key_Plus, Qt::Key_Backspace, Qt::Key_PageUp, Qt::Key_PageDown};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication application(argc, argv);
    double minutes = 15, warmup = 5;
    quint32 seed = 1;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--minutes")) minutes = args[i + 1].toDouble();
        if (args[i] == QLatin1String("--warmup")) warmup = args[i + 1].toDouble();
        if (args[i] == QLatin1String("--seed")) seed = args[i + 1].toUInt();
    }
    soak::NoWaitClock clock(true);
    Clock::setInstance(&clock);
    MessageBox::setTestMode(true);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("fare"));
    for (int r = 1; r <= 3; ++r) {
        const QList<RouteRecord> records = soak::route(20 + 10 * r, r, 30, 7);
        QFile f(dir.filePath(QStringLiteral("fare/%1.hy3").arg(r)));
        if (!f.open(QIODevice::WriteOnly) || f.write(farefile::write(records)) <= 0)
            qFatal("cannot write the fare files");
        // Announcements, so that 送り and 戻し speak and step.
        QList<TapeEntry> tape{{QStringLiteral("ご乗車ありがとうございます。"), 0, 1}};
        for (qsizetype i = 1; i < records.size(); ++i)
            tape.append({QStringLiteral("次は、%1です。").arg(records[i].StopName), 1, 1});
        QFile t(dir.filePath(QStringLiteral("fare/%1tp.csv").arg(r)));
        if (!t.open(QIODevice::WriteOnly) || t.write(route::writeTapeFile(tape)) <= 0)
            qFatal("cannot write the announcement files");
    }
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toLocal8Bit());
    auto app = std::make_unique<App>(dir.filePath(QStringLiteral("miraxboard")));
    app->setExitOnQuit(false);
    app->start();
    app->optionsDialog()
        ->findChild<QWidget*>(QStringLiteral("Text2(0)"))
        ->setProperty("text", dir.filePath(QStringLiteral("fare")));

    // A long name scrolls until the next one is set: end it after a while, as the next press would.
    QTimer scrollEnder;
    scrollEnder.setInterval(20);
    QObject::connect(&scrollEnder, &QTimer::timeout, [&] {
        if (test::control<ChimeiCtl_C2>(app->form1, "ChimeiCtl")->isScrolling())
            test::control<ChimeiCtl_C2>(app->form1, "ChimeiCtl")->stopScroll();
    });
    scrollEnder.start();

    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : app->ctl->findChildren<QAbstractButton*>())
        if (!b->objectName().isEmpty() && b->objectName() != QLatin1String("Command4") &&
            b->objectName() != QLatin1String("Command8") && b->text() != QStringLiteral("調整"))
            buttons << b;
    QRandomGenerator random(seed);
    const auto setRoute = [&] {
        frmCtl* c = app->ctl;
        const auto key = [&](int i) {
            return c->findChild<QAbstractButton*>(QStringLiteral("CommandButton1(%1)").arg(i));
        };
        if (!key(10)->isVisible()) c->Frame1_DblClick(0);
        for (int i : {10, int(random.bounded(1, 4)), 11, 1})
            soak::press(key(i));
        soak::press(c->findChild<QAbstractButton*>(QStringLiteral("Command1(1)")));
    };
    setRoute();

    std::printf("%8s %12s %10s\n", "minute", "resident_KiB", "actions");
    const Steady::time_point start = Steady::now();
    qint64 actions = 0, atWarmup = -1, nextMinute = 0;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Steady::now() - start).count() / 60.0;
        if (elapsed >= nextMinute) {
            const qint64 kib = soak::residentKiB();
            std::printf("%8lld %12lld %10lld\n", static_cast<long long>(nextMinute),
                        static_cast<long long>(kib), static_cast<long long>(actions));
            std::fflush(stdout);
            if (nextMinute == qint64(warmup)) atWarmup = kib;
            ++nextMinute;
        }
        if (elapsed >= minutes) break;
        ++actions;
        if (actions % 200 == 0) {
            setRoute();
        } else if (random.bounded(10) < 6) {
            QAbstractButton* b = buttons[random.bounded(int(buttons.size()))];
            if (b->isVisible() && b->isEnabled()) soak::press(b);
        } else {
            QWidget* target = random.bounded(2) ? static_cast<QWidget*>(app->ctl) : app->form1;
            QTest::keyClick(target, kKeys[random.bounded(int(std::size(kKeys)))]);
        }
        MessageBox::clearShown();
    }
    const qint64 end = soak::residentKiB();
    if (atWarmup >= 0)
        std::printf("growth after minute %g: %lld KiB over %g minutes\n", warmup,
                    static_cast<long long>(end - atWarmup), minutes - warmup);
    app.reset();
    Clock::setInstance(nullptr);
    return 0;
}
