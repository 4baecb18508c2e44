/*
 * Checks the conversion of half-width text to full-width forms, and the two questions asked about
 * such text: which characters are half-width, and whether they stand beside others. The table in
 * forms_data gives chosen strings with their expected results, while everyFormTakesTwoBytes goes
 * through both character ranges and encodes each form in code page 932.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/text/Cp932.h"
#include "core/text/FullWidth.h"

using namespace mirax;

class TestFullWidth : public QObject {
    Q_OBJECT
  private slots:
    void forms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("full");
        QTest::addColumn<bool>("mixed"); // half-width characters beside others
        QTest::newRow("a digit among kanji") << "寿町3丁目"
                                             << "寿町３丁目" << true;
        // Every character here is half-width, the space included, so nothing is mixed although all
        // of it changes.
        QTest::newRow("letters, signs and the space") << "A-1 (North)"
                                                      << "Ａ－１　（Ｎｏｒｔｈ）" << false;
        QTest::newRow("backslash, tilde, quotes") << "\\~\"'"
                                                  << "＼～＂＇" << false;
        // A kana and its voicing mark join into one character, so the text gets shorter: nine
        // characters become eight.
        QTest::newRow("half-width kana with marks") << "ﾊﾞｽ ﾀｰﾐﾅﾙ"
                                                    << "バス　ターミナル" << false;
        QTest::newRow("semi-voiced, and ｳﾞ") << "ﾊﾟﾝｳﾞｧ"
                                             << "パンヴァ" << false;
        QTest::newRow("a mark no kana takes stays a mark") << "ｱﾞ駅"
                                                           << "ア゛駅" << true;
        QTest::newRow("a lone mark, kana signs") << "ﾞ｡｢｣､･"
                                                 << "゛。「」、・" << false;
        QTest::newRow("full-width stays") << "南幸町二丁目１番のりば"
                                          << "南幸町二丁目１番のりば" << false;
        // The line break stays as it is and does not count as half-width, or the row would be
        // mixed.
        QTest::newRow("other characters stay") << "髙橋①～Ŝ\n"
                                               << "髙橋①～Ŝ\n"
                                               << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void forms() {
        QFETCH(QString, text);
        QFETCH(QString, full);
        QFETCH(bool, mixed);
        QCOMPARE(text::toFullWidth(text), full);
        QCOMPARE(text::mixesHalfWidth(text), mixed);
        // The converted text must hold nothing half-width, and converting it a second time must
        // change nothing.
        QCOMPARE(text::halfWidthCharacters(full), QString());
        QCOMPARE(text::toFullWidth(full), full);
    }

    // What the forms are for: every shown ASCII character and half-width kana becomes one
    // character of two bytes in code page 932.
    void everyFormTakesTwoBytes() {
        QString all;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
            all += QChar(c);
        for (char16_t c = 0xFF61; c <= 0xFF9F; ++c)
            all += QChar(c);
        QCOMPARE(text::halfWidthCharacters(all), all);
        // Characters are converted one at a time, so a voicing mark has no kana before it to join
        // and gives a form of its own.
        for (const QChar c : all) {
            const QString full = text::toFullWidth(QString(c));
            QCOMPARE(full.size(), 1);
            bool fits = true;
            const QByteArray bytes = cp932::encode(full, &fits);
            // The lead byte check rules out two bytes that are really two single-byte characters.
            // On failure the message names the source character, for example U+0041 for A.
            QVERIFY2(fits && bytes.size() == 2 && cp932::isLeadByte(uchar(bytes[0])),
                     qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        }
    }
};

MIRAX_TEST_MAIN(TestFullWidth)
#include "test_full_width.moc"
