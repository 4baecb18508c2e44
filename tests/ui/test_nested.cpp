// Handlers run nested inside one another: a step, a route set, a dialog or the
// close of the panel pressed while a long stop name scrolls (or during the lamp
// test) runs inside that call. None may hang, crash, disturb the route or leave
// a control disabled.
#include <QtTest>

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "TestMain.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "support/FakeSpeechEngine.h"

using namespace mirax;
using namespace mirax::test;

namespace {

const QString kLongA = QStringLiteral("若葉台ニュータウン中央");
const QString kLongB = QStringLiteral("総合運動公園北口入口前");
const QString kLongC = QStringLiteral("県立中央病院正面玄関前");

// Rows: 1 short, 2 long, 3 long, 4 short, 5 long, 6 short, 7 long, 8 short: every
// long name has a short one before it.
QList<RouteRecord> mixedRoute(int salt = 0) {
    QList<RouteRecord> route = numberedRoute(8, salt);
    route[1].StopName = kLongA;
    route[2].StopName = kLongB;
    route[4].StopName = kLongC;
    route[6].StopName = kLongA;
    return route;
}

bool isLong(const QList<RouteRecord>& route, int row) {
    return route[row - 1].StopName.size() > 8;
}

// Runs its steps one after another, each on the first turn of the event loop at
// which its condition holds. Each step arms the next before it runs, so that a
// step that enters a nested scroll still lets the following steps run inside it.
class Script : public QObject {
  public:
    using Cond = std::function<bool()>;
    using Action = std::function<void()>;
    void add(Cond when, Action what) { m_steps.append({std::move(when), std::move(what)}); }
    void start() { arm(); }
    bool done() const { return m_next >= m_steps.size() && m_running == 0; }
    int ran() const { return static_cast<int>(m_next); }

  private:
    struct Step {
        Cond when;
        Action what;
    };
    void arm() {
        if (m_next >= m_steps.size()) return;
        auto* timer = new QTimer(this);
        timer->setInterval(0);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            if (!m_steps[m_next].when()) return;
            timer->stop();
            timer->deleteLater();
            const Action what = m_steps[m_next++].what;
            arm();
            ++m_running;
            what();
            --m_running;
        });
        timer->start();
    }
    QList<Step> m_steps;
    qsizetype m_next = 0;
    int m_running = 0;
};

// Ends any scroll that is still running after `ms` of real time and notes it, so that
// a hang fails the test instead of stalling it.
class Watchdog {
  public:
    Watchdog(ChimeiCtl_C2* line, int ms = 8000) {
        m_timer.setInterval(ms);
        QObject::connect(&m_timer, &QTimer::timeout, [this, line] {
            fired = true;
            if (line) line->stopScroll();
        });
        m_timer.start();
    }
    bool fired = false;

  private:
    QTimer m_timer;
};

struct NestedFixture : DriveFixture {
    QStringList speechLog;
    NestedFixture() {
        // Every scroll is ended by the user's own actions here.
        scrollEnder.stop();
        test::control<ChimeiCtl_C2>(board(), "ChimeiCtl")->setScrollStartWait(0);
    }
    ChimeiCtl_C2* line() const { return test::control<ChimeiCtl_C2>(board(), "ChimeiCtl"); }
    int depth() const { return line()->scrollDepth(); }
    Script::Cond atDepth(int d) const {
        return [this, d] { return depth() == d; };
    }

    // The line shows `name` at left 0, drawn with the line's current 「次は」 mode.
    bool lineShows(const QString& name) const {
        if (line()->isScrolling() || line()->surfaceLeft() != 0) return false;
        const QImage shown = line()->surface().copy();
        return shown == chimeiDrawnAs(name, line()->TsugiwaMode());
    }

    // The controls that the run offers after a route set are all usable.
    void verifyControlsUsable() const {
        QVERIFY(ctl()->isEnabled());
        QVERIFY(board()->isEnabled());
        for (QWidget* w : {static_cast<QWidget*>(test::control<QPushButton>(ctl(), "Command2(0)")),
                           static_cast<QWidget*>(test::control<QPushButton>(ctl(), "Command2(1)")),
                           static_cast<QWidget*>(test::control<QPushButton>(ctl(), "Check1")),
                           static_cast<QWidget*>(test::control<ClickFrame>(ctl(), "Frame1(0)")),
                           static_cast<QWidget*>(test::control<ClickFrame>(ctl(), "Frame1(1)")),
                           static_cast<QWidget*>(test::control<QFrame>(ctl(), "Frame6")),
                           static_cast<QWidget*>(test::control<QPushButton>(ctl(), "Command1(0)")),
                           static_cast<QWidget*>(test::control<QPushButton>(ctl(), "Command4")),
                           static_cast<QWidget*>(test::control<QPushButton>(ctl(), "Command8")),
                           static_cast<QWidget*>(test::control<QGroupBox>(ctl(), "Frame2"))})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!test::control<QPushButton>(ctl(), "Check1")->isChecked());
    }

    // The route table and state still hold `route`, at row `row`.
    void verifyRoute(const QList<RouteRecord>& route, int row, int section = 1) const {
        QCOMPARE(ctl()->RecordCount, qint16(route.size()));
        QCOMPARE(ctl()->StopIndex, qint16(row - 1));
        QCOMPARE(ctl()->SectionNumber, qint16(section));
        for (int r = 1; r <= route.size(); ++r) {
            QCOMPARE(ctl()->Route.row(r).StopName, route[r - 1].StopName);
            QCOMPARE(ctl()->Route.row(r).Column[30], route[r - 1].Column[30]);
        }
        QVERIFY(showsRow(*this, route, row, section));
    }

    // Every nesting has ended on `row` of `route`: no scroll left, the state, the line and the controls as
    // they should be.
    void verifySettledOn(const QList<RouteRecord>& route, int row) const {
        QCOMPARE(depth(), 0);
        verifyRoute(route, row);
        QVERIFY(lineShows(route[row - 1].StopName));
        verifyControlsUsable();
    }
};

// A click that waits in the queue, as one made while the thread was blocked.
void postClick(QWidget* w) {
    const QPointF local = QPointF(w->rect().center());
    const QPointF global = QPointF(w->mapToGlobal(w->rect().center()));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

} // namespace

class TestNested : public QObject {
    Q_OBJECT
  private slots:
    void stepsWhileScrolling_data() {
        QTest::addColumn<QString>("keys");
        // Started at row 2 (a long name); every sequence ends on a short name.
        QTest::newRow("long, then short") << QStringLiteral("FF");
        QTest::newRow("back to a short name") << QStringLiteral("B");
        QTest::newRow("many") << QStringLiteral("FFFBBFFFFFBBBBBBFFFF");
        QTest::newRow("past both ends") << QStringLiteral("BBBBFFFFFFFFFFFFFFFBBBB");
    }
    void stepsWhileScrolling() {
        QFETCH(QString, keys);
        NestedFixture f;
        const QList<RouteRecord> route = mixedRoute();
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Watchdog dog(f.line());

        // Quick presses: each key at the next turn of the event loop, wherever that is
        // (inside a display's yield, a name's drawing or a scroll, nested or not).
        int row = 2;
        Script script;
        for (const QChar key : keys) {
            row = key == QLatin1Char('F') ? qMin<int>(row + 1, route.size()) : qMax(row - 1, 1);
            script.add([] { return true; }, [&f, key] { key == QLatin1Char('F') ? f.forward() : f.back(); });
        }
        QVERIFY(!isLong(route, row));
        script.start();
        f.forward(); // to row 2, which scrolls
        QTRY_VERIFY_WITH_TIMEOUT(script.done(), 10000);
        QVERIFY(!dog.fired);
        f.verifySettledOn(route, row);
    }

    void shortNameEndsNestedScrollsInnermostFirst() {
        NestedFixture f;
        const QList<RouteRecord> route = mixedRoute();
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Watchdog dog(f.line());

        QList<int> depthAfterEachStep;
        Script script;
        script.add(f.atDepth(1), [&] {
            f.forward(); // row 3, long: nests
            depthAfterEachStep << f.depth();
        });
        script.add(f.atDepth(2), [&] {
            f.forward(); // row 4, short: draws and returns at once
            depthAfterEachStep << f.depth();
        });
        script.start();
        f.forward();
        QVERIFY(!dog.fired);
        QVERIFY(script.done());
        // The inner scroll ended first, while the outer one was still on the stack.
        QCOMPARE(depthAfterEachStep, (QList<int>{2, 1}));
        QCOMPARE(f.depth(), 0);
        f.verifyRoute(route, 4);
        QVERIFY(f.lineShows(route[3].StopName));
    }

    void routeSetWhileScrolling_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("entry");
        QTest::newRow("same route") << QStringLiteral("1") << QStringLiteral("1") << true << 0;
        QTest::newRow("another route") << QStringLiteral("2") << QStringLiteral("4") << true << 0;
        QTest::newRow("another route, long first stop")
            << QStringLiteral("2") << QStringLiteral("2") << true << 0;
        QTest::newRow("keypad") << QStringLiteral("2") << QStringLiteral("1") << true << 1;
        QTest::newRow("missing route") << QStringLiteral("3") << QStringLiteral("1") << false << 0;
        QTest::newRow("section too large") << QStringLiteral("2") << QStringLiteral("8") << false << 0;
    }
    void routeSetWhileScrolling() {
        QFETCH(QString, route);
        QFETCH(QString, section);
        QFETCH(bool, succeeds);
        QFETCH(int, entry);
        NestedFixture f;
        const QList<RouteRecord> first = mixedRoute();
        const QList<RouteRecord> second = mixedRoute(50);
        f.writeRoute(QStringLiteral("1"), first);
        f.writeRoute(QStringLiteral("2"), second);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Watchdog dog(f.line());
        const QList<RouteRecord>& loaded = route == QLatin1String("1") ? first : second;
        const int start = section.toInt();

        Script script;
        script.add(f.atDepth(1), [&] {
            if (entry == 0) {
                for (DigitList* list : test::controls<DigitList>(f.ctl(), "List2", 5))
                    list->setListIndex(-1);
                for (DigitList* list : test::controls<DigitList>(f.ctl(), "List3", 3))
                    list->setListIndex(-1);
                f.typeIntoLists(route, section);
            } else {
                test::control<QLabel>(f.ctl(), "Label2(0)")->setText(route);
                test::control<QLabel>(f.ctl(), "Label2(2)")->setText(section);
            }
            MessageBox::clearShown();
            f.reset(entry);
        });
        if (succeeds && isLong(loaded, start)) script.add(f.atDepth(2), [&] { f.back(); });
        if (!succeeds) script.add(f.atDepth(1), [&] { f.back(); }); // the old route goes on
        script.start();
        f.forward(); // row 2 of route 1 scrolls
        QVERIFY(!dog.fired);
        QVERIFY(script.done());
        QCOMPARE(f.depth(), 0);
        if (succeeds) {
            QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
            const int row = isLong(loaded, start) ? start - 1 : start;
            f.verifyRoute(loaded, row, start);
            QVERIFY(f.lineShows(loaded[row - 1].StopName));
        } else {
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(f.ctl()->RecordCount, qint16(first.size()));
            QCOMPARE(f.ctl()->StopIndex, qint16(0));
            QVERIFY(f.lineShows(first[0].StopName));
        }
        f.verifyControlsUsable();
    }

    void clickQueuedDuringLampTestRunsAfterIt_data() {
        QTest::addColumn<int>("section");
        QTest::newRow("to a short name") << 3;
        QTest::newRow("to a long name") << 1;
    }
    void clickQueuedDuringLampTestRunsAfterIt() {
        QFETCH(int, section);
        ProbeClock clock;
        ScopedClock installed(clock);
        NestedFixture f;
        const QList<RouteRecord> route = mixedRoute();
        f.writeRoute(QStringLiteral("1"), route);
        f.typeIntoLists(QStringLiteral("1"), QString::number(section));
        Watchdog dog(f.line());

        // "データ送り" pressed during the 3-second wait runs at the route set's next turn
        // of the event loop: the board must end up showing that step's stop, name and all.
        bool queued = false;
        clock.onSleep = [&](qint64 ms) {
            if (ms != 3000 || queued) return;
            queued = true;
            postClick(test::control<QPushButton>(f.ctl(), "Command2(1)"));
        };
        Script script;
        const int row = section + 1;
        if (isLong(route, row)) script.add(f.atDepth(1), [&] { f.back(); });
        script.start();
        f.reset(0);
        clock.onSleep = {};
        QVERIFY(queued);
        QVERIFY(!dog.fired);
        QVERIFY(script.done());
        QCOMPARE(f.depth(), 0);
        const int shown = isLong(route, row) ? row - 1 : row;
        f.verifyRoute(route, shown, section);
        QVERIFY(f.lineShows(route[shown - 1].StopName));
        f.verifyControlsUsable();
    }

    void displayClearToggledWhileScrolling() {
        NestedFixture f;
        const QList<RouteRecord> route = mixedRoute();
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Watchdog dog(f.line());

        bool lockedWhileCleared = false;
        Script script;
        script.add(f.atDepth(1), [&] { f.click(test::control<QPushButton>(f.ctl(), "Check1")); });
        script.add(
            [&] {
                return f.depth() == 1 && !test::control<QPushButton>(f.ctl(), "Command2(1)")->isEnabled();
            },
            [&] {
                // The blank line goes on scrolling; the step buttons do not react.
                f.forward();
                lockedWhileCleared = f.ctl()->StopIndex == 1 &&
                                     !test::control<QPushButton>(f.ctl(), "Command2(1)")->isEnabled() &&
                                     f.degit(30)->Value().toString().isEmpty();
                f.click(test::control<QPushButton>(f.ctl(),
                                                   "Check1")); // back: the long name is shown again and nests
            });
        script.add(f.atDepth(2), [&] { f.back(); });
        script.start();
        f.forward();
        QVERIFY(!dog.fired);
        QVERIFY(script.done());
        QVERIFY(lockedWhileCleared);
        f.verifySettledOn(route, 1);
    }

    void displayClearToggledTwiceQuickly() {
        NestedFixture f;
        const QList<RouteRecord> route = mixedRoute();
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Watchdog dog(f.line());

        // The second press lands inside the first one's blanking of the line: the display
        // comes back, and the first press must not lock the panel after it.
        Script script;
        script.add(f.atDepth(1), [&] { f.click(test::control<QPushButton>(f.ctl(), "Check1")); });
        script.add([] { return true; }, [&] { f.click(test::control<QPushButton>(f.ctl(), "Check1")); });
        script.add(f.atDepth(2), [&] { f.back(); });
        script.start();
        f.forward();
        QVERIFY(!dog.fired);
        QVERIFY(script.done());
        f.verifySettledOn(route, 1);
        QCOMPARE(test::control<QGroupBox>(f.ctl(), "grpQ_Tape")->isEnabled(), f.app->tape->speechAvailable());
    }

    void dialogsAndBacklightWhileScrolling_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("options") << QStringLiteral("options");
        QTest::newRow("version") << QStringLiteral("version");
        QTest::newRow("backlight") << QStringLiteral("backlight");
    }
    void dialogsAndBacklightWhileScrolling() {
        QFETCH(QString, which);
        NestedFixture f;
        const QList<RouteRecord> route = mixedRoute();
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Watchdog dog(f.line());

        bool windowsLockedInDialog = false;
        const auto modal = [] { return QApplication::activeModalWidget() != nullptr; };
        Script script;
        if (which == QLatin1String("backlight")) {
            script.add(f.atDepth(1), [&] {
                for (int i : {1, 2, 0, 2})
                    f.click(test::control<QPushButton>(f.ctl(), "Option4", i));
                windowsLockedInDialog = true;
            });
            script.add(f.atDepth(1), [&] { f.back(); });
        } else {
            script.add(f.atDepth(1), [&] {
                f.click(which == QLatin1String("options") ? test::control<QPushButton>(f.ctl(), "Command4")
                                                          : test::control<QPushButton>(f.ctl(), "Command8"));
            });
            // The dialog's own loop keeps the scroll's events running underneath it.
            script.add(modal, [&] {
                windowsLockedInDialog =
                    !f.board()->isEnabled() && (which != QLatin1String("options") || !f.ctl()->isEnabled());
                if (which == QLatin1String("options")) {
                    f.click(test::control<QPushButton>(f.opt(), "Command4")); // OK
                } else {
                    QApplication::activeModalWidget()->close();
                }
            });
            // After OK the current (long) name is set again, nested; a step ends both.
            script.add(f.atDepth(which == QLatin1String("options") ? 2 : 1), [&] { f.back(); });
        }
        script.start();
        f.forward();
        QVERIFY(!dog.fired);
        QVERIFY(script.done());
        QVERIFY(windowsLockedInDialog);
        f.verifySettledOn(route, 1);
    }

    void announcementStepsWhileScrolling() {
        QTemporaryDir dir;
        QStringList speechLog;
        FakeSpeechEngine speech(&speechLog);
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        RecordingAudioDevice audio;
        App app(dir.filePath(QStringLiteral("miraxboard")));
        app.setExitOnQuit(false);
        app.start(&audio, &speech);
        QVERIFY(app.tape->speechAvailable());
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(app.form1, "ChimeiCtl");
        line->setScrollStartWait(0);
        QDir(dir.path()).mkpath(QStringLiteral("fare"));
        test::control<QLineEdit>(app.optionsDialog(), "Text2(0)")
            ->setText(dir.filePath(QStringLiteral("fare")));
        test::control<QLineEdit>(app.optionsDialog(), "Text2(1)")->setText(dir.path());
        const QList<RouteRecord> route = mixedRoute();
        {
            QFile fare(dir.filePath(QStringLiteral("fare/1.hy3")));
            QVERIFY(fare.open(QIODevice::WriteOnly));
            fare.write(farefile::write(route));
            QFile tape(dir.filePath(QStringLiteral("1tp.csv")));
            QVERIFY(tape.open(QIODevice::WriteOnly));
            // Entries 1..6: step flags 0, 1, 1, 0, 1, 1.
            tape.write("\"welcome\",0,0\r\n\"next 2\",1,0\r\n\"next 3\",1,0\r\n\"note\",0,0\r\n"
                       "\"next 4\",1,0\r\n\"next 5\",1,0\r\n");
        }
        QTest::keyClick(test::control<DigitList>(app.ctl, "List2(0)"), Qt::Key_1);
        QTest::mouseClick(test::control<QPushButton>(app.ctl, "Command1(0)"), Qt::LeftButton);
        QVERIFY2(MessageBox::shown().isEmpty(),
                 qPrintable(MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last().text));
        QCOMPARE(app.tape->entryCount(), 6);
        QVERIFY(test::control<QGroupBox>(app.ctl, "grpQ_Tape")->isEnabled());
        Watchdog dog(line);

        const auto next = [&] {
            QTest::mouseClick(test::control<QPushButton>(app.ctl, "cmdTapeNext"), Qt::LeftButton);
        };
        const auto back = [&] {
            QTest::mouseClick(test::control<QPushButton>(app.ctl, "cmdTapeBack"), Qt::LeftButton);
        };
        const auto scrolling = [&] { return line->isScrolling(); };
        Script script;
        // 送り: entry 1 (no step), entry 2 steps to row 2 (long) and scrolls.
        script.add(scrolling, next); // entry 3: steps to row 3 (long), nested
        script.add(scrolling, next); // entry 4: no step
        script.add(scrolling, back); // entry 3 again: step back to row 2 (long), nested
        script.add(scrolling, next); // entry 4: no step
        script.add(scrolling, next); // entry 5: row 3, nested
        script.add(scrolling, next); // entry 6: row 4 (short) ends every scroll
        script.start();
        next();
        next();
        QVERIFY(!dog.fired);
        QVERIFY(script.done());
        QCOMPARE(line->scrollDepth(), 0);
        QCOMPARE(app.tape->currentEntry(), 6);
        QCOMPARE(app.ctl->StopIndex, qint16(3));
        QCOMPARE(test::control<Q_Degit>(app.form1, "Degit(30)")->Value().toInt(), int(route[3].Column[30]));
        QCOMPARE(app.ctl->Route.row(4).StopName, route[3].StopName);
        QVERIFY(test::control<QPushButton>(app.ctl, "Command2(1)")->isEnabled());
        QVERIFY(test::control<QGroupBox>(app.ctl, "grpQ_Tape")->isEnabled());
        QCOMPARE(line->surfaceLeft(), 0);
    }

    void closeWhileScrolling_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void closeWhileScrolling() {
        QFETCH(bool, yes);
        NestedFixture f;
        const QList<RouteRecord> route = mixedRoute();
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Watchdog dog(f.line());

        Script script;
        script.add(f.atDepth(1), [&] {
            MessageBox::queueAnswer(yes);
            f.ctl()->close();
        });
        if (!yes) script.add(f.atDepth(1), [&] { f.back(); });
        script.start();
        f.forward(); // returns: on No once the next step ends the scroll, on Yes at once
        QVERIFY(!dog.fired);
        QVERIFY(script.done());
        QCOMPARE(f.depth(), 0);
        QVERIFY(MessageBox::shown().last().question);
        QCOMPARE(f.app->quitRequested(), yes);
        QCOMPARE(f.ctl()->isVisible(), !yes);
        if (!yes) {
            f.verifyRoute(route, 1);
            f.verifyControlsUsable();
        } else {
            // The settings were written and the program asked to end.
            QVERIFY(QFile::exists(f.path(QStringLiteral("miraxboard.in4"))));
        }
    }

    void closeDuringLampTest_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("section");
        QTest::newRow("No") << false << 2;
        QTest::newRow("Yes, long first stop") << true << 2;
        QTest::newRow("Yes, short first stop") << true << 1;
    }
    void closeDuringLampTest() {
        QFETCH(bool, yes);
        QFETCH(int, section);
        ProbeClock clock;
        ScopedClock installed(clock);
        NestedFixture f;
        const QList<RouteRecord> route = mixedRoute();
        f.writeRoute(QStringLiteral("1"), route);
        Watchdog dog(f.line());

        // A close (from the window manager) is not input: it reaches the panel during the wait.
        // The hook stays installed until the route set is over: clearing it from inside
        // would destroy the running lambda with its captures.
        bool closed = false;
        clock.onSleep = [&](qint64 ms) {
            if (ms != 3000 || closed) return;
            closed = true;
            MessageBox::queueAnswer(yes);
            f.ctl()->close();
        };
        Script script;
        if (!yes) script.add(f.atDepth(1), [&] { f.back(); });
        script.start();
        f.setRoute(QStringLiteral("1"), QString::number(section));
        clock.onSleep = {};
        QVERIFY(closed);
        QVERIFY(!dog.fired);
        QCOMPARE(f.depth(), 0);
        QCOMPARE(f.app->quitRequested(), yes);
        if (!yes) {
            QVERIFY(script.done());
            f.verifyRoute(route, section - 1, section);
            f.verifyControlsUsable();
        } else {
            // Nothing of the route set runs after the end was asked for.
            QVERIFY(!f.ctl()->isVisible());
            QVERIFY(!f.line()->isScrolling());
            QVERIFY(f.degit(30)->Value().toInt() != route[section - 1].Column[30]);
        }
    }
};

MIRAX_TEST_MAIN(TestNested)
#include "test_nested.moc"
