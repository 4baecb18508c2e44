// The keyboard on the control panel and on the board (at one to one, scaled and full
// screen): each key clicks its button, so a disabled button's key does nothing.
#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>

#include "TestMain.h"
#include "core/formats/ViewSettings.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "ui/board/BoardView.h"

using namespace mirax;
using namespace mirax::test;

namespace {

struct KeyBoard : DriveFixture {
    KeyBoard() {
        writeRoute(QStringLiteral("1"), numberedRoute(3));
        writeRoute(QStringLiteral("12"), numberedRoute(4, 12));
        setRoute(QStringLiteral("1"), QStringLiteral("1"));
        forward(); // the middle stop: both step buttons act
        // The announcement buttons as after a route with announcements.
        test::control<QGroupBox>(ctl(), "grpQ_Tape")->setEnabled(true);
        for (QPushButton* b : {test::control<QPushButton>(ctl(), "cmdTapeBack"),
                               test::control<QPushButton>(ctl(), "cmdTapeNext"),
                               test::control<QPushButton>(ctl(), "cmdTapeStop")})
            b->setEnabled(true);
    }
    // The window that takes the keys: the panel, the board at one to one, scaled or full screen.
    QWidget* window(const QString& which) const {
        if (which == QLatin1String("panel")) return ctl();
        if (which == QLatin1String("scaled")) board()->setScale(2);
        if (which == QLatin1String("full screen")) board()->setFullScreen(true);
        return board()->shownWindow();
    }
};

const QStringList kWindows{QStringLiteral("panel"), QStringLiteral("board"), QStringLiteral("scaled"),
                           QStringLiteral("full screen")};

} // namespace

class TestKeys : public QObject {
    Q_OBJECT

  private slots:
    void init() { QFile::remove(ViewSettings::defaultPath()); }

    void keyClicksItsButton_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        const struct {
            Qt::Key key;
            const char* button;
        } keys[] = {
            {Qt::Key_Right, "Command2(1)"},
            {Qt::Key_Space, "Command2(1)"},
            {Qt::Key_PageDown, "Command2(1)"},
            {Qt::Key_Left, "Command2(0)"},
            {Qt::Key_PageUp, "Command2(0)"},
            {Qt::Key_N, "cmdTapeNext"},
            {Qt::Key_B, "cmdTapeBack"},
            {Qt::Key_S, "cmdTapeStop"},
            {Qt::Key_L, "Check2"},
            {Qt::Key_F5, "Option4(0)"},
            {Qt::Key_F6, "Option4(1)"},
            {Qt::Key_F7, "Option4(2)"},
        };
        for (const QString& where : kWindows)
            for (const auto& k : keys)
                QTest::addRow("%s, %s on %s", QKeySequence(k.key).toString().toLatin1().constData(), k.button,
                              where.toLatin1().constData())
                    << where << int(k.key) << QString::fromLatin1(k.button);
        QTest::newRow("Esc on the panel")
            << QStringLiteral("panel") << int(Qt::Key_Escape) << QStringLiteral("cmdTapeStop");
        QTest::newRow("Esc on the scaled board")
            << QStringLiteral("scaled") << int(Qt::Key_Escape) << QStringLiteral("cmdTapeStop");
    }
    void keyClicksItsButton() {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(QString, button);
        KeyBoard f;
        auto* target = f.ctl()->findChild<QAbstractButton*>(button);
        QVERIFY(target);
        QWidget* window = f.window(where);
        QSignalSpy clicks(target, &QAbstractButton::clicked);
        QTest::keyClick(window, static_cast<Qt::Key>(key));
        QCOMPARE(clicks.count(), 1);
        // A disabled button's key does nothing, exactly as its click.
        target->setEnabled(false);
        QTest::keyClick(window, static_cast<Qt::Key>(key));
        QCOMPARE(clicks.count(), 1);
    }

    void keysStepTheBoard() {
        KeyBoard f;
        QCOMPARE(f.ctl()->StopIndex, qint16(1));
        QTest::keyClick(f.ctl(), Qt::Key_Right);
        QCOMPARE(f.ctl()->StopIndex, qint16(2));
        QTest::keyClick(f.window(QStringLiteral("full screen")), Qt::Key_PageUp);
        QCOMPARE(f.ctl()->StopIndex, qint16(1));
        QCOMPARE(f.degit(30)->Value().toInt(), 230);
        // A display clear disables the steps, the route entry and the late-night box; the backlight stays.
        test::control<QPushButton>(f.ctl(), "Check1")->click();
        for (QWidget* w : {static_cast<QWidget*>(f.ctl()), f.board()->shownWindow()}) {
            QTest::keyClick(w, Qt::Key_Right);
            QTest::keyClicks(w, QStringLiteral("12-1"));
            QTest::keyClick(w, Qt::Key_Return);
            QTest::keyClick(w, Qt::Key_L);
        }
        QCOMPARE(f.ctl()->StopIndex, qint16(1));
        QCOMPARE(f.ctl()->RouteNumberText, QStringLiteral("1"));
        QVERIFY(!test::control<QCheckBox>(f.ctl(), "Check2")->isChecked());
        QTest::keyClick(f.board()->shownWindow(), Qt::Key_F6);
        QVERIFY(test::control<QPushButton>(f.ctl(), "Option4(1)")->isChecked());
    }

    // Digits, "-", digits and Enter set the route on the keypad, shown as they are typed.
    void typingARoute_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("readOuts"); // route read-out and section read-out after each key
        QTest::addColumn<QString>("route");
        QTest::addColumn<qint16>("section");
        const QStringList twelveOne{"1|", "12|", "12|", "12|1"};
        for (const QString& where : kWindows)
            QTest::addRow("12-1 on %s", where.toLatin1().constData())
                << where << QStringLiteral("12-1") << twelveOne << QStringLiteral("12") << qint16(1);
        QTest::newRow("no section") << QStringLiteral("panel") << QStringLiteral("12")
                                    << QStringList{"1|", "12|"} << QStringLiteral("12") << qint16(1);
        QTest::newRow("route of six digits keeps five")
            << QStringLiteral("panel") << QStringLiteral("000012-3")
            << QStringList{"0|", "00|", "000|", "0000|", "00001|", "00001|", "00001|", "00001|3"}
            << QStringLiteral("00001") << qint16(3);
        QTest::newRow("a second '-' starts the section again")
            << QStringLiteral("scaled") << QStringLiteral("12-9-2")
            << QStringList{"1|", "12|", "12|", "12|9", "12|", "12|2"} << QStringLiteral("12") << qint16(2);
    }
    void typingARoute() {
        QFETCH(QString, where);
        QFETCH(QString, typed);
        QFETCH(QStringList, readOuts);
        QFETCH(QString, route);
        QFETCH(qint16, section);
        KeyBoard f;
        // Something left in the read-outs from before does not join the new route.
        test::control<QPushButton>(f.ctl(), "CommandButton1(11)")->click();
        test::control<QPushButton>(f.ctl(), "CommandButton1(7)")->click();
        QWidget* window = f.window(where);
        for (int i = 0; i < typed.size(); ++i) {
            QTest::keyClick(window, typed.at(i).toLatin1());
            QCOMPARE(test::control<QLabel>(f.ctl(), "Label2(0)")->text() + QLatin1Char('|') +
                         test::control<QLabel>(f.ctl(), "Label2(2)")->text(),
                     readOuts.at(i));
        }
        // The keypad is in front, so the read-outs are seen.
        QVERIFY(test::control<ClickFrame>(f.ctl(), "Frame1(0)")->isHidden());
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(f.ctl()->RouteNumberText, route);
        QCOMPARE(f.ctl()->SectionNumber, section);
    }

    void enterAloneSetsTheRouteOfTheFrameInFront() {
        KeyBoard f;
        QSignalSpy lists(test::control<QPushButton>(f.ctl(), "Command1(0)"), &QAbstractButton::clicked);
        QTest::keyClick(f.ctl(), Qt::Key_Enter);
        QCOMPARE(lists.count(), 1);
        // A digit list keeps its digits: they choose its entry, and Enter then sets that route.
        QTest::keyClick(test::control<DigitList>(f.ctl(), "List3(0)"), Qt::Key_2);
        QCOMPARE(test::control<DigitList>(f.ctl(), "List3(0)")->ListIndex(), 2);
        QTest::keyClick(test::control<DigitList>(f.ctl(), "List3(0)"), Qt::Key_Return);
        QCOMPARE(lists.count(), 2);
        QCOMPARE(f.ctl()->SectionNumber, qint16(2));
    }

    void fullScreenKeys() {
        KeyBoard f;
        QSignalSpy stops(test::control<QPushButton>(f.ctl(), "cmdTapeStop"), &QAbstractButton::clicked);
        QTest::keyClick(f.ctl(), Qt::Key_F11);
        QVERIFY(f.board()->view().fullScreen);
        BoardView* view = f.board()->presenter();
        QVERIFY(view->isFullScreenView());
        // Esc leaves full screen first; only the next Esc is ■.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!f.board()->view().fullScreen);
        QCOMPARE(stops.count(), 0);
        QVERIFY(f.board()->isVisible());
        QTest::keyClick(f.board(), Qt::Key_Escape);
        QCOMPARE(stops.count(), 1);
        // F11 on the board goes full screen and back.
        QTest::keyClick(f.board(), Qt::Key_F11);
        QVERIFY(f.board()->presenter()->isFullScreenView());
        QTest::keyClick(f.board()->presenter(), Qt::Key_F11);
        QVERIFY(!f.board()->view().fullScreen);
        QCOMPARE(ViewSettings::load(ViewSettings::defaultPath()).fullScreen, false);
    }
};

MIRAX_TEST_MAIN(TestKeys)
#include "test_keys.moc"
