/*
 * Checks how a text is arranged on a line of double-byte cells and which typeface each cell gets.
 * Encoded text is split into cells by cellsOf(), layoutLength() turns the cells into a byte
 * length, and layoutFor() turns such a length into positions, surface width and the decision to
 * scroll. Apart from that, faceFor() picks Gothic or Mincho from a mode and the code of the first
 * character, and substitute() swaps a few upright signs for sideways ones. The functions are
 * tested separately, so a length used here need not belong to a real text.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/text/ChimeiLayout.h"
#include "core/text/Cp932.h"

using namespace mirax;
using namespace mirax::chimei;

Q_DECLARE_METATYPE(QList<int>)

class TestChimeiLayout : public QObject {
    Q_OBJECT
  private slots:
    void cellPositions_data() {
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<int>("surfaceWidth");
        QTest::addColumn<bool>("scrolls");
        // Builds evenly spaced positions, for the rows where the cells stand 54 apart.
        const auto run = [](int first, int step, int count) {
            QList<int> xs;
            for (int i = 0; i < count; ++i)
                xs << first + step * i;
            return xs;
        };
        QTest::newRow("1") << false << QList<int>{188} << 432 << false;
        // Up to seven cells are spread over the line, and the pitch shrinks as cells are added:
        // 216 for two, 135 for three, down to 62 for seven.
        QTest::newRow("2") << false << QList<int>{81, 297} << 432 << false;
        QTest::newRow("3") << false << QList<int>{54, 189, 324} << 432 << false;
        QTest::newRow("4") << false << QList<int>{27, 135, 243, 351} << 432 << false;
        QTest::newRow("5") << false << QList<int>{27, 108, 189, 270, 351} << 432 << false;
        QTest::newRow("6") << false << QList<int>{0, 75, 150, 225, 300, 375} << 432 << false;
        QTest::newRow("7") << false << QList<int>{0, 62, 124, 186, 248, 310, 372} << 432 << false;
        // Eight cells at pitch 54 take exactly the 432 of the line. From the ninth on the pitch
        // stays 54 and the surface grows instead, 9 * 54 = 486.
        QTest::newRow("8 fills the line") << false << run(0, 54, 8) << 432 << false;
        QTest::newRow("9 scrolls") << false << run(0, 54, 9) << 486 << true;
        QTest::newRow("20") << false << run(0, 54, 20) << 1080 << true;
        // With the prefix the text has only the part of the line from 108 on, so six cells fill
        // it: 108 + 6 * 54 = 432.
        QTest::newRow("prefix 1") << true << QList<int>{242} << 432 << false;
        QTest::newRow("prefix 2") << true << QList<int>{162, 324} << 432 << false;
        QTest::newRow("prefix 3") << true << QList<int>{135, 243, 351} << 432 << false;
        QTest::newRow("prefix 4") << true << QList<int>{135, 206, 277, 348} << 432 << false;
        QTest::newRow("prefix 5") << true << QList<int>{108, 175, 242, 309, 376} << 432 << false;
        QTest::newRow("prefix 6 fills the line") << true << run(108, 54, 6) << 432 << false;
        // The surface includes the prefix: 108 + 7 * 54 = 486.
        QTest::newRow("prefix 7 scrolls") << true << run(108, 54, 7) << 486 << true;
        QTest::newRow("prefix 8") << true << run(108, 54, 8) << 540 << true;
        QTest::newRow("prefix 9") << true << run(108, 54, 9) << 594 << true;
    }
    void cellPositions() {
        QFETCH(bool, prefix);
        QFETCH(QList<int>, xs);
        QFETCH(int, surfaceWidth);
        QFETCH(bool, scrolls);
        // layoutFor() takes bytes, and a full cell is two of them.
        const qint32 bytes = 2 * static_cast<qint32>(xs.size());
        const Layout l = layoutFor(bytes, prefix);
        QCOMPARE(l.cells, xs.size());
        // Positions are not stored one by one but follow from the first and the pitch. For three
        // cells without prefix they are 54, 54 + 135 = 189 and 54 + 270 = 324.
        for (int i = 0; i < xs.size(); ++i)
            QCOMPARE(l.firstX + l.pitch * i, xs[i]);
        QCOMPARE(l.surfaceWidth, surfaceWidth);
        QCOMPARE(l.scrolls, scrolls);
        // The prefix counts as four more bytes, so three cells after it give 6 + 4 = 10.
        QCOMPARE(l.loopCount, prefix ? bytes + 4 : bytes);
        // Every cell that does not scroll lies on the line; the last one ends on or inside it.
        if (!scrolls) QVERIFY(xs.last() + kCellWidth <= kLineWidth);
        // The text must never start on top of the prefix.
        if (prefix) QVERIFY(xs.first() >= kPrefixWidth);
    }

    void oddBytes() {
        // A lone byte makes no full cell: drawn at x 0, on top of 「次」 with the prefix.
        for (bool prefix : {false, true}) {
            const Layout single = layoutFor(1, prefix);
            QCOMPARE(single.cells, 0);
            QCOMPARE(single.firstX, 0);
            QCOMPARE(single.pitch, 0);
            // For a single byte the four bytes of the prefix are not added, unlike in the rows of
            // full cells.
            QCOMPARE(single.loopCount, 1);
            QCOMPARE(single.surfaceWidth, kLineWidth);
            QVERIFY(!single.scrolls);
        }
        // 17 bytes: eight cells and a ninth, odd one beyond the line; the loop count decides.
        const Layout seventeen = layoutFor(17, false);
        QCOMPARE(seventeen.cells, 8);
        QCOMPARE(seventeen.loopCount, 17);
        // 17 is the largest loop count that stays still. The tables scroll from 18 on: nine cells
        // without prefix, or seven cells (14 bytes) plus 4 with it.
        QVERIFY(!seventeen.scrolls);
        // Without any text the count is 0 even with the prefix, so a loop over it does nothing.
        QCOMPARE(layoutFor(0, true).loopCount, 0);
    }

    // Cells follow the characters: a single-byte character never takes half of a double-byte one.
    void cellsFollowTheCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("layoutBytes"); // the byte length the layout is taken for
        const auto list = [](const char* cells) { return QString::fromUtf8(cells).split(QLatin1Char('|')); };
        QTest::newRow("full-width: pairs as always") << "寿町三丁目" << list("寿|町|三|丁|目") << 10;
        // The text encodes to nine bytes, but its five cells are laid out as 10, as if the digit
        // were full-width. Cutting the bytes into plain pairs would join the digit to the first
        // half of the next kanji.
        QTest::newRow("a digit before kanji") << "寿町3丁目" << list("寿|町|3|丁|目") << 10;
        QTest::newRow("a digit first") << "5条通" << list("5|条|通") << 6;
        QTest::newRow("a digit at the end") << "寿町3" << list("寿|町|3") << 6;
        QTest::newRow("two digits share a cell") << "12番のりば" << list("12|番|の|り|ば") << 10;
        // Single bytes pair up only with each other. The third digit finds a double-byte character
        // next and stays alone, so five bytes become three cells and a length of 6.
        QTest::newRow("three digits: a pair and one alone") << "123番" << list("12|3|番") << 6;
        // The voicing mark is a byte of its own in half-width kana, so it shares a cell with its
        // letter like any two single bytes.
        QTest::newRow("half-width kana is single-byte") << "ﾊﾞｽ停" << list("ﾊﾞ|ｽ|停") << 6;
        // Without a double-byte character the length stays the true byte count, 3 here, and is not
        // rounded up to 4 for the two cells.
        QTest::newRow("single-byte only: as always") << "ABC" << list("AB|C") << 3;
        QTest::newRow("one single byte: as always") << "A" << list("A") << 1;
    }
    void cellsFollowTheCharacters() {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        QFETCH(int, layoutBytes);
        const QByteArray bytes = cp932::encode(text);
        const QList<Cell> formed = cellsOf(bytes);
        QStringList texts;
        // Cell positions count from 1, while mid() counts from 0.
        for (const Cell& c : formed)
            texts << cp932::decode(bytes.mid(c.position - 1, c.length));
        QCOMPARE(texts, cells);
        QCOMPARE(layoutLength(bytes, formed), layoutBytes);
    }

    void faceChoice_data() {
        QTest::addColumn<int>("fontMode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gothic");
        // One sample for each kind of character the modes tell apart, including those at the edge
        // of a range.
        const QString kanji = QStringLiteral("駅"), firstKanji = QStringLiteral("亜"),
                      kana = QStringLiteral("あ"), fullA = QStringLiteral("Ａ"),
                      fullZero = QStringLiteral("０"), fullz = QStringLiteral("ｚ"),
                      symbol = QStringLiteral("・"), circled = QStringLiteral("①"),
                      ascii = QStringLiteral("A"), halfKana = QStringLiteral("ｱ"),
                      greek = QStringLiteral("α");
        QTest::newRow("0 kanji") << 0 << kanji << true;
        QTest::newRow("0 kana") << 0 << kana << true;
        // faceFor() treats modes outside its range as 0, which gives Gothic for everything.
        QTest::newRow("-1 acts as 0") << -1 << kana << true;
        QTest::newRow("7 acts as 0") << 7 << kanji << true;
        QTest::newRow("1 kanji") << 1 << kanji << false;
        QTest::newRow("1 ascii") << 1 << ascii << false;
        // Mode 2 gives Gothic to kanji and Mincho to other double-byte characters. Single bytes go
        // with the kanji.
        QTest::newRow("2 kanji") << 2 << kanji << true;
        QTest::newRow("2 first kanji row") << 2 << firstKanji << true;
        QTest::newRow("2 kana") << 2 << kana << false;
        QTest::newRow("2 full-width letter") << 2 << fullA << false;
        // The circled digit is double-byte but its code, 0x8740, lies below the first kanji,
        // 0x889F.
        QTest::newRow("2 NEC circled digit") << 2 << circled << false;
        QTest::newRow("2 single byte") << 2 << ascii << true;
        QTest::newRow("2 half-width kana") << 2 << halfKana << true;
        // Mode 3 is mode 2 with the faces exchanged, for single bytes too.
        QTest::newRow("3 kanji") << 3 << kanji << false;
        QTest::newRow("3 kana") << 3 << kana << true;
        QTest::newRow("3 greek") << 3 << greek << true;
        QTest::newRow("3 single byte") << 3 << ascii << false;
        // Mode 4 gives Gothic to full-width digits and letters alone. The samples 0 and z are the
        // two ends of that range; kana begin shortly after z, so the upper limit matters.
        QTest::newRow("4 full-width A") << 4 << fullA << true;
        QTest::newRow("4 full-width 0") << 4 << fullZero << true;
        QTest::newRow("4 full-width z") << 4 << fullz << true;
        QTest::newRow("4 kana") << 4 << kana << false;
        QTest::newRow("4 symbol") << 4 << symbol << false;
        QTest::newRow("4 single byte") << 4 << ascii << false;
        QTest::newRow("4 kanji") << 4 << kanji << false;
        // The first character decides for the whole cell.
        QTest::newRow("2 kana then kanji") << 2 << QStringLiteral("あ駅") << false;
    }
    void faceChoice() {
        QFETCH(int, fontMode);
        QFETCH(QString, text);
        QFETCH(bool, gothic);
        QCOMPARE(faceFor(static_cast<qint16>(fontMode), firstCharCode(text)),
                 gothic ? Face::Gothic : Face::Mincho);
    }

    void firstCharCodes() {
        // A double-byte character gives its lead byte times 256 plus its trail byte: 0x88 and 0x9F
        // make 0x889F. A single byte gives its own value, and an empty text gives 0.
        QCOMPARE(firstCharCode(QStringLiteral("亜")), 0x889Fu);
        QCOMPARE(firstCharCode(QStringLiteral("Ａ")), 0x8260u);
        QCOMPARE(firstCharCode(QStringLiteral("AB")), 0x41u);
        QCOMPARE(firstCharCode(QStringLiteral("ｱ")), 0xB1u);
        QCOMPARE(firstCharCode(QString()), 0u);
    }

    void tsugiwaFaces() {
        using F = std::optional<Face>;
        // Modes 0 and 2 ignore the flag and always give Gothic or Mincho. Modes 1 and 3 follow it,
        // in opposite directions.
        QCOMPARE(tsugiwaFaceFor(0, false), F(Face::Gothic));
        QCOMPARE(tsugiwaFaceFor(0, true), F(Face::Gothic));
        QCOMPARE(tsugiwaFaceFor(1, false), F(Face::Gothic));
        QCOMPARE(tsugiwaFaceFor(1, true), F(Face::Mincho));
        QCOMPARE(tsugiwaFaceFor(2, false), F(Face::Mincho));
        QCOMPARE(tsugiwaFaceFor(2, true), F(Face::Mincho));
        QCOMPARE(tsugiwaFaceFor(3, false), F(Face::Mincho));
        QCOMPARE(tsugiwaFaceFor(3, true), F(Face::Gothic));
        // Outside 0 to 3 there is no face at all, whereas faceFor() falls back to mode 0. Callers
        // have to handle the empty result.
        QCOMPARE(tsugiwaFaceFor(-1, false), F());
        QCOMPARE(tsugiwaFaceFor(4, true), F());
    }

    void substitutions_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<bool>("changed");
        QTest::newRow("vertical bar kanji") << QStringLiteral("丨") << QStringLiteral("ー") << true;
        QTest::newRow("full-width bar") << QStringLiteral("｜") << QStringLiteral("－") << true;
        // Arrows turn a quarter to the left: down becomes right and up becomes left.
        QTest::newRow("down arrow") << QStringLiteral("↓") << QStringLiteral("→") << true;
        QTest::newRow("up arrow") << QStringLiteral("↑") << QStringLiteral("←") << true;
        // The cell is compared as a whole, so a second character beside the bar prevents the
        // change.
        QTest::newRow("whole cell only") << QStringLiteral("丨A") << QStringLiteral("丨A") << false;
        QTest::newRow("others stay") << QStringLiteral("←") << QStringLiteral("←") << false;
    }
    void substitutions() {
        QFETCH(QString, cell);
        QFETCH(QString, drawn);
        QFETCH(bool, changed);
        // substitute() changes the cell in place and returns whether it did, so it has to run
        // before the text is compared.
        QCOMPARE(substitute(cell), changed);
        QCOMPARE(cell, drawn);
    }
};

MIRAX_TEST_MAIN(TestChimeiLayout)
#include "test_chimei_layout.moc"
