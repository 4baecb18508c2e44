// The web server on a free loopback port, with a small board of widgets and a board
// behind the operating interface that records its presses: the pages, the picture,
// the commands over HTTP and WebSocket, and every bound answered as it should be
// while the board goes on unharmed.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtEndian>

#include "TestMain.h"
#include "support/RecordingBoard.h"
#include "ui/web/BoardFrames.h"
#include "ui/web/WebServer.h"

using namespace mirax;

namespace {

// A board of a background and one label, its corners cut like the real one's.
class SmallBoard : public QWidget {
  public:
    // The sizes here are relied on below: the label's place (10, 10, 60, 20) is the only area that
    // may change when its text does, and the 3 by 3 corner cut from the mask has to be transparent
    // in the picture.
    SmallBoard() {
        setFixedSize(120, 40);
        label = new QLabel(QStringLiteral("1"), this);
        label->setGeometry(10, 10, 60, 20);
        label->setStyleSheet(QStringLiteral("color: #ff8000; background: #000;"));
        setMask(QRegion(rect()) - QRegion(0, 0, 3, 3));
    }
    QLabel* label;
    // When set, each paint fills the board with new random pixels, which a PNG can hardly
    // compress; this makes frames large and different from one another.
    bool noise = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!noise) {
            p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
            return;
        }
        // RGB32 ignores the top byte, so a random 32-bit number serves as an opaque colour.
        QImage img(size(), QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, QRandomGenerator::global()->generate());
        p.drawImage(0, 0, img);
    }
};

struct Reply {
    // It stays 0 when no full set of headers came, which is how a test sees a connection that
    // ended without an answer.
    int status = 0;
    QByteArray headers;
    QByteArray body;
    bool closed = false; // the server ended the connection after it
};

// One HTTP exchange on a raw socket (the requests are ours to get wrong).
class RawClient {
  public:
    // A connection that has already ended passes as well, provided bytes are waiting: those are
    // the server's refusal, which exchange() can still read.
    explicit RawClient(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        // A connection the server refuses may be gone as soon as it was made.
        QTRY_VERIFY_WITH_TIMEOUT(
            socket.state() == QAbstractSocket::ConnectedState ||
                (socket.state() == QAbstractSocket::UnconnectedState && socket.bytesAvailable() > 0),
            5000);
    }
    // Sends the request and collects bytes until parse() finds a whole reply, the connection ends,
    // or five seconds pass. The wait uses qWait, which keeps this thread's event loop turning, so
    // that objects living in the same thread can do their part of the exchange.
    Reply exchange(const QByteArray& request) {
        // A client may be used for several requests on one connection; what is left of the last
        // reply must not be taken for the new one.
        buffer.clear();
        socket.write(request);
        QElapsedTimer t;
        t.start();
        Reply r;
        while (t.elapsed() < 5000) {
            QTest::qWait(2);
            buffer += socket.readAll();
            if (parse(r)) break;
            // The last bytes can arrive together with the end of the connection, so they are read
            // and parsed once more before giving up.
            if (socket.state() == QAbstractSocket::UnconnectedState) {
                buffer += socket.readAll();
                parse(r);
                break;
            }
        }
        // A connection the server ends goes within a moment.
        for (int i = 0; i < 50 && socket.state() != QAbstractSocket::UnconnectedState; ++i) {
            // Only a reply that announces the close, or no reply at all, is worth waiting for, up
            // to 50 times 5 ms. A connection that is kept alive leaves the loop at once.
            if (!r.headers.toLower().contains("connection: close") && r.status != 0) break;
            QTest::qWait(5);
        }
        // This is the state at this moment; a server that closes a little later still gives false.
        // A test that needs the close itself waits on the socket.
        r.closed = socket.state() == QAbstractSocket::UnconnectedState;
        return r;
    }
    QTcpSocket socket;

  private:
    // Returns true once the headers and the whole declared body are there. Status and headers are
    // already filled in before the body is complete, so a reply cut short in its body shows its
    // status with an empty body.
    bool parse(Reply& r) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return false;
        r.headers = buffer.left(end);
        // "HTTP/1.1 " is nine characters long, and the three digits of the status follow it.
        r.status = buffer.mid(9, 3).toInt();
        qsizetype length = 0;
        for (const QByteArray& line : r.headers.split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        // Without a Content-Length the body counts as empty, and the reply is whole as soon as the
        // blank line has come.
        if (buffer.size() < end + 4 + length) return false;
        r.body = buffer.mid(end + 4, length);
        return true;
    }
    QByteArray buffer;
};

} // namespace

// Before each slot, and each row of a table, init() builds a fresh widget, recording board, frame
// source and server on a free port; cleanup() takes them down again. The slots then act as
// clients, with RawClient for bytes that a proper HTTP library would not send and QWebSocket for
// the live connection. What the board was asked to do is read from its list of calls, and the
// pictures are held against the widget itself. Pace and idle times run on the clock service, which
// the tests move by hand. Slots that provoke trouble end with boardUnharmed().
class TestWebServer : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void pagesAreBuiltIn_data();
    void pagesAreBuiltIn();
    void boardPngIsTheBoardsPixels();
    void commandsOverHttp_data();
    void commandsOverHttp();
    void badRequestsAreAnsweredAndHarmNothing_data();
    void badRequestsAreAnsweredAndHarmNothing();
    void tokenIsAskedForOffLoopback();
    void commandsBeyondThePaceAre429();
    void atMostSixteenClients();
    void webSocketMirrorsAndCommands();
    void webSocketRefusals_data();
    void webSocketRefusals();
    void pressThatHoldsIsAnsweredOnceShown();
    void idleConnectionsAreClosed();
    void slowClientDropsFramesBoardGoesOn();

  private:
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(server->port()); }
    // Extra headers go in as they are, so each of them has to bring its own "\r\n".
    QByteArray request(const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
                       const QByteArray& headers = {}) const {
        return method + " " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n" + headers +
               "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    }
    // The old server goes first, which ends its connections, so a test can call this again to
    // start over with other options. A failure here leaves only this helper; the calling test goes
    // on, with the failure recorded.
    void startServer(bool tokenOnLoopback = false) {
        server.reset();
        server = std::make_unique<WebServer>(*board, *frames);
        WebServer::Options o;
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        // port() tells which one it became.
        o.listen.port = 0;
        o.tokenOnLoopback = tokenOnLoopback;
        QString error;
        QVERIFY2(server->start(o, &error), qPrintable(error));
    }
    // The board is still served and still takes commands.
    void boardUnharmed() {
        // A connection of its own is used, because the one under test may be closed. It needs a
        // free place among the clients.
        RawClient c(server->port());
        const Reply r = c.exchange(request("GET", "/api/state"));
        QCOMPARE(r.status, 200);
        QVERIFY(QJsonDocument::fromJson(r.body).isObject());
    }

    // The order matters: the frames hold on to the widget, and the server to the board and the
    // frames, so each comes after what it uses and goes before it.
    std::unique_ptr<SmallBoard> widget;
    std::unique_ptr<test::RecordingBoard> board;
    std::unique_ptr<BoardFrames> frames;
    std::unique_ptr<WebServer> server;
};

void TestWebServer::init() {
    widget = std::make_unique<SmallBoard>();
    widget->show();
    // The widget has to be on screen before anything asks for its picture, as paints come only to
    // an exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    board = std::make_unique<test::RecordingBoard>();
    frames = std::make_unique<BoardFrames>(*widget);
    startServer();
}

void TestWebServer::cleanup() {
    // The test object outlives all its slots, so nothing is destroyed by itself between them. The
    // server goes first, while what it refers to still exists.
    server.reset();
    frames.reset();
    board.reset();
    widget.reset();
}

void TestWebServer::pagesAreBuiltIn_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("mirror") << QByteArray("/") << 200 << QByteArray("image-rendering: pixelated");
    QTest::newRow("panel") << QByteArray("/panel") << 200 << QByteArray("データ送り");
    QTest::newRow("no such page") << QByteArray("/index.html") << 404 << QByteArray();
    // The path goes out byte for byte; a browser or an HTTP library would have folded the dots
    // away before sending.
    QTest::newRow("no files from disk") << QByteArray("/../../../../etc/passwd") << 404 << QByteArray();
    // ":/" is how Qt names a built-in resource, and such a name must not work as a path.
    QTest::newRow("no resources by name") << QByteArray("/:/web/panel.html") << 404 << QByteArray();
}

void TestWebServer::pagesAreBuiltIn() {
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, contains);
    RawClient c(server->port());
    const Reply r = c.exchange(request("GET", target));
    QCOMPARE(r.status, status);
    if (status == 200) {
        QVERIFY(r.headers.contains("text/html; charset=utf-8"));
        QVERIFY(r.body.contains(contains));
    }
}

void TestWebServer::boardPngIsTheBoardsPixels() {
    RawClient c(server->port());
    Reply r = c.exchange(request("GET", "/board.png"));
    QCOMPARE(r.status, 200);
    QVERIFY(r.headers.contains("image/png"));
    // grab() paints the widget and its label anew into a picture, which is what the PNG is
    // measured against.
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage png = QImage::fromData(r.body, "png").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(png.size(), widget->size());
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            if (!widget->mask().contains(QPoint(x, y))) {
                // In the cut corner only the alpha counts; the board has no colour there to
                // compare with.
                QCOMPARE(qAlpha(png.pixel(x, y)), 0);
                continue;
            }
            // An RGB32 pixel reads with alpha 255, so this also requires the PNG to be opaque
            // inside the mask.
            QCOMPARE(png.pixel(x, y), shown.pixel(x, y));
        }
    // After the board paints anew, the picture follows.
    widget->label->setText(QStringLiteral("88888"));
    // The repaint after setText comes on a later turn of the event loop, so the picture is fetched
    // again until it agrees. Only the label's place is compared.
    QTRY_COMPARE(QImage::fromData(c.exchange(request("GET", "/board.png")).body)
                     .convertToFormat(QImage::Format_RGB32)
                     .copy(10, 10, 60, 20),
                 widget->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(10, 10, 60, 20));
}

void TestWebServer::commandsOverHttp_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("call");
    QTest::newRow("data-next") << QByteArray(R"({"command":"data-next"})") << false << 200 << "dataNext";
    QTest::newRow("set-route") << QByteArray(R"({"command":"set-route","route":"12","section":3})") << false
                               << 200 << "setRoute 12 3";
    QTest::newRow("backlight-on2") << QByteArray(R"({"command":"backlight-on2"})") << false << 200
                                   << "setBacklight 2";
    // A press that the board refuses is answered with 409, and no call is recorded.
    QTest::newRow("disabled button") << QByteArray(R"({"command":"data-next"})") << true << 409 << "";
}

void TestWebServer::commandsOverHttp() {
    QFETCH(QByteArray, body);
    QFETCH(bool, refuse);
    QFETCH(int, status);
    QFETCH(QString, call);
    board->refuse = refuse;
    RawClient c(server->port());
    // The Origin is the server's own address, as a browser sends it from the panel page.
    const Reply r = c.exchange(request("POST", "/api/command", body, "Origin: http://" + host() + "\r\n"));
    QCOMPARE(r.status, status);
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    // The status is repeated inside the JSON, so a page can judge the answer from the body alone.
    QCOMPARE(o.value("status").toInt(), status);
    // The answer carries the state after the press.
    QCOMPARE(o.value("state").toObject().value("record").toInt(), board->state().record);
    QCOMPARE(o.value("state").toObject().value("backlight").toInt(), board->state().backlight);
    QCOMPARE(board->calls, call.isEmpty() ? QStringList() : QStringList{call});
    // The connection stays open after a 409 too, and the next request goes over the same one.
    QVERIFY(!r.closed);
    // The state reads the same.
    const Reply s = c.exchange(request("GET", "/api/state"));
    QCOMPARE(s.status, 200);
    // The whole objects are compared, so the state within an answer and the state asked for cannot
    // drift apart in any member.
    QCOMPARE(QJsonDocument::fromJson(s.body).object(), o.value("state").toObject());
}

void TestWebServer::badRequestsAreAnsweredAndHarmNothing_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("status"); // 0: no answer, the connection just ends
    QTest::addColumn<bool>("closes");
    // The table is filled before init() has started the server for the row, so the port is not
    // known yet and a mark stands in its place until the slot runs.
    const QByteArray h = "Host: 127.0.0.1:%PORT%\r\n";
    // Declares the body's true length, so a row fails only for the reason it names.
    const auto post = [&](const QByteArray& body, const QByteArray& extra = {}) {
        return "POST /api/command HTTP/1.1\r\n" + h + extra +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    QTest::newRow("bad JSON") << post("{command:data-next}") << 400 << true;
    QTest::newRow("unknown command") << post(R"({"command":"format-disk"})") << 400 << true;
    QTest::newRow("set-route without numbers") << post(R"({"command":"set-route"})") << 400 << true;
    QTest::newRow("body over 4 KB") << post(R"({"command":"data-next","x":")" + QByteArray(5000, 'x') + "\"}")
                                    << 413 << true;
    // A hundred million bytes are declared and 8000 are sent. The answer has to come without
    // waiting for the rest, or the exchange would run into its five seconds.
    QTest::newRow("huge declared body")
        << QByteArray("POST /api/command HTTP/1.1\r\n" + h + "Content-Length: 100000000\r\n\r\n" +
                      QByteArray(8000, '{'))
        << 413 << true;
    QTest::newRow("headers over 8 KB")
        << QByteArray("GET / HTTP/1.1\r\n" + h + "X-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n") << 431
        << true;
    // The command itself is good, so only the origin can be the reason. A 403 leaves the
    // connection open, unlike the 400, 413 and 431 above.
    QTest::newRow("foreign origin") << post(R"({"command":"data-next"})", "Origin: http://evil.example\r\n")
                                    << 403 << false;
    // The body is a valid command of exactly 23 bytes, and only the Host is wrong.
    QTest::newRow("foreign host") << QByteArray("POST /api/command HTTP/1.1\r\nHost: evil.example\r\n"
                                                "Content-Length: 23\r\n\r\n{\"command\":\"data-next\"}")
                                  << 403 << false;
    QTest::newRow("GET of the command")
        << QByteArray("GET /api/command HTTP/1.1\r\n" + h + "\r\n") << 405 << false;
    QTest::newRow("not HTTP") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\r\n\r\n")
                              << 400 << true;
    QTest::newRow("broken request line") << QByteArray("GET\r\n\r\n") << 0 << true;
}

void TestWebServer::badRequestsAreAnsweredAndHarmNothing() {
    QFETCH(QByteArray, raw);
    QFETCH(int, status);
    QFETCH(bool, closes);
    raw.replace("%PORT%", QByteArray::number(server->port()));
    RawClient c(server->port());
    const Reply r = c.exchange(raw);
    QCOMPARE(r.status, status);
    // Reply.closed may have been read a moment too early, so the socket is watched until it ends.
    // Rows that do not ask for a close make no claim about the connection.
    if (closes) QTRY_VERIFY_WITH_TIMEOUT(c.socket.state() == QAbstractSocket::UnconnectedState, 5000);
    // Several rows carry a command that would work if it came properly, so an empty list shows
    // that the refusal came before the press.
    QVERIFY(board->calls.isEmpty());
    boardUnharmed();
}

void TestWebServer::tokenIsAskedForOffLoopback() {
    // init() has already started a server that asks for no token; this replaces it.
    startServer(true);
    QVERIFY(server->tokenRequired());
    const QByteArray token = server->token();
    QCOMPARE(token.size(), 32);
    // The address offered for the page carries the token, so opening it is enough to be let in.
    QVERIFY(server->pageUrl().query().contains(QString::fromLatin1(token)));
    const QByteArray cmd = R"({"command":"data-next"})";
    // The token with its last character changed (one time in sixteen it already ends in 0).
    const QByteArray nearMiss = token.left(31) + (token.endsWith('0') ? "1" : "0");
    struct Case {
        QByteArray target;
        int status;
    };
    const Case cases[] = {
        {"/api/command", 403},
        {"/api/command?token=", 403},
        {"/api/command?token=" + nearMiss, 403},
        {"/api/command?token=" + token, 200},
    };
    // Each case has its own connection, so an earlier refusal cannot touch the next one.
    for (const Case& k : cases) {
        RawClient c(server->port());
        QCOMPARE(c.exchange(request("POST", k.target, cmd)).status, k.status);
    }
    // Of the four requests only the last one reached the board.
    QCOMPARE(board->calls, QStringList{"dataNext"});
    for (const QByteArray& page :
         {QByteArray("/"), QByteArray("/panel"), QByteArray("/board.png"), QByteArray("/api/state")}) {
        RawClient c(server->port());
        // The pages, the picture and the state ask for the token as well, not only the commands.
        // The second request goes over the same connection, so a 403 must not end it.
        QCOMPARE(c.exchange(request("GET", page)).status, 403);
        QCOMPARE(c.exchange(request("GET", page + "?token=" + token)).status, 200);
    }
    // A new start makes a new token; one from the settings is kept.
    const QByteArray first = token;
    startServer(true);
    QVERIFY(server->token() != first);
    WebServer::Options o;
    o.listen.port = 0;
    o.tokenOnLoopback = true;
    o.token = "0123456789abcdef0123456789abcdef";
    // start() is called on a server that is already running; it must take up the new options. The
    // token given is 32 hexadecimal digits, the form that isUsableToken() accepts.
    QVERIFY(server->start(o));
    QCOMPARE(server->token(), o.token);
}

void TestWebServer::commandsBeyondThePaceAre429() {
    RawClient c(server->port());
    const QByteArray cmd = request("POST", "/api/command", R"({"command":"late-night"})");
    // The clock stands still unless it is advanced, so these commands all fall into one instant
    // however long the exchanges take.
    for (int i = 0; i < web::kCommandsPerSecond; ++i)
        QCOMPARE(c.exchange(cmd).status, 200);
    const Reply over = c.exchange(cmd);
    QCOMPARE(over.status, 429);
    // The refused command was turned away before it got to the board.
    QCOMPARE(board->calls.size(), web::kCommandsPerSecond);
    // A second later (by the clock service) the pace is back.
    static_cast<VirtualClock&>(Clock::instance()).advance(1000);
    // One full second has passed, and commands exactly that old no longer count.
    QCOMPARE(c.exchange(cmd).status, 200);
    // Another client has a pace of its own.
    RawClient other(server->port());
    QCOMPARE(other.exchange(cmd).status, 200);
}

void TestWebServer::atMostSixteenClients() {
    std::vector<std::unique_ptr<RawClient>> clients;
    // One exchange per client makes sure that the server has taken the connection in before the
    // next one is made.
    for (int i = 0; i < web::kMaxClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(server->port()));
        QCOMPARE(clients.back()->exchange(request("GET", "/api/state")).status, 200);
    }
    QCOMPARE(server->connectionCount(), web::kMaxClients);
    // The connection itself succeeds; the refusal comes as a 503 with the close right behind it.
    RawClient extra(server->port());
    const Reply r = extra.exchange(request("GET", "/api/state"));
    QCOMPARE(r.status, 503);
    QVERIFY(r.closed);
    // The sixteen are still served, and one that leaves makes room.
    QCOMPARE(clients.front()->exchange(request("POST", "/api/command", R"({"command":"data-next"})")).status,
             200);
    // Destroying the client closes its socket, but the server hears of it only on a later turn of
    // the event loop. The count is waited for, since boardUnharmed() needs the place that comes
    // free.
    clients.pop_back();
    QTRY_COMPARE(server->connectionCount(), web::kMaxClients - 1);
    boardUnharmed();
}

namespace {
struct Frame {
    QRect rect;
    QImage image;
};
// Reads a binary message of the mirror: a 16-bit count, then for each part its x and y in 16 bits,
// the length of its PNG in 32 bits and the PNG, all little-endian. One part with a PNG of 500
// bytes makes 2 + 8 + 500 = 510 bytes. Width and height are not sent; they come from the decoded
// image.
QList<Frame> decodeFrame(const QByteArray& m) {
    QList<Frame> out;
    if (m.size() < 2) return out;
    const int count = qFromLittleEndian<quint16>(m.constData());
    qsizetype at = 2;
    // The loop also ends when no whole part header is left, so the list can be shorter than the
    // count. The tests look at the parts they get, not at the count.
    for (int i = 0; i < count && at + 8 <= m.size(); ++i) {
        const int x = qFromLittleEndian<quint16>(m.constData() + at);
        const int y = qFromLittleEndian<quint16>(m.constData() + at + 2);
        const quint32 n = qFromLittleEndian<quint32>(m.constData() + at + 4);
        at += 8;
        // mid() stops at the end of the message, so a PNG cut short gives an image that fails to
        // decode and not a read past the end.
        const QImage img = QImage::fromData(m.mid(at, n), "png");
        at += n;
        out.append({QRect(QPoint(x, y), img.size()), img});
    }
    return out;
}
} // namespace

void TestWebServer::webSocketMirrorsAndCommands() {
    QWebSocket ws;
    QList<QJsonObject> texts;
    QList<QByteArray> binaries;
    connect(&ws, &QWebSocket::textMessageReceived, this,
            [&](const QString& t) { texts.append(QJsonDocument::fromJson(t.toUtf8()).object()); });
    connect(&ws, &QWebSocket::binaryMessageReceived, this, [&](const QByteArray& b) { binaries.append(b); });
    QNetworkRequest req(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server->port())));
    req.setRawHeader("Origin", "http://" + host());
    ws.open(req);
    // The binary frame comes last of the greeting, so once it is here the two texts have arrived
    // before it and can be checked by position.
    QTRY_COMPARE_WITH_TIMEOUT(binaries.size(), 1, 5000);
    QCOMPARE(texts.value(0).value("type").toString(), QStringLiteral("hello"));
    QCOMPARE(texts.value(0).value("width").toInt(), widget->width());
    QCOMPARE(texts.value(1).value("type").toString(), QStringLiteral("state"));
    // The first frame is the whole board.
    QImage composed(widget->size(), QImage::Format_ARGB32);
    composed.fill(0);
    const auto compose = [&](const QByteArray& message) {
        QPainter p(&composed);
        // Source mode replaces the pixels, alpha included. With the usual blending, a transparent
        // pixel in a part would leave the old one standing.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const Frame& f : decodeFrame(message))
            p.drawImage(f.rect.topLeft(), f.image);
    };
    // A new watcher has no earlier picture to build on, so it must get all 120 by 40 pixels in one
    // part.
    QCOMPARE(decodeFrame(binaries[0]).value(0).rect, widget->rect());
    compose(binaries[0]);
    // A change sends only the part that changed, and the page's picture is the board again.
    widget->label->setText(QStringLiteral("777"));
    // Exactly two messages are expected, so the new text has to arrive as one frame.
    QTRY_COMPARE_WITH_TIMEOUT(binaries.size(), 2, 5000);
    // The label covers (10, 10) with 60 by 20; a part reaching beyond it would mean that unchanged
    // pixels were sent.
    for (const Frame& f : decodeFrame(binaries[1]))
        QVERIFY2(QRect(10, 10, 60, 20).contains(f.rect), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(f.rect.x())
                                                                        .arg(f.rect.y())
                                                                        .arg(f.rect.width())
                                                                        .arg(f.rect.height())));
    compose(binaries[1]);
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both frames laid over each other must give the board. The cut corner is left out, since the
    // grabbed picture has no transparency there.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (widget->mask().contains(QPoint(x, y))) QCOMPARE(composed.pixel(x, y), shown.pixel(x, y));

    // A command over the socket: its result, then the state for every watcher.
    texts.clear();
    ws.sendTextMessage(QStringLiteral(R"({"command":"data-next"})"));
    // Two messages are awaited, because the order matters: the sender first learns how its press
    // went, then the new state goes round.
    QTRY_VERIFY_WITH_TIMEOUT(texts.size() >= 2, 5000);
    QCOMPARE(texts[0].value("type").toString(), QStringLiteral("result"));
    QCOMPARE(texts[0].value("status").toInt(), 200);
    QCOMPARE(texts[1].value("type").toString(), QStringLiteral("state"));
    QCOMPARE(texts[1].value("state").toObject().value("record").toInt(), 1);
    QCOMPARE(board->calls, QStringList{"dataNext"});
    // A refused press gives a 409 as a result and keeps the socket open, as the ping afterwards
    // shows.
    board->refuse = true;
    texts.clear();
    ws.sendTextMessage(QStringLiteral(R"({"command":"data-back"})"));
    QTRY_VERIFY_WITH_TIMEOUT(!texts.isEmpty(), 5000);
    QCOMPARE(texts[0].value("status").toInt(), 409);
    // The page's keep-alive is answered.
    texts.clear();
    // The ping has no command in it, yet it must not be taken for a malformed one, which would
    // close the socket.
    ws.sendTextMessage(QStringLiteral(R"({"type":"ping"})"));
    QTRY_VERIFY_WITH_TIMEOUT(!texts.isEmpty(), 5000);
    QCOMPARE(texts[0].value("type").toString(), QStringLiteral("pong"));
    QVERIFY(ws.state() == QAbstractSocket::ConnectedState);
}

void TestWebServer::webSocketRefusals_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<QByteArray>("send"); // sent once open; empty: refused at the handshake
    QTest::newRow("foreign origin") << "/ws" << QByteArray("http://evil.example") << QByteArray();
    QTest::newRow("other path") << "/socket" << QByteArray() << QByteArray();
    QTest::newRow("bad JSON") << "/ws" << QByteArray() << QByteArray("{nope");
    QTest::newRow("unknown command") << "/ws" << QByteArray() << QByteArray(R"({"command":"rm"})");
    // The JSON is valid and the command known, so the 5000 bytes of padding are the only reason to
    // refuse.
    QTest::newRow("message over 4 KB")
        << "/ws" << QByteArray()
        << QByteArray(R"({"command":"data-next","x":")") + QByteArray(5000, 'x') + "\"}";
}

void TestWebServer::webSocketRefusals() {
    QFETCH(QString, path);
    QFETCH(QByteArray, origin);
    QFETCH(QByteArray, send);
    QWebSocket ws;
    bool opened = false;
    // A handshake that was refused and a socket that was closed later end in the same state; this
    // flag tells them apart.
    connect(&ws, &QWebSocket::connected, this, [&] { opened = true; });
    QNetworkRequest req(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server->port()).arg(path)));
    if (!origin.isEmpty()) req.setRawHeader("Origin", origin);
    ws.open(req);
    if (send.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(ws.state() == QAbstractSocket::UnconnectedState, 5000);
        QVERIFY(!opened);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(opened, 5000);
        ws.sendTextMessage(QString::fromUtf8(send));
        // Over a WebSocket a malformed message ends the connection, whereas a press that the board
        // refuses does not.
        QTRY_VERIFY_WITH_TIMEOUT(ws.state() == QAbstractSocket::UnconnectedState, 5000);
    }
    QVERIFY(board->calls.isEmpty());
    boardUnharmed();
}

void TestWebServer::pressThatHoldsIsAnsweredOnceShown() {
    QWebSocket ws;
    QList<QJsonObject> results;
    connect(&ws, &QWebSocket::textMessageReceived, this, [&](const QString& t) {
        const QJsonObject o = QJsonDocument::fromJson(t.toUtf8()).object();
        // State messages arrive on the same socket; only the results are counted, one per press
        // sent.
        if (o.value("type") == QLatin1String("result")) results.append(o);
    });
    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?frames=0").arg(server->port())));
    QTRY_VERIFY_WITH_TIMEOUT(ws.state() == QAbstractSocket::ConnectedState, 5000);
    // The first step shows at once and then holds its call, as a long name scrolls inside it
    // until the next step; what follows runs inside it, as keys pressed meanwhile would.
    int depth = 0;
    // The checks inside the hook leave only the hook when they fail. This flag is set at its end,
    // so the test sees whether all of them were reached.
    bool heldThrough = false;
    // The board calls this from within the press, before that press returns to the server. The
    // waits inside run the event loop, so further messages are handled while the first press is
    // still under way. The later steps come through here as well and return at once, since depth
    // is no longer 0.
    board->afterStep = [&] {
        if (depth++ != 0) return;
        // The first press has not returned yet, so its result can only come if the server answers
        // when the step is shown and not when the call ends.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 5000);
        QCOMPARE(results[0].value("status").toInt(), 200);
        QCOMPARE(results[0].value("state").toObject().value("record").toInt(), 1);
        ws.sendTextMessage(QStringLiteral(R"({"command":"data-next"})"));
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 5000);
        // The second press ran inside the first one, and its answer carries its own state, 2, not
        // the 1 of the press still held.
        QCOMPARE(results[1].value("state").toObject().value("record").toInt(), 2);
        // Over HTTP too, twice on one connection.
        RawClient c(server->port());
        // The second request on this connection shows that the first was fully finished with,
        // although an outer press is still open.
        QCOMPARE(c.exchange(request("POST", "/api/command", R"({"command":"data-back"})")).status, 200);
        QCOMPARE(c.exchange(request("POST", "/api/command", R"({"command":"late-night"})")).status, 200);
        heldThrough = true;
    };
    ws.sendTextMessage(QStringLiteral(R"({"command":"data-next"})"));
    // The limit is longer than elsewhere because the hook has waits of its own inside this one.
    QTRY_VERIFY_WITH_TIMEOUT(heldThrough, 10000);
    // Four presses were sent and four are recorded, so none was lost or run twice while the first
    // was held.
    QCOMPARE(board->calls, (QStringList{"dataNext", "dataNext", "dataBack", "toggleLateNight"}));
    boardUnharmed();
}

void TestWebServer::idleConnectionsAreClosed() {
    auto& clock = static_cast<VirtualClock&>(Clock::instance());
    QWebSocket ws;
    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?frames=0").arg(server->port())));
    QTRY_VERIFY_WITH_TIMEOUT(ws.state() == QAbstractSocket::ConnectedState, 5000);
    RawClient http(server->port());
    QCOMPARE(http.exchange(request("GET", "/api/state")).status, 200);
    // A ping keeps the socket; the silent HTTP connection goes at 60 s.
    clock.advance(web::kIdleCloseMs - 1000);
    // The pong says the server has seen the ping (on a loaded machine that may take a while).
    bool ponged = false;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, &ws, [&](const QString& text) {
        if (text.contains(QLatin1String("\"pong\""))) ponged = true;
    });
    // The ping goes out one second before the limit. At the check the HTTP connection has been
    // silent for the full kIdleCloseMs and the socket for only 1000 ms.
    ws.sendTextMessage(QStringLiteral(R"({"type":"ping"})"));
    QTRY_VERIFY_WITH_TIMEOUT(ponged, 5000);
    clock.advance(1000);
    // The check is called directly, so the test does not depend on when the server would run it by
    // itself.
    server->closeIdle();
    QTRY_VERIFY_WITH_TIMEOUT(http.socket.state() == QAbstractSocket::UnconnectedState, 5000);
    // A close on its way needs a little real time to arrive; without this pause the next line
    // could pass too early.
    QTest::qWait(50);
    QVERIFY(ws.state() == QAbstractSocket::ConnectedState);
    clock.advance(web::kIdleCloseMs);
    // Now the socket too has been silent for longer than the limit, the pong it was sent
    // notwithstanding.
    server->closeIdle();
    QTRY_VERIFY_WITH_TIMEOUT(ws.state() == QAbstractSocket::UnconnectedState, 5000);
    // The count takes in both kinds of connection, so closed sockets must not linger in it.
    QTRY_COMPARE(server->connectionCount(), 0);
}

void TestWebServer::slowClientDropsFramesBoardGoesOn() {
    // A board of noise: every paint is a new picture of about 100 KB of PNG.
    widget->noise = true;
    widget->hide();
    widget->setFixedSize(300, 130);
    // The old mask was made for 120 by 40 pixels and would cut the larger board down to that.
    widget->clearMask();
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // The frame source has to follow a change of the widget's size.
    QCOMPARE(frames->image().size(), QSize(300, 130));
    // A client that completes the handshake and then reads nothing more.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, server->port());
    // The system completes a connection to a listening port by itself, so this blocking wait needs
    // nothing from the server's event loop.
    QVERIFY(slow.waitForConnected(5000));
    // A small window, so the system's buffers do not take in all that is sent.
    slow.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8192);
    // The handshake is written by hand, because a QWebSocket would go on reading on its own and
    // could not play a client that stands still.
    slow.write(
        "GET /ws HTTP/1.1\r\nHost: " + host() +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
        "Sec-WebSocket-Version: 13\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(server->webSocketCount(), 1, 5000);
    // From here on Qt takes one byte at most from the system and nobody fetches it. The system's
    // buffers fill up, and what the server sends stays on its side. Set before the handshake was
    // done, this would prove less about a watcher already accepted.
    slow.setReadBufferSize(1);
    QWebSocket fast;
    QByteArray last;
    // Only the newest message is kept, as the last picture is what counts.
    connect(&fast, &QWebSocket::binaryMessageReceived, this, [&](const QByteArray& m) { last = m; });
    fast.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server->port())));
    QTRY_VERIFY_WITH_TIMEOUT(!last.isEmpty(), 5000);
    int painted = 0;
    connect(frames.get(), &BoardFrames::framePainted, this, [&] { ++painted; });
    const quint64 sentBefore = server->bytesSent();
    constexpr int kPaints = 40;
    for (int i = 0; i < kPaints; ++i) {
        // repaint() paints at once, and the short wait gives the event loop a turn to send. Each
        // paint is new noise, so no two frames are alike.
        widget->repaint();
        QTest::qWait(1);
    }
    // The board painted every frame without waiting for anyone.
    QTRY_COMPARE_WITH_TIMEOUT(painted, kPaints, 5000);
    // The slow one was not sent everything: its frames were dropped, not kept for it.
    QVERIFY(server->framesDropped() > 0);
    // A picture of 300 by 130 random pixels has about 113,000 bytes, so sending all 40 to both
    // clients would come to some 9 million. The bound is 80 times 102,400, or 8,192,000, and is
    // kept only if part of that was not sent.
    QVERIFY2(server->bytesSent() - sentBefore < quint64(2 * kPaints) * 100 * 1024,
             qPrintable(QString::number(server->bytesSent() - sentBefore)));
    // The one that keeps up ends with the board's last picture.
    const QImage board = frames->image().convertToFormat(QImage::Format_RGB32);
    // The picture is taken from the frame source, since grabbing the widget would paint fresh
    // noise. Because each paint differs, a match can only be the last frame. The noise changes the
    // whole board, so it comes as a single part.
    QTRY_VERIFY_WITH_TIMEOUT(decodeFrame(last).size() == 1 &&
                                 decodeFrame(last)[0].image.convertToFormat(QImage::Format_RGB32) == board,
                             10000);
    boardUnharmed();
}

MIRAX_TEST_MAIN(TestWebServer)
#include "test_web_server.moc"
