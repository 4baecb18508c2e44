// The stop detector on small routes laid out in metres: fixes in, where the board should be out.
#include <QTest>
#include <cmath>

#include "TestMain.h"

#include "core/drive/StopDetector.h"

using namespace mirax;
using namespace mirax::drive;

namespace {
constexpr double kLat0 = 35.53;
constexpr double kLon0 = 139.69;
constexpr double kPi = 3.14159265358979323846;

// A point `east` and `north` metres from the origin.
StopPoint at(int record, double east, double north) {
    const double lat = kLat0 + north / 6371008.8 * 180 / kPi;
    const double lon = kLon0 + east / (6371008.8 * std::cos(kLat0 * kPi / 180)) * 180 / kPi;
    return {record, QStringLiteral("stop %1").arg(record), lat, lon};
}

// Five stops 300 m apart going east.
QList<StopPoint> straightRoute() {
    QList<StopPoint> s;
    for (int i = 0; i < 5; ++i)
        s.append(at(i + 1, i * 300.0, 0));
    return s;
}

// A loop: out east along y = 0, back west along y = 40; the last stop is 45 m from the first,
// and stop 5 is on the other side of the road from stop 2.
QList<StopPoint> loopRoute() {
    return {at(1, 0, 0), at(2, 300, 0), at(3, 600, 0), at(4, 600, 40), at(5, 300, 40), at(6, 0, 45)};
}

struct Step {
    int second;   // seconds after the first fix
    double east;  // metres
    double north; // metres
};
} // namespace

class TestStopDetector : public QObject {
    Q_OBJECT
  private:
    // Feeds the fixes and writes each change as "second:target" ("!" after a finish).
    static QString run(const QList<StopPoint>& stops, const QList<Step>& fixes, StopRadii radii = {}) {
        StopDetector d(stops, radii);
        d.resync(1);
        const QDateTime t0(QDate(2026, 12, 21), QTime(6, 0), Qt::UTC);
        QStringList out;
        for (const Step& s : fixes) {
            const StopPoint p = at(0, s.east, s.north);
            const StopDetector::Outcome o = d.feed({t0.addSecs(s.second), p.lat, p.lon});
            if (o.target) out << QStringLiteral("%1:%2").arg(s.second).arg(o.target);
            if (o.finished) out << QStringLiteral("%1:!").arg(s.second);
        }
        return out.join(u' ');
    }

    // A drive east at 15 m/s from `from` to `to` metres, one fix a second, starting at `second`.
    static QList<Step> drive(int second, double from, double to, double north = 0, double speed = 15) {
        QList<Step> s;
        const int n = int(std::ceil(std::abs(to - from) / speed));
        for (int i = 1; i <= n; ++i)
            s.append({second + i, from + (to - from) * i / n, north});
        return s;
    }

  private slots:
    void decidesFromFixes_data() {
        QTest::addColumn<QList<Step>>("fixes");
        QTest::addColumn<QString>("expected");

        // Dwell at stop 1, then out: left when 50 m away (the fix at 60 m), not at 30 m.
        QTest::newRow("leaves at the departure radius")
            << QList<Step>{{0, 0, 0}, {5, 0, 0}, {6, 20, 0}, {7, 40, 0}, {8, 60, 0}, {9, 80, 0}} << "8:2";
        // Out and back within the radius: no departure; jitter after leaving does not step again.
        QTest::newRow("jitter at the edge steps once")
            << QList<Step>{{0, 0, 0}, {1, 45, 0}, {2, 10, 0}, {3, 55, 0}, {4, 45, 0}, {5, 55, 0}, {6, 49, 0}}
            << "3:2";
        // Once 2 is left for 3, coming back to 2 is no reason to go back.
        QTest::newRow("never backwards")
            << QList<Step>{{0, 0, 0}, {1, 100, 0}, {20, 300, 0}, {30, 360, 0}, {31, 300, 0}, {32, 290, 0}}
            << "1:2 30:3";
        // Stop 2 passed 40 m beside it: stepped over as soon as the bus is past it.
        QTest::newRow("passed without entering") << [] {
            QList<Step> s{{0, 0, 0}};
            s += drive(0, 0, 600, 40, 20);
            return s;
        }() << "2:2 16:3";
        // 50 s without a fix while the bus drives on from 1 past 2 and 3 to 4: one jump.
        QTest::newRow("jump after a gap")
            << QList<Step>{{0, 0, 0}, {1, 60, 0}, {2, 75, 0}, {50, 900, 0}, {60, 900, 0}} << "1:2 50:4";
        // Within the last stop's arrival radius: finished, nothing after counts.
        QTest::newRow("terminus finishes")
            << QList<Step>{{0, 0, 0}, {1, 60, 0}, {200, 1190, 0}, {210, 1200, 0}, {220, 1300, 0}}
            << "1:2 200:5 200:!";
        // The first fix already beside stop 3 (the drive started late): plainly past stop 1, but
        // farther than the bus could have come since, so stop 3 waits until enough time has passed.
        QTest::newRow("first fix far along is not believed at once")
            << QList<Step>{{0, 595, 0}, {1, 598, 0}, {25, 600, 0}} << "0:2 25:3";
    }
    void decidesFromFixes() {
        QFETCH(QList<Step>, fixes);
        QFETCH(QString, expected);
        QCOMPARE(run(straightRoute(), fixes), expected);
    }

    // On a loop the stops of the way back lie beside the early ones: the bus at stop 2 is
    // nearer to stop 5 across the road, and at the start it is within reach of the last stop.
    void loopTakesNoShortcut() {
        QList<Step> fixes{{0, 0, 0}, {5, 0, 0}};
        fixes += drive(5, 0, 300);             // to stop 2
        fixes += {{30, 300, 0}, {35, 300, 0}}; // dwell
        fixes += drive(35, 300, 600);          // to stop 3
        fixes += drive(60, 600, 600, 40);      // round the end
        QCOMPARE(run(loopRoute(), fixes), "9:2 39:3");
        QCOMPARE(run(loopRoute(), {{0, 0, 30}, {1, 0, 35}, {2, 0, 40}}), QString());
    }

    // Radii from the window: a wider arrival radius takes a stop the bus passes 40 m beside.
    void radiiAreTheirs() {
        QList<Step> fixes{{0, 0, 0}};
        fixes += drive(0, 0, 600, 40, 20);
        QCOMPARE(run(straightRoute(), fixes, StopRadii{45, 80}), "4:2 19:3");
        // A departure radius inside the arrival radius is widened to it.
        const StopRadii r = StopRadii{60, 20}.normalized();
        QCOMPARE(r.departureMeters, 60.0);
        QCOMPARE((StopRadii{0, 1e9}.normalized().arrivalMeters), StopRadii::kMin);
        QCOMPARE((StopRadii{std::nan(""), 50}.normalized().arrivalMeters), StopRadii::kDefaultArrival);
    }

    void distanceIsMetres() {
        // One minute of latitude is a nautical mile, near enough.
        QVERIFY(std::abs(distanceMeters(35.0, 139.0, 35.0 + 1.0 / 60, 139.0) - 1852) < 10);
        QCOMPARE(distanceMeters(35.5, 139.7, 35.5, 139.7), 0.0);
    }
};

MIRAX_TEST_MAIN(TestStopDetector)
#include "test_stop_detector.moc"
