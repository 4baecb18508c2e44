/*
 * Checks how a value becomes the text and picture of a digit window, in two layers. Some tests
 * call shapeDegitText directly; the others drive a Q_Degit, and many read its drawn face back as
 * characters with decodeFace. A value goes through the zero rule, then zero filling, then the
 * shift, which adds spaces on the right, and what remains is cut to the last Keta characters.
 * Settings do not touch the face until a redraw, so the tests set them first and call setValue,
 * ResetDegit or ShowSetDlg afterwards. The dialog tests put a scripted companion in place before
 * ShowSetDlg is called.
 */
#include <QtTest>

#include <QMouseEvent>

#include "TestMain.h"
#include "core/text/DegitText.h"
#include "devices/display/Q_Degit.h"
#include "devices/platform/Services.h"
#include "support/DegitFace.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;
using mirax::test::decodeFace;

namespace {

// The digit settings dialog, answering as told and recording what it was given.
class ScriptedCompanion : public QtCompanion {
  public:
    // Comes back from ShowSetDlg unchanged: the tests expect 1, 7 and 0 just as set here.
    qint32 result = 1;
    // Written into the caller's settings through the reference parameters, which is how the dialog
    // hands back its answer.
    qint16 outZeroMode = 0, outShift = 0, outFillZero = 0;
    // Leaves the reference parameters as they came in, so the control gets its own settings back.
    bool leaveUnchanged = false;
    bool fail = false;
    int calls = 0;
    QWidget* owner = nullptr;
    // Copies of the arguments as they arrived, taken before the answers overwrite them.
    qint16 keta = 0, inZeroMode = 0, inShift = 0, inFillZero = 0;

    // The order matters: a failing call throws before it touches the references, so the control's
    // settings cannot change, and the inputs are copied before the outputs are written, since both
    // go through the same references.
    qint32 Call_dlg100(QWidget* o, qint16 k, qint16& zeroMode, qint16& shift, qint16& fillZero) override {
        ++calls;
        if (fail) throw CompanionError("Call_dlg100: missing");
        owner = o;
        keta = k;
        inZeroMode = zeroMode;
        inShift = shift;
        inFillZero = fillZero;
        if (!leaveUnchanged) {
            zeroMode = outZeroMode;
            shift = outShift;
            fillZero = outFillZero;
        }
        return result;
    }
};

// Declare it after the companion it installs: locals are destroyed in reverse order, so the
// pointer is cleared while the companion still exists. It resets to null and not to an earlier
// companion, so scopes do not nest.
struct CompanionScope {
    explicit CompanionScope(Companion* c) { setCompanion(c); }
    ~CompanionScope() { setCompanion(nullptr); }
};

// A window as the board makes its fare windows.
void makeFareWindow(Q_Degit& d, qint16 keta = 3) {
    // With the default of three cells and size 1 the window is 51 by 26 pixels, 17 per cell. Tests
    // that count pixels or cells rely on this.
    d.setKeta(keta);
    d.setDegitSize(1);
}

// Records presses that reach the window under the digit.
class Host : public QWidget {
  public:
    int presses = 0;

  protected:
    // Does not call the base class. QWidget's own handler ignores a press, which passes it on to
    // the parent, so a press the digit did not keep would be counted here.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row.
// QFETCH finds a column by name and needs the exact type, so the tables hold int and the tests
// narrow to qint16.
class TestDegit : public QObject {
    Q_OBJECT
  private slots:
    // The table of what a window shows: the shaped lit text and the face drawn from it.
    void shows_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("zeroMode");
        QTest::addColumn<int>("fillZero");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("lit");   // the shaped text
        QTest::addColumn<QString>("cells"); // what each of the three cells shows

        // An empty string and an invalid QVariant are separate cases: both follow zero modes 0 to
        // 3, but they are different inputs to the shaping.
        const QVariant empty = QString();
        // Argument order is value, zero mode, fill, shift, then the expected text and cells. The
        // cells are right-aligned, so a lit text shorter than three characters has blanks before
        // it.
        auto row = [](const char* name, const QVariant& v, int zm, int fz, int sh, const char* lit,
                      const char* cells) {
            QTest::newRow(name) << v << zm << fz << sh << QString::fromLatin1(lit)
                                << QString::fromLatin1(cells);
        };
        row("150", 150, 0, 0, 0, "150", "150");
        row("5 right-aligned", 5, 0, 0, 0, "5", "  5");
        row("1234 keeps its last digits", 1234, 0, 0, 0, "234", "234");
        row("fill 3", 5, 0, 3, 0, "005", "005");
        // Filling stops at the fill width and not at the window width: two digits in three cells
        // leave the first cell blank.
        row("fill 2", 5, 0, 2, 0, "05", " 05");
        row("fill keeps a longer number", 1234, 0, 3, 0, "234", "234");
        // The fill width counts digits without the sign: 1 becomes 01, then the minus goes in
        // front, giving three characters for a fill of 2.
        row("fill puts the sign first", -1, 0, 2, 0, "-01", "-01");
        row("0 mode 0", 0, 0, 0, 0, "", "   ");
        row("0 mode 1", 0, 1, 0, 0, "0", "  0");
        row("0 mode 2", 0, 2, 0, 0, "", "   ");
        row("0 mode 3", 0, 3, 0, 0, "0", "  0");
        row("0 mode 1 fill 3", 0, 1, 3, 0, "000", "000");
        // A mode outside 0 to 3 applies no zero rule, so the number is written plainly. For a
        // value of nothing the same mode leaves the text empty, as a later row shows.
        row("0 mode -1 has no rule", 0, -1, 0, 0, "0", "  0");
        row("-1 mode 0", -1, 0, 0, 0, "-1", " -1");
        row("-1 mode 1", -1, 1, 0, 0, "-1", " -1");
        // Modes 2 and 3 turn a negative number into 0. They differ on zero itself: mode 2 blanks
        // it and mode 3 shows it.
        row("-1 mode 2", -1, 2, 0, 0, "0", "  0");
        row("-1 mode 3", -1, 3, 0, 0, "0", "  0");
        row("empty mode 0", empty, 0, 0, 0, "", "   ");
        row("empty mode 1", empty, 1, 0, 0, "0", "  0");
        row("empty mode 2", empty, 2, 0, 0, "", "   ");
        row("empty mode 3", empty, 3, 0, 0, "0", "  0");
        row("nothing mode 1", QVariant(), 1, 0, 0, "0", "  0");
        row("nothing mode 2", QVariant(), 2, 0, 0, "", "   ");
        row("nothing mode -1", QVariant(), -1, 0, 0, "", "   ");
        // A single space is neither empty nor a number, so no zero mode replaces it and it stays a
        // lit space.
        for (int zm = 0; zm < 4; ++zm)
            QTest::addRow("one space mode %d", zm) << QVariant(QStringLiteral(" ")) << zm << 0 << 0
                                                   << QStringLiteral(" ") << QStringLiteral("   ");
        // Text that reads as a number follows the zero rule too: 00 counts as zero, so mode 0
        // blanks it and mode 1 writes a single 0.
        row("text 00 is zero", QStringLiteral("00"), 0, 0, 0, "", "   ");
        row("text 00 mode 1", QStringLiteral("00"), 1, 0, 0, "0", "  0");
        row("text -1 mode 2", QStringLiteral("-1"), 2, 0, 0, "0", "  0");
        row("numeric text is filled", QStringLiteral("7"), 0, 3, 0, "007", "007");
        row("text is not filled", QStringLiteral("HELP"), 0, 3, 0, "ELP", "ELP");
        // The character stays in the shaped text and blanks its cell when drawn, so lit and cells
        // differ here by more than alignment.
        row("no glyph draws blank", QStringLiteral("1x2"), 0, 0, 0, "1x2", "1 2");
        row("shift 1", 5, 0, 0, 1, "5 ", " 5 ");
        row("shift 1 on 123", 123, 0, 0, 1, "23 ", "23 ");
        // Shows the order of steps: 5 is filled to 05, the shift adds two spaces, and the last
        // three of those four characters are the 5 and two spaces.
        row("shift 2 fill 2", 5, 0, 2, 2, "5  ", "5  ");
        row("shift on blank", 0, 0, 0, 1, " ", "   ");
        row("eights", QStringLiteral("888"), 0, 0, 0, "888", "888");
    }
    void shows() {
        QFETCH(QVariant, value);
        QFETCH(int, zeroMode);
        QFETCH(int, fillZero);
        QFETCH(int, shift);
        QFETCH(QString, lit);
        QFETCH(QString, cells);

        // Tests the shaping alone first, so a failure here points at the text and a failure
        // further down at the drawing.
        QCOMPARE(shapeDegitText(value, qint16(zeroMode), qint16(fillZero), qint16(shift), 3), lit);

        Q_Degit d;
        makeFareWindow(d);
        d.setZeroMode(qint16(zeroMode));
        d.setFillZero(qint16(fillZero));
        d.setShift(qint16(shift));
        // Comes after the settings because they are not drawn until the value is set.
        d.setValue(value);
        QCOMPARE(decodeFace(d), cells);
        QCOMPARE(d.Value(), value); // reads back as set, not shaped
    }

    // Numbers and texts as the shaping writes them, before the last Keta characters.
    void shapesNumbers_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("fillZero");
        QTest::addColumn<QString>("lit");
        QTest::newRow("double") << QVariant(1.5) << 0 << QStringLiteral("1.5");
        QTest::newRow("whole double") << QVariant(150.0) << 0 << QStringLiteral("150");
        QTest::newRow("no exponent") << QVariant(1e20) << 0 << QStringLiteral("100000000000000000000");
        // The sum is not exactly 0.3 in binary; writing fifteen significant digits hides the
        // difference.
        QTest::newRow("fifteen digits") << QVariant(0.1 + 0.2) << 0 << QStringLiteral("0.3");
        // Rounding to a whole number belongs to filling: with a fill of 0 the value 1.5 above
        // keeps its fraction.
        QTest::newRow("half rounds up") << QVariant(2.5) << 3 << QStringLiteral("003");
        QTest::newRow("half rounds away from zero") << QVariant(-2.5) << 2 << QStringLiteral("-03");
        QTest::newRow("below half") << QVariant(1.4) << 1 << QStringLiteral("1");
        // Rounding gives zero, and the minus must go with it, or the window would show -00.
        QTest::newRow("rounds to zero without sign") << QVariant(-0.4) << 2 << QStringLiteral("00");
        QTest::newRow("numeric text with fraction")
            << QVariant(QStringLiteral("12.5")) << 4 << QStringLiteral("0013");
        // Twenty digits are more than a double can hold, so going through one would change the
        // last digits.
        QTest::newRow("long whole text kept exact") << QVariant(QStringLiteral("12345678901234567891")) << 3
                                                    << QStringLiteral("12345678901234567891");
        // The text is read as the number 5 and then padded to three, so zeros beyond the fill
        // width are dropped. Without a fill, as in the next row, they stay.
        QTest::newRow("leading zeros of a text")
            << QVariant(QStringLiteral("0005")) << 3 << QStringLiteral("005");
        QTest::newRow("text unfilled as it is")
            << QVariant(QStringLiteral("0005")) << 0 << QStringLiteral("0005");
        QTest::newRow("negative fill is no fill") << QVariant(5) << -1 << QStringLiteral("5");
        QTest::newRow("nan is no number") << QVariant(std::nan("")) << 3 << QString();
        QTest::newRow("inf text is a text") << QVariant(QStringLiteral("inf")) << 3 << QStringLiteral("inf");
        QTest::newRow("16-bit") << QVariant(qint16(-1)) << 0 << QStringLiteral("-1");
    }
    void shapesNumbers() {
        QFETCH(QVariant, value);
        QFETCH(int, fillZero);
        QFETCH(QString, lit);
        // Zero mode -1 keeps the zero rules out. Both sides are cut to 15 characters because the
        // table holds the whole text, while the shaping returns at most Keta characters: the 21
        // characters of 1e20 become 15 zeros.
        QCOMPARE(shapeDegitText(value, -1, qint16(fillZero), 0, 15).right(15), lit.right(15));
    }

    void shapingKeepsTheLastKetaCharacters() {
        QCOMPARE(shapeDegitText(QStringLiteral("ABCDEFG"), 0, 0, 0, 4), QStringLiteral("DEFG"));
        QCOMPARE(shapeDegitText(QStringLiteral("8"), 0, 0, 0, 0), QString());
        // The largest qint16 shift puts so many spaces after the 5 that the last three characters
        // are all spaces.
        QCOMPARE(shapeDegitText(5, 0, 0, 32767, 3), QStringLiteral("   "));
        // A negative Keta gives an empty text, as zero does.
        QCOMPARE(shapeDegitText(5, 0, 0, 0, -3), QString());
    }

    void newControl() {
        Q_Degit d;
        QCOMPARE(d.BackColor(), 0x808080u);
        QCOMPARE(d.BaseForeColor(), 0x969696u);
        QCOMPARE(d.DegitForeColor(), 0x72D2F8u);
        QCOMPARE(d.Keta(), qint16(4));
        QCOMPARE(d.DegitSize(), qint16(0));
        QCOMPARE(d.DegitStyle(), qint16(0));
        QCOMPARE(d.FillZero(), qint16(0));
        QCOMPARE(d.ZeroMode(), qint16(0));
        QCOMPARE(d.Shift(), qint16(0));
        QCOMPARE(d.Value(), QVariant::fromValue(qint16(0)));
        // The type is checked apart from the number, since the default value is a 16-bit integer
        // and not an int.
        QCOMPARE(d.Value().typeId(), int(QMetaType::Short));
        QVERIFY(d.UserSet());
        // Four cells of 13 pixels at size 0.
        QCOMPARE(d.size(), QSize(52, 20));
        // Nothing drawn yet: the face is plain background.
        QImage blank(52, 20, QImage::Format_RGB32);
        blank.fill(fromColorRef(0x808080));
        QCOMPARE(d.face(), blank);
    }

    void settersCorrect_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("expected");
        // An out-of-range Keta falls back to the default 4, not to the 3 that was in force. The
        // accepted range is 1 to 15.
        QTest::newRow("Keta 0") << "Keta" << 0 << 4;
        QTest::newRow("Keta 16") << "Keta" << 16 << 4;
        QTest::newRow("Keta -3") << "Keta" << -3 << 4;
        QTest::newRow("Keta 15") << "Keta" << 15 << 15;
        QTest::newRow("Keta 1") << "Keta" << 1 << 1;
        QTest::newRow("DegitSize 7") << "DegitSize" << 7 << 0;
        QTest::newRow("DegitSize -1") << "DegitSize" << -1 << 0;
        QTest::newRow("DegitSize 3") << "DegitSize" << 3 << 3;
        QTest::newRow("DegitStyle 9 stays") << "DegitStyle" << 9 << 9;
        QTest::newRow("ZeroMode 4") << "ZeroMode" << 4 << 0;
        QTest::newRow("ZeroMode 3") << "ZeroMode" << 3 << 3;
        // ZeroMode is corrected at the top end only; a negative value is kept and means no zero
        // rule.
        QTest::newRow("ZeroMode -1 stays") << "ZeroMode" << -1 << -1;
        // The highest shift is Keta - 1, so 5 on three cells becomes 2 and one character stays in
        // view. A negative shift becomes 0.
        QTest::newRow("Shift 5 on 3") << "Shift" << 5 << 2;
        QTest::newRow("Shift -2") << "Shift" << -2 << 0;
        QTest::newRow("Shift 2") << "Shift" << 2 << 2;
        // The highest fill is Keta itself, so 9 becomes 3. Negative values are kept and fill
        // nothing.
        QTest::newRow("FillZero 9 on 3") << "FillZero" << 9 << 3;
        QTest::newRow("FillZero -1 stays") << "FillZero" << -1 << -1;
    }
    void settersCorrect() {
        QFETCH(QString, property);
        QFETCH(int, set);
        QFETCH(int, expected);
        Q_Degit d;
        // Set before the spy is attached, so this change is not counted, and before Shift and
        // FillZero, whose limits depend on it.
        d.setKeta(3);
        QSignalSpy changed(&d, &Q_Degit::propertyChanged);
        const qint16 v = qint16(set);
        qint16 got = 0;
        // The comma keeps the set and the read-back under one if.
        if (property == "Keta") d.setKeta(v), got = d.Keta();
        if (property == "DegitSize") d.setDegitSize(v), got = d.DegitSize();
        if (property == "DegitStyle") d.setDegitStyle(v), got = d.DegitStyle();
        if (property == "ZeroMode") d.setZeroMode(v), got = d.ZeroMode();
        if (property == "Shift") d.setShift(v), got = d.Shift();
        if (property == "FillZero") d.setFillZero(v), got = d.FillZero();
        QCOMPARE(int(got), expected);
        // One signal per set, even when the correction ends on the value already there, as with
        // ZeroMode 4 becoming 0.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), property);
    }

    void everySetterTellsTheHost() {
        Q_Degit d;
        QSignalSpy changed(&d, &Q_Degit::propertyChanged);
        d.setBackColor(1);
        d.setBaseForeColor(2);
        d.setDegitForeColor(3);
        d.setValue(4);
        d.setUserSet(false);
        QStringList names;
        for (const QList<QVariant>& args : changed)
            names << args.at(0).toString();
        QCOMPARE(names, QStringList({"BackColor", "BaseForeColor", "DegitForeColor", "Value", "UserSet"}));
    }

    void sizeFollowsKetaAndDegitSize_data() {
        QTest::addColumn<int>("keta");
        QTest::addColumn<int>("degitSize");
        QTest::addColumn<QSize>("size");
        // Width is Keta times the cell width: 17 pixels at size 1, 13 at size 0, 19 at size 2 and
        // 11 at size 3.
        QTest::newRow("fare window") << 3 << 1 << QSize(51, 26);
        QTest::newRow("clock") << 2 << 0 << QSize(26, 20);
        QTest::newRow("size 2") << 4 << 2 << QSize(76, 29);
        QTest::newRow("size 3") << 15 << 3 << QSize(165, 15);
        QTest::newRow("size 7 is size 0") << 3 << 7 << QSize(39, 20);
    }
    void sizeFollowsKetaAndDegitSize() {
        QFETCH(int, keta);
        QFETCH(int, degitSize);
        QFETCH(QSize, size);
        Q_Degit d;
        d.setKeta(qint16(keta));
        d.setDegitSize(qint16(degitSize));
        // Sixteen eights are one more than the widest window holds, so no cell is left blank
        // whatever the Keta.
        d.setValue(QStringLiteral("8888888888888888"));
        QCOMPARE(d.size(), size);
        QCOMPARE(d.face().size(), size);
        QCOMPARE(decodeFace(d), QString(keta, QLatin1Char('8')));
    }

    void everyFaceAndSizeDrawsTheSameText_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("degitSize");
        // setDegitStyle does not correct its argument, so a number such as 5 reaches the drawing
        // as given and must still produce a readable face.
        for (int style : {0, 1, 2, 5})
            for (int size = 0; size < 4; ++size)
                QTest::addRow("style %d size %d", style, size) << style << size;
    }
    void everyFaceAndSizeDrawsTheSameText() {
        QFETCH(int, style);
        QFETCH(int, degitSize);
        Q_Degit d;
        d.setKeta(12);
        d.setDegitSize(qint16(degitSize));
        d.setDegitStyle(qint16(style));
        // Eleven characters in twelve cells: the minus and ten digits are covered, plus one blank
        // cell on the left.
        d.setValue(QStringLiteral("-0123456789"));
        QCOMPARE(decodeFace(d), QStringLiteral(" -0123456789"));
    }

    void coloursAreTheLayers() {
        Q_Degit d;
        makeFareWindow(d);
        d.setBackColor(0x000000);
        d.setBaseForeColor(0x202020);
        d.setDegitForeColor(0x0000FF);
        d.setValue(7);
        QCOMPARE(decodeFace(d), QStringLiteral("  7"));
        QCOMPARE(d.face().pixel(0, 0), qRgb(0, 0, 0));
        bool red = false;
        // Columns 34 to 50 are the third cell, where the right-aligned 7 stands.
        for (int y = 0; y < d.height(); ++y)
            for (int x = 34; x < 51; ++x)
                red = red || d.face().pixel(x, y) == qRgb(255, 0, 0);
        QVERIFY(red); // COLORREF 0x0000FF is red
    }

    void settingsApplyAtTheNextRedraw() {
        Q_Degit d;
        makeFareWindow(d);
        d.setValue(5);
        const QImage before = d.face();
        d.setShift(1);
        d.setZeroMode(1);
        d.setFillZero(2);
        // Three settings have changed and the picture is still the old one.
        QCOMPARE(d.face(), before);
        d.setValue(5); // the same value again
        QCOMPARE(decodeFace(d), QStringLiteral("05 "));
    }

    void resetDegit() {
        Q_Degit d;
        makeFareWindow(d);
        d.setShift(1);
        d.setZeroMode(3);
        d.setFillZero(2);
        d.ResetDegit(true);
        // The shift of 1 would push an ordinary 888 to 88 and a space, so the reset draws its text
        // without the settings, which stay stored for the next value.
        QCOMPARE(decodeFace(d), QStringLiteral("888"));
        QCOMPARE(d.Value(), QVariant(QStringLiteral("888")));
        QCOMPARE(d.Shift(), qint16(1));
        QCOMPARE(d.ZeroMode(), qint16(3));
        QCOMPARE(d.FillZero(), qint16(2));
        d.setValue(5);
        QCOMPARE(decodeFace(d), QStringLiteral("05 "));

        d.ResetDegit(false);
        // Zero mode 3 shows 0 for an empty value that is set normally; the reset leaves the cells
        // blank instead.
        QCOMPARE(decodeFace(d), QStringLiteral("   "));
        QCOMPARE(d.Value(), QVariant(QString()));
        QCOMPARE(d.Shift(), qint16(1));
    }

    void showSetDlgConfirmed() {
        ScriptedCompanion c;
        CompanionScope scope(&c);
        Q_Degit d;
        makeFareWindow(d);
        d.setZeroMode(2);
        d.setValue(5);
        c.result = 1;
        c.outZeroMode = 1;
        c.outShift = 1;
        c.outFillZero = 2;
        QCOMPARE(d.ShowSetDlg(), 1);
        QCOMPARE(c.owner, &d);
        QCOMPARE(c.keta, qint16(3));
        QCOMPARE(c.inZeroMode, qint16(2));
        QCOMPARE(d.ZeroMode(), qint16(1));
        QCOMPARE(d.Shift(), qint16(1));
        QCOMPARE(d.FillZero(), qint16(2));
        // No setValue follows the dialog: ShowSetDlg redraws the kept value 5 with the new
        // settings, filled to 05 and shifted by one.
        QCOMPARE(decodeFace(d), QStringLiteral("05 "));
    }

    void showSetDlgTakesValuesWithoutCorrection() {
        ScriptedCompanion c;
        CompanionScope scope(&c);
        Q_Degit d;
        makeFareWindow(d);
        d.setValue(0);
        c.result = 7;
        c.outZeroMode = 9; // no zero rule
        c.outShift = 5;
        c.outFillZero = 8;
        // Passed through the setters on three cells, the same numbers would become 0, 2 and 3. The
        // dialog's answers skip those limits, and a result other than 1 is handed back as it is.
        QCOMPARE(d.ShowSetDlg(), 7);
        QCOMPARE(d.ZeroMode(), qint16(9));
        QCOMPARE(d.Shift(), qint16(5));
        QCOMPARE(d.FillZero(), qint16(8));
        QCOMPARE(decodeFace(d), QStringLiteral("   ")); // "00000000" and five spaces: the spaces show
    }

    void showSetDlgCancelled() {
        ScriptedCompanion c;
        CompanionScope scope(&c);
        Q_Degit d;
        makeFareWindow(d);
        d.setValue(5);
        d.setShift(1); // not drawn yet
        c.result = 0;
        c.leaveUnchanged = true;
        QCOMPARE(d.ShowSetDlg(), 0);
        QCOMPARE(d.Shift(), qint16(1));
        QCOMPARE(d.ZeroMode(), qint16(0));
        QCOMPARE(d.FillZero(), qint16(0));
        // The pending shift shows up here although the dialog returned 0, so the redraw does not
        // depend on the result.
        QCOMPARE(decodeFace(d), QStringLiteral(" 5 ")); // redrawn all the same
    }

    void showSetDlgFailsWithSettingsUnchanged() {
        ScriptedCompanion c;
        CompanionScope scope(&c);
        c.fail = true;
        Q_Degit d;
        makeFareWindow(d);
        d.setZeroMode(1);
        d.setShift(2);
        // The companion's exception passes through ShowSetDlg to its caller.
        QVERIFY_THROWS_EXCEPTION(CompanionError, d.ShowSetDlg());
        QCOMPARE(d.ZeroMode(), qint16(1));
        QCOMPARE(d.Shift(), qint16(2));
    }

    void storedProperties() {
        Q_Degit d;
        makeFareWindow(d);
        d.setBackColor(0x102030);
        d.setBaseForeColor(0x405060);
        d.setDegitForeColor(0x708090);
        d.setZeroMode(2);
        d.setShift(1);
        d.setFillZero(3);
        d.setDegitStyle(1);
        d.setValue(QStringLiteral("123"));
        d.setUserSet(false);
        const QVariantMap stored = d.writeProperties();
        QCOMPARE(stored.value("Keta").toInt(), 3);
        QCOMPARE(stored.value("DegitSize").toInt(), 1);
        QCOMPARE(stored.value("BackColor").toUInt(), 0x102030u);
        QCOMPARE(stored.value("Value"), QVariant(QStringLiteral("123")));
        QCOMPARE(stored.value("UserSet"), QVariant(false));

        Q_Degit loaded;
        loaded.readProperties(stored);
        QCOMPARE(loaded.Keta(), qint16(3));
        QCOMPARE(loaded.DegitSize(), qint16(1));
        QCOMPARE(loaded.DegitStyle(), qint16(1));
        QCOMPARE(loaded.ZeroMode(), qint16(2));
        QCOMPARE(loaded.Shift(), qint16(1));
        QCOMPARE(loaded.FillZero(), qint16(3));
        QCOMPARE(loaded.BackColor(), 0x102030u);
        QCOMPARE(loaded.BaseForeColor(), 0x405060u);
        QCOMPARE(loaded.DegitForeColor(), 0x708090u);
        QCOMPARE(loaded.Value(), QVariant(QStringLiteral("123")));
        QVERIFY(!loaded.UserSet());
        // Loading resizes the window from the stored Keta and DegitSize although it draws no
        // digits.
        QCOMPARE(loaded.size(), QSize(51, 26));
        // Not drawn: blank in the stored background until a redraw.
        QImage blank(51, 26, QImage::Format_RGB32);
        blank.fill(fromColorRef(0x102030));
        QCOMPARE(loaded.face(), blank);
        loaded.setValue(QStringLiteral("123"));
        // The stored shift of 1 applies at this first draw: 123 and a space, cut to the last
        // three.
        QCOMPARE(decodeFace(loaded), QStringLiteral("23 "));
    }

    void storedPropertiesDefaultsAndNoChecks() {
        Q_Degit d;
        QCOMPARE(d.writeProperties(), QVariantMap()); // defaults need not be written
        d.setKeta(5);
        // Properties absent from the map go back to their defaults, so the Keta of 5 set just
        // before becomes 4. Those present are taken without the setters' limits.
        d.readProperties({{"ZeroMode", 7}, {"Shift", 9}, {"FillZero", -4}});
        QCOMPARE(d.Keta(), qint16(4));
        QCOMPARE(d.ZeroMode(), qint16(7));
        QCOMPARE(d.Shift(), qint16(9));
        QCOMPARE(d.FillZero(), qint16(-4));
        QCOMPARE(d.Value(), QVariant(qint16(0)));
        QCOMPARE(d.BaseForeColor(), 0x969696u);
        QVERIFY(d.UserSet());
        QCOMPARE(d.size(), QSize(52, 20));
        // Out-of-range stored values draw without harm.
        d.readProperties({{"Keta", 40}, {"DegitSize", 9}, {"Shift", -5}});
        d.setValue(123);
        // A stored Keta of 40 is drawn as four cells and a shift of -5 as none.
        QCOMPARE(decodeFace(d), QStringLiteral(" 123"));
    }

    void pressesStayOnTheDigitAndDoubleClickIsReported() {
        Host host;
        host.resize(100, 60);
        // The host owns the digit as its child. Creating it before host.show() makes it appear
        // with the host; a child added to a visible parent would need its own show().
        auto* d = new Q_Degit(&host);
        makeFareWindow(*d);
        d->move(10, 10);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy dbl(d, &Q_Degit::DblClick);
        QTest::mousePress(d, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(host.presses, 0);
        QTest::mouseDClick(d, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(dbl.count(), 1);
        // A press outside the digit does raise the count, which proves that the zero above comes
        // from the digit keeping its presses.
        QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(90, 50));
        QCOMPARE(host.presses, 1);
    }

    // Setting what the window already shows draws and paints nothing again; anything
    // that changes the face does.
    void anUnchangedFaceIsNotDrawnAgain() {
        Q_Degit d;
        makeFareWindow(d);
        d.setValue(150);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // A local class cannot have Q_OBJECT; it needs none, since eventFilter is a plain virtual
        // function.
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) ++paints;
                // Returning false lets the event go on to the window, so counting does not stop
                // the painting.
                return false;
            }
        } count;
        d.installEventFilter(&count);
        const auto paintsAfter = [&](auto change) {
            count.paints = 0;
            change();
            // Repaints requested with update() arrive through the event loop, so the count is read
            // after events have run.
            QTest::qWait(30);
            return count.paints;
        };
        QCOMPARE(paintsAfter([&] { d.setValue(150); }), 0);
        // The number and the text shape to the same characters, so a changed value type alone
        // causes no repaint.
        QCOMPARE(paintsAfter([&] { d.setValue(QStringLiteral("150")); }), 0);
        QCOMPARE(paintsAfter([&] { d.setValue(160); }), 1);
        QCOMPARE(decodeFace(d), QStringLiteral("160"));
        // The back colour clears the face: the same value draws its digits again.
        d.setBackColor(0x202020);
        QCOMPARE(paintsAfter([&] { d.setValue(160); }), 1);
        QCOMPARE(decodeFace(d), QStringLiteral("160"));
    }

    // The unlit face is kept from value to value: after any change of the look, a window that
    // has shown values draws exactly what a new window with that look draws.
    void redrawnAfterALookChangeMatchesANewWindow_data() {
        QTest::addColumn<QString>("change");
        for (const char* c :
             {"BackColor", "BaseForeColor", "DegitForeColor", "Keta", "DegitSize", "DegitStyle"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void redrawnAfterALookChangeMatchesANewWindow() {
        QFETCH(QString, change);
        const auto look = [&](Q_Degit& d) {
            // Runs before the change under test; afterwards it would undo the Keta and DegitSize
            // cases.
            makeFareWindow(d);
            if (change == QLatin1String("BackColor")) d.setBackColor(0x102030);
            if (change == QLatin1String("BaseForeColor")) d.setBaseForeColor(0x405060);
            if (change == QLatin1String("DegitForeColor")) d.setDegitForeColor(0x00FF00);
            if (change == QLatin1String("Keta")) d.setKeta(5);
            if (change == QLatin1String("DegitSize")) d.setDegitSize(2);
            if (change == QLatin1String("DegitStyle")) d.setDegitStyle(2);
        };
        Q_Degit used;
        makeFareWindow(used);
        // Two draws in the old look give the window an unlit face to keep, which the change must
        // then discard.
        used.setValue(888);
        used.setValue(17);
        look(used);
        used.setValue(150);
        Q_Degit fresh;
        look(fresh);
        fresh.setValue(150);
        QCOMPARE(used.face(), fresh.face());
    }

    void paintsItsFace() {
        Q_Degit d;
        makeFareWindow(d);
        d.setValue(150);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // QImage comparison includes the pixel format, so the grabbed picture is converted to that
        // of the face.
        QCOMPARE(d.grab().toImage().convertToFormat(QImage::Format_RGB32), d.face());
    }
};

// The .moc include that follows brings in the meta-object code for TestDegit, needed here because
// a Q_OBJECT class is defined in a .cpp file.
MIRAX_TEST_MAIN(TestDegit)
#include "test_degit.moc"
