/*
 * Checks how Form1::SeirikenNumSet() labels the thirty ticket-number windows. Its first argument
 * picks a style, which sets the text and face of label 1 and the number the rest count from; its
 * second turns padding to two digits on. The tests call it several times on one started board,
 * because the labels keep their text and font between calls and a style must undo what the one
 * before it left. Errors are looked for in MessageBox::shown().
 */
#include <QtTest>

#include <QFontDatabase>
#include <QLabel>

#include "TestMain.h"
#include "core/text/SeirikenLabels.h"
#include "devices/display/Fonts.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/Form1.h"

using namespace mirax;
using mirax::test::BoardFixture;

namespace {
// Gives the number as the labels show it, so 12 becomes １２.
QString fw(int n) {
    return fullWidthDigits(QString::number(n));
}
} // namespace

class TestSeirikenNumSet : public QObject {
    Q_OBJECT

    static QStringList texts(const Form1* board) {
        // Entry 0 is label 1, so mid(1) of the list leaves out just the label that the styles
        // treat apart.
        QStringList all;
        for (int k = 1; k <= 30; ++k)
            all << test::control<QLabel>(board, "lblSeiriNum", k)->text();
        return all;
    }
    // By default a failed check returns from this helper only; the test is marked as failed but
    // its remaining checks still run.
    static void verifyNumeralFace(const QLabel* label) {
        QCOMPARE(label->font().family(), fonts::family(fonts::kNumeral));
        QCOMPARE(label->font().pixelSize(), 17);
        QVERIFY(label->font().bold());
    }

  private slots:
    // Qt Test calls this before each test function, so a box counted in one test cannot come from
    // another.
    void init() { MessageBox::clearShown(); }

    // The word face and the numeral face must be told apart on the board.
    void facesAreDistinct() {
        QVERIFY(fonts::family(fonts::kNumeral) != fonts::family(fonts::kPGothic));
        // The family must be known to the font database; otherwise Qt would draw the numerals in a
        // substitute face.
        QVERIFY(QFontDatabase::families().contains(fonts::family(fonts::kNumeral)));
        // A numeral face needs the full-width digits.
        const QFontMetrics m(fonts::font(fonts::kNumeral, 12.75, true));
        // U+FF10 to U+FF19 are the full-width digits 0 to 9.
        for (char16_t c = 0xFF10; c <= 0xFF19; ++c)
            QVERIFY(m.inFontUcs4(c));
    }

    void wordThenNumbersAgain() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        // Style 3 puts the word for "none" in label 1 and numbers the others by their own place, 2
        // to 30.
        board->SeirikenNumSet(3, 0);
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->text(), QStringLiteral("な し"));
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->font().family(),
                 fonts::family(fonts::kPGothic));
        // Only the face changes: size and weight stay those of the labels.
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->font().pixelSize(), 17);
        QVERIFY(test::control<QLabel>(board, "lblSeiriNum(1)")->font().bold());
        for (int k = 2; k <= 30; ++k) {
            QCOMPARE(test::control<QLabel>(board, "lblSeiriNum", k)->text(), fw(k));
            verifyNumeralFace(test::control<QLabel>(board, "lblSeiriNum", k));
        }

        // Label 1 still has the word face from style 3, so the numeral face has to be put back
        // along with the number.
        board->SeirikenNumSet(0, 0);
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->text(), QStringLiteral("１"));
        verifyNumeralFace(test::control<QLabel>(board, "lblSeiriNum(1)"));

        // Style 10 leaves label 1 blank and starts counting at label 2, so label k shows k - 1 and
        // label 30 ends at 29.
        board->SeirikenNumSet(10, 0);
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->text(), QString());
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(2)")->text(), QStringLiteral("１"));
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(30)")->text(), QStringLiteral("２９"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void padding() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        // Padding puts a full-width zero before one-digit numbers: label 9 shows ０９, label 10
        // stays １０.
        board->SeirikenNumSet(0, 1);
        for (int k = 1; k <= 9; ++k)
            QCOMPARE(test::control<QLabel>(board, "lblSeiriNum", k)->text(), QStringLiteral("０") + fw(k));
        for (int k = 10; k <= 30; ++k)
            QCOMPARE(test::control<QLabel>(board, "lblSeiriNum", k)->text(), fw(k));
        // A second argument of -1 pads just as 1 does. Style 1 counts from 0, so label 1 shows ００
        // and label 30 shows 29.
        board->SeirikenNumSet(1, -1);
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->text(), QStringLiteral("００"));
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(30)")->text(), QStringLiteral("２９"));
    }

    void stylesOutsideTheList() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        board->SeirikenNumSet(5, 0);
        const QStringList before = texts(board);

        // No entry chosen: only label 1's face goes back to numerals.
        board->SeirikenNumSet(-1, 0);
        QCOMPARE(texts(board), before);
        verifyNumeralFace(test::control<QLabel>(board, "lblSeiriNum(1)"));

        // A number past the last style blanks label 1 and gives it the word face, but leaves
        // labels 2 to 30 as they were, even with padding asked for. Neither call is an error, so
        // no box may appear.
        board->SeirikenNumSet(12, 1);
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->text(), QString());
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->font().family(),
                 fonts::family(fonts::kPGothic));
        QCOMPARE(texts(board).mid(1), before.mid(1));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // A failure ends the writing where it happened and says so in the procedure's own words.
    void failureKeepsWhatWasWritten() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        // Gives all the labels a known text before one is taken away.
        board->SeirikenNumSet(2, 0);
        // The board without its fifth ticket-number label.
        delete test::control<QLabel>(board, "lblSeiriNum(5)");
        board->SeirikenNumSet(1, 0);

        // Exactly one box: the writing stops at the missing label instead of reporting each one
        // after it.
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        QCOMPARE(box.title, QStringLiteral("エラー！"));
        QCOMPARE(box.icon, MessageBox::Icon::Critical);
        // The start and the end of the message are fixed; the description between them is left
        // open.
        QVERIFY(box.text.startsWith(QStringLiteral("エラーです！\r\n\r\nコード：91\r\n\r\n内容：")));
        QVERIFY(box.text.endsWith(QStringLiteral("\r\n\r\nモジュール：IniIO-SeirikenNumSet( )")));
        // Labels 1 to 4 took style 1; 5 onwards kept style 2.
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(1)")->text(), QStringLiteral("０"));
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(4)")->text(), QStringLiteral("３"));
        QCOMPARE(test::control<QLabel>(board, "lblSeiriNum(6)")->text(), QStringLiteral("５"));
    }
};

MIRAX_TEST_MAIN(TestSeirikenNumSet)
#include "test_seiriken_num_set.moc"
