/*
 * Tests what happens when a route is set: entered digits select a fare file, its records are
 * loaded, the section picks the first record and the board shows it. A test first writes files and
 * fills in option fields through DriveFixture, then calls setRoute(), or typeIntoLists() and
 * reset(), because the reset is what reads them. Results are read back from the control window,
 * the numbered fare windows, the recorded message boxes and the audio log. Time goes through the
 * replaceable Clock, so the lamp test shows up as a recorded 3000 ms sleep.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/formats/OptionsStore.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "tools/SampleRoute.h"

using namespace mirax;
using namespace mirax::test;

namespace {

// The expected messages are compared in full, so dots, brackets and the CR LF inside kSection are
// part of what the tests hold fixed.
const QString kMissing = QStringLiteral("指定した系統のデータがありません...");
const QString kNoRecords = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
const QString kSection =
    QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");

// The cast is to a reference, so it throws std::bad_cast if the current clock is not a
// VirtualClock, instead of handing back a null pointer.
VirtualClock& virtualClock() {
    return dynamic_cast<VirtualClock&>(Clock::instance());
}

// Recognises the lamp test by its 3000 ms sleep. Recorded sleeps stay in the list until
// clearSleeps(), so a test that has already set a route must clear them first, or the earlier lamp
// test answers for the later one.
bool lampTestRan() {
    return virtualClock().sleeps().contains(3000);
}

} // namespace

// Qt Test runs the private slots as separate tests and feeds a slot from the one with the same
// name plus _data, once per row. Each test builds its own DriveFixture, so it writes the files it
// needs and does not rely on a route loaded by another test.
class TestDriveRoute : public QObject {
    Q_OBJECT
  private slots:
    // Leading zeros are dropped for the file name but kept in the route number: 00123 reads the
    // file of route 123, while RouteNumberText stays 00123. Section 005 becomes 5, and StopIndex
    // counts from 0 where sections and Route.row() count from 1, so it must be 4.
    void listDigitsNameTheFileAndTheSection() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(10);
        f.writeRoute(QStringLiteral("123"), route);
        test::control<QLineEdit>(f.opt(), "txtSelectSound(0)")->setText(f.sound(QStringLiteral("set.wav")));
        f.setRoute(QStringLiteral("00123"), QStringLiteral("005"));

        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(f.ctl()->RouteNumberText, QStringLiteral("00123"));
        QCOMPARE(f.ctl()->SectionNumber, qint16(5));
        QCOMPARE(f.ctl()->RecordCount, qint16(10));
        QCOMPARE(f.ctl()->StopIndex, qint16(4));
        QCOMPARE(f.ctl()->Route.row(10).StopName, QStringLiteral("停留所10"));
        // Windows before the section keep the lamp test's 0; the rest show record 5.
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(f.degit(k)->Value().toString(), QStringLiteral("0"));
        // The third argument is the record expected on the board, the fourth the first fare window
        // that belongs to the section. Windows below it are left out of this check, which is why
        // the loop above looks at them.
        QVERIFY(showsRow(f, route, 5, 5));
        QVERIFY(test::control<QPushButton>(f.ctl(), "Command2(0)")->isEnabled() &&
                test::control<QPushButton>(f.ctl(), "Command2(1)")->isEnabled());
        QVERIFY(test::control<QPushButton>(f.ctl(), "Check1")->isEnabled());
        // The route-set sound: on S1, not waited for.
        QVERIFY(f.audio.log.contains(QStringLiteral("play miraxboardS1 from 0")));
    }

    // With nothing entered, the route number stays empty, yet file 0 is loaded and the section
    // falls back to 1.
    void noDigitsLookForFileZero() {
        DriveFixture f;
        f.writeRoute(QStringLiteral("0"), numberedRoute(3));
        f.reset(0);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(f.ctl()->RouteNumberText, QString());
        QCOMPARE(f.ctl()->SectionNumber, qint16(1));
        QCOMPARE(f.ctl()->RecordCount, qint16(3));
    }

    // The columns are the digits typed for the section, the number of records in the file and the
    // section that must result. The section is raised to at least 1 and cut to at most 300, so 000
    // gives 1 and 999 gives 300.
    void sectionIsClamped_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("section");
        QTest::newRow("000 starts at record 1") << QStringLiteral("000") << 5 << 1;
        QTest::newRow("one digit") << QStringLiteral("3") << 5 << 3;
        QTest::newRow("two of three digits") << QStringLiteral("04") << 5 << 4;
        // The file needs 301 records here, because a section has to be smaller than the record
        // count: 2 records with section 2 are refused in the test below.
        QTest::newRow("999 is 300, a full table") << QStringLiteral("999") << 301 << 300;
        QTest::newRow("2 records accept section 1") << QStringLiteral("001") << 2 << 1;
    }
    void sectionIsClamped() {
        QFETCH(QString, digits);
        QFETCH(int, records);
        QFETCH(int, section);
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(records);
        f.writeRoute(QStringLiteral("8"), route);
        f.setRoute(QStringLiteral("8"), digits);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(f.ctl()->SectionNumber, qint16(section));
        QCOMPARE(f.ctl()->StopIndex, qint16(section - 1));
        QCOMPARE(f.ctl()->RecordCount, qint16(records));
        QCOMPARE(f.ctl()->Route.row(records).StopName, route.last().StopName);
        // Column k of record r holds 100 * r + k, so section 3 must show 303 in window 3. There
        // are 30 fare windows, so section 300 has none to look at.
        if (section <= 30) QCOMPARE(f.degit(section)->Value().toInt(), 100 * section + section);
    }

    // Every refusal leaves the loaded route to step on; only section and route number change.
    void refusalsKeepThePreviousRoute_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("message");
        // The second argument of farefile::write() replaces the count stored in the file, which
        // lets a row announce a number that does not match its records.
        const QByteArray two = farefile::write(numberedRoute(2));
        QTest::newRow("missing file")
            << QStringLiteral("77") << QByteArray() << QStringLiteral("1") << kMissing;
        QTest::newRow("count 0") << QStringLiteral("5") << farefile::write({}) << QStringLiteral("1")
                                 << kNoRecords;
        // QByteArray("") is empty but not null, unlike the QByteArray() of the missing file. The
        // test writes a file for the first and none for the second.
        QTest::newRow("empty file") << QStringLiteral("5") << QByteArray("") << QStringLiteral("1")
                                    << kNoRecords;
        QTest::newRow("2 records, section 2")
            << QStringLiteral("5") << two << QStringLiteral("2") << kSection;
        QTest::newRow("negative count") << QStringLiteral("5") << farefile::write(numberedRoute(2), -3)
                                        << QStringLiteral("1") << kSection;
        // The smallest 16-bit count is refused with the overflow message, whereas -3 is refused as
        // a section beyond the data.
        QTest::newRow("-32768") << QStringLiteral("5") << farefile::write(numberedRoute(2), -32768)
                                << QStringLiteral("1") << QStringLiteral("オーバーフローしました。");
        // One record more than the 301 that can be loaded, and the message names both numbers.
        QTest::newRow("302 records") << QStringLiteral("5") << farefile::write(numberedRoute(302))
                                     << QStringLiteral("1")
                                     << QStringLiteral("指定した系統のデータの数(302)が多すぎます。"
                                                       "読み込めるのは301件までです。");
    }
    // Loads a good route of six records, steps once, then tries the refused one on top of it.
    // Section 2 starts at StopIndex 1, so the step leaves 2, a value that neither a reload nor a
    // reset to the start would produce.
    void refusalsKeepThePreviousRoute() {
        QFETCH(QString, route);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, message);
        DriveFixture f;
        const QList<RouteRecord> old = numberedRoute(6, 1000);
        f.writeRoute(QStringLiteral("9"), old);
        f.setRoute(QStringLiteral("9"), QStringLiteral("2"));
        f.forward();
        QCOMPARE(f.ctl()->StopIndex, qint16(2));
        if (!bytes.isNull()) f.writeFile(f.farePath(route + QStringLiteral(".hy3")), bytes);

        // Setting the first route already ran a lamp test, so its sleep has to go before
        // lampTestRan() can speak for the refused reset.
        virtualClock().clearSleeps();
        const QVariant shownBefore = f.degit(30)->Value();
        f.typeIntoLists(route.rightJustified(5, QLatin1Char('0')), section);
        f.reset(0);

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("ミラクスボード"));
        QCOMPARE(f.lastMessage(), message);
        QVERIFY(!lampTestRan());
        QCOMPARE(f.degit(30)->Value(), shownBefore);
        QCOMPARE(f.ctl()->RecordCount, qint16(6));
        QCOMPARE(f.ctl()->StopIndex, qint16(2));
        QCOMPARE(f.ctl()->Route.row(1).StopName, old[0].StopName);
        // Row 7 lies just past the six old records. It would hold a name if the refused file with
        // 302 records had been read into the table before its count was checked.
        QVERIFY(f.ctl()->Route.row(7).StopName.isEmpty());
        QCOMPARE(f.ctl()->RouteNumberText, route.rightJustified(5, QLatin1Char('0')));
        QCOMPARE(f.ctl()->SectionNumber, qint16(section.toInt()));

        // The old route still steps.
        f.forward();
        QCOMPARE(f.ctl()->StopIndex, qint16(3));
        // The record comes from the old route, but the first window comes from the newly typed
        // section. With section 2 the check starts at window 2 of old record 4.
        QVERIFY(showsRow(f, old, 4, section.toInt()));
    }

    // Each file message of route set keeps its text and says in its detailed text what was
    // looked for: the route number, the file and the folder, or the file found and what it holds.
    void fileMessagesSayWhatWasLookedFor_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("detail"); // lines, %F standing for the fare folder
        // The message repeats the route number as typed, 00057, while the file looked for is
        // 57.hy3 without the zeros.
        QTest::newRow("no such file")
            << "00057"
            << "001" << kMissing
            << QStringList{"系統番号: 00057", "探したファイル: 57.hy3 (大文字と小文字は区別しません)",
                           "探したフォルダー: %F"};
        QTest::newRow("no folder") << "1"
                                   << "1"
                                   << "パスが見つかりません。"
                                   << QStringList{"系統番号: 1",
                                                  "探したファイル: 1.hy3 (大文字と小文字は区別しません)",
                                                  "探したフォルダー: %F/none"};
        QTest::newRow("no records") << "7"
                                    << "1" << kNoRecords
                                    << QStringList{"系統番号: 7", "ファイル: %F/7.hy3", "データの数: 0"};
        QTest::newRow("section too large")
            << "3"
            << "5" << kSection
            << QStringList{"系統番号: 3", "ファイル: %F/3.hy3", "区間: 5", "データの数: 3"};
    }
    void fileMessagesSayWhatWasLookedFor() {
        QFETCH(QString, route);
        QFETCH(QString, section);
        QFETCH(QString, message);
        QFETCH(QStringList, detail);
        DriveFixture f;
        f.writeRoute(QStringLiteral("3"), numberedRoute(3));
        f.writeRoute(QStringLiteral("7"), {});
        QString folder = f.path(QStringLiteral("fare"));
        // Only this row points the fare folder at a subfolder that does not exist. The other rows
        // use the fixture's folder, where routes 3 and 7 have files and 57 has none.
        if (QTest::currentDataTag() == QByteArray("no folder"))
            test::control<QLineEdit>(f.opt(), "Text2(0)")->setText(folder + QStringLiteral("/none"));
        f.setRoute(route, section);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().last().text, message);
        // The folder is known only at run time, so %F is filled in after the lines are joined. It
        // is made absolute because the detailed text is expected to give the full path.
        QCOMPARE(MessageBox::shown().last().detail,
                 detail.join(QLatin1Char('\n'))
                     .replace(QStringLiteral("%F"), QFileInfo(folder).absoluteFilePath()));
    }

    // A missing folder gives the path message, not the one for a missing file. As no route was
    // loaded before, the step button and Check1 must stay disabled.
    void missingFolderIsAFailureOfItsOwn() {
        DriveFixture f;
        test::control<QLineEdit>(f.opt(), "Text2(0)")->setText(f.path(QStringLiteral("no-such-folder")));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(f.lastMessage(), QStringLiteral("パスが見つかりません。"));
        QVERIFY(!test::control<QPushButton>(f.ctl(), "Command2(1)")->isEnabled());
        QVERIFY(!test::control<QPushButton>(f.ctl(), "Check1")->isEnabled());
    }

    void shortFileLoadsWithZeros() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(2);
        // Announces 4 records but holds only 2. The count from the file is kept, and records 3 and
        // 4 come out with zero fares and empty names instead of a refusal.
        QByteArray bytes = farefile::write(route, 4);
        f.writeFile(f.farePath(QStringLiteral("3.hy3")), bytes);
        f.setRoute(QStringLiteral("3"), QStringLiteral("1"));
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(f.ctl()->RecordCount, qint16(4));
        f.forward();
        f.forward();
        QCOMPARE(f.ctl()->StopIndex, qint16(2));
        QVERIFY(f.ctl()->Route.row(3).StopName.isEmpty());
        for (int k = 1; k <= 30; ++k)
            QCOMPARE(f.degit(k)->Value().toInt(), 0);
    }

    // The file must be found with or without a trailing slash on the folder, and whatever the case
    // of its extension, which matters on file systems that tell 12.HY3 from 12.hy3.
    void fareFolderWithOrWithoutSeparator_data() {
        QTest::addColumn<bool>("separator");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("without separator") << false << QStringLiteral("12.hy3");
        QTest::newRow("with separator") << true << QStringLiteral("12.hy3");
        QTest::newRow("name in other case") << false << QStringLiteral("12.HY3");
    }
    void fareFolderWithOrWithoutSeparator() {
        QFETCH(bool, separator);
        QFETCH(QString, fileName);
        DriveFixture f;
        f.writeFile(f.farePath(fileName), farefile::write(numberedRoute(4)));
        test::control<QLineEdit>(f.opt(), "Text2(0)")
            ->setText(f.path(QStringLiteral("fare")) + (separator ? QStringLiteral("/") : QString()));
        f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(f.ctl()->RecordCount, qint16(4));
    }

    void emptyFolderMeansTheCurrentFolder() {
        DriveFixture f;
        f.writeRoute(QStringLiteral("4"), numberedRoute(3));
        test::control<QLineEdit>(f.opt(), "Text2(0)")->clear();
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(f.path(QStringLiteral("fare")));
        f.setRoute(QStringLiteral("4"), QString());
        // The current folder belongs to the whole process. It is put back before the first check,
        // because a failing QVERIFY2 returns from the function at once and would leave later tests
        // in the fare folder.
        QDir::setCurrent(cwd);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(f.ctl()->RecordCount, qint16(3));
    }

    // A second reset with the same digits must read the file again, not reuse the loaded table.
    // The file is rewritten in between, so the new names and fares prove it, and StopIndex returns
    // from 3 to 1, the start for section 2.
    void resetTwiceReloadsAndStartsAgain() {
        DriveFixture f;
        f.writeRoute(QStringLiteral("6"), numberedRoute(6));
        f.setRoute(QStringLiteral("6"), QStringLiteral("2"));
        f.forward();
        f.forward();
        QCOMPARE(f.ctl()->StopIndex, qint16(3));

        const QList<RouteRecord> changed = numberedRoute(6, 7);
        f.writeRoute(QStringLiteral("6"), changed);
        virtualClock().clearSleeps();
        f.reset(0);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(lampTestRan());
        QCOMPARE(f.ctl()->StopIndex, qint16(1));
        QVERIFY(showsRow(f, changed, 2, 2));
        QCOMPARE(f.ctl()->Route.row(1).StopName, changed[0].StopName);
    }

    void lampTestComesBetweenFileAndStop() {
        DriveFixture f;
        const QList<RouteRecord> route = numberedRoute(5);
        f.writeRoute(QStringLiteral("2"), route);
        test::control<QLineEdit>(f.opt(), "txtSelectSound(0)")->setText(f.sound(QStringLiteral("set.wav")));
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl");
        line->setTsugiwaMode(1);
        // The lamp text is expected as drawn with mode 0 although the control is set to mode 1.
        // The line is emptied afterwards, so the picture seen during the wait can only come from
        // the reset.
        const QImage lampText = f.chimeiDrawnAs(QStringLiteral("系統設定"), 0);
        line->SetChimei(QString());

        f.typeIntoLists(QStringLiteral("2"), QStringLiteral("3"));
        const int soundsBefore = f.plays(QStringLiteral("S1"));
        ProbeClock probe;
        QStringList seen;
        QImage lineDuringWait;
        // Runs inside reset() at the moment of the lamp test and records what the board shows
        // then. A failing check in here leaves only the lambda, but Qt Test still counts the test
        // as failed.
        probe.onSleep = [&](qint64 ms) {
            if (ms != 3000) return;
            QStringList values;
            for (int k = 1; k <= 30; ++k)
                values << f.degit(k)->Value().toString();
            seen = values;
            lineDuringWait = line->surface().copy();
            QCOMPARE(line->TsugiwaMode(), qint16(1));
            QCOMPARE(f.plays(QStringLiteral("S1")), soundsBefore + 1);
            QVERIFY(!test::control<QPushButton>(f.ctl(), "Command2(1)")->isEnabled());
        };
        {
            // The probe replaces the clock for the reset alone, so its log holds just the sleeps
            // and yields of this one route set.
            ScopedClock scoped(probe);
            f.reset(0);
        }
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(seen, QStringList(30, QStringLiteral("888")));
        QCOMPARE(lineDuringWait, lampText);
        // One turn of the event loop before the wait, one more inside the display.
        const qsizetype wait = probe.log.indexOf(QStringLiteral("sleep 3000"));
        // indexOf() gives -1 if the sleep never happened, and 0 would leave no entry before it, so
        // this check must come ahead of the access to wait - 1.
        QVERIFY(wait > 0);
        QCOMPARE(probe.log[wait - 1], QStringLiteral("yield"));
        QVERIFY(probe.log.indexOf(QStringLiteral("yield"), wait) > wait);
        // Windows 1 and 2 lie before section 3. They must have gone from 888 back to 0, not kept
        // the lamp pattern.
        for (int k = 1; k <= 2; ++k)
            QCOMPARE(f.degit(k)->Value().toInt(), 0);
        QVERIFY(showsRow(f, route, 3, 3));
    }

    // Option4(1) takes the clock's day as month-day-year, so 9 March 2027 becomes 03-09-2027.
    // Option4(2) takes the fixed text exactly as stored, with its slashes.
    void routeSetDateFollowsTheDateOption() {
        DriveFixture f;
        f.writeRoute(QStringLiteral("2"), numberedRoute(3));
        virtualClock().setNow(QDateTime(QDate(2027, 3, 9), QTime(8, 0)));
        test::control<QRadioButton>(f.opt(), "Option4(1)")->setChecked(true);
        f.setRoute(QStringLiteral("2"), QStringLiteral("1"));
        QCOMPARE(f.ctl()->RouteSetDate, QStringLiteral("03-09-2027"));
        test::control<QRadioButton>(f.opt(), "Option4(2)")->setChecked(true);
        f.app->options->fixedDate = QStringLiteral("2020/02/29");
        f.reset(0);
        QCOMPARE(f.ctl()->RouteSetDate, QStringLiteral("2020/02/29"));
    }

    void keypadEntrySetsTheRoute() {
        DriveFixture f;
        f.writeRoute(QStringLiteral("12"), numberedRoute(5));
        f.switchEntry();
        QVERIFY(test::control<ClickFrame>(f.ctl(), "Frame1(1)")->isVisible());
        // The digits after key 10 end up as route 12 and the digit after key 11 as section 3,
        // which gives StopIndex 2. The route number is not padded, and reset(1) is the reset for
        // this entry, where the lists use reset(0).
        for (int key : {10, 1, 2, 11, 3})
            f.click(test::control<QPushButton>(f.ctl(), "CommandButton1", key));
        f.reset(1);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(f.ctl()->RouteNumberText, QStringLiteral("12"));
        QCOMPARE(f.ctl()->StopIndex, qint16(2));
    }

    void sampleRouteRunsWithNoOptions() {
        const QString examples = qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples");
        QFile committed(examples + QStringLiteral("/1.hy3"));
        QVERIFY(committed.open(QIODevice::ReadOnly));
        const QList<RouteRecord> route = sample::sampleRoute();
        // The committed example must match the generator byte for byte, so a change to
        // sampleRoute() or to the file format needs a new examples/1.hy3 as well.
        QCOMPARE(committed.readAll(), farefile::write(route));

        DriveFixture f;
        test::control<QLineEdit>(f.opt(), "Text2(0)")->clear();
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(examples);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QDir::setCurrent(cwd);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(f.lastMessage()));
        QCOMPARE(f.ctl()->RecordCount, qint16(20));
        QVERIFY(showsRow(f, route, 1));
        for (int r = 1; r < 20;) {
            bool scrolledRowShown = true;
            // The callback looks at the board while r still names the old record, hence r + 1. The
            // call returns how many steps it made, and r moves on by that number, so the loop ends
            // at record 20.
            const int steps = f.forwardPastScroll([&] { scrolledRowShown = showsRow(f, route, r + 1); });
            QVERIFY(scrolledRowShown);
            r += steps;
            QCOMPARE(f.ctl()->StopIndex, qint16(r - 1));
            QVERIFY(showsRow(f, route, r));
        }
        // Fares rise with distance, and the last stop has a fare for every ticket.
        for (int k = 1; k < 30; ++k)
            QVERIFY(route.last().Column[static_cast<size_t>(k)] >=
                    route.last().Column[static_cast<size_t>(k + 1)]);
        QVERIFY(route.last().Column[30] > 0);
        QVERIFY(std::any_of(route.begin(), route.end(),
                            [](const RouteRecord& r) { return r.StopName.size() > 8; }));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
MIRAX_TEST_MAIN(TestDriveRoute)
#include "test_drive_route.moc"
