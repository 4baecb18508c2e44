/*
 * Starts a whole board through BoardFixture and checks what the user meets first: the place and
 * shape of the windows, the blank fare displays, the default picture, the question on closing and
 * dragging by the face. Each test builds its own fixture and calls start() before looking at any
 * window. Controls are looked up by names such as "Degit(12)", and message boxes are answered from
 * a queue that is filled beforehand.
 */
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "TestMain.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using mirax::test::BoardFixture;

class TestStartup : public QObject {
    Q_OBJECT
  private slots:
    void windowsArePlacedAndShaped() {
        BoardFixture f(QStringLiteral("MX-3030"));
        f.start();
        Form1* board = f.app->form1;
        frmCtl* ctl = f.app->ctl;
        QCOMPARE(board->windowTitle(), QStringLiteral("ミラクスボード - 型番:MX-3030"));
        QCOMPARE(ctl->windowTitle(), QStringLiteral("集中操作盤"));
        QCOMPARE(board->pos(), QPoint(0, 0));
        QCOMPARE(board->size(), QSize(622, 269));
        QVERIFY(board->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(ctl->size(), QSize(353, 173));
        const QRect screen = board->screen()->geometry();
        QCOMPARE(ctl->frameGeometry().bottomRight(), screen.bottomRight());
        // The options dialog is built when it is first opened.
        QVERIFY(!f.app->option);

        // Corners cut round by a 12 x 12 ellipse.
        const QRegion shape = board->mask();
        // The board is 622 x 269, so its last pixel is (621, 268). With a corner radius of 6
        // around (6, 6), the point (1, 1) lies about 7.1 away and is cut off, while (3, 3) lies
        // about 4.2 away and stays.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(621, 0), QPoint(0, 268), QPoint(621, 268), QPoint(1, 1)})
            QVERIFY2(!shape.contains(corner),
                     qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        for (const QPoint inside :
             {QPoint(6, 0), QPoint(0, 6), QPoint(3, 3), QPoint(311, 134), QPoint(618, 265)})
            QVERIFY(shape.contains(inside));

        // Keypad keys cropped to 26 x 23 from (2, 2).
        for (QPushButton* key : test::controls<QPushButton>(ctl, "CommandButton1", 12))
            QCOMPARE(key->mask().boundingRect(), QRect(2, 2, 26, 23));

        // The fare windows start blank, at their places.
        QCOMPARE(test::control<Q_Degit>(board, "Degit(1)")->geometry(), QRect(71, 133, 51, 26));
        // The tenth window of its row: nine steps of 53 from 71 give x = 548.
        QCOMPARE(test::control<Q_Degit>(board, "Degit(30)")->geometry(), QRect(71 + 53 * 9, 223, 51, 26));
        for (int k = 1; k <= 30; ++k)
            QCOMPARE(test::control<Q_Degit>(board, "Degit", k)->Value().toString(), QString());
        QVERIFY(test::control<Q_Degit>(board, "Degit(0)")->isHidden() &&
                test::control<Q_Degit>(board, "TimeDegit(0)")->isHidden() &&
                !test::control<QTimer>(board, "Timer1")->isActive());
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(30)")->text(), QStringLiteral("３０"));
    }

    void boardDefaultsReachTheOptions() {
        BoardFixture f;
        f.start();
        QVERIFY(test::control<QCheckBox>(f.app->optionsDialog(), "Check1")->isChecked());
        QVERIFY(!f.app->form1->picture().isNull());
        QCOMPARE(f.app->form1->picture().size(), QSize(621, 269));
        QCOMPARE(f.app->form1->builtInPicture(1).size(), QSize(621, 269));
        QCOMPARE(f.app->form1->builtInPicture(2).size(), QSize(621, 269));
    }

    void exitQuestion() {
        BoardFixture f;
        f.start();
        frmCtl* ctl = f.app->ctl;

        // The answer must be queued before close(), which asks the question at once. A "no" leaves
        // both windows open and, as the log shows, the sounds untouched.
        MessageBox::queueAnswer(false);
        ctl->close();
        QVERIFY(ctl->isVisible());
        QVERIFY(f.app->form1->isVisible());
        QVERIFY(!f.app->quitRequested());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("ミラクスの終了確認"));
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("ミラクスを終了しますか？"));
        QVERIFY(f.audio.log.isEmpty());

        MessageBox::queueAnswer(true);
        ctl->close();
        QVERIFY(f.app->quitRequested());
        // The four sound channels are closed in order, and only after the "yes", since the log was
        // still empty before it.
        QCOMPARE(f.audio.log,
                 (QStringList{QStringLiteral("close miraxboardS1"), QStringLiteral("close miraxboardS2"),
                              QStringLiteral("close miraxboardS3"), QStringLiteral("close miraxboardS4")}));
    }

    // Only the left button on the face (the picture or a ticket-number label) drags the board.
    void dragByTheFace_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("face, left") << "face" << int(Qt::LeftButton) << true;
        QTest::newRow("label, left") << "label" << int(Qt::LeftButton) << true;
        QTest::newRow("face, right") << "face" << int(Qt::RightButton) << false;
        QTest::newRow("face, middle") << "face" << int(Qt::MiddleButton) << false;
        QTest::newRow("fare window, left") << "fare" << int(Qt::LeftButton) << false;
        QTest::newRow("stop name, left") << "name" << int(Qt::LeftButton) << false;
    }
    void dragByTheFace() {
        QFETCH(QString, where);
        QFETCH(int, button);
        QFETCH(bool, moves);
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        QWidget* target = board;
        QPoint at(30, 100);
        if (where == QLatin1String("label")) target = test::control<QLabel>(board, "lblSeiriNum(12)");
        if (where == QLatin1String("fare")) target = test::control<Q_Degit>(board, "Degit(12)");
        if (where == QLatin1String("name")) target = test::control<ChimeiCtl_C2>(board, "ChimeiCtl");
        // Mouse positions are relative to the widget that gets the event, so a child is pressed at
        // its own centre, and (30, 100) serves for the face only.
        if (target != board) at = target->rect().center();
        const QPoint start = board->pos();
        const auto b = static_cast<Qt::MouseButton>(button);
        QTest::mousePress(target, b, {}, at);
        QTest::mouseMove(target, at + QPoint(40, 30));
        QTest::mouseRelease(target, b, {}, at + QPoint(40, 30));
        // Just whether the board moved is compared, not how far. A press on a fare window or the
        // stop name must not reach the board as a drag.
        QCOMPARE(board->pos() != start, moves);
    }

    void formInfoRoundTripsInTwips() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        // There are 15 twips to a pixel here: 1500 / 15 = 100 and 3015 / 15 = 201. Both values
        // divide evenly, so the way back gives the same numbers.
        board->SetFormInfo(QPoint(1500, 3015));
        QCOMPARE(board->pos(), QPoint(100, 201));
        QCOMPARE(board->GetFormInfo(), QPoint(1500, 3015));
    }
};

MIRAX_TEST_MAIN(TestStartup)
#include "test_startup.moc"
