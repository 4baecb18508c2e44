/*
 * Pins down the texts that label styles give to labels 1 to 30, and the wording of two error
 * messages. The style tests ask for a plan, which holds a word, a flag for label 1 and a list of
 * label and text pairs, and compare it with a table row. The messages are compared whole, line
 * breaks included.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/text/SeirikenLabels.h"

using namespace mirax;

namespace {
// The expectation is built by fullWidthDigits itself, so the literal strings in numberText and
// fullWidthLeavesOtherCharacters are what pin the digit shapes.
QString fw(const char* ascii) {
    return fullWidthDigits(QString::fromLatin1(ascii));
}
} // namespace

// Qt Test runs a slot once per row of the table filled by its _data namesake, so QFETCH names and
// types must match the addColumn calls.
class TestSeirikenLabels : public QObject {
    Q_OBJECT
  private slots:
    void numberText_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("zeroPad");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << false << QStringLiteral("０");
        QTest::newRow("5") << 5 << false << QStringLiteral("５");
        QTest::newRow("30") << 30 << false << QStringLiteral("３０");
        // Padding fills up to two digits: 0 gives ００ and 1 gives ０１, while 10 is already wide
        // enough.
        QTest::newRow("0 padded") << 0 << true << QStringLiteral("００");
        QTest::newRow("1 padded") << 1 << true << QStringLiteral("０１");
        QTest::newRow("10 padded") << 10 << true << QStringLiteral("１０");
    }
    void numberText() {
        QFETCH(int, number);
        QFETCH(bool, zeroPad);
        QFETCH(QString, text);
        QCOMPARE(seirikenNumberText(number, zeroPad), text);
    }

    void fullWidthLeavesOtherCharacters() {
        QCOMPARE(fullWidthDigits(QStringLiteral("a0-9 ９")), QStringLiteral("a０-９ ９"));
    }

    // Label 1 and the numbers of labels 2 and 30 for every style, with and without padding.
    void styleTable_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("zeroPad");
        QTest::addColumn<bool>("numeralFace");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");
        QTest::addColumn<QString>("label30");
        QTest::addColumn<int>("count");
        const QString none;
        // Styles 0 and 1 number all 30 labels, counting from 1 and from 0, so label 30 reads ３０ or
        // ２９.
        QTest::newRow("0") << 0 << false << true << fw("1") << fw("2") << fw("30") << 30;
        QTest::newRow("0 pad") << 0 << true << true << fw("01") << fw("02") << fw("30") << 30;
        QTest::newRow("1") << 1 << false << true << fw("0") << fw("1") << fw("29") << 30;
        QTest::newRow("1 pad") << 1 << true << true << fw("00") << fw("01") << fw("29") << 30;
        // From style 2 on, label 1 holds a word and 29 numbers follow. Even styles start label 2
        // at 1 and odd ones at 2.
        QTest::newRow("2") << 2 << false << false << QStringLiteral("な し") << fw("1") << fw("29") << 29;
        QTest::newRow("3") << 3 << false << false << QStringLiteral("な し") << fw("2") << fw("30") << 29;
        QTest::newRow("4") << 4 << false << false << QStringLiteral("無 券") << fw("1") << fw("29") << 29;
        QTest::newRow("5 pad") << 5 << true << false << QStringLiteral("無 券") << fw("02") << fw("30") << 29;
        QTest::newRow("6") << 6 << false << false << QStringLiteral("券なし") << fw("1") << fw("29") << 29;
        QTest::newRow("7") << 7 << false << false << QStringLiteral("券なし") << fw("2") << fw("30") << 29;
        QTest::newRow("8 pad") << 8 << true << false << QStringLiteral("券無し") << fw("01") << fw("29")
                               << 29;
        QTest::newRow("9") << 9 << false << false << QStringLiteral("券無し") << fw("2") << fw("30") << 29;
        QTest::newRow("10") << 10 << false << false << none << fw("1") << fw("29") << 29;
        QTest::newRow("11") << 11 << false << false << none << fw("2") << fw("30") << 29;
    }
    void styleTable() {
        QFETCH(int, style);
        QFETCH(bool, zeroPad);
        QFETCH(bool, numeralFace);
        QFETCH(QString, label1);
        QFETCH(QString, label2);
        QFETCH(QString, label30);
        QFETCH(int, count);
        const SeirikenLabelPlan plan = seirikenLabelPlan(static_cast<qint16>(style), zeroPad);
        QCOMPARE(plan.label1Numeral, numeralFace);
        QCOMPARE(plan.numbers.size(), count);
        QMap<int, QString> shown;
        // The word is not part of plan.numbers, so it is put in by hand to let label 1 be compared
        // like the others.
        if (!numeralFace) shown[1] = plan.word;
        for (const auto& [k, text] : plan.numbers) {
            // A label from 2 up may be written once only. A number for label 1 in a word style is
            // caught below, where the first pair must be label 2.
            QVERIFY2(!shown.contains(k) || k == 1, qPrintable(QString::number(k)));
            shown[k] = text;
        }
        // Written in label order, ending on label 30.
        QCOMPARE(plan.numbers.first().first, count == 30 ? 1 : 2);
        QCOMPARE(plan.numbers.last().first, 30);
        // A missing key gives an empty string, which is also what the blank styles 10 and 11
        // expect here.
        QCOMPARE(shown.value(1), label1);
        QCOMPARE(shown.value(2), label2);
        QCOMPARE(shown.value(30), label30);
    }

    void wordsUseAnAsciiSpace() {
        // Code points are spelled out because a full-width space is hard to tell from U+0020 in a
        // literal.
        QCOMPARE(seirikenWord(2), QString::fromUtf16(u"\u306A\u0020\u3057"));
        QCOMPARE(seirikenWord(5), QString::fromUtf16(u"\u7121\u0020\u5238"));
    }

    void stylesOutsideTheList_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("numeralFace");
        // Negative styles keep the numeral flag and styles above 11 lose it, but neither kind
        // yields a word or numbers. The extremes still fit qint16, so the cast leaves them
        // unchanged.
        QTest::newRow("-1") << -1 << true;
        QTest::newRow("-32768") << -32768 << true;
        QTest::newRow("12") << 12 << false;
        QTest::newRow("32767") << 32767 << false;
    }
    void stylesOutsideTheList() {
        QFETCH(int, style);
        QFETCH(bool, numeralFace);
        const SeirikenLabelPlan plan = seirikenLabelPlan(static_cast<qint16>(style), true);
        QCOMPARE(plan.label1Numeral, numeralFace);
        QCOMPARE(plan.word, QString());
        QVERIFY(plan.numbers.isEmpty());
    }

    void backlightMessages_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("tail");
        const QString internal = QStringLiteral(
            "　内部的なエラーです。ミナモ堂へ報告してください。エラー場所：frmCtl.Option4_Click()");
        const QString file = QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        for (int n : {7, 28, 51})
            QTest::addRow("%d", n) << n << internal;
        for (int n : {53, 75, 76})
            QTest::addRow("%d", n) << n << file;
        for (int n : {57, 68})
            QTest::addRow("%d", n) << n << device;
        QTest::newRow("481") << 481
                             << QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        // Neighbours of known codes, such as 52 and 480, get the bare code with no explanation
        // after it.
        for (int n : {0, 52, 91, 480, 482})
            QTest::addRow("%d", n) << n << QString();
    }
    void backlightMessages() {
        QFETCH(int, number);
        QFETCH(QString, tail);
        QCOMPARE(backlightErrorMessage(number),
                 QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(number) + tail);
        // The explanation is set off by a full-width space, U+3000. The guard is needed because
        // at(0) must not be called on an empty string.
        if (!tail.isEmpty()) QCOMPARE(tail.at(0), QChar(0x3000));
    }

    void seirikenNumSetMessage() {
        QCOMPARE(seirikenNumSetErrorMessage(91, QStringLiteral("説明")),
                 QStringLiteral("エラーです！\r\n\r\nコード：91\r\n\r\n内容：説明\r\n\r\n"
                                "モジュール：IniIO-SeirikenNumSet( )"));
    }
};

MIRAX_TEST_MAIN(TestSeirikenLabels)
#include "test_seiriken_labels.moc"
