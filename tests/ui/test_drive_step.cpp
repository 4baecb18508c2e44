/*
 * Tests moving through a loaded route and what each step redraws: fares, information digits, the
 * stop name line and the step sound. A test writes a route built by numberedRoute(), sets options,
 * calls setRoute() and then forward() or back(), comparing StopIndex and the windows after each
 * move. Most option changes made later show only at the next display, so several tests change an
 * option and then step to see it. The tests also cover clearing and restoring the display, and the
 * order of sound and fares within one step.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>

#include "TestMain.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"

using namespace mirax;
using namespace mirax::test;

namespace {

// Works on its own copy of the records and returns it, so the caller's list stays as it was.
// Values go to the records in order from the first, so there must not be more values than records.
QList<RouteRecord> withColumn(QList<RouteRecord> records, int column, std::initializer_list<qint16> values) {
    int r = 0;
    for (qint16 v : values)
        records[r++].Column[static_cast<size_t>(column)] = v;
    return records;
}

} // namespace

// Every test slot builds a fresh DriveFixture, so options, loaded route and audio log start anew
// each time.
class TestDriveStep : public QObject {
    Q_OBJECT
  private slots:
    void stepsStopAtBothEnds() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(3);
        f.writeRoute(QStringLiteral("1"), route);
        test::control<QLineEdit>(f.opt(), "txtSelectSound(7)")->setText(f.sound(QStringLiteral("step.wav")));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));

        // At the first record "データ戻し" does nothing at all: no sound, no redraw.
        f.degit(30)->setValue(QStringLiteral("x"));
        f.back();
        QCOMPARE(f.ctl()->StopIndex, qint16(0));
        QCOMPARE(f.plays(QStringLiteral("S2")), 0);
        QCOMPARE(f.degit(30)->Value().toString(), QStringLiteral("x"));

        for (int r = 2; r <= 3; ++r) {
            f.forward();
            QCOMPARE(f.ctl()->StopIndex, qint16(r - 1));
            QVERIFY(showsRow(f, route, r));
        }
        // Two steps have sounded, 1 to 2 and 2 to 3. The further step at the last record must
        // leave this count, StopIndex 2 and the marker alone.
        QCOMPARE(f.plays(QStringLiteral("S2")), 2);
        f.degit(30)->setValue(QStringLiteral("x"));
        f.forward();
        QCOMPARE(f.ctl()->StopIndex, qint16(2));
        QCOMPARE(f.plays(QStringLiteral("S2")), 2);
        QCOMPARE(f.degit(30)->Value().toString(), QStringLiteral("x"));

        // Stepping back still works after the refused step, and drawing record 2 replaces the
        // marker in window 30.
        f.back();
        QVERIFY(showsRow(f, route, 2));
    }

    // Section 5 starts at record 5, yet stepping back goes on down to record 1. The windows shown
    // still begin at 5, whichever record is displayed.
    void sectionLimitsOnlyTheStart() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(8);
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("5"));
        for (int r = 4; r >= 1; --r) {
            f.back();
            QCOMPARE(f.ctl()->StopIndex, qint16(r - 1));
            QVERIFY(showsRow(f, route, r, 5));
            for (int k = 1; k <= 4; ++k)
                QCOMPARE(f.degit(k)->Value().toInt(), 0);
        }
        // After a display clear, the windows before the section stay blank.
        f.click(test::control<QPushButton>(f.ctl(), "Check1"));
        f.click(test::control<QPushButton>(f.ctl(), "Check1"));
        QVERIFY(showsRow(f, route, 1, 5));
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(f.degit(k)->Value().toString(), QString());
    }

    void lateNightDoublesTheFare_data() {
        QTest::addColumn<int>("fare");
        QTest::addColumn<int>("shown");
        // Doubling has two exceptions, -1 and values that leave the 16-bit range. 16383 gives
        // 32766 and still fits, 16384 would give 32768 and shows 999, and -16385 would give -32770
        // and shows -99.
        QTest::newRow("ordinary fare") << 150 << 300;
        QTest::newRow("-1 stays") << -1 << -1;
        QTest::newRow("0 stays") << 0 << 0;
        QTest::newRow("other negative") << -5 << -10;
        QTest::newRow("largest that doubles") << 16383 << 32766;
        // Doubles beyond 16 bits: the most the three-digit window can show.
        QTest::newRow("just too large") << 16384 << 999;
        QTest::newRow("largest fare") << 32767 << 999;
        QTest::newRow("just too small") << -16385 << -99;
        QTest::newRow("smallest fare") << -32768 << -99;
    }
    void lateNightDoublesTheFare() {
        QFETCH(int, fare);
        QFETCH(int, shown);
        DriveFixture f;
        QList<RouteRecord> route = numberedRoute(3);
        // Records 1 and 2 get the same fare, so the doubled value on record 1 and the plain value
        // after the step differ only through the check box.
        route[0].Column[7] = static_cast<qint16>(fare);
        route[1].Column[7] = static_cast<qint16>(fare);
        f.writeRoute(QStringLiteral("1"), route);
        // Ticked before the route is set, because the first display already has to double.
        f.click(test::control<QCheckBox>(f.ctl(), "Check2"));
        QVERIFY(test::control<QCheckBox>(f.ctl(), "Check2")->isChecked());
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(f.degit(7)->Value().toInt(), shown);
        // The neighbouring window shows that the doubling is not tied to column 7: 108 becomes
        // 216.
        QCOMPARE(f.degit(8)->Value().toInt(), 2 * route[0].Column[8]);

        // Switching it off redraws nothing until the next display.
        f.click(test::control<QCheckBox>(f.ctl(), "Check2"));
        QCOMPARE(f.degit(7)->Value().toInt(), shown);
        f.forward();
        QCOMPARE(f.degit(7)->Value().toInt(), fare);
    }

    void informationDigitsTakePriorityInOrder() {
        DriveFixture f;
        QList<RouteRecord> route = numberedRoute(3);
        route[0].TicketNumber = 41;
        route[1].TicketNumber = 42;
        f.writeRoute(QStringLiteral("123"), route);
        frmOption* o = f.opt();
        // Turns on an information digit and chooses its window. Windows count from 1 and combo box
        // entries from 0, so window 30 is entry 29.
        auto place = [&](int digit, int window) {
            test::control<QCheckBox>(o, "Check3", digit)->setChecked(true);
            test::control<QComboBox>(o, "Combo4", digit)->setCurrentIndex(window - 1);
        };
        place(0, 30);                                                   // sequence number
        test::control<QCheckBox>(o, "Check3(4)")->setChecked(true);     // counted from 0
        place(1, 29);                                                   // ticket number
        place(3, 28);                                                   // data column
        test::control<QComboBox>(o, "Combo4(4)")->setCurrentIndex(149); // column 150
        f.setRoute(QStringLiteral("00123"), QStringLiteral("1"));

        // Record 1 shows 0 because the sequence is counted from 0. Window 28 shows column 150 of
        // record 1, which is 100 + 150 = 250, and window 27, with no digit placed on it, keeps its
        // fare 127.
        QCOMPARE(f.degit(30)->Value().toInt(), 0);
        QCOMPARE(f.degit(29)->Value().toInt(), 41);
        QCOMPARE(f.degit(28)->Value().toInt(), 100 + 150);
        QCOMPARE(f.degit(27)->Value().toInt(), 127);
        f.forward();
        QCOMPARE(f.degit(30)->Value().toInt(), 1);
        QCOMPARE(f.degit(29)->Value().toInt(), 42);

        test::control<QCheckBox>(o, "Check3(4)")->setChecked(false);
        f.back();
        // Back on record 1, the window that showed 0 now shows 1, since the sequence is counted
        // from 1 once Check3(4) is off.
        QCOMPARE(f.degit(30)->Value().toInt(), 1);

        // The route number, as entered, wins over the sequence number in the same window.
        place(2, 30);
        f.forward();
        // Compared as a string, so the leading zeros of the route number have to survive. As a
        // number it would be 123.
        QCOMPARE(f.degit(30)->Value(), QVariant(QStringLiteral("00123")));
        // And the data column over all of them.
        place(3, 30);
        // The data column moved from window 28 to window 30, so window 28 must fall back to its
        // ordinary fare, 128 for record 1.
        f.back();
        QCOMPARE(f.degit(30)->Value().toInt(), 100 + 150);
        QCOMPARE(f.degit(28)->Value().toInt(), 128);
    }

    // The first record's name is drawn as in mode 0 although mode 1 is chosen. The control's own
    // mode must read 1 again afterwards, and the exception holds too when the first record is
    // reached by stepping back.
    void firstRecordIsShownWithoutTsugiwa() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(3);
        f.writeRoute(QStringLiteral("1"), route);
        test::control<QComboBox>(f.opt(), "Combo6")->setCurrentIndex(1);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl");
        // The next step paints over the line, so each picture is copied before moving on and
        // compared later.
        const QImage first = line->surface().copy();
        QCOMPARE(line->TsugiwaMode(), qint16(1));
        QCOMPARE(f.ctl()->KeptTsugiwaMode, qint16(1));

        f.forward();
        const QImage second = line->surface().copy();
        QCOMPARE(line->TsugiwaMode(), qint16(1));

        QCOMPARE(first, f.chimeiDrawnAs(route[0].StopName, 0));
        QCOMPARE(second, f.chimeiDrawnAs(route[1].StopName, 1));
        f.back();
        QCOMPARE(line->surface(), f.chimeiDrawnAs(route[0].StopName, 0));
    }

    void displayClearBothWays() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(4);
        f.writeRoute(QStringLiteral("1"), route);
        test::control<QLineEdit>(f.opt(), "txtSelectSound(7)")->setText(f.sound(QStringLiteral("step.wav")));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        // Moves to record 2 so that restoring has to bring back the current record, not the first
        // one. Record 2 also has its name drawn in the chosen mode, unlike record 1.
        f.forward();
        frmCtl* c = f.ctl();
        const QImage blankLine =
            f.chimeiDrawnAs(QString(), test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->TsugiwaMode());
        // Taken after the step, so the later comparison shows that clearing, the ignored step and
        // restoring add no step sound.
        const int stepSounds = f.plays(QStringLiteral("S2"));

        f.click(test::control<QPushButton>(c, "Check1"));
        QVERIFY(test::control<QPushButton>(c, "Check1")->isChecked());
        for (int k = 1; k <= 30; ++k)
            QCOMPARE(f.degit(k)->Value(), QVariant(QString()));
        QCOMPARE(test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->surface(), blankLine);
        QVERIFY(!test::control<QTimer>(f.board(), "Timer1")->isActive());
        QCOMPARE(test::control<Q_Degit>(f.board(), "TimeDegit(0)")->Value(), QVariant(QString()));
        // Entry, reset, step and tape controls are locked while the display is cleared. The casts
        // give the list a single element type, which the loop needs because the controls are of
        // different classes.
        for (QWidget* w : {(QWidget*)test::control<ClickFrame>(c, "Frame1(0)"),
                           (QWidget*)test::control<ClickFrame>(c, "Frame1(1)"),
                           (QWidget*)test::control<QPushButton>(c, "Command2(0)"),
                           (QWidget*)test::control<QPushButton>(c, "Command2(1)"),
                           (QWidget*)test::control<QGroupBox>(c, "grpQ_Tape"),
                           (QWidget*)test::control<QFrame>(c, "Frame6")})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // These stay usable, above all Check1, which is the way back out of the cleared state.
        for (QWidget* w : {(QWidget*)test::control<QPushButton>(c, "Option4(1)"),
                           (QWidget*)test::control<QPushButton>(c, "Command4"),
                           (QWidget*)test::control<QPushButton>(c, "Command8"),
                           (QWidget*)test::control<QPushButton>(c, "Check4"),
                           (QWidget*)test::control<QPushButton>(c, "Check1")})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        // While cleared, the step buttons do not react.
        f.forward();
        QCOMPARE(c->StopIndex, qint16(1));

        f.click(test::control<QPushButton>(c, "Check1"));
        QVERIFY(!test::control<QPushButton>(c, "Check1")->isChecked());
        for (QWidget* w : {(QWidget*)test::control<ClickFrame>(c, "Frame1(0)"),
                           (QWidget*)test::control<ClickFrame>(c, "Frame1(1)"),
                           (QWidget*)test::control<QPushButton>(c, "Command2(0)"),
                           (QWidget*)test::control<QPushButton>(c, "Command2(1)"),
                           (QWidget*)test::control<QFrame>(c, "Frame6")})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        // The tape group comes back only where speech is available on the machine, so the expected
        // value is asked for and not fixed.
        QCOMPARE(test::control<QGroupBox>(c, "grpQ_Tape")->isEnabled(), f.app->tape->speechAvailable());
        QVERIFY(!test::control<QTimer>(f.board(), "Timer1")->isActive()); // the clock windows are hidden
        QVERIFY(showsRow(f, route, 2));
        QCOMPARE(f.plays(QStringLiteral("S2")), stepSounds);
        // Copied before chimeiDrawnAs() is called for the comparison picture, so that the restored
        // line is kept as it was.
        const QImage restored = test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->surface().copy();
        QCOMPARE(restored,
                 f.chimeiDrawnAs(route[1].StopName,
                                 test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->TsugiwaMode()));
    }

    // Only 1, 2 and 3 select a sound. Values on either side, and negative ones, must play nothing
    // and must not fall back to the fixed sound.
    void stepSoundByDataColumn_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("sound");
        QTest::newRow("1") << 1 << QStringLiteral("one.wav");
        QTest::newRow("2") << 2 << QStringLiteral("two.wav");
        QTest::newRow("3") << 3 << QStringLiteral("three.wav");
        QTest::newRow("0 plays none") << 0 << QString();
        QTest::newRow("4 plays none") << 4 << QString();
        QTest::newRow("-1 plays none") << -1 << QString();
    }
    void stepSoundByDataColumn() {
        QFETCH(int, value);
        QFETCH(QString, sound);
        DriveFixture f;
        // Record 1 gets 7, which selects no sound, and record 2 the value under test. A sound for
        // 1 to 3 therefore proves that the record stepped to is the one read. Column 31 lies
        // beyond the 30 fare windows, so the fares stay as numbered.
        const QList<RouteRecord> route = withColumn(numberedRoute(2), 31, {7, static_cast<qint16>(value)});
        f.writeRoute(QStringLiteral("1"), route);
        frmOption* o = f.opt();
        test::control<QRadioButton>(o, "Option2(1)")->setChecked(true);
        test::control<QComboBox>(o, "Combo1")->setCurrentIndex(30); // column 31
        // The fixed step sound is set as well, so playing it by mistake would appear in the log as
        // an opened file.
        test::control<QLineEdit>(o, "txtSelectSound(7)")->setText(f.sound(QStringLiteral("fixed.wav")));
        test::control<QLineEdit>(o, "txtSelectSound(8)")->setText(f.sound(QStringLiteral("one.wav")));
        test::control<QLineEdit>(o, "txtSelectSound(9)")->setText(f.sound(QStringLiteral("two.wav")));
        test::control<QLineEdit>(o, "txtSelectSound(10)")->setText(f.sound(QStringLiteral("three.wav")));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        // Drops what setting the route logged, so the filter below sees only files opened by the
        // step.
        f.audio.log.clear();
        f.forward();
        const QStringList opened = f.audio.log.filter(QStringLiteral("open "));
        if (sound.isEmpty()) {
            QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(opened.size(), 1);
            QVERIFY(opened[0].contains(f.path(sound)));
            QVERIFY(opened[0].contains(QStringLiteral("alias miraxboardS2")));
        }
        QVERIFY(showsRow(f, route, 2));
    }

    void waitingStepSoundEndsBeforeTheFaresChange() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(3);
        f.writeRoute(QStringLiteral("1"), route);
        test::control<QLineEdit>(f.opt(), "txtSelectSound(7)")->setText(f.sound(QStringLiteral("step.wav")));
        test::control<QRadioButton>(f.opt(), "Option6(0)")->setChecked(true);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));

        // These starting values fail the checks if the sound is never played, so a callback that
        // does not run cannot pass unnoticed.
        int stopDuringPlay = -1;
        bool faresUnchangedDuringPlay = false;
        bool waited = false;
        // Looks at the state while the step sound plays. StopIndex has already moved to 1, but the
        // windows must still show record 1, because with Option6(0) the step waits for the sound
        // before it draws the new fares. Sounds on other aliases are ignored.
        f.audio.onPlay = [&](const QString& alias, bool wait) {
            if (alias != QStringLiteral("miraxboardS2")) return;
            stopDuringPlay = f.ctl()->StopIndex;
            faresUnchangedDuringPlay = showsRow(f, route, 1);
            waited = wait;
        };
        f.forward();
        QCOMPARE(stopDuringPlay, 1);
        QVERIFY(faresUnchangedDuringPlay);
        QVERIFY(waited);
        QVERIFY(showsRow(f, route, 2));

        // Played without waiting, the sound is only started.
        test::control<QRadioButton>(f.opt(), "Option6(1)")->setChecked(true);
        f.forward();
        // waited is still true from the first step, so it turns false only if the callback ran
        // again and was told not to wait.
        QVERIFY(!waited);
        QVERIFY(showsRow(f, route, 3));
    }

    // Space must work the step buttons as a click does: Command2(1) goes forward to StopIndex 1
    // and Command2(0) back to 0.
    void stepButtonsWorkFromTheKeyboard() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(3);
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        f.ctl()->activateWindow();
        test::control<QPushButton>(f.ctl(), "Command2(1)")->setFocus();
        QTest::keyClick(test::control<QPushButton>(f.ctl(), "Command2(1)"), Qt::Key_Space);
        QCOMPARE(f.ctl()->StopIndex, qint16(1));
        QTest::keyClick(test::control<QPushButton>(f.ctl(), "Command2(0)"), Qt::Key_Space);
        QCOMPARE(f.ctl()->StopIndex, qint16(0));
    }
};

MIRAX_TEST_MAIN(TestDriveStep)
#include "test_drive_step.moc"
