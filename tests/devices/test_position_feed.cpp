// Position sources through the one parser: a recorded file replayed by the clock at a speed,
// gpsd's stream (a stand-in server speaking its protocol), a serial receiver (a pseudo terminal);
// the watchdog's "no fix"; a missing or vanished gpsd.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <pty.h>
#include <unistd.h>

#include "TestMain.h"
#include "core/platform/Clock.h"
#include "devices/position/GpsdSource.h"
#include "devices/position/NmeaFileSource.h"
#include "devices/position/PositionFeed.h"
#include "devices/position/SerialNmeaSource.h"

using namespace mirax;
using namespace mirax::drive;

namespace {
QByteArray sentence(const QByteArray& body) {
    char sum = 0;
    for (char c : body)
        sum ^= c;
    return '$' + body + '*' + QByteArray::number(uchar(sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// One second of a receiver's talk at 21:26:ss UTC: RMC and GGA, with a fix or without.
QByteArray second(int s, bool fix, double eastMinutes = 0) {
    const QByteArray hms = QByteArray("2126") + QByteArray::number(s).rightJustified(2, '0') + ".00";
    if (!fix)
        return sentence("GPRMC," + hms + ",V,,,,,,,211226,,,N") +
               sentence("GPGGA," + hms + ",,,,,0,00,99.9,,M,,M,,");
    const QByteArray lon = QByteArray::number(13941.0 + eastMinutes, 'f', 4);
    return sentence("GPRMC," + hms + ",A,3531.8000,N," + lon + ",E,0.0,0.0,211226,,,A") +
           sentence("GPGGA," + hms + ",3531.8000,N," + lon + ",E,1,08,0.9,10.0,M,39.0,M,,");
}

VirtualClock& virtualClock() {
    return static_cast<VirtualClock&>(Clock::instance());
}

struct Feed {
    PositionFeed feed;
    QList<PositionFix> fixes;
    QList<QDateTime> lost;
    QStringList messages;
    explicit Feed(std::unique_ptr<PositionSource> s) : feed(std::move(s)) {
        QObject::connect(&feed, &PositionFeed::fix, [this](const PositionFix& f) { fixes << f; });
        QObject::connect(&feed, &PositionFeed::fixLost, [this](const QDateTime& t) { lost << t; });
        QObject::connect(&feed, &PositionFeed::message, [this](const QString& m) { messages << m; });
    }
};

quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}
} // namespace

class TestPositionFeed : public QObject {
    Q_OBJECT
  private slots:
    // Qt's reader holds each fix back a little for more of its sentences; tests take it at once.
    void initTestCase() { qputenv("QT_NMEA_PUSH_DELAY", "-1"); }

    // A file at ×10: each second's sentences come at their tenth of a second of the clock; the
    // fixes come in order with their own times; 8 s without a fix are one "no fix", dated five
    // seconds after the last fix; the first fix after it comes through.
    void replaysAFileAtItsSpeed() {
        QTemporaryDir dir;
        const QString path = dir.filePath("track.nmea");
        QByteArray bytes = "garbage line\r\n";
        for (int s = 0; s < 10; ++s)
            bytes += second(s, true, s * 0.01);
        for (int s = 10; s < 18; ++s)
            bytes += second(s, false);
        for (int s = 18; s < 21; ++s)
            bytes += second(s, true, s * 0.01);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        auto source = std::make_unique<NmeaFileSource>(path, 10.0);
        NmeaFileSource* file = source.get();
        Feed t(std::move(source));
        QSignalSpy ended(&t.feed, &PositionFeed::ended);
        t.feed.start();
        QCOMPARE(t.fixes.size(), 1);
        virtualClock().advance(450);
        file->pump();
        QCOMPARE(t.fixes.size(), 5);
        QCOMPARE(t.fixes.last().time, QDateTime(QDate(2026, 12, 21), QTime(21, 26, 4), Qt::UTC));
        for (int i = 0; i < 30 && !file->atEnd(); ++i) {
            virtualClock().advance(100);
            file->pump();
        }
        QVERIFY(file->atEnd());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(t.lost, QList<QDateTime>{QDateTime(QDate(2026, 12, 21), QTime(21, 26, 14), Qt::UTC)});
        QCOMPARE(t.fixes.size(), 13);
        QCOMPARE(t.fixes[10].time.time(), QTime(21, 26, 18));
        QVERIFY(std::abs(t.fixes[10].lon - (139 + 41.18 / 60)) < 1e-6);
        QVERIFY(t.messages.value(0).contains("10 倍速"));
    }

    // A file that is not there, or has no sentence: said, and the feed ends.
    void badFiles() {
        QTemporaryDir dir;
        QFile empty(dir.filePath("empty.nmea"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write("{\"class\":\"TPV\"}\n");
        empty.close();
        for (const QString& path : {dir.filePath("none.nmea"), empty.fileName(), dir.path()}) {
            Feed t(std::make_unique<NmeaFileSource>(path, 1.0));
            QSignalSpy ended(&t.feed, &PositionFeed::ended);
            t.feed.start();
            QCOMPARE(ended.count(), 1);
            QCOMPARE(t.messages.size(), 1);
            QVERIFY2(t.messages[0].contains(path), qPrintable(t.messages[0]));
        }
    }

    // gpsd's side: the client asks for the NMEA stream; JSON reports, a sentence cut across two
    // writes and an overlong line are all taken in stride. Then gpsd goes: said, and the client
    // comes back by itself once gpsd is there again.
    void readsGpsdsStream() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const quint16 port = server.serverPort();
        auto source = std::make_unique<GpsdSource>("127.0.0.1", port);
        source->setRetryMs(50);
        Feed t(std::move(source));
        t.feed.start();
        QTRY_VERIFY(server.hasPendingConnections() || server.waitForNewConnection(10));
        QTcpSocket* gpsd = server.nextPendingConnection();
        QTRY_VERIFY(gpsd->bytesAvailable() > 0);
        QCOMPARE(gpsd->readAll(), QByteArray("?WATCH={\"enable\":true,\"nmea\":true};\n"));
        QTRY_COMPARE(t.messages.size(), 1);
        QCOMPARE(t.messages[0], QStringLiteral("GPS: gpsd 127.0.0.1:%1 に接続しました").arg(port));
        const QByteArray one = second(0, true), two = second(1, true, 0.01);
        gpsd->write("{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n{\"class\":\"DEVICES\",\"devices\":[" +
                    QByteArray(3000, ' ') + "]}\r\n" + one.left(20));
        gpsd->flush();
        QTest::qWait(20);
        gpsd->write(one.mid(20) + QByteArray(400, 'x') + "\n" + two + second(2, true, 0.02));
        QTRY_COMPARE(t.fixes.size(), 3);
        QCOMPARE(t.fixes[0].time.time(), QTime(21, 26, 0));

        gpsd->close();
        QTRY_COMPARE(t.messages.size(), 2);
        QVERIFY2(t.messages[1].contains("接続が切れました"), qPrintable(t.messages[1]));
        QTRY_VERIFY(server.hasPendingConnections() || server.waitForNewConnection(10));
        QTRY_COMPARE(t.messages.size(), 3);
        QVERIFY(t.messages[2].contains("接続しました"));
    }

    // No gpsd at all: a clear message once (not one per try), and it keeps trying.
    void missingGpsd() {
        const quint16 port = freePort();
        auto source = std::make_unique<GpsdSource>("127.0.0.1", port);
        source->setRetryMs(30);
        Feed t(std::move(source));
        t.feed.start();
        QTRY_COMPARE(t.messages.size(), 1);
        QCOMPARE(t.messages[0],
                 QStringLiteral("GPS: gpsd 127.0.0.1:%1 に接続できません (Connection refused)。"
                                "5 秒ごとに接続し直します")
                     .arg(port));
        QTest::qWait(200);
        QCOMPARE(t.messages.size(), 1);
        QTcpServer late;
        QVERIFY(late.listen(QHostAddress::LocalHost, port));
        QTRY_VERIFY(late.hasPendingConnections() || late.waitForNewConnection(10));
        QTRY_COMPARE(t.messages.size(), 2);
    }

    // A receiver on a serial line (here the far end of a pseudo terminal).
    void readsASerialReceiver() {
        int master = -1, slave = -1;
        char name[256] = {};
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        Feed t(std::make_unique<SerialNmeaSource>(QString::fromLocal8Bit(name)));
        t.feed.start();
        QTRY_COMPARE(t.messages.size(), 1);
        QVERIFY2(t.messages[0].contains("開きました"), qPrintable(t.messages[0]));
        const QByteArray talk = second(0, true) + second(1, true) + second(2, true);
        QCOMPARE(::write(master, talk.constData(), size_t(talk.size())), ssize_t(talk.size()));
        QTRY_COMPARE(t.fixes.size(), 3);
        t.feed.stop();
        ::close(slave);
        ::close(master);
    }

    void namesTheSource_data() {
        QTest::addColumn<QString>("gpsd");
        QTest::addColumn<QString>("nmea");
        QTest::addColumn<QString>("description"); // empty: refused
        QTest::newRow("local gpsd") << ""
                                    << ""
                                    << "gpsd localhost:2947";
        QTest::newRow("host and port") << "192.0.2.7:3000"
                                       << ""
                                       << "gpsd 192.0.2.7:3000";
        QTest::newRow("host only") << "bus-pc"
                                   << ""
                                   << "gpsd bus-pc:2947";
        QTest::newRow("v6") << "[::1]:2948"
                            << ""
                            << "gpsd [::1]:2948";
        QTest::newRow("bad port") << "host:99999"
                                  << ""
                                  << "";
        QTest::newRow("not an address") << "a b:1"
                                        << ""
                                        << "";
        QTest::newRow("serial not plugged in") << ""
                                               << "/dev/ttyUSB9"
                                               << "/dev/ttyUSB9";
        QTest::newRow("file") << ""
                              << "track.nmea"
                              << "track.nmea";
    }
    void namesTheSource() {
        QFETCH(QString, gpsd);
        QFETCH(QString, nmea);
        QFETCH(QString, description);
        QString error;
        const std::unique_ptr<PositionSource> s = makePositionSource(gpsd, nmea, 1.0, &error);
        QCOMPARE(s ? s->description() : QString(), description);
        QCOMPARE(error.isEmpty(), bool(s));
        if (!s) QVERIFY(error.contains(gpsd));
        if (nmea.startsWith("/dev/")) QVERIFY(dynamic_cast<SerialNmeaSource*>(s.get()));
    }
};

MIRAX_TEST_MAIN(TestPositionFeed)
#include "test_position_feed.moc"
