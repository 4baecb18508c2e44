// Drives a headless Chromium through its DevTools protocol for the web end-to-end test:
//   web_cdp DEVTOOLS-PORT screenshot URL OUT.png   the page once its board has drawn a frame
//   web_cdp DEVTOOLS-PORT tap URL SELECTOR         a touch on the element, once the panel shows a state
//   web_cdp DEVTOOLS-PORT fps URL SECONDS          frames a second the mirror page draws
// Prints what it found on standard output; exits 1 on any failure.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QWebSocket>
#include <cstdio>
#include <cstdlib>

namespace {

// Because it never returns, a function with a result, such as pageSocket, may end in a call to it
// without a return statement. std::exit does not unwind the stack, so open loops and sockets of
// the callers are not destroyed in order.
[[noreturn]] void die(const QString& why) {
    std::fprintf(stderr, "web_cdp: %s\n", qPrintable(why));
    std::exit(1);
}

// Turns the asynchronous DevTools socket into plain blocking calls. The message handler files
// answers by id while call() runs a local event loop until its own id turns up. Evaluation and
// waiting are built on call(), so a lost connection or a protocol error ends the program from any
// of them.
class DevTools {
  public:
    explicit DevTools(const QUrl& socketUrl) {
        // Events carry no id and are dropped here. That matters once Page.enable makes the browser
        // send them unasked.
        QObject::connect(&m_ws, &QWebSocket::textMessageReceived, [this](const QString& t) {
            const QJsonObject o = QJsonDocument::fromJson(t.toUtf8()).object();
            if (o.contains(QStringLiteral("id"))) m_replies.insert(o.value(QStringLiteral("id")).toInt(), o);
        });
        m_ws.open(socketUrl);
        QEventLoop loop;
        // open() only starts the handshake, so the signal cannot fire before this loop runs. A
        // refused connection does not quit the loop: it ends by the ten second timer, and the
        // state check below tells the two endings apart.
        QObject::connect(&m_ws, &QWebSocket::connected, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        if (m_ws.state() != QAbstractSocket::ConnectedState) die(QStringLiteral("no DevTools connection"));
    }

    QJsonObject call(const QString& method, const QJsonObject& params = {}) {
        // Ids start at 1 and rise by one a call, so an answer that comes late cannot be taken for
        // that of a newer call.
        const int id = ++m_next;
        m_ws.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}})
                                  .toJson(QJsonDocument::Compact)));
        QEventLoop loop;
        QTimer poll;
        // The handler in the constructor runs inside this same loop and stores the answer; the 5
        // ms poll notices it. The single shot bounds the wait at 20 seconds, after which the
        // missing id is the failure.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (m_replies.contains(id)) loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!m_replies.contains(id)) die(method + QStringLiteral(": no answer"));
        // Taking the answer out keeps the table from growing over the hundreds of calls a waitFor
        // may make.
        const QJsonObject reply = m_replies.take(id);
        if (reply.contains(QStringLiteral("error")))
            die(method + QStringLiteral(": ") +
                QString::fromUtf8(QJsonDocument(reply.value("error").toObject()).toJson()));
        return reply.value(QStringLiteral("result")).toObject();
    }

    // call() has already removed the outer "result" of the protocol answer; the one read here is
    // the object describing the JavaScript value. returnByValue makes an object arrive as JSON
    // with its fields, and awaitPromise lets a promise settle first. A missing value reads as
    // undefined.
    QJsonValue evaluate(const QString& expression) {
        const QJsonObject r =
            call(QStringLiteral("Runtime.evaluate"),
                 {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
        return r.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    }

    // Polls `expression` until it is true (up to `ms`).
    bool waitFor(const QString& expression, int ms) {
        // The budget counts the 50 ms sleeps and not the time the evaluations take, so 15000 means
        // up to 300 tries and somewhat more than 15 seconds. toBool() is false for anything but a
        // JSON true, which is why callers put !! before an object.
        for (int waited = 0; waited < ms; waited += 50) {
            if (evaluate(expression).toBool()) return true;
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return false;
    }

  private:
    QWebSocket m_ws;
    QHash<int, QJsonObject> m_replies;
    int m_next = 0;
};

// Asks the browser's HTTP endpoint for its targets and takes the first of type "page", passing
// over other kinds. A request that fails or times out yields no JSON array, so the loop has
// nothing to visit and the function dies.
QUrl pageSocket(int port) {
    QNetworkAccessManager net;
    QNetworkReply* reply =
        net.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    for (const QJsonValue& v : QJsonDocument::fromJson(reply->readAll()).array()) {
        const QJsonObject t = v.toObject();
        if (t.value(QStringLiteral("type")).toString() == QLatin1String("page"))
            return QUrl(t.value(QStringLiteral("webSocketDebuggerUrl")).toString());
    }
    die(QStringLiteral("no page target"));
}

// Waits in an event loop instead of sleeping, so socket messages are still handled meanwhile.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    // The application object has to exist before the sockets, timers and event loops below can
    // work.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Five entries are the program name and its four arguments.
    if (args.size() < 5) die(QStringLiteral("usage: web_cdp PORT screenshot|tap|fps URL ARG"));
    DevTools dt(pageSocket(args[1].toInt()));
    const QString what = args[2];
    dt.call(QStringLiteral("Page.enable"));
    // The answer to a navigation does not mean the page has finished loading. Each command
    // therefore first waits for an object that the page's own script sets.
    dt.call(QStringLiteral("Page.navigate"), {{"url", args[3]}});

    if (what == QLatin1String("screenshot")) {
        if (!dt.waitFor(QStringLiteral("!!(window.miraxStats && window.miraxStats.ready)"), 15000))
            die(QStringLiteral("the mirror drew no frame"));
        pause(300); // a frame the page is decoding lands before the picture is taken
        const QJsonObject shot = dt.call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}});
        QFile out(args[4]);
        if (!out.open(QIODevice::WriteOnly)) die(QStringLiteral("cannot write ") + args[4]);
        // The picture travels as base64 text inside the JSON answer.
        out.write(QByteArray::fromBase64(shot.value(QStringLiteral("data")).toString().toLatin1()));
        // The board's rectangle is printed as x, y, width and height, so the caller can find the
        // board in the picture.
        const QJsonObject box =
            dt.evaluate(QStringLiteral(
                            "(() => { const r = document.getElementById('board').getBoundingClientRect();"
                            " return {x: r.x, y: r.y, w: r.width, h: r.height}; })()"))
                .toObject();
        std::printf("%d %d %d %d\n", box.value("x").toInt(), box.value("y").toInt(), box.value("w").toInt(),
                    box.value("h").toInt());
        return 0;
    }
    if (what == QLatin1String("tap")) {
        if (!dt.waitFor(QStringLiteral("!!(window.miraxPanel && window.miraxPanel.state)"), 15000))
            die(QStringLiteral("the panel showed no state"));
        const QString selector = args[4];
        // The selector becomes a JavaScript string literal by way of a one-element JSON array with
        // its brackets cut off: #go gives ["#go"], then "#go" with its quotes. Quotes inside a
        // selector are escaped on the way. While no element matches, the expression throws instead
        // of giving true, so the wait goes on.
        if (!dt.waitFor(
                QStringLiteral("!document.querySelector(%1).disabled")
                    .arg(QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact))
                             .mid(1)
                             .chopped(1)),
                15000))
            die(selector + QStringLiteral(" stays disabled"));
        // The centre is taken in viewport coordinates, the same ones the touch event expects.
        const QJsonObject box =
            dt.evaluate(
                  QStringLiteral("(() => { const r = document.querySelector(%1).getBoundingClientRect();"
                                 " return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()")
                      .arg(QString::fromUtf8(
                               QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact))
                               .mid(1)
                               .chopped(1)))
                .toObject();
        const double x = box.value("x").toDouble(), y = box.value("y").toDouble();
        // The count is read before the touch, so an answer that comes at once is still seen as
        // new.
        const int before = dt.evaluate(QStringLiteral("window.miraxPanel.results.length")).toInt();
        dt.call(QStringLiteral("Emulation.setTouchEmulationEnabled"), {{"enabled", true}});
        const QJsonArray points{QJsonObject{{"x", x}, {"y", y}}};
        dt.call(QStringLiteral("Input.dispatchTouchEvent"),
                {{"type", "touchStart"}, {"touchPoints", points}});
        // A touch end lists the points still down, here none.
        dt.call(QStringLiteral("Input.dispatchTouchEvent"),
                {{"type", "touchEnd"}, {"touchPoints", QJsonArray{}}});
        if (!dt.waitFor(QStringLiteral("window.miraxPanel.results.length > %1").arg(before), 15000))
            die(QStringLiteral("the tap brought no answer"));
        std::printf(
            "%d\n",
            dt.evaluate(QStringLiteral("window.miraxPanel.results[window.miraxPanel.results.length - 1]"))
                .toInt());
        return 0;
    }
    if (what == QLatin1String("fps")) {
        // Counting starts after the first frame, so loading and connecting do not lower the rate.
        if (!dt.waitFor(QStringLiteral("!!(window.miraxStats && window.miraxStats.ready)"), 15000))
            die(QStringLiteral("the mirror drew no frame"));
        const int seconds = args[4].toInt();
        dt.evaluate(QStringLiteral("window.miraxStats.frames = 0; window.miraxStats.received = 0; "
                                   "window.miraxStats.bytes = 0; window.miraxStats.t0 = performance.now(); true"));
        pause(seconds * 1000);
        // Divides by the time the page itself measured, not by the seconds asked for, since the
        // pause and the round trips add a little. With 300 frames in 10.05 s this gives 29.9, not
        // 30.0.
        const QJsonObject r =
            dt
                .evaluate(QStringLiteral(
                    "(() => { const s = window.miraxStats; const t = (performance.now() - s.t0) / 1000;"
                    " return {fps: s.frames / t, received: s.received / t, bps: s.bytes / t}; })()"))
                .toObject();
        std::printf("%.1f %.1f %.0f\n", r.value("fps").toDouble(), r.value("received").toDouble(),
                    r.value("bps").toDouble());
        return 0;
    }
    die(QStringLiteral("unknown command ") + what);
}
