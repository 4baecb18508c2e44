/*
 * Exercises the stops CSV entirely in memory: byte strings go in, and tables, bytes, errors or
 * findings are compared. Reading yields rows with trip times in seconds, or an error carrying the
 * file name and line. Writing a table gives bytes that must read back to the same values, while
 * setting English names works on the original bytes and leaves the rest of them as they were. The
 * plausibility checks run on a table that was read successfully and report findings instead of
 * failing the read.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/drive/StopsFile.h"

using namespace mirax::drive;

namespace {

// A stops file as a user or the route tool would write it.
QByteArray file(const QByteArray& body) {
    // The three bytes are the UTF-8 byte order mark. Tests that pass bytes without this helper
    // cover files that lack the mark.
    return "\xEF\xBB\xBF" + body;
}

// One small feed holds several special cases: a comma inside a quoted name, spaces around a
// longitude, an empty trip cell, a row without a position, and an hour past 24. The reading test
// depends on these exact cells, so a change here needs matching changes there.
const QByteArray kTwoTrips = "record,stop_id,stop_name,lat,lon,T1,T2\r\n"
                             "1,A-1,\"駅前, 1番\",35.5,139.7,6:27:00,07:27:00\r\n"
                             "2,B-1,\"中町\",35.6, 139.681697 ,06:29:00,\r\n"
                             "3,C-1,\"終点\",,,25:10:05,07:40:00\r\n";

} // namespace

// Qt Test calls a slot once for each row that its partner ending in _data adds. QFETCH looks
// columns up by name and type, so both must match the addColumn call.
class TestStopsFile : public QObject {
    Q_OBJECT
  private slots:
    // A result of -1 stands for text that is no trip time. It cannot collide with a real time,
    // because midnight is 0 and later times count up from there.
    void tripTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("one-digit hour") << "6:27:00" << 6 * 3600 + 27 * 60;
        // Hours run on past 24 for trips that end after midnight: 25 * 3600 + 10 * 60 + 5 = 90605
        // seconds. They are not wrapped to 01:10:05, which would make the trip seem to run
        // backwards.
        QTest::newRow("past midnight, spaces") << " 25:10:05\t" << 25 * 3600 + 10 * 60 + 5;
        QTest::newRow("midnight") << "00:00:00" << 0;
        QTest::newRow("no seconds") << "06:27" << -1;
        QTest::newRow("minute 60") << "06:60:00" << -1;
        QTest::newRow("second 60") << "06:00:60" << -1;
        // Only the hour may have a single digit; minutes and seconds need two.
        QTest::newRow("one-digit minute") << "6:7:00" << -1;
        QTest::newRow("sign") << "-1:00:00" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "ab:cd:ef" << -1;
    }
    void tripTimes() {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        QCOMPARE(parseTripTime(text), seconds);
        // The round trip compares seconds, not text, since the spaces and the one-digit hour of
        // the input need not come back.
        if (seconds >= 0) QCOMPARE(parseTripTime(formatTripTime(seconds)), seconds);
    }

    void readsWhatItWrites() {
        const StopsFileResult r = readStopsFile(file(kTwoTrips), QStringLiteral("57stops.csv"));
        QVERIFY2(r.ok(), qPrintable(r.error ? r.error->text() : QString()));
        const StopsTable& t = r.table;
        QCOMPARE(t.trips, (QStringList{"T1", "T2"}));
        QCOMPARE(t.rows.size(), 3);
        QCOMPARE(t.rows[0].stopName, QStringLiteral("駅前, 1番"));
        QCOMPARE(t.rows[1].lon, 139.681697); // the leading space of the sample feed
        // One row without coordinates is enough for the whole table to count as having no
        // positions.
        QVERIFY(!t.rows[2].hasPosition);
        QVERIFY(!t.hasPositions());
        // The empty T2 cell is kept as -1, so the list still has one entry per trip and its index
        // matches the trips list.
        QCOMPARE(t.rows[1].times, (QList<int>{6 * 3600 + 29 * 60, -1}));
        QCOMPARE(t.firstTime(1), 7 * 3600 + 27 * 60);
        QCOMPARE(t.lastTime(0), 25 * 3600 + 10 * 60 + 5);
        QCOMPARE(t.rows[2].line, 4);

        // Written back: byte order mark, CR LF, hours with two digits, names quoted.
        const QByteArray again = writeStopsFile(t);
        // A file from before the English names reads with them empty and is written with the column.
        QVERIFY(again.startsWith("\xEF\xBB\xBF"
                                 "record,stop_id,stop_name,lat,lon,stop_name_en,T1,T2\r\n"));
        // Coordinates come out with six decimals, and the empty English name leaves two commas in
        // a row before the first time.
        QVERIFY(again.contains("1,A-1,\"駅前, 1番\",35.500000,139.700000,,06:27:00,07:27:00\r\n"));
        QVERIFY(again.contains("3,C-1,\"終点\",,,,25:10:05,07:40:00\r\n"));
        const StopsFileResult back = readStopsFile(again, {});
        QVERIFY(back.ok());
        QCOMPARE(back.table.rows[1].times, t.rows[1].times);
        QCOMPARE(back.table.rows[0].stopName, t.rows[0].stopName);
        QCOMPARE(back.table.trips, t.trips);
    }

    // English names: read from their column, written back quoted, and those that code page
    // 932 cannot hold reported.
    void englishNames() {
        // The bytes C5 8D are the UTF-8 form of ō. The header has the English column between lon
        // and T1, so the trips list must hold T1 alone.
        const QByteArray bytes = "record,stop_id,stop_name,lat,lon,stop_name_en,T1\r\n"
                                 "1,A,駅前,35.5,139.7,\"Ekimae, North\",06:27:00\r\n"
                                 "2,B,両国,35.6,139.8, Ry\xC5\x8Dgoku ,06:30:00\r\n"
                                 "3,C,終点,,,,06:40:00\r\n";
        const StopsFileResult r = readStopsFile(bytes, QStringLiteral("57stops.csv"));
        QVERIFY2(r.ok(), qPrintable(r.error ? r.error->text() : QString()));
        QCOMPARE(r.table.trips, QStringList{"T1"});
        QCOMPARE(r.table.rows[0].stopNameEn, QStringLiteral("Ekimae, North"));
        QCOMPARE(r.table.rows[1].stopNameEn, QStringLiteral("Ryōgoku"));
        QVERIFY(r.table.rows[2].stopNameEn.isEmpty());
        QCOMPARE(r.table.rows[0].times, QList<int>{6 * 3600 + 27 * 60});
        QVERIFY(writeStopsFile(r.table).contains(
            "1,A,\"駅前\",35.500000,139.700000,\"Ekimae, North\",06:27:00\r\n"));
        // Only ō lies outside code page 932. The ASCII name of row 1 and the empty name of row 3
        // give no finding.
        const QList<StopsFinding> found = checkEnglishNames(r.table);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].record, 2);
        QVERIFY(found[0].reason.contains(QStringLiteral("Ryōgoku")));
    }

    // Setting the English names changes only the fields of the names that change: every other
    // byte stays (the feed's spacing, quoting, line endings, times as written), and a file from
    // before the column gets it only when a name is set. Whatever is written reads back the same.
    void settingEnglishNames_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("after");
        const QByteArray withColumn = file("record,stop_id,stop_name,lat,lon,stop_name_en,T1\r\n"
                                           "1,A, 駅前 ,35.5,139.7,Ekimae,6:27:00\r\n"
                                           "2,B,\"中町\",35.6, 139.681697 ,,06:29:00\r\n");
        // The unchanged Ekimae stays unquoted, while the new name is written in quotes. This shows
        // that fields are replaced one by one instead of the row being written afresh.
        QTest::newRow("one name of two") << withColumn << QStringList{"Ekimae", "Nakamachi"}
                                         << file("record,stop_id,stop_name,lat,lon,stop_name_en,T1\r\n"
                                                 "1,A, 駅前 ,35.5,139.7,Ekimae,6:27:00\r\n"
                                                 "2,B,\"中町\",35.6, 139.681697 ,\"Nakamachi\",06:29:00\r\n");
        // Names are trimmed before the comparison, so spaces around an equal name do not count as
        // a change and the bytes stay identical.
        QTest::newRow("nothing changes") << withColumn << QStringList{" Ekimae ", ""} << withColumn;
        QTest::newRow("a name emptied") << withColumn << QStringList{"", ""}
                                        << file("record,stop_id,stop_name,lat,lon,stop_name_en,T1\r\n"
                                                "1,A, 駅前 ,35.5,139.7,,6:27:00\r\n"
                                                "2,B,\"中町\",35.6, 139.681697 ,,06:29:00\r\n");
        // Quotes inside a name are doubled, and its line break stays a bare LF within the quoted
        // field although the rows end in CR LF.
        QTest::newRow("comma, quote and line break")
            << withColumn << QStringList{"Ekimae, \"North\"", "Naka\nmachi"}
            << file("record,stop_id,stop_name,lat,lon,stop_name_en,T1\r\n"
                    "1,A, 駅前 ,35.5,139.7,\"Ekimae, \"\"North\"\"\",6:27:00\r\n"
                    "2,B,\"中町\",35.6, 139.681697 ,\"Naka\nmachi\",06:29:00\r\n");
        // No byte order mark, LF, an empty line, a stop name over two lines, a row without a position.
        const QByteArray old = "record,stop_id,stop_name,lat,lon,T1,T2\n"
                               "1,A,\"駅前\n北口\",35.5,139.7,06:27:00,\n"
                               "\n"
                               "2,B,終点,,,06:40:00,07:40:00";
        QTest::newRow("old file, no name") << old << QStringList{"", ""} << old;
        // Adding the column touches the header and both rows, so that the field counts still
        // agree: row 1 gets an empty field before 06:27:00. The blank line and the missing final
        // line ending stay as they were.
        QTest::newRow("old file gets the column")
            << old << QStringList{"", "Terminus"}
            << QByteArray("record,stop_id,stop_name,lat,lon,stop_name_en,T1,T2\n"
                          "1,A,\"駅前\n北口\",35.5,139.7,,06:27:00,\n"
                          "\n"
                          "2,B,終点,,,\"Terminus\",06:40:00,07:40:00");
        // Without trip columns the new column is the last one, so it has to be added at the end of
        // the line, before the CR LF.
        QTest::newRow("old file without trips")
            << QByteArray("record,stop_id,stop_name,lat,lon\r\n1,A,駅前,,\r\n") << QStringList{"Ekimae"}
            << QByteArray("record,stop_id,stop_name,lat,lon,stop_name_en\r\n1,A,駅前,,,\"Ekimae\"\r\n");
    }
    void settingEnglishNames() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, names);
        QFETCH(QByteArray, after);
        const std::optional<QByteArray> written = withEnglishNames(before, names);
        QVERIFY(written);
        QCOMPARE(*written, after);
        const StopsFileResult was = readStopsFile(before, {}), now = readStopsFile(*written, {});
        QVERIFY2(now.ok(), qPrintable(now.error ? now.error->text() : QString()));
        QCOMPARE(now.table.trips, was.table.trips);
        // Checked before the loop so that the index stays within the rows that were read back.
        QCOMPARE(now.table.rows.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Starting from the old row and changing the name alone makes the comparison catch a
            // side effect on the other compared fields.
            StopRow expected = was.table.rows[i];
            expected.stopNameEn = names[i].trimmed();
            QCOMPARE(now.table.rows[i], expected);
        }
    }

    void settingEnglishNamesRefuses() {
        // Names for another number of rows, and bytes that are no stops file, are not guessed at.
        QVERIFY(!withEnglishNames(file(kTwoTrips), {"A", "B"}));
        // The number of names matches here, so the incomplete header is what causes the refusal.
        QVERIFY(!withEnglishNames("record,stop_id\r\n1,A\r\n", {"A"}));
        QVERIFY(!withEnglishNames({}, {}));
    }

    void refusesWhatItCannotRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("says");
        const QByteArray head = "record,stop_id,stop_name,lat,lon,T1\r\n";
        QTest::newRow("empty") << QByteArray() << 1 << "no header";
        QTest::newRow("another header") << QByteArray("StopName,TicketNumber\r\n") << 1 << "header";
        QTest::newRow("trip twice") << QByteArray("record,stop_id,stop_name,lat,lon,T1,T1\r\n") << 1
                                    << "two columns";
        // The trailing comma opens one more column with an empty heading, which would be a trip
        // without an id.
        QTest::newRow("trip without id")
            << QByteArray("record,stop_id,stop_name,lat,lon,\r\n") << 1 << "no trip_id";
        QTest::newRow("record no number") << head + "x,A,a,,,06:00:00\r\n" << 2 << "whole number";
        QTest::newRow("lat without lon") << head + "1,A,a,35.5,,06:00:00\r\n" << 2 << "both lat and lon";
        QTest::newRow("lat no number") << head + "1,A,a,35.5N,139,06:00:00\r\n" << 2 << "lat";
        QTest::newRow("bad time") << head + "1,A,a,,,06:00\r\n2,B,b,,,6:7:00\r\n" << 2 << "not a time";
        // The second row has five fields where the header has six.
        QTest::newRow("short row") << head + "1,A,a,,,06:00:00\r\n2,B,b,,\r\n" << 3 << "fields";
        QTest::newRow("quote never closed") << head + "1,A,\"a,,,06:00:00\r\n" << 2 << "never closed";
    }
    void refusesWhatItCannotRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, says);
        const StopsFileResult r = readStopsFile(bytes, QStringLiteral("9stops.csv"));
        QVERIFY(!r.ok());
        QCOMPARE(r.error->file, QStringLiteral("9stops.csv"));
        QCOMPARE(r.error->line, line);
        QVERIFY2(r.error->message.contains(says), qPrintable(r.error->message));
        // A failed read hands out no partial table. In the short row case a good row comes before
        // the bad one, and it must not appear either.
        QVERIFY(r.table.rows.isEmpty());
    }

    void checks_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("findings");
        const QByteArray head = "record,stop_id,stop_name,lat,lon,T1,T2\r\n";
        QTest::newRow("clean, empty cells allowed")
            << head + "1,A,a,35,139,06:00:00,07:00:00\r\n2,B,b,35,139,,07:01:00\r\n3,C,c,35,139,06:05:00,07:"
                      "05:00\r\n"
            << 3 << QStringList{};
        QTest::newRow("fewer rows than records")
            << head + "1,A,a,,,06:00:00,07:00:00\r\n2,B,b,,,06:01:00,07:01:00\r\n"
            << 3 << QStringList{"2 rows, but the fare file has 3 records"};
        QTest::newRow("misnumbered") << head + "1,A,a,,,06:00:00,07:00:00\r\n3,B,b,,,06:01:00,07:01:00\r\n"
                                     << 2 << QStringList{"line 3, record 3: row 2 is numbered 3"};
        // An empty cell is skipped and the last filled one is used: T2 has 07:00:00 at record 1,
        // nothing at record 2, then 06:59:00 at record 3.
        QTest::newRow("backwards across an empty cell")
            << head + "1,A,a,,,06:00:00,07:00:00\r\n2,B,b,,,06:05:00,\r\n3,C,c,,,06:06:00,06:59:00\r\n"
            << 3
            << QStringList{"line 4, record 3: trip T2 runs backwards: 06:59:00 after 07:00:00 at record 1"};
        // The limits themselves are allowed: latitude -90 gives no finding, while 90.5 and
        // longitude -180.01 do.
        QTest::newRow("positions off the earth")
            << head + "1,A,a,90.5,139,06:00:00,07:00:00\r\n2,B,b,-90,-180.01,06:01:00,07:01:00\r\n"
            << 2 << QStringList{"line 2, record 1: lat 90.5", "line 3, record 2: lon -180.01"};
    }
    void checks() {
        QFETCH(QByteArray, body);
        QFETCH(int, records);
        QFETCH(QStringList, findings);
        const StopsFileResult r = readStopsFile(file(body), {});
        QVERIFY(r.ok());
        const QList<StopsFinding> found = checkStops(r.table, records);
        // Equal sizes are required first, since the loop indexes both lists by the same number.
        QCOMPARE(found.size(), findings.size());
        for (qsizetype i = 0; i < found.size(); ++i)
            QVERIFY2(describe(found[i]).startsWith(findings[i]), qPrintable(describe(found[i])));
    }
};

MIRAX_TEST_MAIN(TestStopsFile)
#include "test_stops_file.moc"
