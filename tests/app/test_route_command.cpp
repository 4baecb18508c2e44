/*
 * Drives the miraxboard-route command in process and checks its exit code, its two output streams
 * and the files it leaves behind. Tests pass an argument list to run(), which captures both
 * streams, and then compare files through readAll() or parse them with the same readers the board
 * code offers. Exit code 0 means success, 1 means that check reported findings, and 2 means that
 * the input or the arguments were refused. Sample feed and shipped examples are read from the
 * source tree, so MIRAX_TEST_SOURCE_DIR must be set before the tests start. Everything written
 * goes to temporary folders that disappear with each test.
 */
#include <QtTest>

#include <QBuffer>
#include <QTemporaryDir>

#include "TestMain.h"
#include "app/RouteCommand.h"
#include "core/formats/FareFile.h"
#include "core/formats/TapeFile.h"
#include "core/text/Cp932.h"
#include "support/FeedBuilder.h"
#include "support/HostileFiles.h"

using namespace mirax;
using mirax::test::FeedBuilder;
using mirax::test::FifoGuard;

namespace {

// With the variable unset this is an empty string, and the paths built from it would then start at
// the file system's root.
QString sourceDir() {
    return qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR");
}
// An empty file name gives the folder itself with a trailing slash, which the caller has to chop
// if it wants a plain folder path.
QString sampleFeed(const QString& file = QStringLiteral("gtfs-jp-sample.zip")) {
    return sourceDir() + QStringLiteral("/tests/core/fixtures/gtfs-jp-sample/") + file;
}

// Holds the standard output twice: decoded for readable comparisons of text, and as raw bytes for
// comparison with a file, where decoding could hide a difference.
struct Run {
    int rc;
    QString out;
    QString err;
    QByteArray rawOut;
};

// The command writes to any open device, so two memory buffers stand in for the process's streams.
// Both must be opened before the call, since a write to a closed QBuffer fails.
Run run(const QStringList& args) {
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int rc = route::runRouteCommand(args, out, err);
    return {rc, QString::fromUtf8(out.data()), QString::fromUtf8(err.data()), out.data()};
}

// A file that cannot be opened reads as an empty array, so an output that was never written shows
// up as a difference from the non-empty bytes expected of it.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestRouteCommand : public QObject {
    Q_OBJECT
  private slots:
    // The whole listing is compared, which also fixes its order: 25000-1 stands before 21000-0, so
    // the routes are not sorted by id. A pattern's line names one of its trips, in the form that
    // --trip takes.
    void listsTheSampleRoutes() {
        const Run r = run({QStringLiteral("gtfs-routes"), sampleFeed()});
        QCOMPARE(r.rc, 0);
        QCOMPARE(
            r.out,
            QStringLiteral(
                "25000-1\t川56\t矢向末吉橋循環\n"
                "  pattern 1: 3 trips, 22 stops, 川崎駅西口 → 川崎駅西口, trip 25000-1-平日（月～金）-001\n"
                "21000-0\t川57\t末吉橋矢向循環\n"
                "  pattern 1: 3 trips, 21 stops, 川崎駅西口 → 川崎駅西口, trip "
                "21000-0-平日（月～金）-001\n"));
    }

    // The answers that need no subcommand; anything else before one is refused.
    void helpAndVersion_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("out"); // the start of the standard output
        QTest::addColumn<QString>("err");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "miraxboard-route " MIRAX_VERSION "\n"
                                   << "";
        QTest::newRow("-v") << QStringList{"-v"} << 0 << "miraxboard-route " MIRAX_VERSION "\n"
                            << "";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "usage:\n  miraxboard-route gtfs-routes"
                                << "";
        // Letter case counts: -v prints the version, while -V is taken for a subcommand and
        // refused with the usage on standard error.
        QTest::newRow("-V is not an option") << QStringList{"-V"} << 2 << ""
                                             << "miraxboard-route: unknown subcommand -V\nusage:";
        QTest::newRow("nothing") << QStringList{} << 2 << ""
                                 << "miraxboard-route: no subcommand\nusage:";
    }
    void helpAndVersion() {
        QFETCH(QStringList, args);
        QFETCH(int, rc);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = run(args);
        QCOMPARE(r.rc, rc);
        // An empty expectation means that the stream must be empty. startsWith alone would accept
        // any text there, because every string starts with the empty one.
        const auto begins = [](const QString& text, const QString& start) {
            return start.isEmpty() ? text.isEmpty() : text.startsWith(start);
        };
        QVERIFY2(begins(r.out, out), qPrintable(r.out));
        QVERIFY2(begins(r.err, err), qPrintable(r.err));
        // The table holds only the start of the usage, so its mention of the two options, which
        // stands further on, is looked for separately. Only the --help row puts the usage on
        // standard output.
        if (r.out.startsWith(QLatin1String("usage:")))
            QVERIFY(r.out.contains(QLatin1String("miraxboard-route --help | --version")));
    }

    // The shipped example is exactly what the tool makes of the sample, from the zip and from the folder.
    void theExampleRouteIsTheToolsOutput_data() {
        QTest::addColumn<QString>("feed");
        QTest::newRow("zip") << sampleFeed();
        // sampleFeed(QString()) ends in a slash; chopping one character leaves the folder's path
        // without it.
        QTest::newRow("folder") << sampleFeed(QString()).chopped(1);
    }
    void theExampleRouteIsTheToolsOutput() {
        QFETCH(QString, feed);
        QTemporaryDir dir;
        // The number is given as 057, yet the files read below are named 57: the leading zero must
        // not reach the file names.
        const Run r =
            run({QStringLiteral("from-gtfs"), feed, QStringLiteral("--route"), QStringLiteral("21000-0"),
                 QStringLiteral("--number"), QStringLiteral("057"), QStringLiteral("--out"), dir.path()});
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // Three lines of the report in one match, so their order and the absence of anything
        // between them are checked as well. The fares agree with the example, whose second record
        // holds 190 and whose last holds 280.
        QVERIFY(r.out.contains(QStringLiteral("stops: 21\nticket numbers: 10\nfares: 190 to 280 yen\n")));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("57.hy3"))),
                 readAll(sourceDir() + QStringLiteral("/examples/57.hy3")));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("57tp.csv"))),
                 readAll(sourceDir() + QStringLiteral("/examples/57tp.csv")));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("57stops.csv"))),
                 readAll(sourceDir() + QStringLiteral("/examples/57stops.csv")));
    }

    // --english: each announcement whose stop has an English name in the feed carries it in its
    // fourth field; the others, and the fare file, stay as without it.
    void englishAnnouncements() {
        QTemporaryDir dir;
        const Run r = run({QStringLiteral("from-gtfs"), sampleFeed(), QStringLiteral("--route"),
                           QStringLiteral("21000-0"), QStringLiteral("--number"), QStringLiteral("57"),
                           QStringLiteral("--out"), dir.path(), QStringLiteral("--english")});
        QCOMPARE(r.rc, 0);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("57.hy3"))),
                 readAll(sourceDir() + QStringLiteral("/examples/57.hy3")));
        // The shipped tape file was made without --english, so it serves as the baseline for the
        // run that has it.
        const TapeFileResult with = parseTapeFile(readAll(dir.filePath(QStringLiteral("57tp.csv"))));
        const TapeFileResult without =
            parseTapeFile(readAll(sourceDir() + QStringLiteral("/examples/57tp.csv")));
        QVERIFY(with.ok() && without.ok());
        // Equal sizes are required before the loop, which uses one index for both lists.
        QCOMPARE(with.entries.size(), without.entries.size());
        QCOMPARE(with.entries.first().TextEn,
                 QStringLiteral("This bus is bound for Kawasaki Station West Gate."));
        QCOMPARE(with.entries.last().TextEn, QStringLiteral("The next stop is Kawasaki Station West Gate."));
        int english = 0;
        for (qsizetype i = 0; i < with.entries.size(); ++i) {
            // Works on a copy: the English text is counted, then cleared, and the rest must equal
            // the baseline entry. A change to any other compared field therefore fails, as would
            // an English text in the baseline.
            TapeEntry plain = with.entries[i];
            english += !plain.TextEn.isEmpty();
            plain.TextEn.clear();
            QCOMPARE(plain, without.entries[i]);
        }
        QCOMPARE(english, 2); // the sample feed names only the terminus in English
    }

    // Every trip of the chosen pattern, in order of first departure, with the times GTFS gives:
    // hours past 24 kept, the arrival where a departure is missing and at the last record; the
    // pole's own position, not its station's; a trip of another pattern left out; the names as
    // the records carry them.
    void theStopsFileHoldsThePatternsTrips_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QByteArray>("expected");
        // The file starts with a UTF-8 byte order mark and its lines end in CRLF. T-early's column
        // comes before T-late's although trips.txt below lists T-late first, so the columns follow
        // departure time and not file order.
        const QByteArray head =
            "\xEF\xBB\xBFrecord,stop_id,stop_name,lat,lon,stop_name_en,T-early,T-late\r\n";
        // B's row shows both kinds of gap: T-early has only an arrival there, 8:05:00, which is
        // used, and T-late has no time at all, which leaves the last field empty. C is the last
        // record, so its times are the arrivals 8:09:00 and 25:10:00 and not the departures
        // 8:10:00 and 25:11:00. Hours of one digit are padded to two.
        QTest::newRow("whole pattern")
            << QStringList{}
            << head + "1,A,\"Ｓｔａｔｉｏｎ\",35.5,139.5,\"Central Station\",08:00:00,25:00:00\r\n"
                      "2,B,\"Ｂ\",,,,08:05:00,\r\n"
                      "3,C,\"Ｃ\",35.6,139.6,,08:09:00,25:10:00\r\n";
        // Stops 2 to 3 of the pattern become records 1 and 2: the record column counts within the
        // stretch, not within the whole trip.
        QTest::newRow("a stretch") << QStringList{"--first", "2", "--last", "3"}
                                   << head + "1,B,\"Ｂ\",,,,08:05:00,\r\n"
                                             "2,C,\"Ｃ\",35.6,139.6,,08:09:00,25:10:00\r\n";
    }
    void theStopsFileHoldsThePatternsTrips() {
        QFETCH(QStringList, extra);
        QFETCH(QByteArray, expected);
        QTemporaryDir feed, out;
        FeedBuilder f;
        f.tables[QStringLiteral("routes.txt")] = "route_id\nR\n";
        f.tables[QStringLiteral("trips.txt")] =
            "route_id,service_id,trip_id\nR,S,T-late\nR,S,T-early\nR,S,T-other\n";
        // T-other leaves at 7:00:00, before both other trips, but does not call at B. It would be
        // the first column if trips of other patterns were let in. The blanks around T-early's
        // first arrival check that times are trimmed.
        f.tables[QStringLiteral("stop_times.txt")] =
            "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
            "T-late,25:00:00,25:00:00,A,1\n"
            "T-late,,,B,2\n"
            "T-late,25:10:00,25:11:00,C,3\n"
            "T-early, 8:00:00 ,8:00:00,A,1\n"
            "T-early,8:05:00,,B,2\n"
            "T-early,8:09:00,8:10:00,C,3\n"
            "T-other,7:00:00,7:00:00,A,1\n"
            "T-other,7:30:00,7:30:00,C,2\n";
        // A takes its name from its parent ST but its position from its own row: 35.5 and 139.5,
        // not 35.0 and 139.0. The blank before 139.5 has to be trimmed, and B's empty coordinates
        // have to stay empty in the output.
        f.tables[QStringLiteral("stops.txt")] = "stop_id,stop_name,stop_lat,stop_lon,zone_id,parent_station\n"
                                                "ST,Station,35.0,139.0,,\n"
                                                "A,A-pole,35.5, 139.5,,ST\n"
                                                "B,B,,,,\n"
                                                "C,C,35.6,139.6,,\n";
        // The translation is keyed by the name Station and not by a stop id, so A gets its English
        // name through its parent's name.
        f.tables[QStringLiteral("translations.txt")] =
            "trans_id,lang,translation\nStation,en,Central Station\n";
        // Both fare tables hold a header and no rows, and the run must still succeed with exit
        // code 0.
        f.tables[QStringLiteral("fare_attributes.txt")] = "fare_id,price\n";
        f.tables[QStringLiteral("fare_rules.txt")] = "fare_id,route_id\n";
        QVERIFY(f.writeFolder(feed.path()));
        const Run r = run(QStringList{QStringLiteral("from-gtfs"), feed.path(), QStringLiteral("--route"),
                                      QStringLiteral("R"), QStringLiteral("--number"), QStringLiteral("5"),
                                      QStringLiteral("--out"), out.path()} +
                          extra);
        QCOMPARE(r.rc, 0);
        // Two trips are counted out of the three in the feed, since T-other belongs to another
        // pattern.
        QVERIFY(r.out.contains(QStringLiteral("5stops.csv\ntrips: 2\n")));
        QCOMPARE(readAll(QDir(out.path()).filePath(QStringLiteral("5stops.csv"))), expected);

        // A time that is no time: nothing written, the line named.
        f.tables[QStringLiteral("stop_times.txt")].replace("8:05:00,,B", "8:5:00,,B");
        QVERIFY(f.writeFolder(feed.path()));
        // A fresh folder is needed here, because the first run has already filled the other one
        // and the test asks for an empty folder at the end.
        QTemporaryDir none;
        const Run bad =
            run({QStringLiteral("from-gtfs"), feed.path(), QStringLiteral("--route"), QStringLiteral("R"),
                 QStringLiteral("--number"), QStringLiteral("5"), QStringLiteral("--out"), none.path()});
        QCOMPARE(bad.rc, 2);
        QVERIFY2(bad.err.contains(QStringLiteral("stop_times.txt:6: arrival_time \"8:5:00\" is not a time")),
                 qPrintable(bad.err));
        QVERIFY(QDir(none.path()).isEmpty());
    }

    // check also reads the stops file beside the fare file.
    void checkReportsTheStopsFile() {
        QTemporaryDir dir;
        // Two records that pass the fare check by themselves: the ticket numbers do not fall and
        // 190 is a multiple of 10. The findings below can then come only from the stops file.
        QList<RouteRecord> records(2);
        records[0].StopName = QStringLiteral("A");
        records[0].TicketNumber = 1;
        records[1].StopName = QStringLiteral("B");
        records[1].TicketNumber = 1;
        records[1].Column[1] = 190;
        const QString path = dir.filePath(QStringLiteral("9.hy3"));
        QFile fare(path);
        QVERIFY(fare.open(QIODevice::WriteOnly));
        fare.write(farefile::write(records));
        fare.close();
        const QString stops = dir.filePath(QStringLiteral("9Stops.csv")); // letter case as Windows keeps it
        QFile s(stops);
        QVERIFY(s.open(QIODevice::WriteOnly));
        // One fault of each kind: a third row for a fare file of two records, a latitude of 95 in
        // B's row, and a time at C that is one minute before the time at B.
        s.write("record,stop_id,stop_name,lat,lon,T\r\n"
                "1,A,A,35,139,06:00:00\r\n"
                "2,B,B,95,139,06:05:00\r\n"
                "3,C,C,35,139,06:04:00\r\n");
        s.close();
        const Run r = run({QStringLiteral("check"), path});
        // The fare file has no findings, so the exit code of 1 shows that findings in a companion
        // file count as well.
        QCOMPARE(r.rc, 1);
        QCOMPARE(r.out,
                 path + QStringLiteral(": 2 records, no findings\n") + stops +
                     QStringLiteral(": 3 rows, 1 trips, 3 findings\n") + stops +
                     QStringLiteral(": 3 rows, but the fare file has 2 records\n") + stops +
                     QStringLiteral(": line 3, record 2: lat 95 is outside -90 … 90\n") + stops +
                     QStringLiteral(": line 4, record 3: trip T runs backwards: 06:04:00 after 06:05:00 at "
                                    "record 2\n"));
        // A stops file that cannot be read is a finding too.
        QVERIFY(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The time 6:00 lacks its seconds, which makes the file unreadable as a stops file. It is
        // rewritten under the same name, so that check finds it beside the fare file again.
        s.write("record,stop_id,stop_name,lat,lon,T\r\n1,A,A,,,6:00\r\n");
        s.close();
        const Run unreadable = run({QStringLiteral("check"), path});
        // Exit code 1 and not 2: an unreadable companion is a finding, while a missing fare file
        // makes check refuse the run.
        QCOMPARE(unreadable.rc, 1);
        QVERIFY2(unreadable.out.contains(stops + QStringLiteral(":2: trip T: \"6:00\" is not a time")),
                 qPrintable(unreadable.out));
    }

    // The example as the board reads it: real names, one stepping announcement per stop after the first,
    // the terminus spoken by its reading.
    void theExampleLoadsAsTheBoardReadsIt() {
        const QByteArray fares = readAll(sourceDir() + QStringLiteral("/examples/57.hy3"));
        // The record count derived from the bytes is checked before it is used to read the
        // records.
        QCOMPARE(farefile::check(farefile::recordCount(fares), 1), farefile::Check::Ok);
        const QList<RouteRecord> records = farefile::readRecords(fares, farefile::recordCount(fares));
        QCOMPARE(records.size(), 21);
        QCOMPARE(records.first().StopName, QStringLiteral("川崎駅西口"));
        QCOMPARE(records[1].StopName, QStringLiteral("南幸町二丁目１番のりば"));
        // The expected value is cast because QCOMPARE wants both sides to have the same type, and
        // the fares are 16-bit numbers.
        QCOMPARE(records[1].Column[1], qint16(190));
        QCOMPARE(records.last().Column[1], qint16(280));
        const TapeFileResult tape =
            parseTapeFile(readAll(sourceDir() + QStringLiteral("/examples/57tp.csv")));
        QVERIFY(tape.ok());
        QStringList stepping;
        for (const TapeEntry& e : tape.entries)
            if (e.StepFlag == 1) stepping << e.Text;
        // 21 records give 20 stepping announcements: the board already shows the first stop when
        // the trip begins, and each later stop takes one step.
        QCOMPARE(stepping.size(), records.size() - 1);
        QCOMPARE(stepping.first(), QStringLiteral("次は、南幸町二丁目１番のりばです。"));
        // The fare file spells the terminus 川崎駅西口, while the announcement carries its reading in
        // hiragana.
        QCOMPARE(stepping.last(), QStringLiteral("次は、終点、かわさきえきにしぐちです。"));
        QCOMPARE(tape.entries.first().StepFlag, qint16(0));
        QCOMPARE(run({QStringLiteral("check"), sourceDir() + QStringLiteral("/examples/57.hy3")}).rc, 0);
    }

    // The route has 22 stops, which make 22 × 21 / 2 = 231 pairs of boarding and alighting stops.
    // None has a fare rule, so the warning counts them all, but the exit code stays 0 and the fare
    // file is still written.
    void theFlatFareRouteIsReportedNotRefused() {
        QTemporaryDir dir;
        const Run r = run({QStringLiteral("from-gtfs"), sampleFeed(), QStringLiteral("--route"),
                           QStringLiteral("25000-1"), QStringLiteral("--number"), QStringLiteral("56"),
                           QStringLiteral("--out"), dir.path()});
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.err.contains(QStringLiteral("warning: 231 of 231 stop pairs have no fare rule")),
                 qPrintable(r.err));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("56.hy3"))).isFile());
    }

    void csvRoundTripThroughTheCommand() {
        QTemporaryDir dir;
        const QString example = sourceDir() + QStringLiteral("/examples/57.hy3");
        const QString csv = dir.filePath(QStringLiteral("57.csv")),
                      back = dir.filePath(QStringLiteral("57.hy3"));
        QCOMPARE(run({QStringLiteral("to-csv"), example, QStringLiteral("-o"), csv}).rc, 0);
        // Without -o the CSV goes to standard output. The raw bytes must equal the file written
        // with -o, so the two ways may not differ in encoding or line ends.
        const Run toStdout = run({QStringLiteral("to-csv"), example});
        QCOMPARE(toStdout.rawOut, readAll(csv));
        QCOMPARE(run({QStringLiteral("from-csv"), csv, QStringLiteral("-o"), back}).rc, 0);
        // Byte equality with the example shows that the CSV form loses nothing that this fare file
        // holds.
        QCOMPARE(readAll(back), readAll(example));
    }

    // check also reads the announcement file beside the fare file: one step fewer stepping
    // entries than records, or none at all, fits.
    void checkReportsAnAnnouncementFileThatDoesNotFit_data() {
        QTest::addColumn<QByteArray>("tape");
        QTest::addColumn<QString>("report"); // after the file's name
        // The fare file below has three records, so two steps fit: B and C carry the flag 1, and
        // the welcome carries 0 and does not count.
        QTest::newRow("fits") << QByteArray("\"welcome\",0,3\r\n\"B\",1,1\r\n\"C\",1,1\r\n")
                              << ": 3 entries, no findings\n";
        QTest::newRow("no stepping entry")
            << QByteArray("\"welcome\",0,3\r\n") << ": 1 entries, no findings\n";
        // One stepping entry against the two steps that three records need. %T stands for the tape
        // file's path, known only once the temporary folder exists.
        QTest::newRow("another route's") << QByteArray("\"B\",1,1\r\n")
                                         << ": 1 entries, 1 finding\n%T: 1 of its 1 announcements step the "
                                            "board, but the fare file's 3 records "
                                            "make 2 steps: the two files may not belong together\n";
        QTest::newRow("unreadable") << QByteArray("\"never closed,1,1\r\n")
                                    << ": 0 entries, 1 finding\n%T: line 1: ";
    }
    void checkReportsAnAnnouncementFileThatDoesNotFit() {
        QFETCH(QByteArray, tape);
        QFETCH(QString, report);
        QTemporaryDir dir;
        QList<RouteRecord> records(3);
        for (int i = 0; i < 3; ++i) {
            // Names the records A, B and C; no fares are set, and the fare file itself must give
            // no findings.
            records[i].StopName = QString(QLatin1Char(char('A' + i)));
            records[i].TicketNumber = 1;
        }
        const QString path = dir.filePath(QStringLiteral("9.hy3"));
        QFile fare(path);
        QVERIFY(fare.open(QIODevice::WriteOnly));
        fare.write(farefile::write(records));
        fare.close();
        const QString tapePath = dir.filePath(QStringLiteral("9TP.csv")); // found whatever its letter case
        QFile t(tapePath);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(tape);
        t.close();
        const Run r = run({QStringLiteral("check"), path});
        // The expected exit code is derived from the report: 0 for the rows that say no findings,
        // 1 for the others.
        QCOMPARE(r.rc, report.contains(QLatin1String("no findings")) ? 0 : 1);
        // Only the start of the output is compared, so the unreadable row can leave the wording of
        // the parser's message open.
        const QString expected = path + QStringLiteral(": 3 records, no findings\n") + tapePath +
                                 QString(report).replace(QStringLiteral("%T"), tapePath);
        QVERIFY2(r.out.startsWith(expected), qPrintable(r.out));
    }

    // Two faults in record 2: its ticket number falls from 2 to 1, and its fare of 195 is not a
    // multiple of 10. No companion file lies in the folder, so the output speaks of the fare file
    // alone.
    void checkFindingsExitOne() {
        QTemporaryDir dir;
        QList<RouteRecord> records(2);
        records[0].StopName = QStringLiteral("A");
        records[0].TicketNumber = 2;
        records[1].StopName = QStringLiteral("B");
        records[1].TicketNumber = 1;
        records[1].Column[1] = 195;
        const QString path = dir.filePath(QStringLiteral("9.hy3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(farefile::write(records));
        f.close();
        const Run r = run({QStringLiteral("check"), path});
        QCOMPARE(r.rc, 1);
        QCOMPARE(r.out,
                 path + QStringLiteral(": 2 records, 2 findings\n") + path +
                     QStringLiteral(": record 2 「B」, TicketNumber: ticket number 1 is lower than number 2 "
                                    "issued at record 1\n") +
                     path +
                     QStringLiteral(": record 2 「B」, Column(1): the fare 195 is not a multiple of 10\n"));
    }

    void badInputExitsTwoAndWritesNothing_data() {
        QTest::addColumn<QStringList>("args"); // %F the sample, %D the output folder, %B a broken feed, %L a
                                               // long one, %P one with a FIFO table
        QTest::addColumn<QString>("message");  // the start of the message, after the program name
        const QString gtfs = QStringLiteral("from-gtfs");
        QTest::newRow("unknown route")
            << QStringList{gtfs, "%F", "--route", "X", "--number", "5", "--out", "%D"}
            << "%F:routes.txt: no route with route_id X";
        QTest::newRow("unknown trip")
            << QStringList{gtfs, "%F", "--route", "21000-0", "--trip", "T", "--number", "5", "--out", "%D"}
            << "%F:trips.txt: no trip with trip_id T";
        // The trip exists but belongs to the other route, which is a different message from the
        // unknown trip above. It names the line of trips.txt where the trip stands.
        QTest::newRow("a trip of the other route")
            << QStringList{gtfs,       "%F", "--route", "21000-0", "--trip", "25000-1-平日（月～金）-001",
                           "--number", "5",  "--out",   "%D"}
            << "%F:trips.txt:2: trip 25000-1-平日（月～金）-001 belongs to route 25000-1, not 21000-0";
        QTest::newRow("a malformed line")
            << QStringList{gtfs, "%B", "--route", "R", "--number", "5", "--out", "%D"}
            << "%B/stops.txt:4: a quoted field is never closed";
        QTest::newRow("no such feed")
            << QStringList{gtfs, "%D/none.zip", "--route", "R", "--number", "5", "--out", "%D"}
            << "%D/none.zip: no such feed";
        QTest::newRow("route number 0")
            << QStringList{gtfs, "%F", "--route", "21000-0", "--number", "0", "--out", "%D"}
            << "--number 0: a route number is a whole number from 1 to 99999";
        // The refused values 0 and 100000 lie just outside the two ends of the range from 1 to
        // 99999.
        QTest::newRow("route number 100000")
            << QStringList{gtfs, "%F", "--route", "21000-0", "--number", "100000", "--out", "%D"}
            << "--number 100000: a route number";
        QTest::newRow("no --route") << QStringList{gtfs, "%F", "--number", "5", "--out", "%D"}
                                    << "from-gtfs needs --route";
        QTest::newRow("too many tickets")
            << QStringList{gtfs, "%L", "--route", "R", "--number", "5", "--out", "%D", "--ticket-per-stop"}
            << "the route needs 31 ticket numbers, more than the board's 30";
        // Starting at stop 21 of 21 leaves a stretch of a single stop, which is refused.
        QTest::newRow("a stretch too short")
            << QStringList{gtfs, "%F", "--route", "21000-0", "--number", "5", "--first", "21", "--out", "%D"}
            << "the pattern has 21 stops";
        QTest::newRow("unknown option")
            << QStringList{gtfs, "%F", "--colour", "x"} << "unknown option --colour";
        QTest::newRow("unknown subcommand") << QStringList{"make"} << "unknown subcommand make";
        QTest::newRow("to-csv of a folder") << QStringList{"to-csv", "%D"} << "%D: is not an ordinary file";
        QTest::newRow("check of a FIFO")
            << QStringList{"check", "%D/fifo"} << "%D/fifo: is not an ordinary file";
        QTest::newRow("a FIFO as the feed") << QStringList{gtfs, "%D/fifo", "--route", "R", "--number", "5"}
                                            << "%D/fifo: no such feed: neither a folder nor an ordinary file";
        QTest::newRow("a FIFO as a table")
            << QStringList{gtfs, "%P", "--route", "R", "--number", "5", "--out", "%D"}
            << "%P/stops.txt: cannot be opened as an ordinary file";
        QTest::newRow("from-csv of a bad csv") << QStringList{"from-csv", "%D/bad.csv", "-o", "%D/out.hy3"}
                                               << "%D/bad.csv:2: TicketNumber is \"x\"";
        // Unlike to-csv, from-csv does not fall back to standard output and refuses to run without
        // a file to write to.
        QTest::newRow("from-csv without -o")
            << QStringList{"from-csv", "%D/bad.csv"} << "from-csv needs -o FILE.hy3";
        QTest::newRow("check of no file")
            << QStringList{"check", "%D/none.hy3"} << "%D/none.hy3: no such file";
    }
    void badInputExitsTwoAndWritesNothing() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir, broken, longRoute, piped;
        // Opening a FIFO for reading blocks until a writer appears, so a command that opened one
        // carelessly would hang. The guard lets the end of the test ask whether such a wait had to
        // be broken.
        FifoGuard fifo(dir.filePath(QStringLiteral("fifo")));
        QVERIFY(FeedBuilder::oneRoute({"A", "B"}).writeFolder(piped.path()));
        // The feed is written complete and its stops.txt then removed, because a FIFO cannot be
        // made under a name that is taken.
        QVERIFY(QFile::remove(piped.filePath(QStringLiteral("stops.txt"))));
        FifoGuard fifoTable(piped.filePath(QStringLiteral("stops.txt")));
        QVERIFY(fifo.made() && fifoTable.made());
        FeedBuilder f = FeedBuilder::oneRoute({"A", "B"});
        f.tables[QStringLiteral("stops.txt")] += "C,\"C\n";
        QVERIFY(f.writeFolder(broken.path()));
        QStringList stops;
        // 32 stops: with a number for each but the last, 31 numbers.
        for (int i = 1; i <= 32; ++i)
            stops << QString::number(i);
        QVERIFY(FeedBuilder::oneRoute(stops).writeFolder(longRoute.path()));
        QFile csv(dir.filePath(QStringLiteral("bad.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("StopName,TicketNumber\nA,x\n");
        csv.close();
        // Used for the arguments and for the expected message alike, so both name the same
        // temporary paths. The string is taken by value, which leaves the fetched row as it was.
        const auto expand = [&](QString s) {
            return s.replace(QLatin1String("%F"), sampleFeed())
                .replace(QLatin1String("%D"), dir.path())
                .replace(QLatin1String("%B"), broken.path())
                .replace(QLatin1String("%L"), longRoute.path())
                .replace(QLatin1String("%P"), piped.path());
        };
        QStringList expanded;
        for (const QString& a : args)
            expanded << expand(a);
        const Run r = run(expanded);
        QCOMPARE(r.rc, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("miraxboard-route: ") + expand(message)), qPrintable(r.err));
        // bad.csv was put there by the test itself, so any further name would be an output of a
        // refused run. The FIFO in the same folder is not listed, since QDir counts it as a system
        // entry and not as a file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("bad.csv")});
        QVERIFY(r.out.isEmpty());
        QVERIFY(!fifo.hadToUnblock() && !fifoTable.hadToUnblock());
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included below, after the class it
// describes.
MIRAX_TEST_MAIN(TestRouteCommand)
#include "test_route_command.moc"
