// The ticket plug-in format: parsing, its errors and limits, the values a
// ticket shows, the NW-7 barcode and the property lines of the plug-in page.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "TestMain.h"
#include "core/formats/PlgProperties.h"
#include "core/formats/TicketPlugin.h"
#include "core/text/Codabar.h"

// Lets PlgInfo be stored in a QVariant, which the data table of the property line test needs for
// its column. The macro has to stand outside the namespaces and before the first use.
Q_DECLARE_METATYPE(mirax::PlgInfo)

using namespace mirax;
using namespace mirax::ticket;

namespace {

QString sourcePath(const QString& relative) {
    return QDir(qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR")).filePath(relative);
}

// A small valid plug-in that the error cases below break one line at a time.
QByteArray minimal(const QByteArray& extra = {}) {
    return "mirax-ticket 1\nsize 100 50\n" + extra;
}

} // namespace

class TestTicketPlugin : public QObject {
    Q_OBJECT
  private slots:
    void shippedPlugins_data() {
        QTest::addColumn<QString>("file");
        // The numbers follow the order in which the test collects the fields; changing one list
        // means changing the other.
        QTest::addColumn<QList<int>>("fields"); // PlgInfo from Width to CompanyCount
        QTest::newRow("plain") << "examples/plain.4SP"
                               << QList<int>{220, 93, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0};
        // Differs from the plain ticket in its barcode values: one barcode, routes up to 999,
        // stops 1 to 99, and two companies to choose from.
        QTest::newRow("barcode") << "examples/barcode.4SP"
                                 << QList<int>{228, 112, 1, 1, 1, 1, 1, 1, 999, 1, 1, 99, 2};
    }
    void shippedPlugins() {
        QFETCH(QString, file);
        QFETCH(QList<int>, fields);
        ParseError error;
        const auto plugin = load(sourcePath(file), &error);
        QVERIFY2(plugin, qPrintable(error.toString()));
        const PlgInfo info = plugin->info();
        // Gathering the fields in one list lets a single comparison cover them all, and a failure
        // shows the index of the field that differs.
        const QList<int> got{info.Width,       info.Height,        info.CanDate,    info.CanTime,
                             info.CanRoute,    info.CanStopName,   info.CanBarcode, info.BarcodeCount,
                             info.RouteMax,    info.BarcodeScheme, info.StopFrom,   info.StopTo,
                             info.CompanyCount};
        QCOMPARE(got, fields);
        QVERIFY(!plugin->notes.isEmpty());
    }

    // The example the documentation gives must be a plug-in.
    void documentedExample() {
        QFile doc(sourcePath(QStringLiteral("docs/ticket-plugin.md")));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QByteArray text = doc.readAll();
        // The example is found by this exact heading, so renaming the section in the document
        // makes the test fail.
        const qsizetype section = text.indexOf("## A complete example");
        QVERIFY(section > 0);
        // The 4 skips the three backquotes and the line break, so the text begins with the first
        // line of the example.
        const qsizetype start = text.indexOf("```\n", section) + 4;
        const qsizetype end = text.indexOf("```", start);
        ParseError error;
        const auto plugin = parse(text.mid(start, end - start), &error);
        QVERIFY2(plugin, qPrintable(error.toString()));
        QCOMPARE(plugin->companies.size(), 1);
        // It teaches the colours as written: color=#rrggbb and fill=#rrggbb.
        QVERIFY(text.mid(start, end - start).contains(" color=#"));
        QVERIFY(text.mid(start, end - start).contains(" fill=#"));
        bool coloured = false, filled = false;
        // Looking for the substrings is not enough, because a # can also begin a comment. The
        // parsed items must show that the colours arrived: a text that is not black and a filled
        // box that is not white.
        for (const Item& item : plugin->items) {
            coloured = coloured || (item.kind == Item::Kind::Text && item.color != 0);
            filled = filled || (item.kind == Item::Kind::Box && item.filled && item.fillColor != 0xFFFFFF);
        }
        QVERIFY(coloured && filled);
    }

    void header() {
        // Packs the lenient parts of the format into one source: a byte order mark, a comment and
        // a blank line before the marker, CR LF endings, a comment after a statement, escaped
        // quotes, and a notes block. The error pointer is left out, which parse allows.
        const auto plugin =
            parse("\xEF\xBB\xBF# comment\r\n\r\nmirax-ticket 1\r\nsize 220 93 # the designed size\r\n"
                  "prints barcode\r\nbarcode-scheme route-direction\r\nroute-max 9999\r\n"
                  "stops 3 250\r\ncompany \"A社\"\r\ncompany \"B \\\"社\\\"\"\r\n"
                  "notes\r\n\r\n  一行目\r\n\t二行目  \r\n\r\nend\r\nbarcode 0 0 10\r\n");
        QVERIFY(plugin);
        const PlgInfo info = plugin->info();
        QCOMPARE(info.Width, 220);
        QCOMPARE(info.CanBarcode, 1);
        // The prints statement names the barcode alone, so the date is reported as not printable.
        QCOMPARE(info.CanDate, 0);
        // The scheme route-direction is reported as 2.
        QCOMPARE(info.BarcodeScheme, 2);
        QCOMPARE(info.RouteMax, 9999);
        QCOMPARE(info.StopFrom, 3);
        QCOMPARE(info.StopTo, 250);
        QCOMPARE(plugin->companies, (QStringList{QStringLiteral("A社"), QStringLiteral("B \"社\"")}));
        // Blank lines at both ends of the notes are dropped, as are the spaces and tabs around
        // each line, and the CR LF between the lines becomes a single LF.
        QCOMPARE(plugin->notes, QStringLiteral("一行目\n二行目"));
    }

    void errors_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("empty") << QByteArray("# nothing\n\n") << 0 << "starts with 'mirax-ticket 1'";
        QTest::newRow("no marker") << QByteArray("\nsize 10 10\n") << 2 << "starts with 'mirax-ticket 1'";
        QTest::newRow("version") << QByteArray("mirax-ticket 2\n") << 1 << "unknown format version";
        QTest::newRow("no size") << QByteArray("mirax-ticket 1\n") << 0 << "'size WIDTH HEIGHT' is missing";
        QTest::newRow("unknown") << minimal("\ntxt 1 2 \"a\"\n") << 4 << "unknown statement 'txt'";
        QTest::newRow("size range") << QByteArray("mirax-ticket 1\nsize 100 5000\n") << 2
                                    << "between 16 and 1000";
        QTest::newRow("not a number")
            << minimal("line 1 2 x 4\n") << 3 << "expected a whole number, found 'x'";
        QTest::newRow("twice") << minimal("size 20 20\n") << 3 << "given twice (first on line 2)";
        QTest::newRow("open string") << minimal("text 1 2 \"abc\n") << 3 << "not closed";
        // After C++ has read the literal, the source holds a backslash followed by n, which is not
        // an escape the format knows.
        QTest::newRow("bad escape") << minimal("text 1 2 \"a\\nb\"\n") << 3 << "unknown escape";
        QTest::newRow("unknown option")
            << minimal("text 1 2 \"a\" colour=red\n") << 3 << "no option 'colour'";
        QTest::newRow("option twice")
            << minimal("text 1 2 \"a\" size=9 size=10\n") << 3 << "'size' is given twice";
        QTest::newRow("bad colour") << minimal("box 1 2 3 4 fill=pink\n") << 3 << "expected a colour";
        QTest::newRow("bad font") << minimal("text 1 2 \"a\" font=arial\n") << 3 << "font must be";
        QTest::newRow("unknown value") << minimal("text 1 2 \"{fare}\"\n") << 3 << "unknown value '{fare}'";
        QTest::newRow("lone brace") << minimal("text 1 2 \"a}\"\n") << 3 << "lone '}'";
        QTest::newRow("padding") << minimal("text 1 2 \"{number:x}\"\n") << 3 << "digits must be 1 to 9";
        QTest::newRow("undeclared date")
            << minimal("\n\ntext 1 2 \"{date}\"\n") << 5 << "'prints' does not name 'date'";
        // The check works in both directions: a value that is shown must be declared, and a
        // declared one must be shown. In this direction the prints line is blamed.
        QTest::newRow("unused capability") << minimal("prints time\n") << 3 << "no text shows '{time}'";
        QTest::newRow("barcode undeclared")
            << minimal("route-max 9\nstops 1 9\nbarcode 1 1 10\n") << 5 << "'prints' does not name 'barcode'";
        QTest::newRow("barcode needs scheme")
            << minimal("prints barcode\nbarcode 1 1 10\n") << 3 << "needs 'barcode-scheme'";
        QTest::newRow("company undeclared")
            << minimal("text 1 2 \"{company}\"\n") << 3 << "no 'company' is declared";
        QTest::newRow("stops reversed") << minimal("stops 9 1\n") << 3 << "first stop is after";
        QTest::newRow("wide too wide")
            << minimal("barcode 1 1 10 narrow=1 wide=4\n") << 3 << "between 2 and 3";
        // The line named is the one that opens the block, not the end of the file where the
        // missing end is noticed.
        QTest::newRow("notes open") << minimal("\nnotes\nabc\n") << 4 << "not closed with 'end'";
        QTest::newRow("end alone") << minimal("end\n") << 3 << "'end' without 'notes'";
        // The byte 0x82 cannot begin a UTF-8 character, so text in another encoding is refused
        // instead of being shown as wrong characters.
        QTest::newRow("invalid utf-8") << minimal("text 1 2 \"\x82\xa0\"\n") << 3 << "not valid UTF-8";
        // The length is given because the NUL would otherwise end the string early. The 14 bytes
        // include the NUL and the final line break.
        QTest::newRow("nul") << minimal(QByteArray("text 1 2 \"a\0\"\n", 14)) << 3 << "NUL";
        QByteArray many = minimal();
        for (int i = 0; i <= kMaxItems; ++i)
            many += "line 0 0 1 1\n";
        QTest::newRow("too many items") << many << 3 + kMaxItems << "more than 200 drawing statements";
        // The content would be one long comment, so the size decides before the missing marker can
        // be reported.
        QTest::newRow("huge") << QByteArray(kMaxFileBytes + 1, '#') << 0 << "larger than 64 KiB";
    }
    void errors() {
        QFETCH(QByteArray, source);
        QFETCH(int, line);
        QFETCH(QString, fragment);
        ParseError error;
        QVERIFY(!parse(source, &error));
        QCOMPARE(error.line, line);
        QVERIFY2(error.message.contains(fragment), qPrintable(error.message));
        // The line prefix is checked only for errors that have a line.
        if (line > 0) QVERIFY(error.toString().startsWith(QStringLiteral("line %1: ").arg(line)));
    }

    void colours_data() {
        QTest::addColumn<QByteArray>("item");
        // Colours are held as 0xRRGGBB, so #FF8000 becomes 0xFF8000. Where none is given the cases
        // expect 0, and that also holds for the fill of a box that has none.
        QTest::addColumn<quint32>("color");
        QTest::addColumn<quint32>("fill");
        QTest::newRow("hex as documented")
            << QByteArray("box 1 2 30 40 color=#FF8000 fill=#0a0b0c") << 0xFF8000u << 0x0A0B0Cu;
        // The first # belongs to the value and the second begins a comment, even with no space
        // between the value and the comment.
        QTest::newRow("comment after a hex value")
            << QByteArray("box 1 2 30 40 fill=#123456# dark") << 0x000000u << 0x123456u;
        QTest::newRow("quoted hex") << QByteArray("box 1 2 30 40 color=\"#00ff00\"") << 0x00FF00u << 0u;
        // Here the # comes where a new option would begin, so the rest of the line is a comment
        // and the fill stays unset.
        QTest::newRow("named, then a comment")
            << QByteArray("box 1 2 30 40 color=red #fill=blue") << 0xFF0000u << 0u;
        QTest::newRow("a commented-out hex option")
            << QByteArray("box 1 2 30 40 #fill=#ff0000") << 0x000000u << 0u;
        QTest::newRow("text colour, then a comment")
            << QByteArray("text 1 2 \"a\" color=#00c000 # green") << 0x00C000u << 0u;
    }
    void colours() {
        QFETCH(QByteArray, item);
        QFETCH(quint32, color);
        QFETCH(quint32, fill);
        ParseError error;
        const auto plugin = parse(minimal(item + "\n"), &error);
        QVERIFY2(plugin, qPrintable(error.toString()));
        // Must hold before the item is read by index below.
        QCOMPARE(plugin->items.size(), 1);
        QCOMPARE(plugin->items[0].color, color);
        QCOMPARE(plugin->items[0].fillColor, fill);
    }

    void loadRejectsWhatIsNotAnOrdinaryFile() {
        QTemporaryDir dir;
        ParseError error;
        // An empty path must fail as well; its message is not checked.
        QVERIFY(!load(QString(), &error));
        QVERIFY(!load(dir.filePath(QStringLiteral("missing.4SP")), &error));
        QVERIFY(error.message.contains(QStringLiteral("does not exist")));
        // A folder exists, so it must get a different message from a missing file.
        QVERIFY(!load(dir.path(), &error));
        QVERIFY(error.message.contains(QStringLiteral("not an ordinary file")));
        // A pipe would block the open; it must be turned away before.
        const QString fifo = dir.filePath(QStringLiteral("pipe.4SP"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opening a pipe for reading waits until something opens it for writing, and nothing does
        // so here. A load that opened it first would hang the test instead of failing it.
        QVERIFY(!load(fifo, &error));
        QVERIFY(error.message.contains(QStringLiteral("not an ordinary file")));
        QFile big(dir.filePath(QStringLiteral("big.4SP")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // A valid start followed by one long comment, so the size is the only reason to refuse the
        // file. It exceeds the limit by the length of the minimal source.
        big.write(minimal());
        big.write(QByteArray(kMaxFileBytes, '#'));
        // Closing writes out the buffered bytes, so that load sees the full size.
        big.close();
        QVERIFY(!load(big.fileName(), &error));
        QVERIFY(error.message.contains(QStringLiteral("larger than")));
    }

    void values_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number padded") << "No.{number:2}"
                                       << "No.07";
        QTest::newRow("route as is") << "{route}系統"
                                     << "123系統";
        // The digit is a width to be filled with zeros: route 123 at width 5 becomes 00123.
        // Without it the number is printed as it is.
        QTest::newRow("route padded") << "{route:5}"
                                      << "00123";
        QTest::newRow("position") << "{position:3}"
                                  << "005";
        QTest::newRow("stop") << "乗車 {stop}"
                              << "乗車 市役所前";
        // The company index counts from 0, so index 1 picks the second company declared.
        QTest::newRow("company") << "{company}"
                                 << "B社";
        QTest::newRow("date as passed") << "{date}"
                                        << "12-24-2008";
        // A single m or d is not padded, while mm and dd are. The date is passed as month, day and
        // year.
        QTest::newRow("date pattern") << "{date:yyyy年m月d日}"
                                      << "2008年12月24日";
        QTest::newRow("date short") << "{date:yy/mm/dd}"
                                    << "08/12/24";
        // Minutes are written nn, because m already means the month. The hour 09 loses its zero
        // with a single h, while nn keeps the one in 05.
        QTest::newRow("time pattern") << "{time:h時nn分}"
                                      << "9時05分";
        // Doubled braces stand for one brace of text. The three opening braces are read as a
        // literal { and the start of {number}, and the closing ones in the same way.
        QTest::newRow("braces") << "{{{number}}}"
                                << "{7}";
    }
    void values() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The second text shows the four values that prints declares. Without it a case such as
        // {company} would be refused, since a declared value that no text shows is an error.
        const QByteArray source =
            minimal("prints date time route stop\ncompany \"A社\"\ncompany \"B社\"\ntext 0 0 \"" +
                    text.toUtf8() + "\"\ntext 0 0 \"{date}{time}{route}{stop}\"\n");
        ParseError error;
        const auto plugin = parse(source, &error);
        QVERIFY2(plugin, qPrintable(error.toString()));
        Values v;
        v.stopName = QStringLiteral("市役所前");
        v.date = QStringLiteral("12-24-2008");
        v.time = QStringLiteral("09:05:33");
        v.route = 123;
        v.ticketNumber = 7;
        v.position = 5;
        v.companyIndex = 1;
        // The case under test is the first item; the second is there just to satisfy the parser.
        QCOMPARE(expand(*plugin, plugin->items.front().segments, v), expected);
    }

    void dateForms() {
        // The date is also understood with the year first and slashes, and literal characters of
        // the pattern are copied.
        QCOMPARE(formatDate(QStringLiteral("2008/12/24"), QStringLiteral("m/d yyyy")),
                 QStringLiteral("12/24 2008"));
        QCOMPARE(formatDate(QStringLiteral("01-05-2009"), QStringLiteral("yyyy.mm.dd")),
                 QStringLiteral("2009.01.05"));
        // A fixed date typed by hand in another form is printed as it is.
        QCOMPARE(formatDate(QStringLiteral("平成21年"), QStringLiteral("yyyy")), QStringLiteral("平成21年"));
        // Text that is no time passes through unchanged, in the same way as the date above.
        QCOMPARE(formatTime(QStringLiteral("late"), QStringLiteral("hh")), QStringLiteral("late"));
    }

    void companyOutOfRangeIsBlank() {
        const auto plugin = parse(minimal("company \"A社\"\ntext 0 0 \"[{company}]\"\n"));
        QVERIFY(plugin);
        Values v;
        // One company is declared, so 0 is the only valid index. The values lie just below the
        // range, just above it and far above it.
        for (qint16 index : {qint16(-1), qint16(1), qint16(300)}) {
            v.companyIndex = index;
            QCOMPARE(expand(*plugin, plugin->items.front().segments, v), QStringLiteral("[]"));
        }
    }

    // Bit strings per character (narrow bar 1, wide bar 11, narrow space 0,
    // wide space 00), checked by hand against the published NW-7 table.
    void codabarFixture() {
        // Each string after the first begins with the 0 of the narrow gap between two characters.
        // So 0101011001 is the gap followed by 101011001, the bars of the digit 1. The whole comes
        // to 10 + 5 * 10 + 11 = 71 modules.
        const QString expected = QStringLiteral("1011001001"
                                                "0101011001"
                                                "0101001011"
                                                "0110010101"
                                                "0101010011"
                                                "0110101001"
                                                "01011001001");
        // The last two arguments are the widths of a narrow and a wide element in modules.
        QCOMPARE(codabar::modules(codabar::encode(QStringLiteral("A12305A")), 1, 2), expected);
        // The same elements at the widths the shipped plug-ins print with.
        QCOMPARE(codabar::modules(codabar::encode(QStringLiteral("B9B")), 1, 3),
                 QStringLiteral("1000100010111" // B: 0101001
                                "0"
                                "11101000101" // 9: 1001000
                                "0"
                                "1000100010111"));
    }

    void codabarRejects_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("no start") << "123A";
        QTest::newRow("no stop") << "A123";
        // Start and stop letters with nothing between them do not make a code.
        QTest::newRow("empty body") << "AA";
        // B is a valid start or stop letter, but it may not stand between them.
        QTest::newRow("letter inside") << "A1B2A";
        QTest::newRow("foreign") << "A1x2A";
    }
    void codabarRejects() {
        QFETCH(QString, data);
        QVERIFY(!codabar::isValid(data));
        // Invalid data encodes to nothing, so no partial code can result.
        QVERIFY(codabar::encode(data).isEmpty());
    }

    void barcodeData_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QString>("expected");
        // The route is padded to three digits and the stop to two, then put between the letters:
        // 123 and 5 give A, 123, 05, A.
        QTest::newRow("serial") << "serial" << 123 << 5 << "A12305A";
        QTest::newRow("serial padded") << "serial" << 7 << 12 << "A00712A";
        QTest::newRow("serial last") << "serial" << 999 << 99 << "A99999A";
        QTest::newRow("route zero") << "serial" << 0 << 5 << "";
        // The plug-in built below allows routes up to 999 and stops 1 to 99. Beyond either range
        // the result is empty, and the number is not cut to fit.
        QTest::newRow("route too high") << "serial" << 1000 << 5 << "";
        QTest::newRow("stop before range") << "serial" << 1 << 0 << "";
        QTest::newRow("stop after range") << "serial" << 1 << 100 << "";
        // In this scheme the last digit of the route value is the direction, 0 for outbound and 1
        // for inbound, and the digits before it are the route. So 120 is route 12 outbound.
        QTest::newRow("outbound") << "route-direction" << 120 << 5 << "B12005B";
        QTest::newRow("inbound") << "route-direction" << 121 << 5 << "B12105B";
        // The value 31 is route 3 inbound, and the padding to three digits makes it 031.
        QTest::newRow("short route") << "route-direction" << 31 << 5 << "B03105B";
        QTest::newRow("no direction digit") << "route-direction" << 122 << 5 << "";
        QTest::newRow("route 1 outbound") << "route-direction" << 10 << 5 << "B01005B";
        // Taking the direction digit off 1 leaves route 0, which is refused just as route zero is
        // in the serial scheme.
        QTest::newRow("a flag without a route") << "route-direction" << 1 << 5 << "";
        QTest::newRow("route zero, flag 0") << "route-direction" << 0 << 5 << "";
    }
    void barcodeData() {
        QFETCH(QString, scheme);
        QFETCH(int, route);
        QFETCH(int, stop);
        QFETCH(QString, expected);
        const auto plugin = parse(minimal("prints barcode\nbarcode-scheme " + scheme.toUtf8() +
                                          "\nroute-max 999\nstops 1 99\nbarcode 0 0 10\n"));
        QVERIFY(plugin);
        // The namespace is spelled out because the slot has the same name and would hide the
        // function inside this class.
        QCOMPARE(ticket::barcodeData(*plugin, route, stop), expected);
    }

    void propertyLines_data() {
        QTest::addColumn<PlgInfo>("info");
        QTest::addColumn<QStringList>("lines");
        PlgInfo plain;
        plain.CanDate = 1;
        plain.CanTime = 0;
        plain.CanRoute = 1;
        plain.CanStopName = 2; // only 1 means yes
        plain.CanBarcode = 0;
        plain.BarcodeCount = 3; // not listed without a barcode
        // Without a barcode the list has six lines: those for the number of barcodes, the scheme
        // and the ranges of routes and stops are left out, though a count is set.
        QTest::newRow("without barcode") << plain << QStringList{QStringLiteral("日付の印字 ---> 可能"),
                                                                 QStringLiteral("時刻の印字 ---> 不可"),
                                                                 QStringLiteral("系統番号の印字 ---> 可能"),
                                                                 QStringLiteral("停名の印字 ---> 不可"),
                                                                 QStringLiteral("バーコード印字 ---> 不可"),
                                                                 QStringLiteral("社名切り替え:---> 不可")};
        PlgInfo bar;
        bar.CanDate = 1;
        bar.CanTime = 1;
        bar.CanRoute = 1;
        bar.CanStopName = 1;
        bar.CanBarcode = 1;
        bar.BarcodeCount = 2;
        bar.RouteMax = 999;
        bar.BarcodeScheme = 1;
        // A negative first stop is listed as it is and not raised to 0 or 1.
        bar.StopFrom = -1;
        bar.StopTo = 99;
        bar.CompanyCount = 2;
        // The route range begins at 1, which is fixed text as far as these fields go, since only
        // its upper end is among them.
        QTest::newRow("with barcode, serial")
            << bar << QStringList{QStringLiteral("日付の印字 ---> 可能"),
                                  QStringLiteral("時刻の印字 ---> 可能"),
                                  QStringLiteral("系統番号の印字 ---> 可能"),
                                  QStringLiteral("停名の印字 ---> 可能"),
                                  QStringLiteral("バーコード印字 ---> 可能"),
                                  QStringLiteral("バーコード本数 ---> 2"),
                                  QStringLiteral("バーコード系統方式 ---> 連番式"),
                                  QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
                                  QStringLiteral("停留所認識範囲 ---> -1 ～ 99"),
                                  QStringLiteral("社名切り替え:---> 可能")};
        // The row above holds its own copy of the values, so changing them here affects only the
        // next row.
        bar.BarcodeScheme = 0;
        // One company is enough for the last line to say that the name can be switched.
        bar.CompanyCount = 1;
        QTest::newRow("with barcode, route and direction")
            << bar
            << QStringList{QStringLiteral("日付の印字 ---> 可能"),
                           QStringLiteral("時刻の印字 ---> 可能"),
                           QStringLiteral("系統番号の印字 ---> 可能"),
                           QStringLiteral("停名の印字 ---> 可能"),
                           QStringLiteral("バーコード印字 ---> 可能"),
                           QStringLiteral("バーコード本数 ---> 2"),
                           QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"),
                           QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
                           QStringLiteral("停留所認識範囲 ---> -1 ～ 99"),
                           QStringLiteral("社名切り替え:---> 可能")};
    }
    void propertyLines() {
        QFETCH(PlgInfo, info);
        QFETCH(QStringList, lines);
        // Comparing the whole lists also fixes the order of the lines and the exact spacing around
        // the arrows.
        QCOMPARE(plgPropertyLines(info), lines);
    }
};

MIRAX_TEST_MAIN(TestTicketPlugin)
#include "test_ticket_plugin.moc"
