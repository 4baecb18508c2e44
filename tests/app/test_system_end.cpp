/*
 * Checks that a termination signal and a session logout both save the settings and ask the
 * application to quit. Each test starts a Board, attaches a SystemEnd to its app, triggers the
 * end, and then looks at the quit request, the settings file and the recorded message boxes. To
 * prove what was saved, a second App is started on the same file. The message box record is shared
 * between tests, so it is cleared before each one.
 */
#include <QtTest>

#include <QCheckBox>
#include <csignal>
#include <unistd.h>

#include "TestMain.h"
#include "app/SystemEnd.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/frmCtl.h"
#include "ui/options/mdlIniIoEx.h"

using namespace mirax;
using mirax::test::BoardFixture;

namespace {

// A started board with the late-night box checked: state that only a saved file keeps.
struct Board : BoardFixture {
    Board() {
        start();
        test::control<QCheckBox>(app->ctl, "Check2")->setChecked(true);
    }
    QString settingsFile() const { return app->ini->settingsPath(); }
    // What a fresh start reads back from the file.
    bool savedLateNight() const {
        // A plain BoardFixture, because Board would check the box itself and the answer would be
        // true whatever the file held.
        BoardFixture next;
        next.app = std::make_unique<App>(app->exePath());
        next.app->setExitOnQuit(false);
        // The path has to be set before start(), which is when the file is read.
        next.app->setSettingsPath(settingsFile());
        next.start();
        return test::control<QCheckBox>(next.app->ctl, "Check2")->isChecked();
    }
};

} // namespace

class TestSystemEnd : public QObject {
    Q_OBJECT
  private slots:
    void init() { MessageBox::clearShown(); }

    // A real signal to this process: saved without a question, then the end.
    void terminationSignalsSaveAndEnd_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationSignalsSaveAndEnd() {
        QFETCH(int, signal);
        Board f;
        // This must exist before the signal is sent: by default each of the three signals kills
        // the process.
        SystemEnd end(*f.app);
        // With no file beforehand, its presence later proves that the signal caused the save.
        QVERIFY(!QFile::exists(f.settingsFile()));
        QCOMPARE(::kill(::getpid(), signal), 0);
        // The request may come only once the event loop runs, so this keeps processing events
        // until the flag is set or the wait times out.
        QTRY_VERIFY(f.app->quitRequested());
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(QFile::exists(f.settingsFile()));
        QVERIFY(f.savedLateNight());
    }

    void logoutAsksWhereItMay_data() {
        QTest::addColumn<bool>("interaction");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("asked, No") << true << false << false;
        QTest::newRow("asked, Yes") << true << true << true;
        QTest::newRow("no interaction") << false << false << true;
    }
    void logoutAsksWhereItMay() {
        QFETCH(bool, interaction);
        QFETCH(bool, answer);
        QFETCH(bool, ends);
        Board f;
        SystemEnd end(*f.app);
        MessageBox::queueAnswer(answer);
        int released = 0;
        QCOMPARE(end.commitData(interaction, [&] { ++released; }), ends);
        // The release callback runs exactly once when interaction was allowed, after a No as well
        // as a Yes, and not at all otherwise.
        QCOMPARE(released, interaction ? 1 : 0);
        QCOMPARE(MessageBox::shown().size(), interaction ? 1 : 0);
        if (interaction) {
            QCOMPARE(MessageBox::shown().first().title, QStringLiteral("ミラクスの終了確認"));
            QVERIFY(MessageBox::shown().first().question);
        }
        QCOMPARE(f.app->quitRequested(), ends);
        QCOMPARE(QFile::exists(f.settingsFile()), ends);
        QCOMPARE(f.app->ctl->isVisible(), !ends);
        if (ends) QVERIFY(f.savedLateNight());
    }
};

MIRAX_TEST_MAIN(TestSystemEnd)
#include "test_system_end.moc"
