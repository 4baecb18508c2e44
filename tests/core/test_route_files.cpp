/*
 * Checks the route file formats: a CSV reader, the conversion between binary fare files and CSV,
 * the plausibility check of stop records, the announcement file, and the writing of a route's
 * files as a set. Most inputs are small byte strings or records made by a helper, and results are
 * flattened into short strings so that a table row can state them. Conversions are judged by going
 * there and back and comparing bytes or entries. Errors carry the file name and the line or
 * record, and those texts are compared word for word.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "TestMain.h"
#include "core/formats/Csv.h"
#include "core/formats/FareCsv.h"
#include "core/formats/FareFile.h"
#include "core/formats/RouteFiles.h"
#include "core/route/RouteCheck.h"
#include "core/text/Cp932.h"

using namespace mirax;
using namespace mirax::route;

namespace {

// The first fare goes to Column[1], since columns are counted from 1: {200, 190} sets Column[1] to
// 200 and Column[2] to 190. Columns without a fare keep the record's default.
RouteRecord record(const QString& name, int ticket, const QList<int>& fares) {
    RouteRecord r;
    r.StopName = name;
    r.TicketNumber = qint16(ticket);
    for (qsizetype k = 0; k < fares.size(); ++k)
        r.Column[size_t(k + 1)] = qint16(fares[k]);
    return r;
}

// Records whose names and values stress the spreadsheet form.
QList<RouteRecord> awkwardRecords() {
    // Between them the names hold a comma, double quotes and a CR LF, and one is empty; the
    // numbers reach both ends of the 16-bit range.
    QList<RouteRecord> r{record(QStringLiteral("駅前, \"北\"口"), 1, {}),
                         record(QString(), -32768, {32767, -1}),
                         record(QStringLiteral("二行\r\nの名"), 2, {})};
    // 150 is the last column of the CSV header, so a conversion that stops one short loses this
    // value.
    r[2].Column[150] = 7;
    r[2].Column[31] = -5;
    return r;
}

// Gives "record/field" for each finding, joined by spaces. Records count from 1 and 0 stands for
// the file as a whole, so "2/c1 3/ticket" means Column 1 of the second record and the ticket
// number of the third.
QString render(const QList<Finding>& findings) {
    QStringList out;
    for (const Finding& f : findings) {
        QString field;
        switch (f.field) {
        case Finding::Field::File:
            field = QStringLiteral("file");
            break;
        case Finding::Field::Name:
            field = QStringLiteral("name");
            break;
        case Finding::Field::TicketNumber:
            field = QStringLiteral("ticket");
            break;
        case Finding::Field::Column:
            field = QStringLiteral("c%1").arg(f.column);
            break;
        }
        out << QStringLiteral("%1/%2").arg(f.record).arg(field);
    }
    return out.join(QLatin1Char(' '));
}

// The two columns that come first in the header. It has no line end, so a test can append more
// columns or start the rows.
const QByteArray kHeader2("StopName,TicketNumber");

// Hands out one byte at a time, so that every field, quote and line end meets a buffer's edge.
class TrickleSource : public ByteSource {
  public:
    explicit TrickleSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 read(char* buffer, qint64 max) override {
        // 0 reports the end of the data. A result smaller than max does not, and a reader that
        // took it for the end would stop after the first byte.
        if (m_pos >= m_bytes.size() || max < 1) return 0;
        buffer[0] = m_bytes[m_pos++];
        return 1;
    }

  private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// Records as "field|field" joined by "/", each with its starting line ("2:").
QString readAllRecords(CsvReader& in) {
    QStringList out;
    while (in.next()) {
        QStringList fields;
        // Latin-1 turns each byte into one character, so stray bytes stay visible in the result: a
        // byte order mark inside the data appears as ï»¿.
        for (qsizetype i = 0; i < in.size(); ++i)
            fields << QString::fromLatin1(in.field(i));
        out << QStringLiteral("%1:%2").arg(in.line()).arg(fields.join(QLatin1Char('|')));
    }
    return out.join(QLatin1Char('/'));
}

} // namespace

class TestRouteFiles : public QObject {
    Q_OBJECT
  private slots:
    void csvReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("records"); // or error:line: message
        // The literal is split after the mark because a hex escape takes in all the hex digits
        // that follow, and the letter a is one.
        QTest::newRow("byte order mark, CR LF") << QByteArray("\xEF\xBB\xBF"
                                                              "a,b\r\n1,2\r\n")
                                                << "1:a|b/2:1|2";
        QTest::newRow("LF, lone CR, no last ending") << QByteArray("a\nb\rc") << "1:a/2:b/3:c";
        QTest::newRow("empty lines skipped, empty fields kept")
            << QByteArray("\n,\r\n\r\nx,,\n") << "2:|/4:x||";
        QTest::newRow("quotes: commas, doubled quotes, line breaks")
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\"\n\"two\r\nlines\",x\nnext\n")
            << "1:a,b|say \"hi\"/2:two\r\nlines|x/4:next";
        QTest::newRow("an empty quoted field") << QByteArray("\"\",a\n") << "1:|a";
        QTest::newRow("a byte order mark only at the start") << QByteArray("a\n\xEF\xBB\xBF"
                                                                           "b\n")
                                                             << "1:a/2:ï»¿b";
        QTest::newRow("never closed")
            << QByteArray("a\n\"b\n\nc\n") << "error:2: a quoted field is never closed";
        // Even a space between the closing quote and the comma is refused.
        QTest::newRow("text after a quote")
            << QByteArray("\"a\" ,b\n") << "error:1: text after the closing quote of a field";
        QTest::newRow("a quote inside")
            << QByteArray("a\nb\"c\n") << "error:2: a double quote inside an unquoted field";
    }
    void csvReader() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, records);
        // The same bytes are read once from memory and once a byte at a time, and both must give
        // the same result, error texts included.
        for (const bool trickle : {false, true}) {
            CsvReader in(trickle ? std::unique_ptr<ByteSource>(std::make_unique<TrickleSource>(bytes))
                                 : memorySource(bytes),
                         QStringLiteral("t.txt"));
            QString got;
            try {
                got = readAllRecords(in);
            } catch (const InputFailure& e) {
                // Replaces the whole result, so a row that expects an error does not list the good
                // records before it.
                got = QStringLiteral("error:%1: %2").arg(e.error.line).arg(e.error.message);
            }
            QCOMPARE(got, records);
        }
    }

    void csvReaderStopsAtItsBound() {
        // One record of 100 characters against a bound of 50: the reader has to give up before it
        // finds the line end.
        CsvReader in(memorySource(QByteArray(100, 'a') + "\n"), QStringLiteral("t.txt"), 50);
        QVERIFY_THROWS_EXCEPTION(InputFailure, in.next());
    }

    void csvRoundTripIsByteIdentical_data() {
        QTest::addColumn<QByteArray>("fareFile");
        QTest::newRow("awkward names and limits") << farefile::write(awkwardRecords());
        QTest::newRow("no records") << farefile::write({});
        // Calls the lambda at once to load the file. If the file cannot be opened the row gets
        // empty bytes, and the size check in the test reports that.
        QTest::newRow("the sample route") << [] {
            QFile f(qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/1.hy3"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
    }
    void csvRoundTripIsByteIdentical() {
        QFETCH(QByteArray, fareFile);
        // Even a fare file without records has the two bytes of its record count.
        QVERIFY(fareFile.size() >= 2);
        // The exact read refuses bytes that would be lost on writing, so a file that passes can be
        // expected back byte for byte.
        const RecordsResult read = readFareFileExactly(fareFile, QStringLiteral("f.hy3"));
        QVERIFY(read.ok());
        const QByteArray csv = fareCsv(read.records);
        QVERIFY(csv.startsWith("\xEF\xBB\xBFStopName,TicketNumber,Column1,Column2,"));
        QVERIFY(csv.contains(",Column150\r\n"));
        const RecordsResult back = parseFareCsv(csv, QStringLiteral("f.csv"));
        QVERIFY2(back.ok(), qPrintable(back.error ? back.error->text() : QString()));
        // Compares the binary form and not the records, which also covers how names and numbers
        // are encoded.
        QCOMPARE(farefile::write(back.records), fareFile);
    }

    // What a spreadsheet may hand back: rows cut short, empty cells, LF endings, no byte order mark.
    void csvAsSpreadsheetsSaveIt_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>(
            "records"); // name:ticket:column1 column2 column31, or error:file:line: message
        // Cells that are missing, empty or without a header column all read as 0: B has an empty
        // ticket number and an empty Column2, and Column31 is not in this header.
        QTest::newRow("short rows and empty cells")
            << QByteArray(kHeader2 + ",Column1,Column2\n\"A\",1\nB,,210,\n") << "A:1:0 0 0|B:0:210 0 0";
        // fareCsv of no records yields just the header line. After 190 in Column1, thirty commas
        // lead to Column31, where -4 lands; the 119 columns after it are cut off.
        QTest::newRow("header of all columns, rows cut short")
            << fareCsv({}) + "\"A\",1,190" + QByteArray(30, ',') + "-4\r\n"
            << "A:1:190 0 -4";
        QTest::newRow("header names in any letter case")
            << QByteArray("stopname,ticketnumber,column1\nA,2,30\n") << "A:2:30 0 0";
        // A first line of data is not accepted as a file without a header; the refusal names the
        // first field that differs.
        QTest::newRow("no header") << QByteArray("\"A\",1,190\n")
                                   << "error:f.csv:1: header field 1 is \"A\" where "
                                      "\"StopName\" belongs";
        QTest::newRow("header in the wrong order") << QByteArray("StopName,Column1\nA,1\n")
                                                   << "error:f.csv:1: header field 2 is \"Column1\" where "
                                                      "\"TicketNumber\" belongs";
        QTest::newRow("a row longer than the header")
            << QByteArray(kHeader2 + "\nA,1,2\n") << "error:f.csv:2: 3 fields where the header has 2";
        QTest::newRow("not a number")
            << QByteArray(kHeader2 + ",Column1\nA,1,\n\"B\",2,1.5\n")
            << "error:f.csv:3: Column1 is \"1.5\", not a whole number from -32768 to 32767";
        QTest::newRow("out of range")
            << QByteArray(kHeader2 + "\nA,40000\n")
            << "error:f.csv:2: TicketNumber is \"40000\", not a whole number from -32768 "
               "to 32767";
        QTest::newRow("a quote left open")
            << QByteArray(kHeader2 + "\n\"A,1\n") << "error:f.csv:2: a quoted field is never closed";
        // The byte 82 can only continue a UTF-8 character, not begin one.
        QTest::newRow("name not UTF-8")
            << QByteArray(kHeader2 + "\n\x82\xa0,1\n") << "error:f.csv:2: the stop name is not UTF-8 text";
    }
    void csvAsSpreadsheetsSaveIt() {
        QFETCH(QByteArray, csv);
        QFETCH(QString, records);
        const RecordsResult r = parseFareCsv(csv, QStringLiteral("f.csv"));
        if (records.startsWith(QLatin1String("error:"))) {
            QVERIFY(!r.ok());
            // mid(6) drops the leading "error:" and leaves the message as the parser words it.
            QCOMPARE(r.error->text(), records.mid(6));
            // A refused file gives no records at all, not even the rows that were good before the
            // bad one.
            QVERIFY(r.records.isEmpty());
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.error ? r.error->text() : QString()));
        QStringList out;
        for (const RouteRecord& rec : r.records)
            out << QStringLiteral("%1:%2:%3 %4 %5")
                       .arg(rec.StopName)
                       .arg(rec.TicketNumber)
                       .arg(rec.Column[1])
                       .arg(rec.Column[2])
                       .arg(rec.Column[31]);
        QCOMPARE(out.join(QLatin1Char('|')), records);
    }

    // A CSV file may hold names that the binary format cannot, so parsing succeeds and warns, and
    // the loss happens on writing.
    void csvNameCp932CannotHoldIsAWarning() {
        const RecordsResult r = parseFareCsv(kHeader2 + "\nŜ,1\n", QStringLiteral("f.csv"));
        QVERIFY(r.ok());
        QCOMPARE(r.warnings.size(), 1);
        QVERIFY(r.warnings[0].startsWith(QStringLiteral("f.csv:2: characters of 「Ŝ」")));
        // The name starts at offset 4, after two bytes for the record count and two for the name's
        // length.
        QCOMPARE(farefile::write(r.records).mid(4, 1), QByteArray("?"));
    }

    void exactReadRefusesWhatCannotComeBack_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray two =
            farefile::write({record(QStringLiteral("A"), 1, {}), record(QStringLiteral("B"), 1, {10})});
        QByteArray badName = two;
        badName[4] = '\x85'; // a lead byte without a character in code page 932
        badName[5] = '\x40';
        // The inserted byte and the length raised from 1 to 2 go together, so the second record
        // still starts where the lengths place it and the name is what gets refused.
        badName.insert(3, '\0');
        badName[2] = 2;
        QTest::newRow("bytes after the last record") << two + "xyz"
                                                     << "f.hy3: 3 bytes after the last record would be lost";
        QTest::newRow("shorter than its records")
            << two.left(two.size() - 1)
            << "f.hy3: record 2: the file ends inside it, before the 2 records it "
               "declares";
        // The second argument of write sets the declared count apart from the records given: two
        // are stored and five announced, so the third is the first one missing.
        QTest::newRow("two whole records of five declared")
            << farefile::write(farefile::readRecords(two, 2), 5)
            << "f.hy3: record 3: the file ends inside it, before the 5 records it declares";
        // The 28 bytes after the count do not fill even one record, so the refusal comes at record
        // 1 whatever the count claims.
        QTest::newRow("the largest count in 30 bytes")
            << QByteArray("\xff\x7f", 2) + QByteArray(28, '\0')
            << "f.hy3: record 1: the file ends inside it, before the 32767 records it declares";
        // The length says 5 and two bytes follow. The name check answers here, not the one for a
        // file that ends too early.
        QTest::newRow("the largest count, a name cut short")
            << QByteArray("\xff\x7f\x05\x00", 4) + "AB"
            << "f.hy3: record 1: its name is not code page 932 text that can be written back the same";
        // The count is a signed 16-bit number, so two FF bytes read as -1.
        QTest::newRow("negative count") << QByteArray("\xff\xff", 2) << "f.hy3: declares -1 records";
        QTest::newRow("empty") << QByteArray() << "f.hy3: too short to hold a record count";
        QTest::newRow("a name that is no CP932 text")
            << badName
            << "f.hy3: record 1: its name is not code page 932 text that can "
               "be written back the same";
    }
    void exactReadRefusesWhatCannotComeBack() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const RecordsResult r = readFareFileExactly(bytes, QStringLiteral("f.hy3"));
        QVERIFY(!r.ok());
        QCOMPARE(r.error->text(), message);
    }

    void check_data() {
        QTest::addColumn<QList<RouteRecord>>("records");
        QTest::addColumn<QString>("findings"); // record/field
        const RouteRecord a = record(QStringLiteral("A"), 1, {});
        // Fares are compared down a column, not across a record: 200 beside 190 in the last record
        // is fine, because Column 1 rises from 190 to 200.
        QTest::newRow("clean") << QList<RouteRecord>{a, record("B", 2, {190}), record("C", 2, {200, 190})}
                               << "";
        QTest::newRow("one record") << QList<RouteRecord>{a} << "0/file";
        QTest::newRow("302 records") << QList<RouteRecord>(302, a) << "0/file";
        QTest::newRow("a name CP932 cannot hold") << QList<RouteRecord>{a, record("Ŝ", 1, {})} << "2/name";
        // 195 is reported, while -1 and 0 are passed over as no fares. -20 is a multiple of 10 but
        // still reported, so a negative number other than -1 counts as wrong.
        QTest::newRow("not a multiple of 10; -1 and 0 are no fares")
            << QList<RouteRecord>{a, record("B", 1, {195, -1, 0, -20})} << "2/c1 2/c4";
        // Record 3 has 0 and is skipped, so the 190 of record 4 is held against 200 and reported.
        // Record 5 is compared with record 4, not with the highest fare so far, and equal fares
        // pass.
        QTest::newRow("a fare that falls, zeros left out")
            << QList<RouteRecord>{a, record("B", 1, {200}), record("C", 1, {0}), record("D", 1, {190}),
                                  record("E", 1, {190})}
            << "4/c1";
        // A name may be half-width or full-width throughout; mixing the two is what gets reported.
        // "AB 1" is half-width alone and the last name uses a full-width digit, so both pass.
        QTest::newRow("half-width characters among full-width ones")
            << QList<RouteRecord>{a, record("寿町3丁目", 1, {}), record("ﾊﾞｽ停", 1, {}),
                                  record("AB 1", 1, {}), record("寿町３丁目", 1, {})}
            << "2/name 3/name";
        // Ticket numbers run 1, 3, 2, 3. The step down to 2 is reported, and the 3 after it is
        // compared with that 2.
        QTest::newRow("a lower ticket number later")
            << QList<RouteRecord>{a, record("B", 3, {}), record("C", 2, {}), record("D", 3, {})}
            << "3/ticket";
    }
    void check() {
        QFETCH(QList<RouteRecord>, records);
        QFETCH(QString, findings);
        QCOMPARE(render(checkRecords(records)), findings);
        // The file form holds "?" for what CP932 cannot hold, so only the other findings carry over.
        bool fits = true;
        for (const RouteRecord& r : records)
            cp932::encode(r.StopName, &fits);
        // The same records written to bytes and read again must give the same findings, the limits
        // on the number of records included.
        if (fits) QCOMPARE(render(checkFareFile(farefile::write(records))), findings);
    }

    void checkOfBytes() {
        const QByteArray two =
            farefile::write({record(QStringLiteral("A"), 1, {}), record(QStringLiteral("B"), 1, {10})});
        // Cutting ten bytes leaves the second record incomplete, which gives one finding for the
        // file and none for its records.
        QCOMPARE(render(checkFareFile(two.left(two.size() - 10))), QStringLiteral("0/file"));
        // Low byte first, these two bytes are the count -32768.
        QCOMPARE(render(checkFareFile(QByteArray("\x00\x80", 2))), QStringLiteral("0/file"));
        QByteArray badName = two;
        badName[4] = '\x85'; // no character of code page 932 starts with this byte
        QCOMPARE(render(checkFareFile(badName)), QStringLiteral("1/name"));
        const QList<Finding> f =
            checkRecords({record(QStringLiteral("A"), 1, {}), record(QStringLiteral("B"), 1, {15})});
        // A finding holds just numbers, so describe needs the records that were checked to supply
        // the name and the fare.
        QCOMPARE(describe(f[0], {record(QStringLiteral("A"), 1, {}), record(QStringLiteral("B"), 1, {15})}),
                 QStringLiteral("record 2 「B」, Column(1): the fare 15 is not a multiple of 10"));
    }

    void tapeFileReadsBackTheSameTexts() {
        const QList<TapeEntry> entries{{QStringLiteral("次は、\"北\"口, 東です。"), 1, 1,
                                        QStringLiteral("The next stop is \"Kita\", East.")},
                                       {QStringLiteral("二行\nの名"), 0, 3, {}},
                                       {QStringLiteral("終点"), 1, 0, QStringLiteral("Two\nlines")}};
        // Writing changes the texts: line breaks become spaces, double quotes become ” in the
        // Japanese text and single quotes in the English one. The entries read back therefore
        // equal the adjusted list below, not the one passed in.
        const QByteArray bytes = writeTapeFile(entries);
        QVERIFY(bytes.endsWith("\r\n"));
        // Three entries give three line ends, so the breaks inside the texts must be gone.
        QCOMPARE(bytes.count("\r\n"), 3);
        // Without English an entry keeps its three fields, byte for byte as ever.
        QVERIFY(bytes.contains(cp932::encode(QStringLiteral("\"二行 の名\",0,3\r\n"))));
        const TapeFileResult back = parseTapeFile(bytes);
        QVERIFY(back.ok());
        const QList<TapeEntry> expected{{QStringLiteral("次は、”北”口, 東です。"), 1, 1,
                                         QStringLiteral("The next stop is 'Kita', East.")},
                                        {QStringLiteral("二行 の名"), 0, 3, {}},
                                        {QStringLiteral("終点"), 1, 0, QStringLiteral("Two lines")}};
        QCOMPARE(back.entries, expected);
    }

    void routeFilesAreWrittenWholeOrNotAtAll() {
        QTemporaryDir dir;
        const QList<RouteRecord> records{record(QStringLiteral("A"), 1, {}),
                                         record(QStringLiteral("B"), 1, {10})};
        const QList<TapeEntry> tape{{QStringLiteral("次は、Bです。"), 1, 1}};
        // The result tests as true when there is an error, so the negation means success here and
        // the plain calls further down expect a failure.
        QVERIFY(!writeRouteFiles(dir.path(), 57, records, tape));
        QFile fares(dir.filePath(QStringLiteral("57.hy3"))),
            announcements(dir.filePath(QStringLiteral("57tp.csv")));
        QVERIFY(fares.open(QIODevice::ReadOnly));
        QCOMPARE(fares.readAll(), farefile::write(records));
        QVERIFY(announcements.open(QIODevice::ReadOnly));
        QCOMPARE(announcements.readAll(), writeTapeFile(tape));
        // A folder that is gone, and route numbers outside 1 … 99999: nothing is written.
        QVERIFY(writeRouteFiles(dir.filePath(QStringLiteral("gone")), 57, records, tape));
        // 0 and 100000 lie directly outside the allowed range on either side.
        for (int bad : {0, 100000})
            QVERIFY(writeRouteFiles(dir.path(), bad, records, tape));
        // Lists the whole folder, so a leftover temporary file from the failed calls would be
        // noticed as well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"57.hy3", "57tp.csv"}));
        // A fare file's place taken by a folder: the announcement file is not written either.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("58.hy3")));
        QVERIFY(writeRouteFiles(dir.path(), 58, records, tape));
        // The fare file cannot be put in place, and the announcement file must not be left behind
        // alone, or the route would be half written.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("58tp.csv"))));
        // The stops file goes with them: one in the way keeps the other two from being written.
        QVERIFY(!writeRouteFiles(dir.path(), 59, records, tape, "stops"));
        // The five bytes of "stops" are the whole file, so nothing is added to the text passed in.
        QCOMPARE(QFile(dir.filePath(QStringLiteral("59stops.csv"))).size(), 5);
        // Here the obstacle is the stops file, while the two others could be written. Both must
        // still be absent afterwards, so a failure at any of the three places holds back the rest.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("60stops.csv")));
        QVERIFY(writeRouteFiles(dir.path(), 60, records, tape, "stops"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("60.hy3"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("60tp.csv"))));
    }
};

MIRAX_TEST_MAIN(TestRouteFiles)
#include "test_route_files.moc"
