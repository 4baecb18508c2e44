/*
 * Runs the whole board app against the shipped route 57 and checks what a driver would see and
 * hear. Both tests start an App on a temporary folder with a recording audio device and a fake
 * speech engine, point the two folder fields of the options dialog at the route files, and then
 * choose the route. The first test does so by keys and clicks, the second through setRoute().
 * Results are read back from the board's controls, from the lines the speech engine logs, from
 * MessageBox::shown() and from the program log.
 */
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "TestMain.h"
#include "app/App.h"
#include "core/BoardOperations.h"
#include "core/formats/FareFile.h"
#include "core/platform/ProgramLog.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "devices/sound/AudioDevice.h"
#include "devices/sound/mdlQ_Tape.h"
#include "support/Controls.h"
#include "support/FakeSpeechEngine.h"
#include "ui/MessageBox.h"
#include "ui/board/DigitList.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"

using namespace mirax;

// The shipped route 57, made by the route tool, in the real board: route set, then 送り
// after 送り speaks each stop and steps to it, with that stop's fares in the windows.
class TestRouteOnBoard : public QObject {
    Q_OBJECT
  private slots:
    void route57SpeaksAndStepsThroughEveryStop() {
        const QString examples = qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/");
        QFile file(examples + QStringLiteral("57.hy3"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Read straight from the file, apart from the app, these records are what the board is
        // compared with below.
        const QList<RouteRecord> records = farefile::readRecords(bytes, farefile::recordCount(bytes));
        QCOMPARE(records.size(), 21);

        QTemporaryDir dir;
        QStringList log;
        // The log, the audio device and the speech engine are declared before app and so destroyed
        // after it, since start() is handed pointers to them.
        RecordingAudioDevice audio;
        test::FakeSpeechEngine speech(&log);
        MessageBox::setTestMode(true);
        App app(dir.filePath(QStringLiteral("miraxboard")));
        app.setExitOnQuit(false);
        app.start(&audio, &speech);
        // A long name scrolls until the next one is set; end it as the next press would.
        QTimer scrollEnder;
        // With interval 0 the timer fires on each pass of the event loop, so a scroll ends at once
        // and the clicks below need not wait for it. Declared after app, the timer is destroyed
        // first and its lambda cannot run on a dead form.
        scrollEnder.setInterval(0);
        connect(&scrollEnder, &QTimer::timeout, [&] {
            if (test::control<ChimeiCtl_C2>(app.form1, "ChimeiCtl")->isScrolling())
                test::control<ChimeiCtl_C2>(app.form1, "ChimeiCtl")->stopScroll();
        });
        scrollEnder.start();
        // Both folders must be set before the route is keyed in, because the route is loaded from
        // them.
        test::control<QLineEdit>(app.optionsDialog(), "Text2(0)")->setText(examples);
        test::control<QLineEdit>(app.optionsDialog(), "Text2(1)")->setText(examples);

        const QString route = QStringLiteral("00057"), section = QStringLiteral("001");
        // Each list takes one digit: "00057" sends 5 to List2(3) and 7 to List2(4), the leading
        // zeros included.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(test::control<DigitList>(app.ctl, "List2", i),
                            static_cast<Qt::Key>(Qt::Key_0 + route[i].digitValue()));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(test::control<DigitList>(app.ctl, "List3", i),
                            static_cast<Qt::Key>(Qt::Key_0 + section[i].digitValue()));
        QTest::mouseClick(test::control<QPushButton>(app.ctl, "Command1(0)"), Qt::LeftButton);
        QCOMPARE(MessageBox::shown().size(), 0);
        QCOMPARE(app.ctl->RecordCount, qint16(21));
        // The route is loaded but not yet stepped: StopIndex counts from 0, so this is the first
        // of the 21 records.
        QCOMPARE(app.ctl->StopIndex, qint16(0));
        QVERIFY(test::control<QPushButton>(app.ctl, "cmdTapeNext")->isEnabled());

        // Takes j from 0 as in records, while Route.row() counts from 1. Columns 1 to 30 are
        // compared with the window of the same number.
        const auto showsRecord = [&](int j) {
            if (app.ctl->Route.row(j + 1).StopName != records[j].StopName) return false;
            for (int k = 1; k <= 30; ++k)
                if (test::control<Q_Degit>(app.form1, "Degit", k)->Value().toInt() !=
                    records[j].Column[size_t(k)])
                    return false;
            return true;
        };
        // Gives the last text spoken after the log had `from` lines, or an empty string if there
        // was none. The prefix "speak " is six characters long, hence mid(6).
        const auto spokenSince = [&](qsizetype from) {
            const QStringList said = log.mid(from).filter(QRegularExpression(QStringLiteral("^speak ")));
            return said.isEmpty() ? QString() : said.last().mid(6);
        };

        // The welcome names the terminus by its reading and does not step.
        qsizetype mark = log.size();
        QTest::mouseClick(test::control<QPushButton>(app.ctl, "cmdTapeNext"), Qt::LeftButton);
        QCOMPARE(spokenSince(mark),
                 QStringLiteral("ご乗車ありがとうございます。このバスは、かわさきえきにしぐち行きです。"));
        QCOMPARE(app.ctl->StopIndex, qint16(0));
        // Twenty presses follow, for records 1 to 20. The mark is taken again before each one, so
        // an earlier announcement cannot pass for the new one.
        for (int j = 1; j < records.size(); ++j) {
            mark = log.size();
            QTest::mouseClick(test::control<QPushButton>(app.ctl, "cmdTapeNext"), Qt::LeftButton);
            QCOMPARE(app.ctl->StopIndex, qint16(j));
            QVERIFY2(showsRecord(j), qPrintable(QStringLiteral("record %1").arg(j + 1)));
            // The last stop is announced as the terminus and by its reading; the others are spoken
            // as their StopName stands.
            const QString name =
                j == records.size() - 1 ? QStringLiteral("終点、かわさきえきにしぐち") : records[j].StopName;
            QCOMPARE(spokenSince(mark), QStringLiteral("次は、%1です。").arg(name));
        }
        // Fixed fares at the terminus, so that this check does not rest on readRecords() as
        // showsRecord() does.
        QCOMPARE(test::control<Q_Degit>(app.form1, "Degit(1)")->Value().toInt(), 280);
        QCOMPARE(test::control<Q_Degit>(app.form1, "Degit(10)")->Value().toInt(), 190);
    }

    // A fare file with an announcement file that does not fit it (as an interrupted save can
    // leave them) loads all the same; the mismatch is reported in the log, never in a box.
    void aMismatchedAnnouncementFileLoadsWithAWarning_data() {
        QTest::addColumn<int>("tapeLines"); // lines of the shipped 57tp.csv kept; 0: all
        QTest::addColumn<bool>("warned");
        QTest::newRow("the route's own") << 0 << false;
        QTest::newRow("another route's, shorter") << 6 << true;
    }
    void aMismatchedAnnouncementFileLoadsWithAWarning() {
        QFETCH(int, tapeLines);
        QFETCH(bool, warned);
        const QString examples = qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/");
        QTemporaryDir dir;
        QVERIFY(QFile::copy(examples + QStringLiteral("57.hy3"), dir.filePath(QStringLiteral("57.hy3"))));
        QFile shipped(examples + QStringLiteral("57tp.csv"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = shipped.readAll().split('\n');
        // Row 0 keeps the whole file: joining undoes the split byte for byte, so the copy equals
        // the shipped one. Row 6 keeps the first six lines.
        if (tapeLines > 0) lines = lines.mid(0, tapeLines);
        QFile tape(dir.filePath(QStringLiteral("57tp.csv")));
        QVERIFY(tape.open(QIODevice::WriteOnly));
        tape.write(lines.join('\n'));
        tape.close();
        // Lines from an earlier run would answer the search below, so the log is removed before
        // the app starts.
        QFile::remove(programlog::path());

        RecordingAudioDevice audio;
        QStringList said;
        test::FakeSpeechEngine speech(&said);
        MessageBox::setTestMode(true);
        // The list of shown boxes is shared by the tests of this process and is emptied before
        // this one counts on it.
        MessageBox::clearShown();
        App app(dir.filePath(QStringLiteral("miraxboard")));
        app.setExitOnQuit(false);
        app.start(&audio, &speech);
        test::control<QLineEdit>(app.optionsDialog(), "Text2(0)")->setText(dir.path());
        test::control<QLineEdit>(app.optionsDialog(), "Text2(1)")->setText(dir.path());
        // The load must succeed with all 21 records in both cases; the short announcement file may
        // not cut the route.
        QVERIFY(app.operations()->setRoute(57, 1));
        QCOMPARE(app.ctl->RecordCount, qint16(21));
        QVERIFY(MessageBox::shown().isEmpty());
        QFile log(programlog::path());
        // A log that cannot be opened counts as empty text, which is right for the case without a
        // warning.
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        QCOMPARE(logged.contains(QStringLiteral("the two files may not belong together")), warned);
        // The warning has to name the announcement file by its full path, so that a user can find
        // it.
        if (warned) QVERIFY2(logged.contains(dir.filePath(QStringLiteral("57tp.csv"))), qPrintable(logged));
    }
};

MIRAX_TEST_MAIN(TestRouteOnBoard)
#include "test_route_on_board.moc"
