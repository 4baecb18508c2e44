// Route 57 driven by its first trip at x60 on the real panel, through the clock seam: every
// action, its order, its trip time and the moment it runs, the speech and the fares.
#include <QtTest>

#include <QAbstractSlider>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "TestMain.h"
#include "app/DriveHost.h"
#include "core/BoardOperations.h"
#include "core/drive/TimetableDrive.h"
#include "core/formats/OptionsStore.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "support/FakeSpeechEngine.h"
#include "support/Route57Fixture.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/drive/DriveWindow.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using namespace mirax::drive;
using namespace mirax::test;

namespace {

VirtualClock& virtualClock() {
    return static_cast<VirtualClock&>(Clock::instance());
}

// Time passing: at each turn of the event loop (also inside a scrolling name) the virtual
// clock moves on by one step, and the drive's wake-up fires once it is due, as a real timer
// would. Each turn sets up the next before it acts (a timer does not fire inside its own
// handler).
class WakePump : public QObject {
  public:
    static constexpr qint64 kStepMs = 10;
    explicit WakePump(ManualWakeTimer& timer) : m_timer(timer) { next(); }
    // Runs first at each turn; a user's press goes here, when it returns true the turn ends.
    std::function<bool()> onTurn;
    QList<qint64> fired; // when each wake-up fired

  private:
    void next() {
        QTimer::singleShot(0, this, [this] { turn(); });
    }
    void turn() {
        next();
        if (onTurn && onTurn()) return;
        if (!m_timer.isArmed()) return;
        const qint64 now = virtualClock().monotonicMs();
        virtualClock().advance(qBound(qint64(0), m_timer.due() - now, kStepMs));
        if (virtualClock().monotonicMs() < m_timer.due()) return;
        fired << virtualClock().monotonicMs();
        m_timer.fire();
    }
    ManualWakeTimer& m_timer;
};

const char* const kTrip1Log[] = {
    "06:26:30\t送り\t1\t川崎駅西口",
    "06:27:00\t送り\t2\t南幸町二丁目１番のりば",
    "06:29:00\t送り\t3\t南幸町１番のりば",
    "06:30:00\t送り\t4\t尻手駅前１番のりば",
    "06:30:30\t送り\t5\t矢向南町１番のりば", // 06:30 twice: spread to the next minute
    "06:31:00\t送り\t6\t汐田総合病院前１番のりば",
    "06:32:00\t送り\t7\t矢向西町１番のりば",
    "06:32:30\t送り\t8\t電気の史料館入口１番のりば",
    "06:33:00\t送り\t9\t末吉橋１番のりば",
    "06:34:00\t送り\t10\tロクゴー前１番のりば",
    "06:35:00\t送り\t11\t南加瀬交番前１番のりば",
    "06:36:00\t送り\t12\t中之原住宅前１番のりば",
    "06:38:00\t送り\t13\t南加瀬住宅前２番のりば",
    "06:40:00\t送り\t14\t夢見ヶ崎動物公園前２番のりば",
    "06:42:00\t送り\t15\t小倉２番のりば",
    "06:43:00\t送り\t16\t神田２番のりば",
    "06:45:00\t送り\t17\t矢向駅前２番のりば",
    "06:47:00\t送り\t18\t静翁寺前２番のりば",
    "06:49:00\t送り\t19\t幸警察署前２番のりば",
    "06:50:00\t送り\t20\t南幸町二丁目２番のりば",
    "06:52:00\t送り\t21\t川崎駅西口",
    "06:54:00\t到着\t21\t川崎駅西口",
};

} // namespace

class TestDriveTimetable : public QObject {
    Q_OBJECT
  private slots:
    void drivesRoute57AtSixty() {
        Route57 f;
        const StopsFileResult stops = loadStopsFile(f.path(QStringLiteral("57stops.csv")));
        QVERIFY(stops.ok());
        ManualWakeTimer timer;
        TimetableDrive drive(f.ops(), timer);
        // Each line with the moment it was written.
        QList<std::pair<QString, qint64>> written;
        connect(&drive, &TimetableDrive::logLine, this, [&](const QString& line) {
            written.push_back({line, virtualClock().monotonicMs()});
        });
        WakePump pump(timer);
        QCOMPARE(drive.start(stops.table, {57, {}, 60, -1, {}}), QString());
        QTRY_VERIFY_WITH_TIMEOUT(drive.phase() == TimetableDrive::Phase::Ended, 60000);
        QCOMPARE(pump.fired.size(), int(std::size(kTrip1Log)));
        const qint64 begun = pump.fired.front(); // the welcome, as the clock starts after the lamp test

        QStringList expected;
        for (const char* l : kTrip1Log)
            expected << QString::fromUtf8(l);
        QStringList lines;
        for (const auto& [line, at] : written)
            lines << line;
        QCOMPARE(lines, expected);
        // Each action ran when its trip time came at x60 (rounded up to the millisecond), and
        // its line was written within a turn of the event loop.
        const int start = parseTripTime(u"06:26:30");
        for (qsizetype i = 0; i < written.size(); ++i) {
            const int trip = parseTripTime(written[i].first.section(u'\t', 0, 0));
            QCOMPARE(pump.fired[i] - begun, (qint64(trip - start) * 1000 + 59) / 60);
            QVERIFY(written[i].second - pump.fired[i] <= WakePump::kStepMs);
        }
        // The names the lines give are the stops file's, record by record.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].section(u'\t', 3), stops.table.rows[i].stopName);

        // The welcome, then each stop's announcement, each once and in order.
        const QStringList said = f.spoken.filter(QStringLiteral("speak "));
        QCOMPARE(said.size(), 21);
        QVERIFY(said.first().startsWith(QStringLiteral("speak ご乗車ありがとうございます。")));
        QCOMPARE(said[1], QStringLiteral("speak 次は、南幸町二丁目１番のりばです。"));
        QCOMPARE(said.last(), QStringLiteral("speak 次は、終点、かわさきえきにしぐちです。"));
        // The board stays on the terminus with its fares.
        const BoardState st = f.ops().state();
        QCOMPARE(st.record, 21);
        QCOMPARE(st.announcement, 21);
        QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit(1)")->Value().toInt(), 280);
        QCOMPARE(test::control<Q_Degit>(f.app->form1, "Degit(10)")->Value().toInt(), 190);
    }

    // A press on the panel while driving: logged, and the drive goes on from there.
    void aPanelPressWhileDriving() {
        Route57 f;
        const StopsFileResult stops = loadStopsFile(f.path(QStringLiteral("57stops.csv")));
        ManualWakeTimer timer;
        TimetableDrive drive(f.ops(), timer);
        WakePump pump(timer);
        bool pressed = false;
        qsizetype spokenOnTheWay = -1;
        pump.onTurn = [&] {
            // Once the board stands where the bus is, データ送り by hand (inside the long
            // name's scroll, as a click would come).
            if (pressed || f.ops().state().record != 19 || drive.log().size() != 1) return false;
            pressed = true;
            spokenOnTheWay = f.spoken.filter(QStringLiteral("speak ")).size(); // it went there silently
            f.control<QPushButton>("Command2(1)")->click();
            return true;
        };
        QCOMPARE(drive.start(stops.table, {57, {}, 60, parseTripTime(u"06:49:30"), {}}), QString());
        QTRY_VERIFY_WITH_TIMEOUT(drive.phase() == TimetableDrive::Phase::Ended, 60000);
        QVERIFY(pressed);
        QCOMPARE(spokenOnTheWay, 0);
        QStringList log = drive.log();
        QCOMPARE(log.size(), 5);
        // The hand press is logged at the trip time it came, a moment after 06:49:30.
        const int handAt = parseTripTime(log[1].section(u'\t', 0, 0));
        QVERIFY(handAt >= parseTripTime(u"06:49:30") && handAt < parseTripTime(u"06:50:00"));
        log[1] = log[1].section(u'\t', 1);
        QCOMPARE(log, (QStringList{QString::fromUtf8("06:49:30\tデータ送り\t19\t幸警察署前２番のりば"),
                                   QString::fromUtf8("手動\t20\t南幸町二丁目２番のりば"),
                                   QString::fromUtf8("06:50:00\tデータ送り\t21\t川崎駅西口"),
                                   QString::fromUtf8("06:52:00\tデータ送り\t21\t川崎駅西口"),
                                   QString::fromUtf8("06:54:00\t到着\t21\t川崎駅西口")}));
    }

    // The 運行 window from the board's menu: trips with their times, start, pause, stop.
    void theDriveWindow() {
        Route57 f;
        QVERIFY(f.ops().setRoute(57, 1));
        emit f.app->form1->driveWindowRequested();
        DriveWindow* w = f.app->driveHost()->window();
        QVERIFY(w && w->isVisible());
        auto* routeBox = test::control<QSpinBox>(w, "routeBox");
        auto* tripList = test::control<QComboBox>(w, "tripList");
        auto* speedBox = test::control<QSpinBox>(w, "speedBox");
        auto* startButton = test::control<QPushButton>(w, "startButton");
        auto* pauseButton = test::control<QPushButton>(w, "pauseButton");
        auto* stopButton = test::control<QPushButton>(w, "stopButton");
        auto* clockLabel = test::control<QLabel>(w, "clockLabel");
        auto* nextLabel = test::control<QLabel>(w, "nextLabel");
        auto* leftLabel = test::control<QLabel>(w, "leftLabel");
        auto* messageLabel = test::control<QLabel>(w, "messageLabel");
        auto* logView = test::control<QPlainTextEdit>(w, "logView");
        QCOMPARE(routeBox->value(), 57);
        QCOMPARE(tripList->count(), 3);
        QCOMPARE(tripList->itemText(0), QStringLiteral("21000-0-平日（月～金）-001  06:27:00 – 06:54:00"));
        QCOMPARE(tripList->itemText(2), QStringLiteral("21000-0-平日（月～金）-003  06:49:00 – 07:29:00"));
        tripList->setCurrentIndex(1);
        speedBox->setValue(60);
        QVERIFY(startButton->isEnabled());
        QVERIFY(!pauseButton->isEnabled());
        startButton->click();
        TimetableDrive& drive = f.app->driveHost()->timetable();
        QCOMPARE(drive.phase(), TimetableDrive::Phase::Running);
        QCOMPARE(drive.schedule().tripId, QStringLiteral("21000-0-平日（月～金）-002"));
        QTRY_COMPARE(logView->toPlainText(), QString::fromUtf8("06:37:30\t送り\t1\t川崎駅西口"));
        QCOMPARE(clockLabel->text(), QStringLiteral("06:37:30"));
        QCOMPARE(nextLabel->text(), QStringLiteral("06:38:00 発車 1 → 2"));
        QCOMPARE(leftLabel->text(), QStringLiteral("0.5 秒"));
        QVERIFY(!startButton->isEnabled());
        QVERIFY(!routeBox->isEnabled());

        pauseButton->click();
        QCOMPARE(drive.phase(), TimetableDrive::Phase::Paused);
        QCOMPARE(pauseButton->text(), QStringLiteral("再開"));
        QVERIFY(clockLabel->text().endsWith(QStringLiteral("(一時停止)")));
        pauseButton->click();
        QCOMPARE(drive.phase(), TimetableDrive::Phase::Running);
        stopButton->click();
        QCOMPARE(drive.phase(), TimetableDrive::Phase::Ended);
        QVERIFY(startButton->isEnabled());
        QVERIFY(logView->toPlainText().endsWith(QStringLiteral("\t中止\t1\t川崎駅西口")));
        QCOMPARE(f.ops().state().record, 1);

        // A route without a stops file says which file it looked for.
        routeBox->setValue(58);
        emit routeBox->editingFinished();
        QCOMPARE(tripList->count(), 0);
        QVERIFY2(messageLabel->text().contains(QStringLiteral("58stops.csv")),
                 qPrintable(messageLabel->text()));
        // The panel's menu opens the same window.
        w->hide();
        emit f.app->ctl->driveWindowRequested();
        QVERIFY(w->isVisible());
    }
};

MIRAX_TEST_MAIN(TestDriveTimetable)
#include "test_drive_timetable.moc"
