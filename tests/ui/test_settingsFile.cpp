/*
 * Runs the application through BoardFixture against settings files of chosen bytes, then checks
 * what reached the controls and what a save left on disk. A file meant to be loaded has to be
 * written before start(), because start() is when the settings are read; tests about saving start
 * first and then call SaveSettings() or close the control panel. Saved bytes are held against
 * referenceFile(), with the panel's group compared apart because the running panel reports values
 * of its own. MessageBox keeps a shared list of boxes and a queue of answers, so an answer has to
 * be queued before the close that asks for it.
 */
#include <QtTest>

#include <QSpinBox>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <csignal>
#include <sys/resource.h>

#include "TestMain.h"
#include "core/platform/ProgramLog.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "support/FileSizeLimit.h"
#include "support/LayoutBytes.h"
#include "support/ScriptedPickers.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/ColorButton.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"

using namespace mirax;
using mirax::test::BoardFixture;
using mirax::test::FileSizeLimit;
using mirax::test::LayoutBytes;
using mirax::test::referenceFile;
using mirax::test::ScriptedPickers;

namespace {

// A failing QVERIFY or QCOMPARE marks the test as failed but returns only from this helper, so the
// calling test still runs on to its own checks.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing the
// result with non-empty expected bytes therefore catches a missing file too.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every option the file keeps, by control name.
// The options the settings file keeps (the English alternation is kept with the view settings).
QVariantMap optionState(frmOption* o) {
    // Values are held as variants under the object names, so two snapshots can be compared in one
    // loop whatever kind of control each value came from. Names have to be unique across the
    // kinds, or a later control would replace an earlier one in the map.
    QVariantMap s;
    // findChildren searches the whole tree, so it also finds the line edit that a QSpinBox holds
    // inside itself. Those are dropped by looking at the parent, and txtSelectSound(2) by its
    // name.
    for (QLineEdit* e : o->findChildren<QLineEdit*>())
        if (e->objectName() != QStringLiteral("txtSelectSound(2)") && !qobject_cast<QSpinBox*>(e->parent()))
            s[e->objectName()] = e->text();
    for (QCheckBox* c : o->findChildren<QCheckBox*>())
        if (c->objectName() != QStringLiteral("chkEnglish")) s[c->objectName()] = c->isChecked();
    for (QRadioButton* r : o->findChildren<QRadioButton*>())
        s[r->objectName()] = r->isChecked();
    for (QComboBox* c : o->findChildren<QComboBox*>())
        s[c->objectName()] = c->currentIndex();
    for (ColorButton* b : o->findChildren<ColorButton*>())
        s[b->objectName()] = b->color();
    // A label is not an input, so none of the loops above picks it up. Its date text goes into the
    // file all the same and has to be in the snapshot.
    s[QStringLiteral("Label10")] = test::control<QLabel>(o, "Label10")->text();
    return s;
}

// Group 7 of the file, encoded by the layout.
QByteArray panelBytes(const CtrlData& d) {
    // The fields come to 2 + 4 + 4 + 2 + 2 + 4 + 4 = 22 bytes, the first term of kTailFromPanel.
    // Their order and widths have to match the file, because the result is compared directly with
    // a slice of saved bytes.
    return LayoutBytes()
        .i16(d.EntryMode)
        .i32(d.ScrollSpeed)
        .i32(d.ScrollInterval)
        .i16(d.LateNight)
        .i16(d.PreviewOpen)
        .i32(d.LeftTwips)
        .i32(d.TopTwips)
        .bytes;
}

// What the program has written to its log so far.
QString logText() {
    // An unopened log reads as empty text, so a test that looks for a message fails in its
    // contains() check, and the same call then supplies the text printed with the failure.
    QFile log(programlog::path());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Adds up to 280 bytes. Counting from the end keeps the offset right however long the texts in
// front of the panel group are; a change in the size of any later group has to be made here as
// well.
constexpr qsizetype kTailFromPanel = 22 + 8 + 68 + 182; // group 7 to the end

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
  private slots:
    void fileIsNamedAfterTheExecutable_data() {
        QTest::addColumn<QString>("exe");
        QTest::newRow("miraxboard") << QStringLiteral("miraxboard");
        QTest::newRow("a copy") << QStringLiteral("MX-3030");
    }
    // Both the name asked for and the name written are checked, since settingsPath() alone would
    // not show that the save uses it. The folder listing is compared whole, so any additional
    // visible file left by the save fails the test.
    void fileIsNamedAfterTheExecutable() {
        QFETCH(QString, exe);
        BoardFixture f(exe);
        f.start();
        QCOMPARE(f.app->ini->settingsPath(), f.path(exe + QStringLiteral(".in4")));
        f.app->ini->SaveSettings();
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{exe + QStringLiteral(".in4")});
    }

    // The three values looked at are ones the reference file would change: the position to (100,
    // 50), Check1 to unchecked and the window colour to 0x00102030. Finding the start-up values
    // therefore shows that nothing was applied.
    void missingFileLoadsNothingAndSaysNothing() {
        BoardFixture f;
        f.start();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(f.app->form1->pos(), QPoint(0, 0));
        QVERIFY(test::control<QCheckBox>(f.app->optionsDialog(), "Check1")->isChecked());
        QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit(3)")->BackColor(), 0x00808080u);
    }

    // Follows one file all the way: bytes to dialog, dialog values to the board's displays, and
    // back to bytes through a save. The values differ between neighbouring fields, so a reader
    // that swaps two fields or slips by one is noticed.
    void fileWrittenByTheLayoutLoadsIntoEveryControl() {
        BoardFixture f;
        writeFile(f.path(QStringLiteral("miraxboard.in4")), referenceFile());
        f.start();
        QVERIFY(MessageBox::shown().isEmpty());
        frmOption* o = f.app->optionsDialog();
        Form1* board = f.app->form1;

        QCOMPARE(test::control<QLineEdit>(o, "Text2(0)")->text(), QStringLiteral("/data/運賃"));
        QCOMPARE(test::control<QLineEdit>(o, "Text2(1)")->text(), QStringLiteral("/data/放送"));
        QVERIFY(!test::control<QCheckBox>(o, "Check1")->isChecked());
        QCOMPARE(test::control<ColorButton>(o, "Command5(0)")->color(), 0x00112233u);
        QCOMPARE(test::control<ColorButton>(o, "Command5(1)")->color(), 0x00445566u);
        QCOMPARE(test::control<ColorButton>(o, "Command5(2)")->color(), 0x00778899u);
        QCOMPARE(test::control<QComboBox>(o, "Combo2")->currentIndex(), 5);
        QVERIFY(test::control<QCheckBox>(o, "Check2")->isChecked());
        // The two loops cover indexes 0 to 7 between them, so a load that sets the right buttons
        // without clearing their counterparts fails too.
        for (int i : {1, 6, 3, 5})
            QVERIFY2(test::control<QRadioButton>(o, "Option3", i)->isChecked(),
                     qPrintable(QString::number(i)));
        for (int i : {0, 7, 2, 4})
            QVERIFY2(!test::control<QRadioButton>(o, "Option3", i)->isChecked(),
                     qPrintable(QString::number(i)));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectPanel(0)")->text(), QStringLiteral("/p/off.bmp"));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectPanel(1)")->text(), QStringLiteral("/p/on1.gif"));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectPanel(2)")->text(), QStringLiteral("/p/on2.jpg"));
        QCOMPARE(test::control<ColorButton>(o, "Command8(0)")->color(), 0x00102030u);
        QCOMPARE(test::control<ColorButton>(o, "Command8(1)")->color(), 0x00405060u);
        QCOMPARE(test::control<ColorButton>(o, "Command8(2)")->color(), 0x00708090u);
        // The sample display inside the dialog has to follow the colour of Command8(2), not just
        // the button itself.
        QCOMPARE(test::control<Q_Degit>(o, "Q_Degit1")->DegitForeColor(), 0x00708090u);
        // The single false in the middle shows that the five flags are read one by one; five equal
        // values would hide a shift or a repeated read.
        const bool checks[5] = {true, true, false, true, true};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(test::control<QCheckBox>(o, "Check3", i)->isChecked(), checks[i]);
        const int windows[5] = {3, 7, 11, 29, 120};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(test::control<QComboBox>(o, "Combo4", i)->currentIndex(), windows[i]);
        QCOMPARE(test::control<ColorButton>(o, "Command9(0)")->color(), 0x00010203u);
        QCOMPARE(test::control<ColorButton>(o, "Command9(1)")->color(), 0x00040506u);
        QCOMPARE(test::control<ColorButton>(o, "Command9(2)")->color(), 0x00070809u);
        QCOMPARE(test::control<QComboBox>(o, "Combo3")->currentIndex(), 3);
        QCOMPARE(test::control<QComboBox>(o, "Combo6")->currentIndex(), 2);
        QCOMPARE(test::control<QComboBox>(o, "Combo5")->currentIndex(), 1);
        QVERIFY(test::control<QCheckBox>(o, "Check4")->isChecked() &&
                test::control<QCheckBox>(o, "Check5")->isChecked());
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(0)")->text(), QStringLiteral("/s/route.wav"));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(1)")->text(), QStringLiteral("/s/reset.wav"));
        QVERIFY(test::control<QRadioButton>(o, "Option2(1)")->isChecked() &&
                test::control<QRadioButton>(o, "Option6(0)")->isChecked());
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(7)")->text(), QStringLiteral("/s/step.mp3"));
        QCOMPARE(test::control<QComboBox>(o, "Combo1")->currentIndex(), 41);
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(8)")->text(), QStringLiteral("/s/v1.wav"));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(9)")->text(), QStringLiteral("/s/v2.wav"));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(10)")->text(), QStringLiteral("/s/v3.mid"));
        QVERIFY(test::control<QRadioButton>(o, "Option2(3)")->isChecked() &&
                test::control<QRadioButton>(o, "Option7(1)")->isChecked());
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(3)")->text(), QStringLiteral("/s/tape.wav"));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(4)")->text(), QStringLiteral("/s/f1.wav"));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(5)")->text(), QStringLiteral("/s/f2.wav"));
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectSound(6)")->text(), QStringLiteral("/s/f3.wav"));
        QVERIFY(test::control<QCheckBox>(o, "chkUseSeiriPrev")->isChecked());
        QCOMPARE(test::control<QLineEdit>(o, "txtSeiriPlgDir")->text(), QStringLiteral("/plg/券.4SP"));
        QVERIFY(test::control<QRadioButton>(o, "Option4(2)")->isChecked());
        QCOMPARE(test::control<QLabel>(o, "Label10")->text(), QStringLiteral("2008/12/24"));

        QCOMPARE(board->pos(), QPoint(100, 50));
        // GetFormInfo() gives the position in the file's unit, at 15 to the pixel: 100 * 15 = 1500
        // and 50 * 15 = 750.
        QCOMPARE(board->GetFormInfo(), QPoint(1500, 750));
        // The three settings run through different cycles, so a mix-up between windows or between
        // fields shows. Window 1 expects 0, 1 and 2; window 30 expects 29 % 3 = 2, 30 % 4 = 2 and
        // 31 % 4 = 3.
        for (int i = 1; i <= 30; ++i) {
            Q_Degit* d = test::control<Q_Degit>(board, "Degit", i);
            QCOMPARE(d->Shift(), qint16((i - 1) % 3));
            QCOMPARE(d->ZeroMode(), qint16(i % 4));
            QCOMPARE(d->FillZero(), qint16((i + 1) % 4));
            QCOMPARE(d->Value().toString(), QStringLiteral(" "));
            QCOMPARE(d->BackColor(), 0x00102030u);
            QCOMPARE(d->BaseForeColor(), 0x00405060u);
            QCOMPARE(d->DegitForeColor(), 0x00708090u);
        }
        for (Q_Degit* d : test::controls<Q_Degit>(board, "TimeDegit", 2))
            QCOMPARE(d->BaseForeColor(), 0x00405060u);
        ChimeiCtl_C2* c = test::control<ChimeiCtl_C2>(board, "ChimeiCtl");
        QCOMPARE(c->BackColor(), 0x00010203u);
        QCOMPARE(c->ForeColor(), 0x00040506u);
        QCOMPARE(c->FontMode(), qint16(3));
        QCOMPARE(c->TsugiwaMode(), qint16(2));
        QCOMPARE(c->TsugiwaColor(), 0x00070809u);
        QCOMPARE(c->TsugiwaFontMode(), qint16(1));
        QVERIFY(c->FontBold() && c->TsugiwaBold());
        // The reference file turns these labels off, and the loop makes sure that none of the
        // thirty is missed.
        for (int k = 1; k <= 30; ++k)
            QVERIFY(test::control<QLabel>(board, "lblSeiriNum", k)->isHidden());

        // The next colour button hands exactly the file's table to the picker.
        ScriptedPickers pickers;
        test::control<ColorButton>(o, "Command9(0)")->click();
        QCOMPARE(pickers.customSeen.size(), 1);
        // Entries count up by one from 0x000A0B00, so the last, index 16, is 0x000A0B10. A table
        // that is shifted or cut short breaks the run.
        for (int i = 0; i < 17; ++i)
            QCOMPARE(pickers.customSeen[0][i], 0x000A0B00u + quint32(i));

        // Saving it again gives the layout byte for byte; the panel's part is whatever the panel reports.
        f.app->ini->SaveSettings();
        QVERIFY(MessageBox::shown().isEmpty());
        const QByteArray saved = readFile(f.app->ini->settingsPath());
        // The saved file is compared in three slices around panelAt, which lies 280 bytes before
        // the end: everything in front, the 22 panel bytes against the live panel, and everything
        // behind. Sizes are compared first, since the offset is only valid for the saved file when
        // both lengths agree. Hex text makes a differing byte readable in the failure output.
        const QByteArray expected = referenceFile(30);
        const qsizetype panelAt = expected.size() - kTailFromPanel;
        QCOMPARE(saved.size(), expected.size());
        QCOMPARE(saved.left(panelAt).toHex(), expected.left(panelAt).toHex());
        QCOMPARE(saved.mid(panelAt, 22).toHex(), panelBytes(f.app->ctl->GetCtrlDataInfo()).toHex());
        QCOMPARE(saved.mid(panelAt + 22).toHex(), expected.mid(panelAt + 22).toHex());
    }

    // The options go from the file to the file through the store, whether the dialog was ever built or not.
    void aFileSavesBackWholeWithOrWithoutTheDialog_data() {
        QTest::addColumn<bool>("opened");
        QTest::newRow("dialog never built") << false;
        QTest::newRow("dialog built") << true;
    }
    // The file is loaded and saved without a change in between. With the dialog built, its
    // controls have to hand back exactly what they were given; without it, the values have to
    // survive with no control to hold them.
    void aFileSavesBackWholeWithOrWithoutTheDialog() {
        QFETCH(bool, opened);
        BoardFixture f;
        writeFile(f.path(QStringLiteral("miraxboard.in4")), referenceFile(30));
        f.start();
        QVERIFY(MessageBox::shown().isEmpty());
        // Calling optionsDialog() is what builds the dialog, so the call itself is the difference
        // between the two rows.
        if (opened) QVERIFY(f.app->optionsDialog());
        f.app->ini->SaveSettings();
        // Checked after the save, because a save that quietly built the dialog would make the
        // first row test the same path as the second.
        QCOMPARE(bool(f.app->option), opened);
        const QByteArray saved = readFile(f.app->ini->settingsPath());
        const QByteArray expected = referenceFile(30);
        const qsizetype panelAt = expected.size() - kTailFromPanel;
        QCOMPARE(saved.size(), expected.size());
        QCOMPARE(saved.left(panelAt).toHex(), expected.left(panelAt).toHex());
        // Skips the 22 bytes of the panel group, which come from the running panel and not from
        // the loaded file.
        QCOMPARE(saved.mid(panelAt + 22).toHex(), expected.mid(panelAt + 22).toHex());
    }

    // Pins the size of a record whose texts are empty, so a field that is added, dropped or
    // widened shows at once. Label10 has to be cleared first because its date is a text with
    // content from the start and would add 10 bytes.
    void emptyOptionsSaveTo428Bytes() {
        BoardFixture f;
        f.start();
        test::control<QLabel>(f.app->optionsDialog(), "Label10")->clear();
        f.app->ini->SaveSettings();
        QCOMPARE(QFileInfo(f.app->ini->settingsPath()).size(), qint64(428));
    }

    void savingOverALongerFileLeavesNoTrace() {
        BoardFixture f;
        f.start();
        const QString path = f.app->ini->settingsPath();
        // 5000 bytes is far more than the 438 the save produces. Writing over the start without
        // truncating would leave the filler behind the new data, where both the size and the
        // search for 0xAB would catch it.
        writeFile(path, QByteArray(5000, '\xAB'));
        f.app->ini->SaveSettings();
        const QByteArray saved = readFile(path);
        QCOMPARE(saved.size(), qsizetype(428 + 10)); // the date text of Label10
        QVERIFY(!saved.contains('\xAB'));
        // Ties the file to the record held in memory: what is on disk is that record's encoding
        // and nothing more.
        QCOMPARE(saved, *f.app->ini->record().toBytes());
    }

    // A save that runs out of room must neither damage the previous file nor hold up the exit. The
    // old content is written after start(), so it is certain to differ from what the save tries to
    // write.
    void failedSaveKeepsTheOldFile() {
        BoardFixture f;
        f.start();
        const QString path = f.app->ini->settingsPath();
        const QByteArray old = referenceFile();
        writeFile(path, old);
        // 2000 characters push the record past the limit of 1000 bytes by this one text alone, so
        // the write is bound to fail whatever the other options hold.
        test::control<QLineEdit>(f.app->optionsDialog(), "Text2(0)")
            ->setText(QString(2000, QLatin1Char('x')));
        {
            FileSizeLimit limit(1000); // room for the log's line, not for the settings
            f.app->ini->SaveSettings();
        }
        // Reported where it holds no shutdown up: the log (and standard error), no box.
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY2(logText().contains(path + QStringLiteral(": 設定を保存できません。エラー Code:61 "
                                                          "内容:ディスクの空き容量が不足しています。")),
                 qPrintable(logText()));
        QCOMPARE(readFile(path), old);
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("miraxboard.in4")});
    }

    // Something that is no file in the settings file's place, a link even to a file included:
    // the exit goes on, reported in the log, and what is there stays.
    void saveOverSomethingThatIsNoFileIsReported_data() {
        QTest::addColumn<bool>("link");
        QTest::newRow("a folder") << false;
        QTest::newRow("a link to a file") << true;
    }
    // The obstacle is put in place after start(), so the load does not meet it and the log line
    // can only concern the save. The save is reached by closing the panel, which shows that the
    // exit itself still completes.
    void saveOverSomethingThatIsNoFileIsReported() {
        QFETCH(bool, link);
        BoardFixture f;
        f.start();
        const QString path = f.app->ini->settingsPath();
        const QString victim = f.path(QStringLiteral("victim"));
        writeFile(victim, "victim");
        // QFile::link takes the target first and the link's name second, so the settings path
        // becomes a link that points at the victim file.
        if (link)
            QVERIFY(QFile::link(victim, path));
        else
            QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("miraxboard.in4")));
        // The answer has to be waiting before close() is called, because the exit question is
        // asked inside that call.
        MessageBox::queueAnswer(true);
        f.app->ctl->close();
        QCOMPARE(MessageBox::shown().size(), 1); // the exit question only
        QVERIFY2(
            logText().contains(
                path + QStringLiteral(": 設定を保存できません。エラー Code:70 内容:書き込みできません。")),
            qPrintable(logText()));
        QVERIFY(f.app->quitRequested());
        // The link must still be a link, so replacing it by a regular file would fail here. The
        // victim's unchanged content then shows that nothing was written through the link.
        QCOMPARE(QFileInfo(path).isSymLink(), link);
        QCOMPARE(readFile(victim), QByteArray("victim"));
    }

    // A folder under the settings file's name exists but cannot be opened for reading. That must
    // be told apart from a missing file, which loads silently. Only the start of the text is
    // compared, leaving the wording after the code open.
    void unreadableFileShowsTheMessage() {
        BoardFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("miraxboard.in4")));
        f.start();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown().first().text.startsWith(QStringLiteral("エラー Code:75\r\n内容:")));
    }

    // The plug-in's path is the only thing handed over by the file; the list in List1 is filled
    // and Frame10 is shown only if the load really opens the plug-in again.
    void loadingReloadsThePluginIntoItsPage() {
        BoardFixture f;
        SettingsRecord r;
        r.UsePreview = 1;
        // An unset environment variable gives an empty string and so a path that starts at
        // /examples. The exists() check on the next line stops the test there, before the cause
        // could be mistaken for a failed load.
        r.PluginFile = qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/plain.4SP");
        QVERIFY(QFileInfo::exists(r.PluginFile));
        writeFile(f.path(QStringLiteral("miraxboard.in4")), *r.toBytes());
        f.start();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(test::control<QLineEdit>(f.app->optionsDialog(), "txtSeiriPlgDir")->text(), r.PluginFile);
        QVERIFY(test::control<QListWidget>(f.app->optionsDialog(), "List1")->count() > 0);
        QVERIFY(!test::control<QGroupBox>(f.app->optionsDialog(), "Frame10")->isHidden());
    }

    // A value the combo box cannot take ends the load part-way with one message, and the test
    // fixes which effects remain.
    void aListIndexOutOfRangeStopsTheLoadWithTheMessage() {
        BoardFixture f;
        QByteArray bytes = referenceFile();
        // Combo2 follows the folders, Check1 and the three colours.
        const qsizetype combo2 = 24 + 2 + 12;
        bytes[combo2] = 99;
        bytes[combo2 + 1] = 0;
        writeFile(f.path(QStringLiteral("miraxboard.in4")), bytes);
        f.start();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("エラー Code:380\r\n内容:プロパティの値が不正です。"));
        frmOption* o = f.app->optionsDialog();
        // What came before stays applied; the rest keeps its start-up values.
        QCOMPARE(test::control<QLineEdit>(o, "Text2(0)")->text(), QStringLiteral("/data/運賃"));
        QCOMPARE(test::control<ColorButton>(o, "Command5(2)")->color(), 0x00778899u);
        // The display colours are already in force although the load stopped at Combo2, because
        // the board's look is applied before the options are taken one by one.
        QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit(1)")->DegitForeColor(), 0x00708090u);
        QCOMPARE(test::control<QComboBox>(o, "Combo2")->currentIndex(), 0);
        QVERIFY(!test::control<QCheckBox>(o, "Check2")->isChecked());
        // The position belongs to the last step of a load, which is not reached after the error,
        // so the board stays where it started.
        QCOMPARE(f.app->form1->pos(), QPoint(0, 0));
    }

    // The cuts fall in the middle of a value as well as between values. "before the board" drops
    // the last 8 + 68 + 182 bytes, so the file ends just ahead of the form's position.
    void shortFileLoadsWhatItHas_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("one byte") << qsizetype(1);
        QTest::newRow("inside the first text") << qsizetype(7);
        QTest::newRow("after the folders") << qsizetype(24);
        QTest::newRow("before the board") << referenceFile().size() - 182 - 68 - 8;
        QTest::newRow("one byte short") << referenceFile().size() - 1;
    }
    // Too few bytes are not an error: values that are completely present are applied and the rest
    // keep the empty or zero value. This also separates an empty file, which runs the apply steps,
    // from a missing one, which runs none.
    void shortFileLoadsWhatItHas() {
        QFETCH(qsizetype, length);
        BoardFixture f;
        writeFile(f.path(QStringLiteral("miraxboard.in4")), referenceFile().left(length));
        f.start();
        QVERIFY(MessageBox::shown().isEmpty());
        frmOption* o = f.app->optionsDialog();
        // Each folder text takes 12 bytes, so the first needs a length of 12 and the second 24.
        // With 7 bytes the first text is left empty; it is not shown cut off.
        QCOMPARE(test::control<QLineEdit>(o, "Text2(0)")->text(),
                 length >= 12 ? QStringLiteral("/data/運賃") : QString());
        QCOMPARE(test::control<QLineEdit>(o, "Text2(1)")->text(),
                 length >= 24 ? QStringLiteral("/data/放送") : QString());
        // Every apply step ran: the windows are blank and the board is where the file puts it.
        for (int i = 1; i <= 30; ++i)
            QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit", i)->Value().toString(),
                     QStringLiteral(" "));
        // The position is whole once everything but the final 68 + 182 bytes is there, which is
        // true of the "one byte short" row and false for the shorter ones.
        const bool hasBoard = length >= referenceFile().size() - 182 - 68;
        QCOMPARE(f.app->form1->pos(), hasBoard ? QPoint(100, 50) : QPoint(0, 0));
        // Window 30 has the fill value 31 % 4 = 3 in the whole file. Losing the last byte leaves
        // that value incomplete, and it then counts as 0, not as half a number.
        QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit(30)")->FillZero(),
                 qint16(length == referenceFile().size() ? 3 : 0));
        // An option group the file leaves all "not chosen" keeps one chosen.
        QVERIFY(test::control<QRadioButton>(o, "Option3(0)")->isChecked() !=
                test::control<QRadioButton>(o, "Option3(1)")->isChecked());
    }

    // The rows cover negative and huge numbers, small positive ones, 2 MiB of surplus behind a
    // good file, and mixed bytes.
    void badFilesNeverCrash_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all 0xFF") << QByteArray(4096, '\xFF');
        QTest::newRow("all 0x01") << QByteArray(600, '\x01');
        QTest::newRow("oversized") << referenceFile() + QByteArray(2 * 1024 * 1024, '\x7F');
        // The noise comes from a generator with a fixed seed, so a failure can be repeated. The
        // unsigned state wraps around by definition, and its top byte is used: the first step
        // gives 1178692198, which shifted right by 24 is 70.
        QByteArray noise(2000, '\0');
        quint32 state = 99;
        for (char& c : noise) {
            state = state * 1664525u + 1013904223u;
            c = static_cast<char>(state >> 24);
        }
        QTest::newRow("noise") << noise;
    }
    void badFilesNeverCrash() {
        QFETCH(QByteArray, bytes);
        BoardFixture f;
        writeFile(f.path(QStringLiteral("miraxboard.in4")), bytes);
        f.start();
        // Loaded what it could, or said why it stopped.
        for (const MessageBox::Shown& m : MessageBox::shown())
            QVERIFY(m.text.startsWith(QStringLiteral("エラー Code:")));
        QVERIFY(f.app->form1->isVisible());
        // And the next save writes a sound file.
        MessageBox::clearShown();
        f.app->ini->SaveSettings();
        QVERIFY(MessageBox::shown().isEmpty());
        const SettingsRecord back = SettingsRecord::fromBytes(readFile(f.app->ini->settingsPath()));
        QCOMPARE(back.Degit[0], f.app->ini->record().Degit[0]);
    }

    // Takes settings from the controls through a real exit into a second run of the application,
    // then compares the controls again. The other tests start from given bytes; here the values
    // come from the user's side.
    void wholeBoardRoundTrip() {
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        Form1* board = f.app->form1;
        const QVariantMap defaults = optionState(o);

        // Every option away from its first-start value.
        int n = 0;
        for (QLineEdit* e : o->findChildren<QLineEdit*>())
            e->setText(QStringLiteral("/経路/%1/%2").arg(e->objectName()).arg(++n));
        for (QCheckBox* c : o->findChildren<QCheckBox*>())
            c->setChecked(!c->isChecked());
        // Picks one of the last three entries in turn. With 31 entries and a counter of 7, for
        // example, that is 30 - 7 % 3 = 29.
        for (QComboBox* c : o->findChildren<QComboBox*>())
            c->setCurrentIndex(c->count() - 1 - (n++ % 3));
        // Multiplying by 0x00010101 puts the counter into all three colour bytes: 20 gives
        // 0x00141414.
        for (ColorButton* b : o->findChildren<ColorButton*>())
            b->setColor(0x00010101u * quint32(++n));
        for (int i : {1, 6, 2, 5})
            test::control<QRadioButton>(o, "Option3", i)->setChecked(true);
        test::control<QRadioButton>(o, "Option2(1)")->setChecked(true);
        test::control<QRadioButton>(o, "Option2(3)")->setChecked(true);
        test::control<QRadioButton>(o, "Option6(0)")->setChecked(true);
        test::control<QRadioButton>(o, "Option7(1)")->setChecked(true);
        test::control<QRadioButton>(o, "Option4(1)")->setChecked(true);
        test::control<QLabel>(o, "Label10")->setText(QStringLiteral("2010/02/03"));
        for (int i = 1; i <= 30; ++i) {
            test::control<Q_Degit>(board, "Degit", i)->setShift(qint16(i % 3));
            test::control<Q_Degit>(board, "Degit", i)->setZeroMode(qint16((i + 2) % 4));
            test::control<Q_Degit>(board, "Degit", i)->setFillZero(qint16(i % 4));
        }
        board->move(120, 40);
        for (int i = 0; i < 17; ++i)
            f.app->ini->customColors()[i] = 0x00050000u + quint32(i);
        const QVariantMap chosen = optionState(o);
        // (An option group's other members may keep their value.)
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
            if (!o->findChild<QRadioButton*>(it.key()))
                QVERIFY2(it.value() != defaults.value(it.key()), qPrintable(it.key()));
        frmCtl* ctl = f.app->ctl;
        test::control<ReversedScrollBar>(ctl, "HScroll1(0)")->setValue(700);
        test::control<ReversedScrollBar>(ctl, "HScroll1(1)")->setValue(1500);
        test::control<QCheckBox>(ctl, "Check2")->setChecked(true);
        ctl->move(300, 200);
        // Taken before the exit, since the panel that reports these values is destroyed with the
        // first application.
        const CtrlData panel = ctl->GetCtrlDataInfo();

        // Quit as a user does: the exit question, answered Yes.
        MessageBox::queueAnswer(true);
        f.app->ctl->close();
        QVERIFY(f.app->quitRequested());
        QVERIFY(MessageBox::shown().size() == 1 && MessageBox::shown().first().question);

        // The old application is destroyed before the new one is constructed. A plain assignment
        // would build the second while the first still exists.
        f.app.reset();
        f.app = std::make_unique<App>(f.path(QStringLiteral("miraxboard")));
        f.app->setExitOnQuit(false);
        f.start();
        // The list still holds the exit question from the first run, so a count of one means that
        // the restart added no message.
        QCOMPARE(MessageBox::shown().size(), 1);
        frmOption* again = f.app->optionsDialog();
        const QVariantMap loaded = optionState(again);
        // Goes by the names from before the exit, so a control that is missing from the new dialog
        // yields an invalid value and is reported by name.
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
            QVERIFY2(loaded.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(f.app->form1->pos(), QPoint(120, 40));
        for (int i = 1; i <= 30; ++i) {
            QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit", i)->Shift(), qint16(i % 3));
            QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit", i)->ZeroMode(), qint16((i + 2) % 4));
            QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit", i)->FillZero(), qint16(i % 4));
        }
        for (int i = 0; i < 17; ++i)
            QCOMPARE(f.app->ini->customColors()[i], 0x00050000u + quint32(i));
        // The panel is compared twice: as encoded bytes, which covers the fields of its group at
        // once, and then through the position and controls that were set above.
        const CtrlData back = f.app->ctl->GetCtrlDataInfo();
        QCOMPARE(panelBytes(back).toHex(), panelBytes(panel).toHex());
        QCOMPARE(f.app->ctl->pos(), QPoint(300, 200));
        QCOMPARE(test::control<ReversedScrollBar>(f.app->ctl, "HScroll1(0)")->value(), 700);
        QCOMPARE(test::control<ReversedScrollBar>(f.app->ctl, "HScroll1(1)")->value(), 1500);
        QVERIFY(test::control<QCheckBox>(f.app->ctl, "Check2")->isChecked());
    }
};

MIRAX_TEST_MAIN(TestSettingsFile)
#include "test_settingsFile.moc"
