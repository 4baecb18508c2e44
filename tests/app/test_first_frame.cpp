// Work put off until the windows have painted their first frame runs then, once.
#include <QLabel>
#include <QtTest>

#include "TestMain.h"
#include "app/FirstFrame.h"

using namespace mirax;

class TestFirstFrame : public QObject {
    Q_OBJECT
  private slots:
    // Only when every window has painted (a child's paint counts for its window), and once.
    void runsOnceEveryWindowHasPainted() {
        QWidget board, panel;
        auto* child = new QLabel(QStringLiteral("駅前"), &panel);
        child->resize(200, 50);
        board.resize(100, 100);
        panel.resize(200, 50);
        int runs = 0;
        afterFirstFrame({&board, &panel}, [&] { ++runs; });
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QTest::qWait(50);
        QCOMPARE(runs, 0);
        panel.show();
        QTRY_COMPARE(runs, 1);
        board.update();
        panel.update();
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    // A window that is never shown does not hold the work back for ever.
    void aWindowNeverShownDelaysOnlyForAWhile() {
        QWidget shown, hidden;
        int runs = 0;
        afterFirstFrame(
            {&shown, &hidden}, [&] { ++runs; }, 200);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
    }
};

MIRAX_TEST_MAIN(TestFirstFrame)
#include "test_first_frame.moc"
