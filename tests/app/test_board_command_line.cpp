// The board's command line for setting a route and driving it.
#include <QtTest>

#include "TestMain.h"
#include "app/CommandLine.h"

using namespace mirax;
using Drive = BoardCommandLine::Drive;

// Checks what the parser accepts, what it refuses and what its help says. QtTest runs the private
// slots, and a slot ending in _data fills the table for the slot it is named after, which then
// runs once for each row. Every test makes its own BoardCommandLine, so no result depends on the
// order.
class TestBoardCommandLine : public QObject {
    Q_OBJECT
  private slots:
    void takesARouteAndADrive_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("section");
        // The enum travels as an int, so QFETCH and QCOMPARE need no metatype for it; the rows and
        // the test both cast.
        QTest::addColumn<int>("drive");
        QTest::addColumn<QString>("trip");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("from");
        // Fixes the defaults: an empty command line is valid and gives route 0, section 0, speed 1
        // and -1 for a start time that was not given.
        QTest::newRow("nothing") << QStringList{} << 0 << 0 << int(Drive::None) << "" << 1 << -1;
        QTest::newRow("route and section")
            << QStringList{"--route", "57-1"} << 57 << 1 << int(Drive::None) << "" << 1 << -1;
        QTest::newRow("as the keypad: leading zeros, three-digit section")
            << QStringList{"--route", "00057-012"} << 57 << 12 << int(Drive::None) << "" << 1 << -1;
        QTest::newRow("route alone is section 1")
            << QStringList{"--route", "57"} << 57 << 1 << int(Drive::None) << "" << 1 << -1;
        // The start time is kept in seconds of the day: 6:40:00 is 6 * 3600 + 40 * 60 = 24000, and
        // the hour may have one digit. Speed 60 is the highest allowed, and the trip's name must
        // come through whole, with its hyphens and Japanese characters.
        QTest::newRow("timetable, all options")
            << QStringList{"--route", "57-1", "--drive", "timetable", "--trip", "21000-0-平日（月～金）-002",
                           "--speed", "60",   "--from",  "6:40:00"}
            << 57 << 1 << int(Drive::Timetable) << "21000-0-平日（月～金）-002" << 60 << 6 * 3600 + 40 * 60;
        QTest::newRow("gps with its source")
            << QStringList{"--route", "57-1", "--drive", "gps", "--gpsd", "127.0.0.1:2947", "--speed", "5"}
            << 57 << 1 << int(Drive::Gps) << "" << 5 << -1;
    }
    void takesARouteAndADrive() {
        QFETCH(QStringList, args);
        QFETCH(int, route);
        QFETCH(int, section);
        QFETCH(int, drive);
        QFETCH(QString, trip);
        QFETCH(int, speed);
        QFETCH(int, from);
        BoardCommandLine line;
        // parse() expects the program's name as the first element, as in the arguments of main().
        // If it refuses a row, the test prints the parser's own message.
        QVERIFY2(line.parse(QStringList{QStringLiteral("miraxboard")} + args), qPrintable(line.error()));
        // Needs no column of its own, because route 0 stands for no route in this table.
        QCOMPARE(line.routeRequested(), route > 0);
        QCOMPARE(line.route(), route);
        QCOMPARE(line.section(), section);
        QCOMPARE(int(line.drive()), drive);
        QCOMPARE(line.tripId(), trip);
        QCOMPARE(line.speed(), speed);
        QCOMPARE(line.fromSeconds(), from);
    }

    // Each row breaks a single rule and keeps the rest valid, so the expected words show which
    // check refused it. They are only a fragment of the message, whose other wording is free to
    // change.
    void refusesWhatItCannotUse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        // This one has the right form but an impossible number, so the message has to quote the
        // argument; the next three are told the form N-S.
        QTest::newRow("route 0") << QStringList{"--route", "0-1"} << "--route 0-1";
        // Five digits are the limit: 00057 passes in the table above.
        QTest::newRow("six digits") << QStringList{"--route", "123456-1"} << "N-S";
        QTest::newRow("section 0") << QStringList{"--route", "57-0"} << "N-S";
        QTest::newRow("not digits") << QStringList{"--route", "57-a"} << "N-S";
        QTest::newRow("drive without route") << QStringList{"--drive", "timetable"} << "needs the route";
        QTest::newRow("unknown drive")
            << QStringList{"--route", "57-1", "--drive", "bus"} << "'timetable' or 'gps'";
        // 0 and 61 lie just outside the range at either end.
        QTest::newRow("speed 0") << QStringList{"--route", "57-1", "--drive", "timetable", "--speed", "0"}
                                 << "1 to 60";
        QTest::newRow("speed 61") << QStringList{"--route", "57-1", "--drive", "timetable", "--speed", "61"}
                                  << "1 to 60";
        QTest::newRow("speed without drive")
            << QStringList{"--route", "57-1", "--speed", "5"} << "goes with --drive";
        QTest::newRow("from no time")
            << QStringList{"--route", "57-1", "--drive", "timetable", "--from", "6:40"} << "HH:MM:SS";
        // The time itself is well formed here, so only its use with gps can be the reason.
        QTest::newRow("from with gps")
            << QStringList{"--route", "57-1", "--drive", "gps", "--from", "06:40:00"}
            << "--from goes with --drive timetable";
        QTest::newRow("trip with gps") << QStringList{"--route", "57-1", "--drive", "gps", "--trip", "T"}
                                       << "--trip goes with --drive timetable";
        QTest::newRow("nmea with timetable")
            << QStringList{"--route", "57-1", "--drive", "timetable", "--nmea", "track.nmea"}
            << "--nmea goes with --drive gps";
        QTest::newRow("two gps sources")
            << QStringList{"--route", "57-1", "--drive", "gps", "--nmea", "t.nmea", "--gpsd", "h:1"}
            << "give one";
    }
    void refusesWhatItCannotUse() {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        BoardCommandLine line;
        QVERIFY(!line.parse(QStringList{QStringLiteral("miraxboard")} + args));
        QVERIFY2(line.error().contains(says), qPrintable(line.error()));
    }

    // Asking for help counts as a successful parse. The options are looked for together with their
    // value names, and a missing one is named in the failure.
    void helpNamesTheDriveOptions() {
        BoardCommandLine line;
        QVERIFY(line.parse({QStringLiteral("miraxboard"), QStringLiteral("--help")}));
        for (const char* o : {"--route <N-S>", "--drive <MODE>", "--trip <TRIP_ID>", "--speed <N>",
                              "--from <HH:MM:SS>", "--gpsd <HOST:PORT>", "--nmea <SOURCE>"})
            QVERIFY2(line.helpText().contains(QLatin1String(o)), o);
    }

    // --verbose is a flag that goes with the other options; the libraries' notes are left out without it.
    void verboseIsAFlag() {
        // Placed before --edit-route, --verbose would swallow that option if it took a value, and
        // the file name would be lost. The first line also shows that --edit-route parses without
        // a file.
        BoardCommandLine quiet, verbose;
        QVERIFY(quiet.parse({QStringLiteral("miraxboard"), QStringLiteral("--edit-route")}));
        QVERIFY(!quiet.verboseRequested());
        QVERIFY(verbose.parse({QStringLiteral("miraxboard"), QStringLiteral("--verbose"),
                               QStringLiteral("--edit-route"), QStringLiteral("57.hy3")}));
        QVERIFY(verbose.verboseRequested());
        QCOMPARE(verbose.editRouteFile(), QStringLiteral("57.hy3"));
        QVERIFY(verbose.helpText().contains(QLatin1String("--verbose")));
    }
};

MIRAX_TEST_MAIN(TestBoardCommandLine)
#include "test_board_command_line.moc"
