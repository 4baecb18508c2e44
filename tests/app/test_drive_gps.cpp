// The GPS drive in the running program: started and stopped from the 運行 window's GPS page on
// the real panel (a file replayed through the clock seam), the radii kept with the view settings,
// a stops file without positions refused by name.
#include <QtTest>

#include <QAbstractSlider>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

#include "TestMain.h"
#include "app/DriveHost.h"
#include "core/BoardOperations.h"
#include "core/drive/StopsFile.h"
#include "core/formats/OptionsStore.h"
#include "core/formats/ViewSettings.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/position/NmeaFileSource.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "support/FakeSpeechEngine.h"
#include "support/Route57Fixture.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/drive/DriveWindow.h"
#include "ui/drive/GpsDrivePage.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using namespace mirax::drive;
using namespace mirax::test;

namespace {

VirtualClock& virtualClock() {
    return static_cast<VirtualClock&>(Clock::instance());
}

QByteArray sentence(const QByteArray& body) {
    char sum = 0;
    for (char c : body)
        sum ^= c;
    return '$' + body + '*' + QByteArray::number(uchar(sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

QByteArray degrees(double v, int width) {
    const int d = int(v);
    return QByteArray::number(d).rightJustified(width, '0') +
           QByteArray::number((v - d) * 60, 'f', 4).rightJustified(7, '0');
}

// A second of RMC at 21:16:00 UTC + `s` (06:16 in Tokyo), at a position or without a fix.
QByteArray rmc(int s, const double* latLon) {
    const QTime t = QTime(21, 16).addSecs(s);
    const QByteArray hms = t.toString("HHmmss").toLatin1() + ".00";
    if (!latLon) return sentence("GPRMC," + hms + ",V,,,,,,,211226,,,N");
    return sentence("GPRMC," + hms + ",A," + degrees(latLon[0], 2) + ",N," + degrees(latLon[1], 3) +
                    ",E,0.0,0.0,211226,,,A");
}

} // namespace

class TestDriveGps : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        qputenv("TZ", "Asia/Tokyo");
        qputenv("QT_NMEA_PUSH_DELAY", "-1");
    }

    // From the window: GPS, a file, 開始. The bus stands at the first stop: the welcome with the
    // first fix, the window shows the fix and the log; 停止 ends the drive where the board is.
    void startsAndStopsFromTheWindow() {
        Route57 f;
        const StopsFileResult stops = loadStopsFile(f.path("57stops.csv"));
        QVERIFY(stops.ok());
        QFile file(f.path("track.nmea"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const double first[2] = {stops.table.rows[0].lat, stops.table.rows[0].lon};
        for (int s = 0; s < 10; ++s)
            file.write(rmc(s, first));
        file.close();

        DriveWindow* w = f.app->driveHost()->openWindow();
        auto* page = w->findChild<GpsDrivePage*>();
        QVERIFY(page);
        auto* modes = test::control<QComboBox>(w, "modeList");
        modes->setCurrentIndex(modes->findText("GPS"));
        page->setSource(GpsDrivePage::Source::Nmea, file.fileName());
        test::control<QSpinBox>(w, "routeBox")->setValue(57);
        test::control<QSpinBox>(w, "speedBox")->setValue(10);
        QTest::mouseClick(test::control<QPushButton>(w, "startButton"), Qt::LeftButton);
        GpsDrive& gps = f.app->driveHost()->gps();
        QVERIFY2(gps.running(), qPrintable(test::control<QLabel>(w, "messageLabel")->text()));
        QVERIFY(!test::control<QPushButton>(w, "startButton")->isEnabled());
        QVERIFY(test::control<QPushButton>(w, "stopButton")->isEnabled());
        QCOMPARE(f.ops().state().route, 57);
        auto* source = dynamic_cast<NmeaFileSource*>(&f.app->driveHost()->positionFeed()->source());
        QVERIFY(source);
        for (int i = 0; i < 5; ++i) {
            virtualClock().advance(100);
            source->pump();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(test::control<QLabel>(page, "gpsFixLabel")->text(), QStringLiteral("GPS: 測位中"));
        QCOMPARE(gps.log().value(0), QStringLiteral("06:16:00\t送り\t1\t川崎駅西口"));
        QCOMPARE(test::control<QPlainTextEdit>(w, "logView")->toPlainText(), gps.log().join(u'\n'));
        QCOMPARE(test::control<QLabel>(w, "clockLabel")->text(), QStringLiteral("06:16:05"));
        QCOMPARE(test::control<QLabel>(w, "nextLabel")->text(), QStringLiteral("1 川崎駅西口"));
        QTest::mouseClick(test::control<QPushButton>(w, "stopButton"), Qt::LeftButton);
        QCOMPARE(gps.phase(), GpsDrive::Phase::Ended);
        QVERIFY(gps.log().last().contains(QStringLiteral("\t中止\t1\t")));
        QCOMPARE(f.ops().state().record, 1);
        QVERIFY(test::control<QPushButton>(w, "startButton")->isEnabled());
    }

    // The radii are settings of the window, kept with the board's view settings.
    void radiiAreKept() {
        Route57 f;
        DriveWindow* w = f.app->driveHost()->openWindow();
        auto* page = w->findChild<GpsDrivePage*>();
        test::control<QSpinBox>(page, "gpsArrivalBox")->setValue(40);
        test::control<QSpinBox>(page, "gpsDepartureBox")->setValue(70);
        const ViewSettings saved = ViewSettings::load(f.app->viewSettingsPath);
        QCOMPARE(saved.gpsArrival, 40);
        QCOMPARE(saved.gpsDeparture, 70);
        // An arrival radius beyond the departure radius takes it along.
        test::control<QSpinBox>(page, "gpsArrivalBox")->setValue(90);
        QCOMPARE(test::control<QSpinBox>(page, "gpsDepartureBox")->value(), 90);
        QCOMPARE(f.app->form1->view().gpsDeparture, 90);
    }

    // A stops file without positions: the GPS drive is refused, the file named; the board is
    // left as it was.
    void stopsWithoutPositions() {
        Route57 f;
        QFile stops(f.path("57stops.csv"));
        QVERIFY(stops.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = stops.readAll().split('\n');
        stops.close();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QList<QByteArray> cells = lines[i].split(',');
            if (cells.size() > 4) cells[3] = cells[4] = QByteArray();
            lines[i] = cells.join(',');
        }
        QVERIFY(stops.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stops.write(lines.join('\n'));
        stops.close();
        const QString error = f.app->driveHost()->startGps(57, {}, f.path("track.nmea"), 1);
        QVERIFY2(error.contains("57stops.csv") && error.contains("no stop positions"), qPrintable(error));
        QCOMPARE(f.ops().state().route, 0);
    }
};

MIRAX_TEST_MAIN(TestDriveGps)
#include "test_drive_gps.moc"
