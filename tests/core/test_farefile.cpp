/*
 * Checks the binary fare file and the search for such files by name. A file is a 16-bit record
 * count followed by records, each made of a name length, the CP932 name, a ticket number and 150
 * columns, with numbers stored low byte first. Records are written, sometimes cut short, and read
 * back either as a list or into a RouteTable. The caller passes the number of records to read, so
 * the count has to be taken with recordCount() and judged with check() beforehand. Reading never
 * fails on a short file; what is absent comes back as empty names and zeros.
 */
#include <QtTest>

#include <QTemporaryDir>
#include <memory>

#include "TestMain.h"
#include "core/formats/FareFile.h"
#include "core/text/Cp932.h"

using namespace mirax;

namespace {

// Builds a record from pairs of column number and value. Columns are numbered from 1 to 150 as in
// the file, and those not named keep their initial value.
RouteRecord record(const QString& name, qint16 ticket, std::initializer_list<std::pair<int, qint16>> cells) {
    RouteRecord r;
    r.StopName = name;
    r.TicketNumber = ticket;
    for (const auto& [c, v] : cells)
        r.Column[static_cast<size_t>(c)] = v;
    return r;
}

void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TestFareFile : public QObject {
    Q_OBJECT
  private slots:
    void writesTheDocumentedLayout() {
        // Ten double-byte characters make a 20-byte name.
        const QString name = QStringLiteral("若葉台ニュータウン中");
        const QByteArray bytes = farefile::write({record(name, -2, {{1, 170}, {30, -1}, {150, 0x1234}})});
        // Two bytes of record count, then 304 fixed bytes (name length 2, ticket 2, 150 columns of
        // 2) and the 20 bytes of the name.
        QCOMPARE(bytes.size(), 2 + 304 + 20);
        QCOMPARE(bytes.left(2), QByteArray("\x01\x00", 2));
        QCOMPARE(bytes.mid(2, 2), QByteArray("\x14\x00", 2));
        QCOMPARE(bytes.mid(4, 20), cp932::encode(name));
        QCOMPARE(bytes.mid(24, 2), QByteArray("\xFE\xFF", 2));           // ticket -2
        QCOMPARE(bytes.mid(26, 2), QByteArray("\xAA\x00", 2));           // column 1 = 170
        // Column c starts at 26 + (c - 1) * 2, so column 30 is at 84. Column 150 is at 324, the
        // last two bytes of the 326.
        QCOMPARE(bytes.mid(26 + 29 * 2, 2), QByteArray("\xFF\xFF", 2));  // column 30 = -1
        QCOMPARE(bytes.mid(26 + 149 * 2, 2), QByteArray("\x34\x12", 2)); // column 150
    }

    void readsBackWhatWasWritten_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("kanji and kana") << QStringLiteral("緑ヶ丘駅前");
        QTest::newRow("characters only CP932 has") << QStringLiteral("髙田①～㈱");
        QTest::newRow("half-width kana") << QStringLiteral("ﾐﾄﾞﾘｶﾞｵｶ");
        QTest::newRow("empty name") << QString();
    }
    void readsBackWhatWasWritten() {
        QFETCH(QString, name);
        // The lowest and highest qint16 values are among the columns, so a lost sign or byte would
        // show.
        const QList<RouteRecord> written = {record(name, 7, {{1, 150}, {31, 2}, {150, -32768}}),
                                            record(QStringLiteral("終点"), 8, {{2, 32767}})};
        const QByteArray bytes = farefile::write(written);
        QCOMPARE(farefile::recordCount(bytes), qint16(2));
        const QList<RouteRecord> read = farefile::readRecords(bytes, 2);
        QCOMPARE(read.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(read[i].StopName, written[i].StopName);
            QCOMPARE(read[i].TicketNumber, written[i].TicketNumber);
            // The whole array is compared, which also covers the columns that record() did not
            // set.
            QVERIFY(read[i].Column == written[i].Column);
        }
    }

    void shortFileReadsEmptyNamesAndZeros() {
        const QList<RouteRecord> written = {record(QStringLiteral("一"), 1, {{1, 11}, {150, 99}}),
                                            record(QStringLiteral("二"), 2, {{1, 21}, {2, 22}, {3, 0x0517}})};
        QByteArray bytes = farefile::write(written, 4);
        // Cut inside the second record, after its first two columns and half of the third.
        const int secondStart = 2 + 304 + 2;
        // Name length, name and ticket take two bytes each, two columns take four, and one byte of
        // the third column is left: 11 bytes of the second record remain.
        bytes.truncate(secondStart + 2 + 2 + 2 + 4 + 1);
        const QList<RouteRecord> read = farefile::readRecords(bytes, 4);
        QCOMPARE(read.size(), 4);
        QCOMPARE(read[0].StopName, QStringLiteral("一"));
        QCOMPARE(read[0].Column[150], qint16(99));
        QCOMPARE(read[1].StopName, QStringLiteral("二"));
        QCOMPARE(read[1].TicketNumber, qint16(2));
        QCOMPARE(read[1].Column[1], qint16(21));
        QCOMPARE(read[1].Column[2], qint16(22));
        QCOMPARE(read[1].Column[3], qint16(0x17)); // the low byte was there, the high one not
        QCOMPARE(read[1].Column[4], qint16(0));
        // Four records were asked for, and the two that lie wholly past the end still appear in
        // the list, empty.
        for (int i : {2, 3}) {
            QVERIFY(read[i].StopName.isEmpty());
            QCOMPARE(read[i].TicketNumber, qint16(0));
            QVERIFY(
                std::all_of(read[i].Column.begin(), read[i].Column.end(), [](qint16 v) { return v == 0; }));
        }
        // A name cut short keeps the bytes that are there.
        QByteArray cutName = farefile::write({record(QStringLiteral("東山団地"), 1, {})});
        // Behind the record count and the name length, four of the eight name bytes remain, which
        // is two whole characters.
        cutName.truncate(2 + 2 + 4);
        QCOMPARE(farefile::readRecords(cutName, 1)[0].StopName, QStringLiteral("東山"));
    }

    void readIntoReplacesTheWholeTable() {
        auto table = std::make_unique<RouteTable>();
        QList<RouteRecord> five;
        for (int i = 1; i <= 5; ++i)
            five << record(QStringLiteral("旧%1").arg(i), qint16(i), {{1, qint16(i)}});
        // Fills five rows first, so that leftovers from an earlier file could be seen after the
        // next read.
        farefile::readInto(farefile::write(five), 5, *table);
        QCOMPARE(table->row(5).StopName, QStringLiteral("旧5"));

        // Three records, the third cut short: rows beyond what the file holds are empty again.
        QByteArray three = farefile::write(
            {record(QStringLiteral("新1"), 1, {{1, 7}}), record(QStringLiteral("新2"), 2, {{1, 8}})}, 3);
        farefile::readInto(three, 3, *table);
        QCOMPARE(table->row(1).StopName, QStringLiteral("新1"));
        QCOMPARE(table->row(2).Column[1], qint16(8));
        for (int k : {3, 4, 5}) {
            QVERIFY(table->row(k).StopName.isEmpty());
            QCOMPARE(table->row(k).TicketNumber, qint16(0));
            QCOMPARE(table->row(k).Column[1], qint16(0));
        }
        // The table has no room for 302 records. The exception comes before any row is touched, as
        // the unchanged first row shows, so a refused read leaves the old table usable.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, farefile::readInto(three, 302, *table));
        QCOMPARE(table->row(1).StopName, QStringLiteral("新1"));
    }

    void recordCountOfShortFiles() {
        QCOMPARE(farefile::recordCount(QByteArray()), qint16(0));
        // A missing high byte counts as 0, just as in a column that is cut.
        QCOMPARE(farefile::recordCount(QByteArray("\x05", 1)), qint16(5));
        // The count is signed: the bytes 00 80 are 0x8000, which is -32768.
        QCOMPARE(farefile::recordCount(QByteArray("\x00\x80", 2)), qint16(-32768));
        QCOMPARE(farefile::recordCount(QByteArray("\xFF\xFF", 2)), qint16(-1));
    }

    void checksCountAgainstSection_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("expected");
        const int ok = int(farefile::Check::Ok), none = int(farefile::Check::NoRecords),
                  section = int(farefile::Check::SectionTooLarge),
                  overflow = int(farefile::Check::CountOverflow),
                  tooMany = int(farefile::Check::TooManyRecords);
        // A count of 0 has its own result, although any section would be too large for it as well.
        QTest::newRow("count 0, section 1") << 0 << 1 << none;
        // The section may be at most the count minus one: two records allow section 1, and section
        // 2 is already too large.
        QTest::newRow("2 records, section 1") << 2 << 1 << ok;
        QTest::newRow("2 records, section 2") << 2 << 2 << section;
        QTest::newRow("1 record, section 1") << 1 << 1 << section;
        // Negative counts need no rule of their own: -1 - 1 = -2 is below every section from 1 up.
        QTest::newRow("negative count") << -1 << 1 << section;
        QTest::newRow("-32767") << -32767 << 1 << section;
        // Here the count minus one would be -32769, which a qint16 cannot hold, so this single
        // value is reported as an overflow. One higher, -32767, still gives -32768 and is an
        // ordinary section error.
        QTest::newRow("-32768") << -32768 << 1 << overflow;
        QTest::newRow("301 records, section 300") << 301 << 300 << ok;
        // The limit on records applies even though section 1 would fit; 301 is the largest count
        // accepted.
        QTest::newRow("302 records") << 302 << 1 << tooMany;
        QTest::newRow("32767 records") << 32767 << 300 << tooMany;
    }
    void checksCountAgainstSection() {
        QFETCH(int, count);
        QFETCH(int, section);
        QFETCH(int, expected);
        QCOMPARE(int(farefile::check(static_cast<qint16>(count), static_cast<qint16>(section))), expected);
    }

    void findsNamesWithoutRegardToCase() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // No match gives an empty string, not an error.
        QCOMPARE(findFileIgnoringCase(folder, QStringLiteral("1.hy3")), QString());

        touch(folder + QStringLiteral("1.HY3"));
        // The result carries the name as it is spelled on disk, not as it was asked for, so it can
        // be opened directly.
        QCOMPARE(findFileIgnoringCase(folder, QStringLiteral("1.hy3")), folder + QStringLiteral("1.HY3"));

        // The exact name wins over one that differs only in case.
        touch(folder + QStringLiteral("1.Hy3"));
        touch(folder + QStringLiteral("1.hy3"));
        QCOMPARE(findFileIgnoringCase(folder, QStringLiteral("1.hy3")), folder + QStringLiteral("1.hy3"));

        // A folder of that name is not a file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2.hy3")));
        // The name asked for differs from the folder only in case, so the search does meet it and
        // has to pass over it.
        QCOMPARE(findFileIgnoringCase(folder, QStringLiteral("2.HY3")), QString());

        // No folder means the current one, and the name stays relative.
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QCOMPARE(findFileIgnoringCase(QString(), QStringLiteral("1.HY3")), QStringLiteral("1.HY3"));
        // The current folder belongs to the whole process, so it is put back for whatever runs
        // next.
        QDir::setCurrent(cwd);
    }
};

MIRAX_TEST_MAIN(TestFareFile)
#include "test_farefile.moc"
