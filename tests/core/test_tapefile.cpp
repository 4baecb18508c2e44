/*
 * Feeds CP932 bytes to the tape file parser and compares the entries, each a text with two flags
 * and perhaps an English text, or the line at which reading failed. Most cases are written as
 * readable strings, encoded to CP932 on the way in and flattened to one line per entry on the way
 * out. The remaining tests cover how a route number becomes a file name, how that file is found
 * whatever its letter case, and whether the sample route file reads.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "TestMain.h"
#include "core/formats/TapeFile.h"
#include "core/text/Cp932.h"

using namespace mirax;

namespace {
// The English part is appended only when there is one, so cases without it can leave out the last
// bar. Text holding a bar or a line break would be ambiguous in this form.
QString render(const QList<TapeEntry>& entries) {
    QStringList out;
    for (const TapeEntry& e : entries)
        out << QStringLiteral("%1|%2|%3").arg(e.Text).arg(e.StepFlag).arg(e.SoundFlag) +
                   (e.TextEn.isEmpty() ? QString() : QLatin1Char('|') + e.TextEn);
    return out.join(QLatin1Char('\n'));
}
} // namespace

class TestTapeFile : public QObject {
    Q_OBJECT
  private slots:
    void parse_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("entries"); // text|step|sound per line
        // When this is not 0, the entries column is not looked at.
        QTest::addColumn<int>("errorLine");   // 0: read
        QTest::newRow("quoted with commas, CR LF")
            << "\"次は、一丁目,二丁目方面です。\",1,2\r\n\"二\",0,3\r\n"
            << "次は、一丁目,二丁目方面です。|1|2\n二|0|3" << 0;
        QTest::newRow("LF only, no last ending") << "一,0,1\n二,1,0"
                                                 << "一|0|1\n二|1|0" << 0;
        QTest::newRow("mixed endings") << "一,0,1\r\n二,1,0\n"
                                       << "一|0|1\n二|1|0" << 0;
        // Trimming stops at the ends of a field: the space between 次は and 一丁目 is part of the text
        // and stays.
        QTest::newRow("spaces around unquoted fields dropped") << "  次は 一丁目 ,  1 ,\t2 \r\n"
                                                               << "次は 一丁目|1|2" << 0;
        QTest::newRow("spaces inside quotes kept") << " \" 一 \" , 1, 2\r\n"
                                                   << " 一 |1|2" << 0;
        // Three ways to leave flags out: no commas at all, one flag given, and a trailing comma
        // with nothing after it.
        QTest::newRow("fewer fields read 0") << "\"一\"\r\n\"二\",1\r\n三,\r\n"
                                             << "一|0|0\n二|1|0\n三|0|0" << 0;
        QTest::newRow("empty flags read 0") << "一,,\r\n"
                                            << "一|0|0" << 0;
        QTest::newRow("more fields ignored") << "一,1,2,3,x\r\n"
                                             << "一|1|2" << 0;
        // The English announcement of an entry is its fourth field, led by "en:".
        QTest::newRow("English, quoted with a comma")
            << "\"次は、川崎駅です。\",1,2,\"en:The next stop is Kawasaki, Station.\"\r\n\"二\",0,0\r\n"
            << "次は、川崎駅です。|1|2|The next stop is Kawasaki, Station.\n二|0|0" << 0;
        QTest::newRow("English unquoted, spaces dropped, later fields ignored")
            << "一,0,1, en: Next stop ,x\r\n"
            << "一|0|1|Next stop" << 0;
        // The fourth field may hold something else, so without the marker it is dropped and the
        // entry is still read.
        QTest::newRow("a fourth field without the marker is ignored") << "一,0,1,\"The next\"\r\n"
                                                                      << "一|0|1" << 0;
        // An open quote is tolerated here because it is in the optional fourth field. In the text
        // field the same mistake fails the file, as a case further down shows.
        QTest::newRow("an English field never closed is ignored") << "一,0,1,\"en:Next\r\n"
                                                                  << "一|0|1" << 0;
        QTest::newRow("blank lines skipped") << "\r\n一,0,0\r\n  \r\n\r\n二,0,0\r\n\r\n"
                                             << "一|0|0\n二|0|0" << 0;
        // The flags span a signed 16-bit number, from -32768 to 32767, and a plus sign is
        // accepted.
        QTest::newRow("signs and limits") << "一,-1,+3\r\n二,32767,-32768\r\n"
                                          << "一|-1|3\n二|32767|-32768" << 0;
        // Quotes around nothing still make an entry, unlike a blank line, which is skipped.
        QTest::newRow("empty quoted text") << "\"\",1,0\r\n"
                                           << "|1|0" << 0;
        QTest::newRow("full-width comma is text") << "一，二,0,0\r\n"
                                                  << "一，二|0|0" << 0;
        QTest::newRow("nothing") << ""
                                 << "" << 1;
        QTest::newRow("only blank lines") << "\r\n \r\n"
                                          << "" << 1;
        QTest::newRow("flag not a number") << "一,0,0\r\n二,a,0\r\n"
                                           << "" << 2;
        QTest::newRow("flag with a fraction") << "一,1.5,0\r\n"
                                              << "" << 1;
        QTest::newRow("flag out of range") << "一,0,32768\r\n"
                                           << "" << 1;
        // This number does not fit in 32 bits either, so it must be refused rather than wrapped
        // into range.
        QTest::newRow("flag far out of range") << "一,0,99999999999\r\n"
                                               << "" << 1;
        QTest::newRow("sign alone") << "一,-,0\r\n"
                                    << "" << 1;
        QTest::newRow("quote never closed") << "一,0,0\r\n\r\n\"二,0,0\r\n"
                                            << "" << 3;
        QTest::newRow("text after the closing quote") << "\"一\"二,0,0\r\n"
                                                      << "" << 1;
    }
    void parse() {
        QFETCH(QString, file);
        QFETCH(QString, entries);
        QFETCH(int, errorLine);
        // The cases are written as Unicode strings, while the parser takes CP932 bytes.
        const TapeFileResult r = parseTapeFile(cp932::encode(file));
        if (errorLine == 0) {
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(render(r.entries), entries);
        } else {
            QVERIFY(!r.ok());
            // An empty file has no line to blame.
            QCOMPARE(qMax(r.errorLine, 1), errorLine);
        }
    }

    void cp932Bytes() {
        // ～ ① ㈱ 髙 and half-width kana, as Windows writes them; 0x5C is a backslash, not a yen sign.
        const QByteArray bytes = QByteArray::fromHex("2281608740878afbfc5cb6c5222c312c300d0a");
        const TapeFileResult r = parseTapeFile(bytes);
        QVERIFY(r.ok());
        QCOMPARE(r.entries.first().Text, QStringLiteral("～①㈱髙\\ｶﾅ"));
        // A byte that is no CP932 character does not fail the file.
        const TapeFileResult bad = parseTapeFile(QByteArray("\x80\x41,1,0\r\n"));
        QVERIFY(bad.ok());
        // The flag after the bad byte must still be 1, which shows that the commas behind it were
        // still found.
        QCOMPARE(bad.entries.first().StepFlag, 1);
    }

    void fileNames_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "123"
                               << "123tp.csv";
        // Leading zeros are dropped, but a number made of zeros keeps one, as the next case shows.
        QTest::newRow("leading zeros") << "00045"
                                       << "45tp.csv";
        QTest::newRow("zero") << "00000"
                              << "0tp.csv";
        QTest::newRow("empty") << ""
                               << "";
        // Text that is not purely digits gives no name, so a route cannot bring a path into the
        // file name.
        QTest::newRow("path") << "../1"
                              << "";
        QTest::newRow("sign") << "-1"
                              << "";
    }
    void fileNames() {
        QFETCH(QString, route);
        QFETCH(QString, name);
        QCOMPARE(tapeFileName(route), name);
    }

    void caseInsensitiveLookup() {
        QTemporaryDir dir;
        // QVERIFY returns from the function it stands in, which is why this lambda returns
        // nothing.
        const auto touch = [&](const QString& name) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        touch(QStringLiteral("12Tp.CSV"));
        // A folder with the wanted name, to show that matching the name alone is not enough.
        QDir(dir.path()).mkdir(QStringLiteral("3tp.csv"));
        const QString folder = dir.path() + QLatin1Char('/');
        // The result carries the spelling found on disk, not the one asked for. The folder is
        // accepted with or without a final slash.
        QCOMPARE(findFileNoCase(folder, QStringLiteral("12tp.csv")),
                 dir.filePath(QStringLiteral("12Tp.CSV")));
        QCOMPARE(findFileNoCase(dir.path(), QStringLiteral("12tp.csv")),
                 dir.filePath(QStringLiteral("12Tp.CSV")));
        // A folder of that name is not the file.
        QCOMPARE(findFileNoCase(folder, QStringLiteral("3tp.csv")), QString());
        // Where the file system tells case apart there are now two candidates, and the exact
        // spelling must win.
        touch(QStringLiteral("12tp.csv"));
        QCOMPARE(findFileNoCase(folder, QStringLiteral("12tp.csv")),
                 dir.filePath(QStringLiteral("12tp.csv")));
        QCOMPARE(findFileNoCase(folder + QStringLiteral("missing/"), QStringLiteral("12tp.csv")), QString());
    }

    void sampleRouteFileReads() {
        // The variable has to point at the source tree, since the sample is read from there and
        // not from the build folder.
        QFile f(qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/1tp.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("\r\n"));
        const TapeFileResult r = parseTapeFile(bytes);
        QVERIFY2(r.ok(), qPrintable(r.error));
        int steps = 0, withComma = 0;
        for (const TapeEntry& e : r.entries) {
            // The comparison adds 1 for an entry whose step flag is exactly 1; other values add
            // nothing.
            steps += e.StepFlag == 1;
            withComma += e.Text.contains(QLatin1Char(','));
            QVERIFY(e.SoundFlag >= 0 && e.SoundFlag <= 3);
        }
        // One step for each stop after the first of the sample route's twenty.
        QCOMPARE(steps, 19);
        // Makes sure that the sample really contains a comma inside a text, so that this case is
        // covered by a real file too.
        QVERIFY(withComma > 0);
        QVERIFY(r.entries.first().Text.startsWith(QStringLiteral("ご乗車ありがとうございます。")));
    }
};

MIRAX_TEST_MAIN(TestTapeFile)
#include "test_tapefile.moc"
