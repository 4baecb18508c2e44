// The web server's rules on plain bytes: commands, who may come in, the pace of
// commands, the byte bounds of a request, the listen address, and PNGs browsers
// draw without shifting a colour.
#include <QBuffer>
#include <QColorSpace>
#include <QHostAddress>
#include <QImageReader>
#include <QJsonDocument>
#include <QtEndian>

#include "TestMain.h"
#include "app/CommandLine.h"
#include "core/formats/ViewSettings.h"
#include "support/RecordingBoard.h"
#include "ui/web/WebPng.h"
#include "ui/web/WebProtocol.h"

using namespace mirax;
using namespace mirax::web;

// Each slot hands plain bytes or text to one function or small class and compares what comes back,
// so no socket is opened and no server runs. Where a slot has a partner ending in _data, Qt Test
// calls the partner first to fill a table and then runs the slot once per row, fetching the
// columns by name. A new case is therefore mostly a new row. The slots share no state, and each
// builds the board, policy, rate or bounds it needs. Several end with a round trip, so that
// reading and writing a value stay in step.
class TestWebProtocol : public QObject {
    Q_OBJECT
  private slots:
    void commandsRunAsPanelPresses_data();
    void commandsRunAsPanelPresses();
    void malformedCommandsAreRefused_data();
    void malformedCommandsAreRefused();
    void refusedPressIsReported();
    void access_data();
    void access();
    void tokenIsFreshAndRandom();
    void pace();
    void requestBounds_data();
    void requestBounds();
    void listenSpec_data();
    void listenSpec();
    void addressReadsAsQtNetworkReadsIt_data();
    void addressReadsAsQtNetworkReadsIt();
    void pngHasNoColourChunksAndExactPixels();
    void webOption_data();
    void webOption();
    void webSettingsText_data();
    void webSettingsText();
};

void TestWebProtocol::commandsRunAsPanelPresses_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("call");
    // The largest five-digit neighbourhood is covered from both sides: a route of 12345 and a
    // section of 999 pass here, while 100000 and "1000" are refused in the table of malformed
    // commands.
    QTest::newRow("set-route numbers")
        << QByteArray(R"({"command":"set-route","route":12345,"section":999})") << "setRoute 12345 999";
    // Numbers may also come as strings of digits, and leading zeros fall away: "007" must reach
    // the board as 7.
    QTest::newRow("set-route digit strings")
        << QByteArray(R"({"command":"set-route","route":"007","section":"1"})") << "setRoute 7 1";
    QTest::newRow("data-next") << QByteArray(R"({"command":"data-next"})") << "dataNext";
    QTest::newRow("data-back") << QByteArray(R"({"command":"data-back"})") << "dataBack";
    QTest::newRow("announce-next") << QByteArray(R"({"command":"announce-next"})") << "announceNext";
    QTest::newRow("announce-back") << QByteArray(R"({"command":"announce-back"})") << "announceBack";
    QTest::newRow("stop-speaking") << QByteArray(R"({"command":"stop-speaking"})") << "stopSpeaking";
    QTest::newRow("late-night") << QByteArray(R"({"command":"late-night"})") << "toggleLateNight";
    QTest::newRow("backlight-off") << QByteArray(R"({"command":"backlight-off"})") << "setBacklight 0";
    QTest::newRow("backlight-on1") << QByteArray(R"({"command":"backlight-on1"})") << "setBacklight 1";
    // Spaces between the JSON tokens and a member the command does not know must not stop it.
    QTest::newRow("backlight-on2") << QByteArray(R"({ "command" : "backlight-on2", "extra": [1] })")
                                   << "setBacklight 2";
}

void TestWebProtocol::commandsRunAsPanelPresses() {
    QFETCH(QByteArray, json);
    QFETCH(QString, call);
    const CommandParse p = parseCommand(json);
    // QVERIFY2 leaves the slot when it fails, so the dereferences of p.command below run only when
    // there is a command.
    QVERIFY2(p.command, qPrintable(p.error));
    test::RecordingBoard board;
    QVERIFY(runCommand(board, *p.command));
    // Comparing the whole list also catches a press that reaches the board twice.
    QCOMPARE(board.calls, QStringList{call});
    // The name goes back out as it came in.
    QCOMPARE(commandText(p.command->name),
             QJsonDocument::fromJson(json).object().value("command").toString());
}

void TestWebProtocol::malformedCommandsAreRefused_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("data-next");
    // The closing brace is missing, so a parser that stopped at the first usable value would let
    // this through.
    QTest::newRow("truncated") << QByteArray(R"({"command":"data-next")");
    QTest::newRow("array") << QByteArray(R"(["data-next"])");
    QTest::newRow("no command") << QByteArray(R"({"cmd":"data-next"})");
    QTest::newRow("command not a string") << QByteArray(R"({"command":1})");
    QTest::newRow("unknown command") << QByteArray(R"({"command":"shutdown"})");
    QTest::newRow("case differs") << QByteArray(R"({"command":"Data-Next"})");
    QTest::newRow("set-route without section") << QByteArray(R"({"command":"set-route","route":1})");
    // 100000 is the smallest number of six digits, one past the last route that fits in five.
    QTest::newRow("route of six digits")
        << QByteArray(R"({"command":"set-route","route":100000,"section":1})");
    QTest::newRow("section of four digits")
        << QByteArray(R"({"command":"set-route","route":1,"section":"1000"})");
    QTest::newRow("negative route") << QByteArray(R"({"command":"set-route","route":-1,"section":1})");
    // A conversion to int would quietly turn 1.5 into section 1, so a fraction has to be noticed
    // before converting.
    QTest::newRow("fractional section") << QByteArray(R"({"command":"set-route","route":1,"section":1.5})");
    QTest::newRow("route with a sign") << QByteArray(R"({"command":"set-route","route":"+1","section":1})");
    // The digit is a full-width one, which Unicode counts as a digit although it is not one of
    // ASCII 0 to 9.
    QTest::newRow("route full-width digits")
        << QByteArray(R"({"command":"set-route","route":"１","section":1})");
    // 1e300 fits in a JSON double but in no int, and C++ leaves that conversion undefined, so the
    // range has to be checked on the double.
    QTest::newRow("huge route") << QByteArray(R"({"command":"set-route","route":1e300,"section":1})");
    // The JSON is well formed and the command is known, so only the size can be the reason to
    // refuse. The text around the padding adds 32 bytes, which makes the message kMaxMessageBytes
    // + 32 long.
    QByteArray big = R"({"command":"data-next","pad":")" + QByteArray(kMaxMessageBytes, 'x') + R"("})";
    QTest::newRow("over the message bound") << big;
}

void TestWebProtocol::malformedCommandsAreRefused() {
    QFETCH(QByteArray, json);
    const CommandParse p = parseCommand(json);
    QVERIFY(!p.command);
    // A refusal must also say why, since the reason is what can be passed on to the sender.
    QVERIFY(!p.error.isEmpty());
}

void TestWebProtocol::refusedPressIsReported() {
    test::RecordingBoard board;
    board.refuse = true;
    // Parsing succeeds here; the false comes from the board, which is told to refuse. This keeps a
    // press that is not possible now apart from a command that cannot be read.
    QVERIFY(!runCommand(board, *parseCommand(R"({"command":"data-next"})").command));
    QVERIFY(board.calls.isEmpty());
}

// The rows without a token stand for a server on loopback, where the Host header is held against a
// list. The rows with a token stand for a server on the LAN, where the token in the query decides.
// In both, sameOrigin says whether the Origin header is to be checked as well.
void TestWebProtocol::access_data() {
    QTest::addColumn<bool>("tokenRequired");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<bool>("sameOrigin");
    QTest::addColumn<bool>("allowed");
    // This is a whole query string; its value is the token that access() puts into the policy.
    const QByteArray t = "token=00112233445566778899aabbccddeeff";
    QTest::newRow("loopback page") << false << QByteArray() << QByteArray("127.0.0.1:8080") << QByteArray()
                                   << false << true;
    // The policy lists "localhost:8080" in lower case, so this row needs a comparison that ignores
    // case.
    QTest::newRow("loopback by name")
        << false << QByteArray() << QByteArray("LOCALHOST:8080") << QByteArray() << false << true;
    // A browser sends the name it was given as Host, even when that name leads to this machine.
    // The connection alone looks local, and only the header shows the difference.
    QTest::newRow("loopback, foreign host name")
        << false << QByteArray() << QByteArray("evil.example:8080") << QByteArray() << false << false;
    QTest::newRow("loopback, no host")
        << false << QByteArray() << QByteArray() << QByteArray() << false << false;
    QTest::newRow("post from the page") << false << QByteArray() << QByteArray("127.0.0.1:8080")
                                        << QByteArray("http://127.0.0.1:8080") << true << true;
    QTest::newRow("post from another page") << false << QByteArray() << QByteArray("127.0.0.1:8080")
                                            << QByteArray("http://evil.example") << true << false;
    // The port is part of an origin: 9090 is another page's server although the address is the
    // same.
    QTest::newRow("post from another port") << false << QByteArray() << QByteArray("127.0.0.1:8080")
                                            << QByteArray("http://127.0.0.1:9090") << true << false;
    // Browsers send the word "null" for a page without an origin of its own. It is a value that
    // matches nothing, unlike the missing header in the next row, which is let in.
    QTest::newRow("post from an opaque origin")
        << false << QByteArray() << QByteArray("127.0.0.1:8080") << QByteArray("null") << true << false;
    QTest::newRow("post by a program (no origin)")
        << false << QByteArray() << QByteArray("127.0.0.1:8080") << QByteArray() << true << true;
    // With sameOrigin false the Origin header is not looked at, even when it is foreign.
    QTest::newRow("a GET does not ask the origin") << false << QByteArray() << QByteArray("127.0.0.1:8080")
                                                   << QByteArray("http://evil.example") << false << true;
    QTest::newRow("LAN with token") << true << t << QByteArray("192.168.1.5:8080") << QByteArray() << false
                                    << true;
    // The token is found by its name among the parameters, not by its place. The host "phone:8080"
    // also shows that no list of hosts applies when a token is required.
    QTest::newRow("LAN token among others")
        << true << QByteArray("a=1&") + t << QByteArray("phone:8080") << QByteArray() << false << true;
    QTest::newRow("LAN without token")
        << true << QByteArray() << QByteArray("192.168.1.5:8080") << QByteArray() << false << false;
    // Only the last digit differs, e instead of f, so the comparison has to go to the very end.
    QTest::newRow("LAN wrong token") << true << QByteArray("token=00112233445566778899aabbccddeefe")
                                     << QByteArray("192.168.1.5:8080") << QByteArray() << false << false;
    // These are the first 30 of the 32 characters; a matching beginning is not enough.
    QTest::newRow("LAN token cut short") << true << QByteArray("token=00112233445566778899aabbccddee")
                                         << QByteArray("192.168.1.5:8080") << QByteArray() << false << false;
    // The right token does not excuse a foreign origin; both checks have to pass.
    QTest::newRow("LAN token, foreign origin")
        << true << t << QByteArray("192.168.1.5:8080") << QByteArray("http://evil.example") << true << false;
}

void TestWebProtocol::access() {
    QFETCH(bool, tokenRequired);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, origin);
    QFETCH(bool, sameOrigin);
    QFETCH(bool, allowed);
    AccessPolicy policy;
    policy.tokenRequired = tokenRequired;
    policy.token = "00112233445566778899aabbccddeeff";
    if (!tokenRequired) policy.hosts = {"127.0.0.1:8080", "localhost:8080", "[::1]:8080"};
    // The result is reduced to allowed or not, so a row does not tell which kind of refusal came
    // back.
    QCOMPARE(checkAccess(policy, query, host, origin, sameOrigin) == Access::Allowed, allowed);
}

void TestWebProtocol::tokenIsFreshAndRandom() {
    const QByteArray a = newToken();
    const QByteArray b = newToken();
    QCOMPARE(a.size(), 32); // 128 bits
    QVERIFY(isUsableToken(a));
    QVERIFY(a != b);
    QVERIFY(!isUsableToken("short"));
    // The length is right but g is no hexadecimal digit, so the length alone cannot make a token
    // usable.
    QVERIFY(!isUsableToken(QByteArray(32, 'g')));
    // A required token that is empty lets nobody in.
    AccessPolicy policy;
    // The policy's own token is not set here and the query brings an empty one. A bare comparison
    // would find the two equal, so an empty token has to be refused on its own account.
    policy.tokenRequired = true;
    QVERIFY(checkAccess(policy, "token=", "h:1", {}, false) == Access::Forbidden);
}

void TestWebProtocol::pace() {
    CommandRate rate;
    // The times are in milliseconds and one apart, so that the places come free again one at a
    // time: the first at 2000, the second at 2001.
    for (int i = 0; i < kCommandsPerSecond; ++i)
        QVERIFY(rate.admit(1000 + i));
    QVERIFY(!rate.admit(1500));
    QVERIFY(!rate.admit(1999));
    // A refused command does not count: a second after the first, one more goes through.
    QVERIFY(rate.admit(2000));
    // The command admitted at 1000 has left the window, and the one admitted just now took its
    // place. The next place opens only when the one from 1001 is a second old.
    QVERIFY(!rate.admit(2000));
    QVERIFY(rate.admit(2001));
    // A pause of a second gives the whole pace back.
    for (int i = 0; i < kCommandsPerSecond; ++i)
        QVERIFY(rate.admit(5000));
    // At 5999 the whole burst from 5000 is 999 ms old and still counts, so the window is a sliding
    // second and not a calendar one.
    QVERIFY(!rate.admit(5999));
}

// Each row is a list of chunks as they might arrive from a socket, and the verdict expected once
// they are fed in order. Rows at a bound come with a partner one byte over it.
void TestWebProtocol::requestBounds_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("verdict");
    using V = RequestBounds::Verdict;
    const QByteArray head = "POST /api/command HTTP/1.1\r\nHost: a\r\n\r\n";
    QTest::newRow("small request") << QList<QByteArray>{head + "{}"} << int(V::Fine);
    // The blank line counts as part of the headers: kMaxHeaderBytes - 4 letters and the four bytes
    // of "\r\n\r\n" make exactly the bound.
    QTest::newRow("headers at the bound")
        << QList<QByteArray>{QByteArray(kMaxHeaderBytes - 4, 'H') + "\r\n\r\n"} << int(V::Fine);
    QTest::newRow("headers over the bound")
        << QList<QByteArray>{QByteArray(kMaxHeaderBytes - 3, 'H') + "\r\n\r\n"} << int(V::HeadersTooLarge);
    // No blank line ever comes, so the refusal has to rest on the running count and not on finding
    // the end of the headers.
    QTest::newRow("headers over the bound, byte by byte")
        << QList<QByteArray>(kMaxHeaderBytes + 1, QByteArray("H")) << int(V::HeadersTooLarge);
    // The four bytes that end the headers lie in three chunks, so the search has to carry its
    // state from one feed to the next. The body is exactly at its bound; counting the final "\n"
    // as body would put it one over.
    QTest::newRow("blank line split across chunks")
        << QList<QByteArray>{"GET / HTTP/1.1\r\n", "\r", "\n" + QByteArray(kMaxBodyBytes, 'b')}
        << int(V::Fine);
    // The CRs meet the LFs in a single "\r\n", which is not the blank line, so all of these bytes
    // still count as headers.
    QTest::newRow("lone CRs and LFs are no end")
        << QList<QByteArray>{QByteArray(kMaxHeaderBytes / 2, '\r') +
                             QByteArray(kMaxHeaderBytes / 2 + 1, '\n')}
        << int(V::HeadersTooLarge);
    // The first four bytes look like the end of a header block although no request has begun.
    QTest::newRow("blank lines before the request")
        << QList<QByteArray>{"\r\n\r\nGET / HTTP/1.1\r\n\r\n"} << int(V::Fine);
    // The length is given because the last byte is zero, where a plain C string would end.
    QTest::newRow("a TLS hello") << QList<QByteArray>{QByteArray("\x16\x03\x01\x02\x00", 5)}
                                 << int(V::NotHttp);
    QTest::newRow("lower-case method") << QList<QByteArray>{"get / HTTP/1.1\r\n\r\n"} << int(V::NotHttp);
    // The head declares no Content-Length, so the bound is kept on the bytes that really arrive.
    QTest::newRow("body at the bound")
        << QList<QByteArray>{head, QByteArray(kMaxBodyBytes, 'b')} << int(V::Fine);
    // Neither piece is over the bound alone; their sum is one byte over.
    QTest::newRow("body over the bound, in pieces")
        << QList<QByteArray>{head + QByteArray(kMaxBodyBytes / 2, 'b'),
                             QByteArray(kMaxBodyBytes / 2 + 1, 'b')}
        << int(V::BodyTooLarge);
}

void TestWebProtocol::requestBounds() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, verdict);
    RequestBounds bounds;
    RequestBounds::Verdict last = RequestBounds::Verdict::Fine;
    for (const QByteArray& c : chunks) {
        last = bounds.feed(c);
        // Feeding stops at the first refusal, as the verdict of a later chunk would overwrite the
        // one wanted.
        if (last != RequestBounds::Verdict::Fine) break;
    }
    QCOMPARE(int(last), verdict);
    // An answered request starts the count anew.
    bounds.requestDone();
    // This runs after the refused rows too, so requestDone() has to clear a refusal and not only
    // the counts.
    QCOMPARE(int(bounds.feed("GET / HTTP/1.1\r\n\r\n")), int(RequestBounds::Verdict::Fine));
}

void TestWebProtocol::listenSpec_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::newRow("port alone is loopback") << "8080"
                                            << "127.0.0.1" << 8080;
    QTest::newRow("IPv4") << "0.0.0.0:80"
                          << "0.0.0.0" << 80;
    QTest::newRow("LAN address") << "192.168.1.5:65535"
                                 << "192.168.1.5" << 65535;
    QTest::newRow("IPv6 loopback") << "[::1]:8080"
                                   << "::1" << 8080;
    QTest::newRow("localhost") << "localhost:9000"
                               << "127.0.0.1" << 9000;
    // To a socket, port 0 means any free port, which is no address one could write down for a
    // browser.
    QTest::newRow("port 0") << "0"
                            << "" << 0;
    // 65536 is one past what 16 bits hold; cut down to a quint16 it would become 0.
    QTest::newRow("port too large") << "65536"
                                    << "" << 0;
    QTest::newRow("no port") << "127.0.0.1:"
                             << "" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
    QTest::newRow("no address") << ":8080"
                                << "" << 0;
    QTest::newRow("host name") << "example.org:8080"
                               << "" << 0;
    // "::1:8080" is itself a valid IPv6 address, so without brackets nobody can tell where the
    // port begins.
    QTest::newRow("IPv6 without brackets") << "::1:8080"
                                           << "" << 0;
    // Ordinary number parsing takes a leading plus, so the port has to be checked for digits
    // alone.
    QTest::newRow("signed port") << "+80"
                                 << "" << 0;
    QTest::newRow("unclosed bracket") << "[::1:80"
                                      << "" << 0;
}

void TestWebProtocol::listenSpec() {
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(int, port);
    const auto spec = parseListenSpec(text);
    // An empty address in the table means refusal; such rows end at the next line and their port
    // is not read.
    QCOMPARE(spec.has_value(), !address.isEmpty());
    if (!spec) return;
    QCOMPARE(spec->address.toString(), address);
    QCOMPARE(int(spec->port), port);
    // What is written back reads the same again.
    const auto again = parseListenSpec(listenSpecText(*spec));
    QVERIFY(again);
    QCOMPARE(again->address, spec->address);
    QCOMPARE(again->port, spec->port);
}

// The program reads the address without Qt Network (which it loads only to listen): it must
// read every text as QHostAddress does, and judge loopback and "any" the same.
void TestWebProtocol::addressReadsAsQtNetworkReadsIt_data() {
    QTest::addColumn<QString>("text");
    // IPv4 in Qt's short forms, IPv6, and what is no address ('|' between them).
    const QString texts = QStringLiteral(
        "127.0.0.1|127.1|0x7f.1|0177.0.0.1|1|1.2.3|4294967295|4294967296|0|010.1.1.1|1.2.3.04|"
        "256.1.1.1|1.2.3.4.| 1.2.3.4 |1 .2.3.4|0.0.0.0|127.255.0.1|"
        "::|::1|0:0:0:0:0:0:0:1|0:0::0|::0.0.0.0|FE80::1|2001:DB8::0:1|1:2:3:4:5:6:7:8|"
        "1:2:3:4:5:6:1.2.3.4|::ffff:127.0.0.1|::FFFF:7f00:1|::ffff:1.2.3.4|::ffff:0.0.0.0|::1.2.3.4|"
        "1::2::3|::g|12345::1|"
        "v1.a:b|[::1]|fe80::1%eth0|localhost|example.org|１.２.３.４|1。2。3。4|");
    // Splitting keeps empty parts, so the bar at the very end adds the empty text as a row of its
    // own. The quotes in the row names make that one, and the spaces in others, visible.
    for (const QString& text : texts.split(u'|'))
        QTest::newRow(qPrintable(QLatin1Char('"') + text + QLatin1Char('"'))) << text;
}

void TestWebProtocol::addressReadsAsQtNetworkReadsIt() {
    QFETCH(QString, text);
    QHostAddress qt;
    // A scope names an interface of this machine: refused here, though Qt reads it.
    const bool qtReads = qt.setAddress(text) && qt.scopeId().isEmpty();
    // The table holds no expected values: whatever QHostAddress makes of the text is the answer
    // required.
    const std::optional<HostAddress> ours = HostAddress::parse(text);
    QCOMPARE(ours.has_value(), qtReads);
    if (!ours) return;
    QCOMPARE(ours->toString(), qt.toString());
    QCOMPARE(ours->isIpv6(), qt.protocol() == QAbstractSocket::IPv6Protocol);
    QCOMPARE(ours->isLoopback(), qt.isLoopback());
    QCOMPARE(ours->isAny(),
             qt == QHostAddress::Any || qt == QHostAddress::AnyIPv4 || qt == QHostAddress::AnyIPv6);
    // Qt must read our written form as the same address, not merely print the same text.
    QCOMPARE(QHostAddress(ours->toString()), qt);
}

void TestWebProtocol::pngHasNoColourChunksAndExactPixels() {
    // Greys of every level and a board with cut corners.
    QImage board(64, 8, QImage::Format_RGB32);
    // Four columns of y % 4 under steps of 4 give each grey from 0 to 255: x = 63 and y = 3 give
    // 255. A shift of a single level anywhere would show.
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, qRgb(x * 4 + y % 4, x * 4 + y % 4, x * 4 + y % 4));
    // Qt's PNG writer stores an image's colour space in the file, so the encoder is given
    // something to leave out.
    board.setColorSpace(QColorSpace::SRgb); // as a screen's picture may carry
    // The four pixels of the top left corner lie outside the shape and must come out transparent.
    const QRegion shape = QRegion(board.rect()) - QRegion(0, 0, 2, 2);
    const QByteArray png = encodeBoardPng(board, shape, board.rect());
    QList<QByteArray> chunks;
    // A PNG is eight bytes of signature and then chunks of a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte checksum. IHDR has 13 bytes of data, so the second chunk starts
    // at 8 + 12 + 13 = 33. The loop condition keeps both length and type inside the file.
    for (qsizetype at = 8; at + 8 <= png.size();) {
        chunks.append(png.mid(at + 4, 4));
        at += 12 + qFromBigEndian<quint32>(png.constData() + at);
    }
    // Ending on IEND also shows that the walk stayed on the chunk borders.
    QVERIFY2(chunks.contains("IHDR") && chunks.contains("IDAT") && chunks.last() == "IEND", chunks.join(' '));
    for (const char* colour : {"gAMA", "cHRM", "sRGB", "iCCP"})
        QVERIFY2(!chunks.contains(colour), colour);
    QImage back = QImage::fromData(png).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(back.size(), board.size());
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            const bool inside = shape.contains(QPoint(x, y));
            // Outside the shape the whole value is 0, colour included; inside, the pixel must also
            // be fully opaque, as an RGB32 pixel reads with alpha 255.
            QCOMPARE(back.pixel(x, y), inside ? board.pixel(x, y) : 0u);
        }
    // A part comes out at its own size, with the board's pixels of that place.
    const QImage part = QImage::fromData(encodeBoardPng(board, shape, QRect(10, 2, 5, 3)));
    QCOMPARE(part.size(), QSize(5, 3));
    // The board's grey at (10, 2) is 10 * 4 + 2 = 42.
    QCOMPARE(part.pixel(0, 0), board.pixel(10, 2));
    // A file that is no PNG, or a cut one, is left as it is.
    QCOMPARE(withoutColourChunks("GIF89a"), QByteArray("GIF89a"));
    // Forty bytes hold the signature, the whole IHDR up to 33 and seven bytes of the next chunk,
    // so the cut falls inside a chunk's length and type.
    QCOMPARE(withoutColourChunks(png.left(40)), png.left(40));
}

void TestWebProtocol::webOption_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("listen"); // empty: no server asked for
    QTest::newRow("none") << QStringList{} << true << "";
    QTest::newRow("port") << QStringList{"--web", "8080"} << true << "127.0.0.1:8080";
    QTest::newRow("joined") << QStringList{"--web=0.0.0.0:9000"} << true << "0.0.0.0:9000";
    QTest::newRow("IPv6") << QStringList{"--web", "[::1]:8081"} << true << "[::1]:8081";
    // The value has to be taken from beside --web alone, with options before and after it.
    QTest::newRow("with other options")
        << QStringList{"--model", "X1", "--web", "8080", "--edit-route"} << true << "127.0.0.1:8080";
    QTest::newRow("no value") << QStringList{"--web"} << false << "";
    QTest::newRow("bad port") << QStringList{"--web", "http"} << false << "";
    QTest::newRow("port 0") << QStringList{"--web", "0"} << false << "";
}

void TestWebProtocol::webOption() {
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(QString, listen);
    BoardCommandLine cl;
    // The program's name goes first, as in argv.
    QCOMPARE(cl.parse(QStringList{"miraxboard"} + args), ok);
    if (!ok) {
        QVERIFY(cl.error().contains("--web") || !cl.error().isEmpty());
        return;
    }
    const auto spec = cl.webListen();
    // The row without options parses well and still yields no address, so success of parse() does
    // not mean that a server is wanted.
    QCOMPARE(spec.has_value(), !listen.isEmpty());
    if (spec) QCOMPARE(listenSpecText(*spec), listen);
    QVERIFY(cl.helpText().contains("--web"));
}

// A value that cannot be used falls back to its default by itself; it neither spoils the other
// settings nor fails the whole text.
void TestWebProtocol::webSettingsText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("listen");
    QTest::addColumn<QByteArray>("token");
    const QByteArray token = "00112233445566778899aabbccddeeff";
    QTest::newRow("defaults: off, loopback")
        << QByteArray("scale=2\n") << false << "127.0.0.1:8080" << QByteArray();
    QTest::newRow("on with a token") << QByteArray("web=true\nwebListen=0.0.0.0:9000\nwebToken=" + token +
                                                   "\n")
                                     << true << "0.0.0.0:9000" << token;
    // The switch stays on while the short token is dropped to empty.
    QTest::newRow("token too short") << QByteArray("web=1\nwebToken=0011") << true << "127.0.0.1:8080"
                                     << QByteArray();
    QTest::newRow("token not hex") << QByteArray("webToken=" + QByteArray(32, 'z')) << false
                                   << "127.0.0.1:8080" << QByteArray();
    QTest::newRow("listen with a space")
        << QByteArray("webListen=1.2.3.4 :80") << false << "127.0.0.1:8080" << QByteArray();
    QTest::newRow("listen too long") << QByteArray("webListen=" + QByteArray(100, '1')) << false
                                     << "127.0.0.1:8080" << QByteArray();
    QTest::newRow("bad switch") << QByteArray("web=yes") << false << "127.0.0.1:8080" << QByteArray();
}

void TestWebProtocol::webSettingsText() {
    QFETCH(QByteArray, text);
    QFETCH(bool, enabled);
    QFETCH(QString, listen);
    QFETCH(QByteArray, token);
    const ViewSettings s = ViewSettings::fromText(text);
    QCOMPARE(s.webEnabled, enabled);
    QCOMPARE(s.webListen, listen);
    QCOMPARE(s.webToken, token);
    // This holds for the rows with bad values too: what is written out is the settings as
    // understood, and it reads back equal.
    QCOMPARE(ViewSettings::fromText(s.toText()), s);
}

MIRAX_TEST_MAIN(TestWebProtocol)
#include "test_web_protocol.moc"
