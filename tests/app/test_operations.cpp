// The board's operating interface on the real panel: each action is its button's press,
// refused where the button is disabled, and the state reads back what the board shows.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "TestMain.h"
#include "core/BoardOperations.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"

using namespace mirax;
using namespace mirax::test;

namespace {

struct OperatedBoard : DriveFixture {
    QList<RouteRecord> twelve = numberedRoute(4, 12);
    OperatedBoard() {
        writeRoute(QStringLiteral("1"), numberedRoute(3));
        writeRoute(QStringLiteral("12"), twelve);
    }
    BoardOperations& ops() const { return *app->operations(); }
    template <typename T> T* control(const char* name) const {
        T* w = ctl()->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    // The announcement buttons as after a route with announcements and a speech engine.
    void enableAnnouncements() const {
        control<QWidget>("grpQ_Tape")->setEnabled(true);
        for (const char* b : {"cmdTapeBack", "cmdTapeNext", "cmdTapeStop"})
            control<QPushButton>(b)->setEnabled(true);
    }
};

using Action = std::function<bool(BoardOperations&)>;

} // namespace

class TestOperations : public QObject {
    Q_OBJECT

  private slots:
    void setRouteIsTheKeypadsEnter() {
        OperatedBoard f;
        QSignalSpy changed(&f.ops(), &BoardOperations::stateChanged);
        QVERIFY(f.ops().setRoute(12, 2));
        // The keypad is in front and shows the route as if typed.
        QVERIFY(f.ctl()->findChild<QWidget*>(QStringLiteral("Frame1(0)"))->isHidden());
        QCOMPARE(f.control<QLabel>("Label2(0)")->text(), QStringLiteral("12"));
        QCOMPARE(f.control<QLabel>("Label2(2)")->text(), QStringLiteral("2"));
        const BoardState s = f.ops().state();
        QCOMPARE(s.route, 12);
        QCOMPARE(s.section, 2);
        QCOMPARE(s.record, 2);
        QCOMPARE(s.recordCount, 4);
        QCOMPARE(s.stopName, QStringLiteral("停留所14"));
        QVERIFY(showsRow(f, f.twelve, 2, 2));
        QVERIFY(changed.count() >= 1);
        // A route that has no file is refused with the panel's own message.
        QVERIFY(!f.ops().setRoute(99, 1));
        QVERIFY(f.lastMessage().startsWith(QStringLiteral("指定した系統のデータがありません")));
        // Digits the keypad cannot hold are refused before anything is typed.
        QVERIFY(!f.ops().setRoute(123456, 1));
        QCOMPARE(f.control<QLabel>("Label2(0)")->text(), QStringLiteral("99"));
    }

    void stepsAndLateNightAreTheButtons() {
        OperatedBoard f;
        QVERIFY(f.ops().setRoute(12, 1));
        QSignalSpy next(f.control<QPushButton>("Command2(1)"), &QPushButton::clicked);
        QSignalSpy changed(&f.ops(), &BoardOperations::stateChanged);
        QVERIFY(f.ops().dataNext());
        QCOMPARE(next.count(), 1);
        QCOMPARE(f.ops().state().record, 2);
        QVERIFY(showsRow(f, f.twelve, 2));
        QVERIFY(changed.count() >= 1);
        QVERIFY(f.ops().dataBack());
        QCOMPARE(f.ops().state().record, 1);
        // At the first record the button is still enabled: the press is taken and does nothing.
        QVERIFY(f.ops().dataBack());
        QCOMPARE(f.ops().state().record, 1);
        QVERIFY(f.ops().toggleLateNight());
        QVERIFY(f.ops().state().lateNight);
        QVERIFY(f.ops().dataNext());
        QCOMPARE(f.degit(30)->Value().toInt(), 2 * f.twelve[1].Column[30]);
        QVERIFY(f.ops().setBacklight(2));
        QCOMPARE(f.ops().state().backlight, 2);
        QVERIFY(f.control<QPushButton>("Option4(2)")->isChecked());
        QVERIFY(!f.ops().setBacklight(3));
    }

    void showRecordShowsWithoutSound() {
        OperatedBoard f;
        QVERIFY(!f.ops().showRecord(1)); // no route yet: the steps are disabled
        QVERIFY(f.ops().setRoute(12, 1));
        test::control<QLineEdit>(f.opt(), "txtSelectSound(7)")->setText(f.sound(QStringLiteral("step.wav")));
        const int before = f.plays(QStringLiteral("S2"));
        QVERIFY(f.ops().showRecord(4));
        QCOMPARE(f.ops().state().record, 4);
        QVERIFY(showsRow(f, f.twelve, 4));
        QCOMPARE(f.plays(QStringLiteral("S2")), before);
        QVERIFY(!f.ops().showRecord(5));
        QVERIFY(!f.ops().showRecord(0));
        QCOMPARE(f.ops().state().record, 4);
    }

    // While 表示消去 is on, every press its button refuses is refused; the backlight stays.
    void displayClearRefuses_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("taken");
        QTest::newRow("set route") << Action([](BoardOperations& b) { return b.setRoute(1, 1); }) << false;
        QTest::newRow("data next") << Action([](BoardOperations& b) { return b.dataNext(); }) << false;
        QTest::newRow("data back") << Action([](BoardOperations& b) { return b.dataBack(); }) << false;
        QTest::newRow("announce next")
            << Action([](BoardOperations& b) { return b.announceNext(); }) << false;
        QTest::newRow("announce back")
            << Action([](BoardOperations& b) { return b.announceBack(); }) << false;
        QTest::newRow("stop speaking")
            << Action([](BoardOperations& b) { return b.stopSpeaking(); }) << false;
        QTest::newRow("late night") << Action([](BoardOperations& b) { return b.toggleLateNight(); })
                                    << false;
        QTest::newRow("show record") << Action([](BoardOperations& b) { return b.showRecord(3); }) << false;
        QTest::newRow("backlight") << Action([](BoardOperations& b) { return b.setBacklight(1); }) << true;
    }
    void displayClearRefuses() {
        QFETCH(Action, action);
        QFETCH(bool, taken);
        OperatedBoard f;
        QVERIFY(f.ops().setRoute(12, 2));
        f.enableAnnouncements();
        f.control<QPushButton>("Check1")->click();
        QVERIFY(f.ops().state().displayCleared);
        const BoardState before = f.ops().state();
        QCOMPARE(action(f.ops()), taken);
        const BoardState after = f.ops().state();
        QCOMPARE(after.route, before.route);
        QCOMPARE(after.record, before.record);
        QCOMPARE(after.lateNight, before.lateNight);
        QCOMPARE(after.announcement, before.announcement);
        QCOMPARE(after.backlight, taken ? 1 : before.backlight);
    }

    void announcementsAreTheirButtons() {
        OperatedBoard f;
        QVERIFY(f.ops().setRoute(12, 1));
        // Without a speech engine the frame is disabled: the presses are refused.
        QVERIFY(!f.ops().announceNext());
        f.enableAnnouncements();
        QSignalSpy next(f.control<QPushButton>("cmdTapeNext"), &QPushButton::clicked);
        QSignalSpy back(f.control<QPushButton>("cmdTapeBack"), &QPushButton::clicked);
        QSignalSpy stop(f.control<QPushButton>("cmdTapeStop"), &QPushButton::clicked);
        QVERIFY(f.ops().announceNext());
        QVERIFY(f.ops().announceBack());
        QVERIFY(f.ops().stopSpeaking());
        QCOMPARE(next.count() + back.count() + stop.count(), 3);
    }
};

MIRAX_TEST_MAIN(TestOperations)
#include "test_operations.moc"
