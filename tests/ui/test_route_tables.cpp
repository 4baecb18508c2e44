/*
 * Checks the tables of the route editor from the text of a cell up to undo. The first tests cover
 * the plain functions: tab-separated text, numbers in cells, and fare charts spread over the
 * stops. The later ones put small routes into a FareTableModel or TapeTableModel, then paste,
 * type, insert, remove or move rows. They compare the stored rows, the row count with the empty
 * row at the foot, and the undo stack. An edit is taken as one undo step, and a refused one must
 * leave both rows and stack as they were.
 */
#include <QAbstractItemModelTester>
#include <QtTest>

#include "TestMain.h"
#include "core/formats/TableText.h"
#include "core/route/FareFill.h"
#include "ui/editor/RouteModels.h"

using namespace mirax;

namespace {

using Rows = QList<QStringList>;

// Makes one record per ticket number, named 停1, 停2 and so on, with the other fields at their
// defaults. Names therefore show where a row has gone, and a second call gives an equal list to
// compare with after an undo.
QList<RouteRecord> stops(const QList<int>& tickets) {
    QList<RouteRecord> records;
    for (int i = 0; i < tickets.size(); ++i) {
        RouteRecord r;
        r.StopName = QStringLiteral("停%1").arg(i + 1);
        r.TicketNumber = static_cast<qint16>(tickets[i]);
        records << r;
    }
    return records;
}

// Columns 1..n of every record, row by row.
QList<QList<int>> fareRows(const QList<RouteRecord>& records, int n) {
    QList<QList<int>> out;
    for (const RouteRecord& r : records) {
        QList<int> row;
        for (int k = 1; k <= n; ++k)
            row << r.Column[static_cast<size_t>(k)];
        out << row;
    }
    return out;
}

// Reads the stored rows, so the empty row at the foot of the table is not among the names.
QStringList names(const FareTableModel& m) {
    QStringList out;
    for (const RouteRecord& r : m.rows())
        out << r.StopName;
    return out;
}

} // namespace

class TestRouteTables : public QObject {
    Q_OBJECT
  private slots:
    // Rows are split at line ends and cells at tabs, except inside a quoted cell, where a doubled
    // quote stands for one. A quote opens such a cell only at its start and only if it is closed
    // again.
    void tabText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("LF rows, final LF adds no row")
            << QStringLiteral("a\tb\n1\t2\n") << Rows{{"a", "b"}, {"1", "2"}};
        QTest::newRow("CR LF and no final ending")
            << QStringLiteral("a\tb\r\n1\t2") << Rows{{"a", "b"}, {"1", "2"}};
        QTest::newRow("empty cells kept") << QStringLiteral("\t\tx\n") << Rows{{"", "", "x"}};
        // An empty line is a row with one empty cell, not a row without cells; dropping it would
        // shift the rows below on a paste.
        QTest::newRow("empty line in the middle") << QStringLiteral("a\n\nb\n") << Rows{{"a"}, {""}, {"b"}};
        QTest::newRow("quoted tab, line break and quote")
            << QStringLiteral("\"x\ty\"\t\"line\nbreak\"\t\"say \"\"hi\"\"\"\n")
            << Rows{{"x\ty", "line\nbreak", "say \"hi\""}};
        QTest::newRow("quote inside a cell is plain") << QStringLiteral("ab\"c\td\n") << Rows{{"ab\"c", "d"}};
        QTest::newRow("unclosed quote is plain text") << QStringLiteral("\"abc") << Rows{{"\"abc"}};
    }
    void tabText() {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        // Compares rows, not text: line endings and quoting may differ from the input as long as
        // the cells come out alike.
        QCOMPARE(tabletext::parse(text), rows);
        // What is written reads back the same.
        QCOMPARE(tabletext::parse(tabletext::format(rows)), rows);
    }

    // The range is that of qint16, -32768 to 32767, and the numbers just outside it are refused
    // rather than wrapped. Full-width digits and the typographic minus sign count as their ASCII
    // forms.
    void cellNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << QStringLiteral("170") << true << 170;
        QTest::newRow("minus one") << QStringLiteral("-1") << true << -1;
        QTest::newRow("full-width digits") << QStringLiteral("１７０") << true << 170;
        QTest::newRow("minus sign") << QStringLiteral("−1") << true << -1;
        QTest::newRow("thousands separator") << QStringLiteral("1,200") << true << 1200;
        QTest::newRow("spaces") << QStringLiteral(" 30 ") << true << 30;
        QTest::newRow("empty is 0") << QString() << true << 0;
        QTest::newRow("lowest") << QStringLiteral("-32768") << true << -32768;
        QTest::newRow("too large") << QStringLiteral("32768") << false << 0;
        QTest::newRow("too small") << QStringLiteral("-32769") << false << 0;
        QTest::newRow("words") << QStringLiteral("百") << false << 0;
        QTest::newRow("decimal") << QStringLiteral("1.5") << false << 0;
    }
    void cellNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // Starts at a value no row expects, so a parse that reports success without storing a
        // number is noticed.
        qint16 v = 99;
        QCOMPARE(parseCellNumber(text, v), ok);
        if (ok) QCOMPARE(int(v), value);
    }

    void fareChartText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("fares");
        QTest::newRow("commas") << QStringLiteral("170, 190, 210") << QList<int>{170, 190, 210};
        QTest::newRow("Japanese comma and lines")
            << QStringLiteral("170、190\n210") << QList<int>{170, 190, 210};
        QTest::newRow("tabs from a spreadsheet") << QStringLiteral("170\t190\t") << QList<int>{170, 190};
        // One bad entry refuses the whole chart; the 170 before it is not handed back.
        QTest::newRow("not a number") << QStringLiteral("170, abc") << QList<int>{};
        QTest::newRow("negative") << QStringLiteral("-10") << QList<int>{};
        // Separators with nothing between them give no fares, which is refused like a bad entry,
        // while the trailing tab above is harmless.
        QTest::newRow("empty") << QStringLiteral(" , ") << QList<int>{};
    }
    void fareChartText() {
        QFETCH(QString, text);
        QFETCH(QList<int>, fares);
        QList<qint16> parsed;
        QString why;
        // An empty expected list stands for a refused text: the parse must then fail, give a
        // reason and leave the list empty. A good text must leave the reason empty.
        QCOMPARE(farefill::parseFares(text, parsed, &why), !fares.isEmpty());
        QCOMPARE(why.isEmpty(), !fares.isEmpty());
        QList<int> got(parsed.begin(), parsed.end());
        QCOMPARE(got, fares);
    }

    // A row is a stop and a column is the ticket a rider holds; the fare depends on how many
    // tickets have been issued since. Stop 4 with ticket 4 charges ticket 1 the third fare, 210,
    // ticket 2 the second, 190, and ticket 3 the first, 170. A ticket first issued at the stop
    // itself is still 0.
    void fareTriangle_data() {
        QTest::addColumn<QList<int>>("tickets");
        QTest::addColumn<QList<int>>("fares");
        QTest::addColumn<QList<QList<int>>>("expected"); // columns 1..4 of each stop
        QTest::newRow("a ticket per stop")
            << QList<int>{1, 2, 3, 4} << QList<int>{170, 190, 210}
            << QList<QList<int>>{{0, 0, 0, 0}, {170, 0, 0, 0}, {190, 170, 0, 0}, {210, 190, 170, 0}};
        // Stop 4 is three sections from ticket 1, but the chart has one fare, so 170 is used
        // again.
        QTest::newRow("chart shorter than the ride: the last fare")
            << QList<int>{1, 2, 3, 4} << QList<int>{170}
            << QList<QList<int>>{{0, 0, 0, 0}, {170, 0, 0, 0}, {170, 170, 0, 0}, {170, 170, 170, 0}};
        // Stops 1 and 2 share ticket 1. A ride within the section costs the first fare, 170, and
        // so does the ride to stop 3, one ticket on; stop 4 is two on and costs 190.
        QTest::newRow("a fare section of two stops")
            << QList<int>{1, 1, 2, 3} << QList<int>{170, 190, 210}
            << QList<QList<int>>{{0, 0, 0, 0}, {170, 0, 0, 0}, {170, 0, 0, 0}, {190, 170, 0, 0}};
    }
    void fareTriangle() {
        QFETCH(QList<int>, tickets);
        QFETCH(QList<int>, fares);
        QFETCH(QList<QList<int>>, expected);
        QList<RouteRecord> records = stops(tickets);
        records[0].Column[31] = 5;  // beyond the fares: kept
        // The first stop has no fares yet, so the 999 must become 0: old values are cleared as
        // well as replaced.
        records[0].Column[4] = 999; // a fare: overwritten
        farefill::fill(records, QList<qint16>(fares.begin(), fares.end()));
        QCOMPARE(fareRows(records, 4), expected);
        QCOMPARE(records[0].Column[31], qint16(5));
    }

    // Tickets count up from 1 with the stops and stay at 30, the last fare column, so stops 31 and
    // 32 share ticket 30 with stop 30.
    void ticketsPerStopStopAtThirty() {
        QList<RouteRecord> records = stops(QList<int>(32, 0));
        farefill::numberTicketsPerStop(records);
        QCOMPARE(records[0].TicketNumber, qint16(1));
        QCOMPARE(records[29].TicketNumber, qint16(30));
        QCOMPARE(records[31].TicketNumber, qint16(30));
    }

    void pasteAppendsRowsAndUndoRestores() {
        FareTableModel m;
        // The tester watches the model's signals and indexes during each change and fails the test
        // when they disagree with the rows.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.replaceAll(stops({1, 2}), {});
        QCOMPARE(m.rowCount(), 3); // and the empty row below
        // A block from row 2 on: row 2 is overwritten, rows 3 and 4 are appended.
        QVERIFY(m.setCellTexts(1, 0, Rows{{"B", "2", "170"}, {"C", "3", "190"}, {"D", "4", "-1"}}, 1, 31,
                               QStringLiteral("貼り付け")));
        QCOMPARE(names(m), (QStringList{"停1", "B", "C", "D"}));
        QCOMPARE(m.rows()[3].Column[1], qint16(-1));
        // A fare is found in the table through columnOf(), as the name and the ticket number come
        // before the fare columns.
        QCOMPARE(m.data(m.index(3, FareTableModel::columnOf(1)), Qt::DisplayRole).toString(),
                 QStringLiteral("-1"));
        QCOMPARE(m.rowCount(), 5);
        // One undo takes back both the overwritten row and the two appended ones, since the paste
        // is a single step.
        m.undoStack()->undo();
        QCOMPARE(m.rows(), stops({1, 2}));
        QCOMPARE(m.rowCount(), 3);
        m.undoStack()->redo();
        QCOMPARE(names(m), (QStringList{"停1", "B", "C", "D"}));
    }

    // The whole block is checked before a cell is written: the good "2" for the first fare of row
    // 1 is not stored because "x" in row 2 is no ticket number.
    void refusedPasteChangesNothing() {
        FareTableModel m;
        m.replaceAll(stops({1, 2}), {});
        QSignalSpy rejected(&m, &EditTableModel::editRejected);
        QString why;
        QVERIFY(!m.setCellTexts(0, 1, Rows{{"1", "2"}, {"x", "3"}}, 0, 31, QStringLiteral("貼り付け"), &why));
        // The reason gives the row as the user counts it, from 1, and the heading of the column.
        QVERIFY2(why.contains(QStringLiteral("2行目")) && why.contains(QStringLiteral("整理券番号")),
                 qPrintable(why));
        QCOMPARE(rejected.count(), 1);
        // Besides the reason, the refusal is signalled once, and no undo step is left that would
        // do nothing.
        QCOMPARE(m.rows(), stops({1, 2}));
        QCOMPARE(m.undoStack()->count(), 0);
    }

    void pasteIsClippedToTheLastColumnAndTheLastRow() {
        FareTableModel m;
        // The table holds 301 rows at most; 300 leave room for one.
        QList<RouteRecord> full = stops(QList<int>(300, 1));
        m.replaceAll(full, {});
        // Three rows at row 300 of 301: only one more row fits; columns past 31 are dropped.
        QVERIFY(m.setCellTexts(299, 30, Rows{{"7", "8", "9"}, {"7", "8"}, {"7"}}, 299, 31,
                               QStringLiteral("貼り付け")));
        QCOMPARE(m.storedRowCount(), 301);
        QCOMPARE(m.rowCount(), 301); // no empty row once the table is full
        // Table column 30 is fare column 29, so "7" and "8" fill columns 29 and 30 and the "9" has
        // no place. Column[31] is not a cell of the table and keeps its 0.
        QCOMPARE(m.rows()[299].Column[29], qint16(7));
        QCOMPARE(m.rows()[299].Column[30], qint16(8));
        QCOMPARE(m.rows()[299].Column[31], qint16(0));
        // The second pasted row became row 301; the third was dropped without failing the paste.
        QCOMPARE(m.rows()[300].Column[29], qint16(7));
    }

    void nothingTypedBelowTheTableAddsNoRow() {
        FareTableModel m;
        m.replaceAll(stops({1}), {});
        // Row 1 is the empty row below the single stop. Blank text there is accepted but adds no
        // stop and no undo step, so leaving the cell again does no harm.
        QVERIFY(m.setData(m.index(1, 0), QString()));
        QVERIFY(m.setData(m.index(1, 0), QStringLiteral("  ")));
        QCOMPARE(m.storedRowCount(), 1);
        QCOMPARE(m.undoStack()->count(), 0);
        // A typed 0 is a value, even though it equals the default of a new record, and so it makes
        // the row real.
        QVERIFY(m.setData(m.index(1, 2), QStringLiteral("0")));
        QCOMPARE(m.storedRowCount(), 2);
    }

    void oneValueFillsTheSelection() {
        FareTableModel m;
        m.replaceAll(stops({1, 2, 3}), {});
        // A single cell is repeated over the selection, here rows 0 to 2 and table columns 2 to 3,
        // which are fare columns 1 and 2. The third fare column lies outside and stays 0.
        QVERIFY(m.setCellTexts(0, 2, Rows{{"170"}}, 2, 3, QStringLiteral("貼り付け")));
        QCOMPARE(fareRows(m.rows(), 3), (QList<QList<int>>{{170, 170, 0}, {170, 170, 0}, {170, 170, 0}}));
    }

    void rowOperationsUndo_data() {
        QTest::addColumn<int>("operation"); // 0 insert, 1 remove, 2 move down, 3 move up
        QTest::addColumn<QStringList>("after");
        QTest::newRow("insert two") << 0 << QStringList{"停1", "", "", "停2", "停3", "停4"};
        QTest::newRow("remove two") << 1 << QStringList{"停1", "停4"};
        QTest::newRow("move two down") << 2 << QStringList{"停1", "停4", "停2", "停3"};
        QTest::newRow("move two up") << 3 << QStringList{"停2", "停3", "停1", "停4"};
    }
    // Each operation works on 停2 and 停3 together. The move cases shift the pair past one neighbour
    // and keep its own order. Undo must restore whole records, not just the names, and redo must
    // give the same result again.
    void rowOperationsUndo() {
        QFETCH(int, operation);
        QFETCH(QStringList, after);
        FareTableModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<RouteRecord> before = stops({1, 2, 3, 4});
        m.replaceAll(before, {});
        switch (operation) {
        case 0:
            m.insertBlankRows(1, 2);
            break;
        case 1:
            m.removeRowRange(1, 2);
            break;
        case 2:
            QVERIFY(m.moveRowRange(1, 2, 1));
            break;
        case 3:
            QVERIFY(m.moveRowRange(1, 2, -1));
            break;
        }
        QCOMPARE(names(m), after);
        m.undoStack()->undo();
        QCOMPARE(m.rows(), before);
        m.undoStack()->redo();
        QCOMPARE(names(m), after);
    }

    void movesThatLeaveTheTableAreRefused() {
        FareTableModel m;
        m.replaceAll(stops({1, 2}), {});
        // The first row cannot go up and the last stop cannot go down, for the empty row below it
        // is no place to move to. A refused move leaves no undo step.
        QVERIFY(!m.moveRowRange(0, 1, -1));
        QVERIFY(!m.moveRowRange(1, 1, 1));
        QCOMPARE(m.undoStack()->count(), 0);
    }

    void fullTableRefusesInserts() {
        FareTableModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.replaceAll(stops(QList<int>(300, 1)), {});
        // Five rows are asked for and one is added, the last that fits in 301.
        m.insertBlankRows(0, 5);
        QCOMPARE(m.storedRowCount(), 301);
        // Removing one row leaves 300 stops, and the empty row comes back below them, so the count
        // is 301 as before.
        m.removeRowRange(0, 1);
        QCOMPARE(m.rowCount(), 301);
    }

    // Columns 0 and 3 are announcement texts, 1 and 2 are numeric flags. A text may hold commas
    // but neither a double quote nor a line break.
    void announcementCells_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("text with a comma") << 0 << QStringLiteral("次は、市役所前, 税務署です。") << true;
        QTest::newRow("text with a quote") << 0 << QStringLiteral("次は\"駅\"です") << false;
        QTest::newRow("step flag") << 1 << QStringLiteral("1") << true;
        QTest::newRow("sound flag not a number") << 2 << QStringLiteral("鐘") << false;
        QTest::newRow("English announcement")
            << 3 << QStringLiteral("The next stop is Honcho, North.") << true;
        QTest::newRow("English with a quote") << 3 << QStringLiteral("The \"Honcho\" stop") << false;
        QTest::newRow("English over two lines") << 3 << QStringLiteral("The next stop\nis Honcho.") << false;
    }
    void announcementCells() {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        TapeTableModel m;
        // The table starts empty, so an accepted cell creates its first row and a refused one
        // leaves no row behind.
        QCOMPARE(m.setCellTexts(0, column, Rows{{text}}, 0, column, QStringLiteral("入力")), ok);
        QCOMPARE(m.storedRowCount(), ok ? 1 : 0);
        if (ok) QCOMPARE(m.cellText(0, column), text);
    }
};

MIRAX_TEST_MAIN(TestRouteTables)
#include "test_route_tables.moc"
