/*
 * Tests for the announcement tape of the board panel: loading a route's "…tp.csv" file, walking
 * its entries forward and back, and the sound, speech and display step that go with an entry. A
 * test builds a TapeBoard, which starts a real App on a temporary folder with a recording audio
 * device and a fake speech engine. These two and the step hook append to one string list, so a
 * check compares both what happened and in which order. Calls go through the panel's real buttons
 * or straight to the tape's click methods, and take() empties the list between checks. The speech
 * settings, the companion and the current directory are set up per test, the latter two being
 * process-wide.
 */
#include <QtTest>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "TestMain.h"
#include "app/App.h"
#include "core/platform/ProgramLog.h"
#include "core/text/Cp932.h"
#include "devices/platform/Services.h"
#include "devices/sound/AudioDevice.h"
#include "devices/sound/mdlQ_Tape.h"
#include "support/Controls.h"
#include "support/FakeSpeechEngine.h"
#include "ui/MessageBox.h"
#include "ui/board/DigitList.h"
#include "ui/board/frmCtl.h"
#include "ui/companion/QtCompanion.h"
#include "ui/options/frmOption.h"
#include "ui/speech/SpeechSettingsDialog.h"

using namespace mirax;
using mirax::test::FakeSpeechEngine;

namespace {

// Changes just the reported system name; the rest comes from QtCompanion. That name alone is
// enough to turn the announcements off.
class VistaCompanion : public QtCompanion {
  public:
    QString GetOsInfo() override { return QStringLiteral("Windows Vista"); }
};

// A board whose speech, sounds and steps all write into one log, in order.
struct TapeBoard {
    // Member order matters. The speech engine is given the address of log, and the app uses the
    // audio device, the speech engine and the folder, so app stands last: members are destroyed in
    // reverse, and the app goes before the things it uses.
    QTemporaryDir dir;
    QStringList log;
    RecordingAudioDevice audio;
    FakeSpeechEngine speech{&log};
    std::unique_ptr<App> app;

    // The two hooks set here capture this, so a TapeBoard must stay where it was built. Its
    // unique_ptr and QTemporaryDir already rule out copying.
    explicit TapeBoard(bool speechAvailable = true) {
        MessageBox::setTestMode(true);
        // Has to be set before start(), because the frame's title and state are already settled
        // when the constructor returns.
        speech.isAvailable = speechAvailable;
        // Adds " wait" for a synchronous play, so a test can tell the two ways of playing apart by
        // the line alone: "play miraxboardS3" against "play miraxboardS3 wait".
        audio.onPlay = [this](const QString& alias, bool wait) {
            log << QStringLiteral("play %1%2").arg(alias, wait ? QStringLiteral(" wait") : QString());
        };
        app = std::make_unique<App>(dir.filePath(QStringLiteral("miraxboard")));
        app->setExitOnQuit(false);
        app->start(&audio, &speech);
        // With this hook a step flag leaves a line and moves no display. Index 1 comes from the
        // forward button and 0 from the back button. The sample route test puts in its own hook
        // that moves the board as well.
        app->tape->step = [this](int index) { log << QStringLiteral("step %1").arg(index); };
        // Whatever start() wrote, such as a stop, is dropped here, so a test begins with an empty
        // log.
        log.clear();
    }
    frmCtl* ctl() const { return app->ctl; }
    frmOption* opt() const { return app->optionsDialog(); }
    mdlQ_Tape* tape() const { return app->tape.get(); }

    // Writes the text as CP932, the encoding the tape files are read in, and returns the full
    // path, or an empty string when the file can't be opened. A subfolder in the name must exist
    // already, since opening a file creates no folders. An existing file is truncated.
    QString write(const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(cp932::encode(text));
        return f.fileName();
    }
    // Ends in a slash because TapeLoad gets the folder and the route as two separate strings.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // Makes a sound file for txtSelectSound(i).
    QString sound(int i) {
        // The four letters are no playable sound. The tests look at which path reaches the device,
        // so the content plays no part in the checks.
        const QString path = write(QStringLiteral("sound%1.wav").arg(i), QStringLiteral("RIFF"));
        test::control<QLineEdit>(opt(), "txtSelectSound", i)->setText(path);
        return path;
    }
    // Reads and empties in one go, so each comparison covers just what happened since the previous
    // call. A call whose result is ignored serves to throw away setup noise.
    QStringList take() {
        QStringList out = log;
        log.clear();
        return out;
    }
};

// The fields are text, step flag and sound flag. Entries count from 1, and the last of the three
// is the one that steps the display; none of them names a sound. The second text holds full stops
// and commas of its own kind, which must not split the field.
const QString kThree = QStringLiteral("\"次は、一丁目です。\",0,0\r\n"
                                      "\"次は、二丁目です。お降りの方は、お知らせください。\",0,0\r\n"
                                      "\"次は、終点です。\",1,0\r\n");

// Speaking an entry first stops the one before it, so a press that speaks leaves two lines:
// "stop", then "speak " and the text.
QStringList spoken(const QString& text) {
    return {QStringLiteral("stop"), QStringLiteral("speak ") + text};
}

} // namespace

// The private slots are the test functions, and one ending in _data fills the table for the slot
// of the same name, which then runs once per row. A failing QVERIFY or QCOMPARE returns from the
// function it stands in, so process-wide settings are best put back before the checks.
class TestTape : public QObject {
    Q_OBJECT
  private slots:
    // A working speech engine opens the frame, yet the four buttons wait for a loaded file.
    // Without speech the title changes and the frame is off, and a load doesn't bring either back.
    void initShowsWhetherSpeechCanBeUsed() {
        TapeBoard on;
        QCOMPARE(test::control<QGroupBox>(on.ctl(), "grpQ_Tape")->title(), QStringLiteral("音合使用可"));
        QVERIFY(test::control<QGroupBox>(on.ctl(), "grpQ_Tape")->isEnabled());
        QVERIFY(on.tape()->speechAvailable());
        for (QPushButton* b : {test::control<QPushButton>(on.ctl(), "cmdTapeBack"),
                               test::control<QPushButton>(on.ctl(), "cmdTapeNext"),
                               test::control<QPushButton>(on.ctl(), "cmdTapeSet"),
                               test::control<QPushButton>(on.ctl(), "cmdTapeStop")})
            QVERIFY(!b->isEnabled());

        TapeBoard off(false);
        QCOMPARE(test::control<QGroupBox>(off.ctl(), "grpQ_Tape")->title(), QStringLiteral("音合使用不可"));
        QVERIFY(!test::control<QGroupBox>(off.ctl(), "grpQ_Tape")->isEnabled());
        QVERIFY(!off.tape()->speechAvailable());
        // A file loads, but the frame stays off and the buttons stay disabled.
        off.write(QStringLiteral("1tp.csv"), kThree);
        off.tape()->TapeLoad(off.folder(), QStringLiteral("1"));
        QCOMPARE(off.tape()->entryCount(), 3);
        QVERIFY(!test::control<QGroupBox>(off.ctl(), "grpQ_Tape")->isEnabled());
        QVERIFY(!test::control<QPushButton>(off.ctl(), "cmdTapeNext")->isEnabled());
    }

    // Without the voice (or program, or dictionary) the board still runs: the log says once
    // what to install, and the frame's tip says it to whoever looks at the panel.
    void speechOffIsSaidOnce() {
        // Counts the message in the program log. A log that can't be opened counts as 0, typed as
        // qsizetype because a lambda without a declared return type needs the same type from both
        // returns.
        const auto toldInLog = [] {
            QFile log(programlog::path());
            if (!log.open(QIODevice::ReadOnly)) return qsizetype(0);
            return log.readAll().count(" speech is off: install the voice\n");
        };
        // The log belongs to the process and not to a board, so it may already hold the message
        // from another test. The checks therefore compare with this count: unchanged after a board
        // with speech, one higher after a board without.
        const qsizetype before = toldInLog();
        TapeBoard on;
        QVERIFY(test::control<QGroupBox>(on.ctl(), "grpQ_Tape")->toolTip().isEmpty());
        QCOMPARE(toldInLog(), before);

        TapeBoard off(false);
        QCOMPARE(test::control<QGroupBox>(off.ctl(), "grpQ_Tape")->toolTip(), off.speech.hint);
        QCOMPARE(toldInLog(), before + 1);
        // Loading the panel's announcements again says nothing more.
        off.tape()->TapeInit();
        off.write(QStringLiteral("1tp.csv"), kThree);
        off.tape()->TapeLoad(off.folder(), QStringLiteral("1"));
        QCOMPARE(test::control<QGroupBox>(off.ctl(), "grpQ_Tape")->title(), QStringLiteral("音合使用不可"));
        QCOMPARE(toldInLog(), before + 1);
    }

    void vistaSwitchesTheFeatureOff() {
        VistaCompanion vista;
        // Set before the board is built, since the constructor already leaves the frame switched
        // off. The companion is a local object, so the pointer is taken back at the end, before
        // the object goes away.
        setCompanion(&vista);
        TapeBoard board;
        QCOMPARE(test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->title(), QStringLiteral("音合使用不可"));
        QVERIFY(!test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled());
        board.write(QStringLiteral("1tp.csv"), kThree);
        board.tape()->TapeLoad(board.folder(), QStringLiteral("1"));
        // Differs from the case of a missing voice, where the same file still gives 3 entries:
        // here TapeLoad leaves the list empty and doesn't even record a path.
        QCOMPARE(board.tape()->entryCount(), 0);
        QVERIFY(board.tape()->lastPath().isEmpty());
        setCompanion(nullptr);
    }

    void loadEnablesTheButtons() {
        TapeBoard board;
        board.write(QStringLiteral("1tp.csv"), kThree);
        board.tape()->TapeLoad(board.folder(), QStringLiteral("1"));
        QCOMPARE(board.tape()->entryCount(), 3);
        // 0 means loaded but nothing announced yet; the first press of Next goes to entry 1.
        QCOMPARE(board.tape()->currentEntry(), 0);
        QCOMPARE(board.tape()->entry(2).Text,
                 QStringLiteral("次は、二丁目です。お降りの方は、お知らせください。"));
        QVERIFY(test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled());
        for (QPushButton* b : {test::control<QPushButton>(board.ctl(), "cmdTapeBack"),
                               test::control<QPushButton>(board.ctl(), "cmdTapeNext"),
                               test::control<QPushButton>(board.ctl(), "cmdTapeSet"),
                               test::control<QPushButton>(board.ctl(), "cmdTapeStop")})
            QVERIFY(b->isEnabled());
        // Loading by itself speaks, plays and steps nothing.
        QVERIFY(board.take().isEmpty());
    }

    // Walks entries 1, 2 and 3. The first two have step flag 0 and leave just the speech lines;
    // the third has 1, and its step comes after the speech. One more press stays on entry 3
    // instead of running past the list.
    void nextWalksToTheEndAndStillSteps() {
        TapeBoard board;
        board.write(QStringLiteral("1tp.csv"), kThree);
        board.tape()->TapeLoad(board.folder(), QStringLiteral("1"));
        // Through the real buttons, as a user presses them.
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeNext"), Qt::LeftButton);
        QCOMPARE(board.take(), spoken(QStringLiteral("次は、一丁目です。")));
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeNext"), Qt::LeftButton);
        QCOMPARE(board.take(), spoken(QStringLiteral("次は、二丁目です。お降りの方は、お知らせください。")));
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeNext"), Qt::LeftButton);
        QCOMPARE(board.take(), spoken(QStringLiteral("次は、終点です。")) << QStringLiteral("step 1"));
        QCOMPARE(board.tape()->currentEntry(), 3);
        // Past the end: nothing is spoken, but entry 3's step flag still moves the display.
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeNext"), Qt::LeftButton);
        QCOMPARE(board.take(), QStringList{QStringLiteral("step 1")});
        QCOMPARE(board.tape()->currentEntry(), 3);
    }

    void backRightAfterLoadSpeaksNothing() {
        TapeBoard board;
        // Entry 1 carries the step flag here, because Back from position 0 lands on entry 1 and
        // must show that the flag is looked at even when nothing is spoken.
        board.write(QStringLiteral("1tp.csv"), QStringLiteral("\"一\",1,0\r\n\"二\",0,0\r\n\"三\",0,0\r\n"));
        board.tape()->TapeLoad(board.folder(), QStringLiteral("1"));
        board.tape()->cmdTapeBack_Click();
        // Entry 1 becomes current; its step flag is tested after the press too.
        QCOMPARE(board.take(), QStringList{QStringLiteral("step 0")});
        QCOMPARE(board.tape()->currentEntry(), 1);
        board.tape()->cmdTapeNext_Click();
        // Next goes on from entry 1, so the first text heard is the second one; entry 2 has step
        // flag 0 and adds no step line.
        QCOMPARE(board.take(), spoken(QStringLiteral("二")));
    }

    // Back uses the flags of the entry it arrives at, not of the one it leaves. Going from entry 2
    // to entry 1 finds sound flag 2, which picks txtSelectSound(5), then speaks entry 1 and steps
    // with 0 for its step flag. The sound comes before the speech and the step after it. Back
    // plays on S2 and Next on S3.
    void backPlaysTheFlagSoundOnS2() {
        TapeBoard board;
        board.sound(4);
        board.sound(5);
        test::control<QRadioButton>(board.opt(), "Option2(3)")->setChecked(true);
        test::control<QRadioButton>(board.opt(), "Option7(1)")->setChecked(true);
        board.write(QStringLiteral("1tp.csv"), QStringLiteral("\"一\",1,2\r\n\"二\",0,1\r\n"));
        board.tape()->TapeLoad(board.folder(), QStringLiteral("1"));
        board.tape()->cmdTapeNext_Click();
        QCOMPARE(board.take(), QStringList{QStringLiteral("play miraxboardS3")}
                                   << spoken(QStringLiteral("一")) << QStringLiteral("step 1"));
        board.tape()->cmdTapeNext_Click();
        QCOMPARE(board.take(),
                 QStringList{QStringLiteral("play miraxboardS3")} << spoken(QStringLiteral("二")));
        // The first Next already used the file of sound 5. Clearing the device's own log makes
        // sure that the path found below comes from the Back press.
        board.audio.log.clear();
        board.tape()->cmdTapeBack_Click();
        QCOMPARE(board.take(), QStringList{QStringLiteral("play miraxboardS2")}
                                   << spoken(QStringLiteral("一")) << QStringLiteral("step 0"));
        QVERIFY(board.audio.log.join('\n').contains(
            test::control<QLineEdit>(board.opt(), "txtSelectSound(5)")->text()));
    }

    // Sound flags 1 to 3 pick txtSelectSound 4 to 6, that is flag + 3; 0, 4 and -1 lie outside and
    // play nothing. With "always" set, Next plays sound 3 whatever the flag says, while Back keeps
    // to the flag: flag 2 gives 3 forward and 5 back.
    void soundChoice_data() {
        QTest::addColumn<bool>("always");
        QTest::addColumn<bool>("alwaysSound");
        QTest::addColumn<bool>("sync");
        QTest::addColumn<int>("soundFlag");
        QTest::addColumn<int>("nextSound"); // txtSelectSound index played by 送り, -1 none
        QTest::addColumn<int>("backSound"); // by 戻し
        QTest::newRow("flag 1") << false << true << false << 1 << 4 << 4;
        QTest::newRow("flag 3") << false << true << false << 3 << 6 << 6;
        QTest::newRow("flag 0") << false << true << false << 0 << -1 << -1;
        QTest::newRow("flag 4") << false << true << false << 4 << -1 << -1;
        QTest::newRow("flag -1") << false << true << false << -1 << -1 << -1;
        QTest::newRow("always, flag 0") << true << true << false << 0 << 3 << -1;
        QTest::newRow("always, flag 2") << true << true << false << 2 << 3 << 5;
        // An empty sound 3 makes Next silent. It doesn't fall back to the flag, although flag 2
        // has a file, which Back still plays.
        QTest::newRow("always empty") << true << false << false << 2 << -1 << 5;
        QTest::newRow("synchronous") << false << true << true << 1 << 4 << 4;
    }
    // Both entries share one sound flag, since arg() fills in both %1 marks, and have step flag 0,
    // so no step line can mix in. Two presses of Next reach entry 2; the measured part is then
    // Back to entry 1 and Next to entry 2 again. For "synchronous" with flag 1, Back must leave
    // "play miraxboardS2 wait", "stop" and "speak 一".
    void soundChoice() {
        QFETCH(bool, always);
        QFETCH(bool, alwaysSound);
        QFETCH(bool, sync);
        QFETCH(int, soundFlag);
        QFETCH(int, nextSound);
        QFETCH(int, backSound);
        TapeBoard board;
        for (int i = 4; i <= 6; ++i)
            board.sound(i);
        if (alwaysSound) board.sound(3);
        // Option2(2) is the "always" setting and Option2(3) goes by the flag; Option7(0) waits for
        // the sound to end and Option7(1) doesn't.
        test::control<QRadioButton>(board.opt(), "Option2", always ? 2 : 3)->setChecked(true);
        test::control<QRadioButton>(board.opt(), "Option7", sync ? 0 : 1)->setChecked(true);
        board.write(QStringLiteral("1tp.csv"),
                    QStringLiteral("\"一\",0,%1\r\n\"二\",0,%1\r\n").arg(soundFlag));
        board.tape()->TapeLoad(board.folder(), QStringLiteral("1"));
        board.tape()->cmdTapeNext_Click();
        board.tape()->cmdTapeNext_Click();
        board.take();
        board.audio.log.clear();

        // Builds the expected lines for one press: the play line, left out when the index is -1,
        // and then the stop and the speech.
        const auto expect = [&](int sound, const char* channel, const QString& text) {
            QStringList out;
            if (sound >= 0)
                out << QStringLiteral("play miraxboard%1%2")
                           .arg(QLatin1String(channel), sync ? QStringLiteral(" wait") : QString());
            return out << spoken(text);
        };
        board.tape()->cmdTapeBack_Click();
        QCOMPARE(board.take(), expect(backSound, "S2", QStringLiteral("一")));
        // The play line names just the channel, so the file is checked through the device's own
        // log, which has to hold the path entered for the expected index.
        if (backSound >= 0)
            QVERIFY(
                board.audio.log.join(QLatin1Char('\n'))
                    .contains(test::control<QLineEdit>(board.opt(), "txtSelectSound", backSound)->text()));
        board.audio.log.clear();
        board.tape()->cmdTapeNext_Click();
        QCOMPARE(board.take(), expect(nextSound, "S3", QStringLiteral("二")));
        if (nextSound >= 0)
            QVERIFY(
                board.audio.log.join(QLatin1Char('\n'))
                    .contains(test::control<QLineEdit>(board.opt(), "txtSelectSound", nextSound)->text()));
    }

    // An engine state of -1 right after speaking brings a second stop. The line has neither quotes
    // nor flags, which is accepted too and means no sound and no step.
    void stateMinusOneStopsAgain() {
        TapeBoard board;
        board.write(QStringLiteral("1tp.csv"), QStringLiteral("一\r\n"));
        board.tape()->TapeLoad(board.folder(), QStringLiteral("1"));
        board.speech.stateValue = -1;
        board.tape()->cmdTapeNext_Click();
        QCOMPARE(board.take(), spoken(QStringLiteral("一")) << QStringLiteral("stop"));
    }

    void stopSetAndRelease() {
        TapeBoard board;
        board.speech.tunable = true;
        board.write(QStringLiteral("1tp.csv"), kThree);
        board.tape()->TapeLoad(board.folder(), QStringLiteral("1"));
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeNext"), Qt::LeftButton);
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeStop"), Qt::LeftButton);
        // 調整 opens the speech settings over the panel; closing them ends a trial.
        QTimer::singleShot(0, [&board] {
            auto* d = qobject_cast<SpeechSettingsDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            board.log << QStringLiteral("dialog %1 %2")
                             .arg(d->windowTitle(),
                                  d->parentWidget() ? d->parentWidget()->objectName() : QStringLiteral("-"));
            QTest::mouseClick(test::control<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeSet"), Qt::LeftButton);
        // Read in order: Next gives stop and speak, the stop button a stop, then the dialog opens
        // with the panel as its parent, and closing it gives the last stop.
        QCOMPARE(board.take(), spoken(QStringLiteral("次は、一丁目です。"))
                                   << QStringLiteral("stop") << QStringLiteral("dialog 音声の調節 frmCtl")
                                   << QStringLiteral("stop"));
        // Releasing stops the speech one last time. Afterwards the three click methods leave the
        // log empty, and cmdTapeSet_Click opens no dialog, though Next still counts from entry 1
        // to 2.
        board.tape()->TapeRelease();
        QCOMPARE(board.take(), QStringList{QStringLiteral("stop")});
        // After the release no speech call is made; the entries still move.
        board.tape()->cmdTapeNext_Click();
        board.tape()->cmdTapeStop_Click();
        board.tape()->cmdTapeSet_Click();
        QVERIFY(board.take().isEmpty());
        QCOMPARE(board.tape()->currentEntry(), 2);
    }

    // Leading zeros are dropped, so "00045" looks for "45tp.csv", but "00000" keeps one digit and
    // looks for "0tp.csv". Letter case is ignored, while the whole name must match: "145tp.csv"
    // merely ends like the name for route 45 and isn't taken.
    void fileName_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<bool>("found");
        QTest::newRow("leading zeros") << "00045"
                                       << "45tp.csv" << true;
        QTest::newRow("letter case") << "45"
                                     << "45Tp.CSV" << true;
        QTest::newRow("other route") << "45"
                                     << "145tp.csv" << false;
        QTest::newRow("zero") << "00000"
                              << "0tp.csv" << true;
    }
    void fileName() {
        QFETCH(QString, route);
        QFETCH(QString, onDisk);
        QFETCH(bool, found);
        TapeBoard board;
        board.write(onDisk, QStringLiteral("\"一\",0,0\r\n"));
        board.tape()->TapeLoad(board.folder(), route);
        QCOMPARE(board.tape()->entryCount(), found ? 1 : 0);
        QCOMPARE(test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled(), found);
    }

    // Where the file system tells case apart, both files exist and the exact spelling must be
    // taken. Where it doesn't, the second write replaces the first, and the expected text is the
    // same.
    void exactNameWinsOverOtherCase() {
        TapeBoard board;
        board.write(QStringLiteral("45TP.csv"), QStringLiteral("other\r\n"));
        board.write(QStringLiteral("45tp.csv"), QStringLiteral("exact\r\n"));
        board.tape()->TapeLoad(board.folder(), QStringLiteral("45"));
        QCOMPARE(board.tape()->entry(1).Text, QStringLiteral("exact"));
    }

    void emptyFolderIsTheCurrentDirectory() {
        TapeBoard board;
        board.write(QStringLiteral("45tp.csv"), QStringLiteral("here\r\n"));
        // The current directory belongs to the whole process. It is put back before the checks, so
        // that a failing one, which returns at once, can't leave later tests in this folder.
        const QString before = QDir::currentPath();
        QDir::setCurrent(board.dir.path());
        board.tape()->TapeLoad(QString(), QStringLiteral("00045"));
        QDir::setCurrent(before);
        // With an empty folder the path is the bare file name, without a slash in front that would
        // point to the root.
        QCOMPARE(board.tape()->lastPath(), QStringLiteral("45tp.csv"));
        QCOMPARE(board.tape()->entry(1).Text, QStringLiteral("here"));
    }

    // Each row must end the same way: frame off, title unchanged, no message box, no entries. The
    // numbers must be readable and in range; 40000 is a plain number and is refused all the same.
    // One bad line is enough to fail the load.
    void failedLoadDisablesTheFrameSilently_data() {
        QTest::addColumn<QString>("content"); // empty: no file at all
        // A null string, unlike an empty one, means that no file is written; the test tells the
        // two apart with isNull().
        QTest::newRow("no file") << QString();
        QTest::newRow("no line") << QStringLiteral("\r\n\r\n");
        QTest::newRow("flag not a number") << QStringLiteral("\"一\",x,0\r\n");
        QTest::newRow("flag too large") << QStringLiteral("\"一\",0,40000\r\n");
        QTest::newRow("open quote") << QStringLiteral("\"一,0,0\r\n");
        QTest::newRow("a folder of that name") << QStringLiteral("<folder>");
        QTest::newRow("larger than any announcement file") << QStringLiteral("<huge>");
    }
    void failedLoadDisablesTheFrameSilently() {
        QFETCH(QString, content);
        TapeBoard board;
        // Loads a good route first and speaks its first entry, so there is something to lose: 3
        // entries, position 1 and an enabled frame. The failing load of route 8 has to clear them.
        board.write(QStringLiteral("7tp.csv"), kThree);
        board.tape()->TapeLoad(board.folder(), QStringLiteral("7"));
        board.tape()->cmdTapeNext_Click();
        QVERIFY(test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled());
        if (content == QLatin1String("<folder>")) {
            QVERIFY(QDir(board.dir.path()).mkpath(QStringLiteral("8tp.csv")));
        } else if (content == QLatin1String("<huge>")) {
            // Good lines first, then far more than an announcement file could hold.
            board.write(QStringLiteral("8tp.csv"), kThree);
            QFile huge(QDir(board.folder()).filePath(QStringLiteral("8tp.csv")));
            // Makes the file 17 MiB long and keeps the good lines at its start. A loader that read
            // just the first lines would find three valid entries, so the size itself must cause
            // the refusal.
            QVERIFY(huge.resize(17 * 1024 * 1024));
        } else if (!content.isNull()) {
            board.write(QStringLiteral("8tp.csv"), content);
        }
        board.take();
        board.tape()->TapeLoad(board.folder(), QStringLiteral("8"));
        QVERIFY(!test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled());
        // The title tells whether speech can be used, which a bad file doesn't change; just the
        // frame's state shows the failed load.
        QCOMPARE(test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->title(), QStringLiteral("音合使用可"));
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(board.take().isEmpty());
        // The old route's entries are not kept for a frame enabled again by the display clear.
        QCOMPARE(board.tape()->entryCount(), 0);
        QCOMPARE(board.tape()->currentEntry(), 0);
        // Called directly because the disabled button would ignore a mouse click. On an empty list
        // the press must neither speak nor step.
        board.tape()->cmdTapeNext_Click();
        QVERIFY(board.take().isEmpty());
    }

    // The sample route through the panel: route set loads the announcements, their step flags move the board.
    void sampleRouteOnTheWholeBoard() {
        TapeBoard board;
        const QString examples = qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/");
        QDir(board.dir.path()).mkdir(QStringLiteral("data"));
        QVERIFY(QFile::copy(examples + QStringLiteral("1.hy3"),
                            board.dir.filePath(QStringLiteral("data/1.hy3"))));
        QVERIFY(QFile::copy(examples + QStringLiteral("1tp.csv"),
                            board.dir.filePath(QStringLiteral("data/1TP.csv"))));
        test::control<QLineEdit>(board.opt(), "Text2(0)")
            ->setText(board.dir.filePath(QStringLiteral("data")));
        test::control<QLineEdit>(board.opt(), "Text2(1)")
            ->setText(board.dir.filePath(QStringLiteral("data")));
        // Replaces the fixture's hook: it still logs the step, then passes the index on to the
        // panel, so StopIndex can be checked along with the log.
        board.app->tape->step = [&board](int index) {
            board.log << QStringLiteral("step %1").arg(index);
            board.ctl()->Command2_Click(index);
        };
        // Enters a route as a user does: one digit key for each of the five List2 boxes, 0, 0, 1
        // for the three List3 boxes, then the set button. The route must have at least five
        // characters, each a digit, since the key is worked out as Key_0 plus the digit's value.
        const auto routeSet = [&](const QString& route) {
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(test::control<DigitList>(board.ctl(), "List2", i),
                                static_cast<Qt::Key>(Qt::Key_0 + route[i].digitValue()));
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(test::control<DigitList>(board.ctl(), "List3", i),
                                i == 2 ? Qt::Key_1 : Qt::Key_0);
            QTest::mouseClick(test::control<QPushButton>(board.ctl(), "Command1(0)"), Qt::LeftButton);
        };
        routeSet(QStringLiteral("00001"));
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(board.tape()->entryCount(), 24);
        QVERIFY(test::control<QPushButton>(board.ctl(), "cmdTapeNext")->isEnabled());
        // Later checks count from this position, so they don't depend on where the sample route
        // starts. Three presses bring one step (first + 1), the fourth another (first + 2), and
        // Back to entry 3 takes one away again (first + 1).
        const qint16 first = board.ctl()->StopIndex;
        board.take();

        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeNext"), Qt::LeftButton);
        const QStringList pressed = board.take();
        QCOMPARE(pressed.filter(QStringLiteral("speak ")).size(), 3);
        // Entry 3 is the first whose flag steps: after it was spoken.
        QCOMPARE(pressed.last(), QStringLiteral("step 1"));
        QCOMPARE(pressed.filter(QStringLiteral("step")).size(), 1);
        QCOMPARE(board.ctl()->StopIndex, first + 1);
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeNext"), Qt::LeftButton);
        QCOMPARE(board.ctl()->StopIndex, first + 2);
        // Back to entry 3, whose flag steps the board back too.
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "cmdTapeBack"), Qt::LeftButton);
        QCOMPARE(board.tape()->currentEntry(), 3);
        QCOMPARE(board.ctl()->StopIndex, first + 1);

        // The display clear takes the frame away and gives it back.
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "Check1"), Qt::LeftButton);
        QVERIFY(!test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled());
        QTest::mouseClick(test::control<QPushButton>(board.ctl(), "Check1"), Qt::LeftButton);
        QVERIFY(test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled());

        // A route without announcements: the frame goes off, its caption stays.
        QVERIFY(QFile::copy(examples + QStringLiteral("1.hy3"),
                            board.dir.filePath(QStringLiteral("data/2.hy3"))));
        // Route 2 has a board file but no announcement file. That is an ordinary case for the
        // panel: no message box, and the frame goes off.
        routeSet(QStringLiteral("00002"));
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled());
        QCOMPARE(test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->title(), QStringLiteral("音合使用可"));
    }

    void routeThatIsNotDigitsNamesNoFile() {
        TapeBoard board;
        QDir(board.dir.path()).mkdir(QStringLiteral("sub"));
        // The file really exists at the place that folder and route name when joined, so an empty
        // result shows that the route itself was refused and not that the file was missing. The
        // folder is made first because write() doesn't create it.
        board.write(QStringLiteral("sub/1tp.csv"), kThree);
        board.tape()->TapeLoad(board.folder(), QStringLiteral("sub/1"));
        QCOMPARE(board.tape()->entryCount(), 0);
        QVERIFY(!test::control<QGroupBox>(board.ctl(), "grpQ_Tape")->isEnabled());
    }
};

// The moc file included after this holds the code for the Q_OBJECT class above. As that class is
// defined in a source file and not in a header, the include has to follow its definition.
MIRAX_TEST_MAIN(TestTape)
#include "test_tape.moc"
