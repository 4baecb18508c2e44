/*
 * Serves the board over HTTP and WebSocket on one port: pages, a picture, the state, and commands
 * that press the panel. A new TCP socket is admitted or refused, its bytes are bounded ahead of
 * the HTTP parser, and the parsed request passes the access check before it is answered or becomes
 * a WebSocket. Commands from both ways share one queue, which the event loop runs press by press.
 * Painted changes travel the other way as PNG patches, held back for each client by its unwritten
 * bytes. start() builds the listener, the server and the board's signal connections, and stop()
 * takes them down.
 */
#include "ui/web/WebServer.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QList>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QtEndian>
#include <deque>
#include <functional>
#include <memory>

#include "core/BoardOperations.h"
#include "core/platform/Clock.h"
#include "ui/web/BoardFrames.h"
#include "ui/web/WebPng.h"

// The pages live in this static library: its resources are registered by hand.
static void registerWebPages() {
    // The macro declares an external function, so it has to be used outside any namespace; inside
    // mirax the name would not match the one the resource file defines.
    Q_INIT_RESOURCE(web);
}

namespace mirax {
namespace {

using Status = QHttpServerResponder::StatusCode;

// What is written to a client that does not keep up before its frames are dropped.
constexpr qint64 kMaxBytesInFlight = 96 * 1024;
// Commands waiting for the board (a route set's lamp test holds the next ones).
constexpr size_t kMaxQueuedCommands = 64;
// Beyond this many parts a frame is sent as the rectangle around them.
constexpr int kMaxPatches = 12;

qint64 nowMs() {
    return Clock::instance().monotonicMs();
}

// Reads a page from the compiled-in resources. A name that is not there gives an empty array,
// which handle() sends as an empty body.
QByteArray page(const char* name) {
    QFile f(QStringLiteral(":/web/%1").arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fixed answer written before the HTTP parser sees the request, then the connection ends.
void refuseRaw(QTcpSocket* socket, const char* statusLine) {
    // Cuts all handlers off the socket, the HTTP server's readyRead handler included, so the
    // parser never runs on the refused bytes. When called from onBytes() this also invalidates
    // ConnectionInfo::reading.
    socket->disconnect();
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(QByteArray("HTTP/1.1 ") + statusLine +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Closing this way lets the answer just written go out first, which abort() would discard.
    socket->disconnectFromHost();
    // A socket already unconnected will emit no further disconnected signal, so it is released
    // here. Should both paths run, the second deleteLater() does nothing more.
    if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
}

// Bookkeeping of one TCP connection, a child of its socket.
class ConnectionInfo : public QObject {
  public:
    using QObject::QObject;
    web::RequestBounds bounds;
    web::CommandRate rate;
    // Starts at the moment of acceptance, so a connection that never sends a byte ages towards the
    // idle limit too.
    qint64 lastActivity = nowMs();
    bool upgraded = false; // the socket belongs to a WebSocket now, which counts its own silence
    // The handle of the readyRead connection made in admit(). It tests false once somebody has
    // disconnected it, and onBytes() uses that to notice that the parser gave up on the socket.
    QMetaObject::Connection reading;
};

// Bookkeeping of one WebSocket client, a child of its QWebSocket.
class ClientInfo : public QObject {
  public:
    using QObject::QObject;
    web::CommandRate rate;
    qint64 lastActivity = nowMs();
    bool wantsFrames = true;
    QRegion pending;     // changed since the last frame it was sent
    qint64 inFlight = 0; // bytes given to its socket and not yet written
};

// The bookkeeping object a socket or WebSocket carries as a child.
template <class Info> Info* infoOf(QObject* owner) {
    // Looks through the direct children only. The info classes have no Q_OBJECT macro, so
    // qobject_cast cannot tell them apart and dynamic_cast is used. Null when the owner carries
    // none, which callers have to test.
    for (QObject* child : owner->children())
        if (auto* info = dynamic_cast<Info*>(child)) return info;
    return nullptr;
}

// One JSON shape serves as the HTTP body of a command and as the WebSocket reply. The state is the
// one the caller passes at that moment, and the error key is left out when there is no text for
// it.
QByteArray statusJson(int status, const BoardState& state, const QString& error = {}) {
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("result")},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("state"), web::stateJson(state)}};
    if (!error.isEmpty()) o.insert(QStringLiteral("error"), error);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// The state shared by the listener, the HTTP server and the WebSocket clients. It outlives a
// stop() and is used again by the next start().
struct WebServer::Impl {
    WebServer& q;
    BoardOperations& board;
    BoardFrames& frames;
    Options options;
    web::AccessPolicy policy;
    QByteArray token;
    class Listener;
    class Http;
    Listener* listener = nullptr;
    Http* http = nullptr;
    // Sockets are owned elsewhere and may be deleted at any time; the QPointer turns null then,
    // and liveSockets() removes the entry. An upgraded socket keeps its entry.
    QList<QPointer<QTcpSocket>> sockets;
    QList<QPointer<QWebSocket>> clients;
    QTimer idleTimer;
    // Set while a sendState() call waits in the event loop, so a burst of state changes leads to
    // one message.
    bool stateQueued = false;
    // Counts updates held back per client: one paint that three slow clients miss adds three.
    quint64 dropped = 0;
    // Sums the bytes of /board.png pictures and binary frame messages; JSON and page bytes are not
    // included.
    quint64 sent = 0;
    QList<QMetaObject::Connection> boardConnections;

    Impl(WebServer& owner, BoardOperations& b, BoardFrames& f) : q(owner), board(b), frames(f) {}

    // Prunes the list before counting it, so deleted and disconnected sockets take up no place. A
    // call therefore changes the list, even when only the number is wanted.
    int liveSockets() {
        sockets.removeIf([](const QPointer<QTcpSocket>& s) {
            return !s || s->state() == QAbstractSocket::UnconnectedState;
        });
        return static_cast<int>(sockets.size());
    }

    bool admit(QTcpSocket* socket);
    void onBytes(QTcpSocket* socket);
    bool handle(const QHttpServerRequest& request, QTcpSocket* socket, QHttpServerResponder& responder);
    void answerCommand(const QHttpServerRequest& request, QTcpSocket* socket,
                       QHttpServerResponder& responder);
    void acceptWebSockets();
    void onText(QWebSocket* ws, const QString& text);
    // Commands run one at a time from the event loop, never inside a socket's own signal.
    struct Queued {
        web::Command command;
        // Called at most once: with 429 straight from enqueue() when the queue is full, else from
        // runNext() with 200 or 409.
        std::function<void(int status)> reply;
    };
    std::deque<Queued> queue;
    bool pressing = false; // a press has not shown yet
    // A runNext() call already waits in the event loop.
    bool nextQueued = false;
    void enqueue(const web::Command& command, std::function<void(int status)> reply);
    void scheduleNext();
    void runNext();
    void onFrame(const QRegion& changed);
    void pump(QWebSocket* ws);
    void sendState();
    QByteArray frameMessage(const QRegion& region);
    QString hostForUrl() const;
};

class WebServer::Impl::Listener : public QTcpServer {
  public:
    Listener(Impl& impl) : m_impl(impl) {}

  protected:
    // Overridden so a socket is judged before the HTTP server can take it from the pending list. A
    // refused one is never added there: it carries its own answer and deletes itself after
    // closing.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (m_impl.admit(socket)) addPendingConnection(socket);
    }

  private:
    Impl& m_impl;
};

class WebServer::Impl::Http : public QAbstractHttpServer {
  public:
    Http(Impl& impl) : m_impl(impl) {}

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        auto* info = infoOf<ConnectionInfo>(socket);
        // The request has arrived whole, so the byte counts restart here; a connection kept open
        // gets the full header and body allowance for each request.
        if (info) info->bounds.requestDone();
        const bool upgrade = request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
        if (upgrade) {
            // Qt's server hands the socket to its WebSocket server when this returns true; when
            // refused it goes on to missingHandler and ends the connection.
            const QUrl url = request.url();
            const bool isWs = url.path() == QLatin1String("/ws");
            // An upgrade opens a channel for commands, so it asks for the same-origin check just
            // as a POST does.
            const bool allowed =
                isWs && web::checkAccess(m_impl.policy, url.query(QUrl::FullyEncoded).toLatin1(),
                                         request.value("host"), request.value("origin"),
                                         true) == web::Access::Allowed;
            if (allowed) {
                // Must be set before Qt takes the socket over: from here on onBytes() and
                // closeIdle() leave its closing to the WebSocket side.
                if (info) info->upgraded = true;
                return true;
            }
            makeResponder(request, socket).write(isWs ? Status::Forbidden : Status::NotFound);
            // Returning false sends the request on to missingHandler(), which would write a second
            // answer, a 404, after this one without the mark.
            m_answered = socket;
            return false;
        }
        QHttpServerResponder responder = makeResponder(request, socket);
        return m_impl.handle(request, socket, responder);
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        if (m_answered == socket) {
            // The mark holds for one call only, so a later unknown path on the same socket still
            // gets its 404.
            m_answered = nullptr;
            return;
        }
        makeResponder(request, socket).write(Status::NotFound);
    }

  private:
    Impl& m_impl;
    QPointer<QTcpSocket> m_answered; // a refused upgrade, already answered
};

bool WebServer::Impl::admit(QTcpSocket* socket) {
    // With kMaxClients at 16, a seventeenth live connection gets the 503. WebSocket clients count
    // as well, since their sockets stay in the list.
    if (liveSockets() >= web::kMaxClients) {
        refuseRaw(socket, "503 Service Unavailable");
        return false;
    }
    sockets.append(socket);
    // Made as a child of the socket, so it is deleted along with it and infoOf() can find it.
    auto* info = new ConnectionInfo(socket);
    Q_UNUSED(info);
    // Connected before the HTTP server's own handler, so the bounds are checked first.
    info->reading =
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onBytes(socket); });
    return true;
}

void WebServer::Impl::onBytes(QTcpSocket* socket) {
    auto* info = infoOf<ConnectionInfo>(socket);
    if (!info) return;
    info->lastActivity = nowMs();
    // Qt's parser drops every connection of a socket whose bytes are no HTTP, ours too, and leaves
    // it open: such a connection ends here.
    QTimer::singleShot(0, info, [socket, info] {
        // The zero timer runs after the parser's own readyRead handler has seen these bytes, so a
        // cut connection shows by now. With info as the timer's context, the call is dropped if
        // the socket has been deleted meanwhile.
        if (!info->reading && !info->upgraded && socket->state() == QAbstractSocket::ConnectedState)
            socket->disconnectFromHost();
    });
    // peek() leaves the bytes in the socket's buffer for the HTTP parser, whose handler comes
    // after this one.
    switch (info->bounds.feed(socket->peek(socket->bytesAvailable()))) {
    case web::RequestBounds::Verdict::Fine:
        break;
    case web::RequestBounds::Verdict::HeadersTooLarge:
        refuseRaw(socket, "431 Request Header Fields Too Large");
        break;
    case web::RequestBounds::Verdict::BodyTooLarge:
        refuseRaw(socket, "413 Payload Too Large");
        break;
    case web::RequestBounds::Verdict::NotHttp:
        refuseRaw(socket, "400 Bad Request");
        break;
    }
}

// Returns true when the request is answered or its responder has been taken for a later answer;
// false leaves it to missingHandler() and a 404. The access check comes before any look at the
// path, so a forbidden client gets 403 for unknown paths too.
bool WebServer::Impl::handle(const QHttpServerRequest& request, QTcpSocket* socket,
                             QHttpServerResponder& responder) {
    const QUrl url = request.url();
    const QString path = url.path();
    const bool isPost = request.method() == QHttpServerRequest::Method::Post;
    const bool isGet = request.method() == QHttpServerRequest::Method::Get ||
                       request.method() == QHttpServerRequest::Method::Head;
    if (web::checkAccess(policy, url.query(QUrl::FullyEncoded).toLatin1(), request.value("host"),
                         request.value("origin"), isPost) != web::Access::Allowed) {
        responder.write(QByteArray("forbidden\n"), "text/plain", Status::Forbidden);
        return true;
    }
    const QByteArray noStore = "no-store";
    if (path == QLatin1String("/api/command")) {
        if (!isPost) {
            responder.write(QByteArray(), {{"Allow", "POST"}}, Status::MethodNotAllowed);
            return true;
        }
        answerCommand(request, socket, responder);
        return true;
    }
    if (!isGet) {
        // A known page asked for with another method gets 405 and the method it allows; an unknown
        // path falls through to the 404.
        const bool known = path == QLatin1String("/") || path == QLatin1String("/panel") ||
                           path == QLatin1String("/board.png") || path == QLatin1String("/api/state");
        if (!known) return false;
        responder.write(QByteArray(), {{"Allow", "GET"}}, Status::MethodNotAllowed);
        return true;
    }
    // Without 'self' in script-src and style-src, only scripts and styles written inside the page
    // run, not ones loaded from files. Pictures from blob: addresses and WebSocket connections are
    // let through, and frame-ancestors 'none' keeps other pages from embedding these.
    static const QByteArray kPagePolicy =
        "default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src 'self' blob:; "
        "connect-src 'self' ws: wss:; frame-ancestors 'none'";
    if (path == QLatin1String("/") || path == QLatin1String("/panel")) {
        responder.write(page(path == QLatin1String("/") ? "mirror.html" : "panel.html"),
                        {{"Content-Type", "text/html; charset=utf-8"},
                         {"Cache-Control", noStore},
                         {"Content-Security-Policy", kPagePolicy},
                         {"X-Content-Type-Options", "nosniff"}},
                        Status::Ok);
        return true;
    }
    if (path == QLatin1String("/board.png")) {
        const QByteArray png = web::encodeBoardPng(frames.image(), frames.shape(), frames.image().rect());
        sent += static_cast<quint64>(png.size());
        responder.write(png, {{"Content-Type", "image/png"}, {"Cache-Control", noStore}}, Status::Ok);
        return true;
    }
    if (path == QLatin1String("/api/state")) {
        responder.write(QJsonDocument(web::stateJson(board.state())), {{"Cache-Control", noStore}},
                        Status::Ok);
        return true;
    }
    return false;
}

// Checks in a fixed order: size, pace, syntax, then the queue. An oversized body uses up none of
// the pace, while a malformed command does, because it is counted before it is parsed. The early
// answers are written at once and leave the queue alone.
void WebServer::Impl::answerCommand(const QHttpServerRequest& request, QTcpSocket* socket,
                                    QHttpServerResponder& responder) {
    auto* info = infoOf<ConnectionInfo>(socket);
    const QByteArray body = request.body();
    if (body.size() > web::kMaxBodyBytes) {
        responder.write(statusJson(413, board.state(), QStringLiteral("too large")),
                        {{"Content-Type", "application/json"}, {"Connection", "close"}},
                        Status::PayloadTooLarge);
        // Closed from the event loop, not here, so the HTTP server can finish its own handling of
        // this request on a socket that is still open.
        QTimer::singleShot(0, socket, [socket] { socket->disconnectFromHost(); });
        return;
    }
    if (info && !info->rate.admit(nowMs())) {
        responder.write(statusJson(429, board.state(), QStringLiteral("too many commands")),
                        {{"Content-Type", "application/json"}, {"Retry-After", "1"}},
                        Status::TooManyRequests);
        // The name is empty because the body has not been parsed at this point.
        emit q.commandHandled(QString(), 429);
        return;
    }
    const web::CommandParse parsed = web::parseCommand(body);
    if (!parsed.command) {
        // A malformed command ends its connection; nothing else is touched.
        responder.write(statusJson(400, board.state(), parsed.error),
                        {{"Content-Type", "application/json"}, {"Connection", "close"}}, Status::BadRequest);
        QTimer::singleShot(0, socket, [socket] { socket->disconnectFromHost(); });
        emit q.commandHandled(QString(), 400);
        return;
    }
    // Answered once the press has shown on the board (or was refused), from the command queue.
    auto later = std::make_shared<QHttpServerResponder>(std::move(responder));
    // std::function needs a copyable callable and the responder can only be moved, hence the
    // shared pointer. If the client hangs up while waiting, only the answer is dropped: the
    // command still runs. The state is read when the answer is written, so it includes what the
    // press changed.
    enqueue(*parsed.command, [this, later, s = QPointer<QTcpSocket>(socket)](int status) {
        if (!s || s->state() != QAbstractSocket::ConnectedState) return;
        later->write(statusJson(status, board.state()),
                     {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                     status == 200   ? Status::Ok
                     : status == 409 ? Status::Conflict
                                     : Status::TooManyRequests);
    });
}

void WebServer::Impl::enqueue(const web::Command& command, std::function<void(int)> reply) {
    // The limit covers waiting commands, not the one being pressed. A full queue calls the reply
    // before this method returns.
    if (queue.size() >= kMaxQueuedCommands) {
        reply(429);
        emit q.commandHandled(web::commandText(command.name), 429);
        return;
    }
    queue.push_back({command, std::move(reply)});
    scheduleNext();
}

// Safe to call at any time: it does nothing during an unshown press, on an empty queue, or with a
// timer already set. The end of a press calls it again, which keeps the queue moving.
void WebServer::Impl::scheduleNext() {
    if (pressing || queue.empty() || nextQueued) return;
    nextQueued = true;
    QTimer::singleShot(0, &q, [this] {
        nextQueued = false;
        runNext();
    });
}

void WebServer::Impl::runNext() {
    // Checked again because the situation may have changed between the timer's start and its
    // firing.
    if (pressing || queue.empty()) return;
    // The entry leaves the queue before the press starts, since runCommand() may run an event loop
    // in which the next command comes up here.
    Queued next = std::move(queue.front());
    queue.pop_front();
    pressing = true;
    const QPointer<WebServer> alive(&q);
    const QString name = web::commandText(next.command.name);
    auto answered = std::make_shared<bool>(false);
    // Reached from the board's first change or from the end of the call, whichever comes first;
    // the shared flag makes the second do nothing. So a press that changed the board reports 200
    // even if runCommand() then returns false. The alive pointer covers a server deleted during
    // the press.
    auto finish = [this, alive, answered, name, reply = std::move(next.reply)](int status) {
        if (*answered || !alive) return;
        *answered = true;
        pressing = false;
        reply(status);
        emit q.commandHandled(name, status);
        scheduleNext();
    };
    // A press may hold its call for long after it has shown (a long name scrolls inside it until
    // the next step): its first change of the board answers it and lets the next command run,
    // inside that scroll as a key pressed then would.
    const QMetaObject::Connection shown =
        QObject::connect(&board, &BoardOperations::stateChanged, &q, [finish] { finish(200); });
    const bool done = web::runCommand(board, next.command);
    // Cut before the last finish(), so that later changes of the board are not tied to this
    // command. A press that changed nothing is answered by its return value: 200 when taken, 409
    // when refused.
    QObject::disconnect(shown);
    finish(done ? 200 : 409);
}

void WebServer::Impl::acceptWebSockets() {
    while (http->hasPendingWebSocketConnections()) {
        QWebSocket* ws = http->nextPendingWebSocketConnection().release();
        if (!ws) break;
        // release() gave up the unique_ptr's ownership, so the server becomes the parent; the
        // disconnected signal deletes the client earlier.
        ws->setParent(&q);
        ws->setMaxAllowedIncomingMessageSize(web::kMaxMessageBytes);
        ws->setMaxAllowedIncomingFrameSize(web::kMaxMessageBytes);
        auto* info = new ClientInfo(ws);
        const QUrlQuery query(ws->requestUrl());
        // A client that connects with frames=0 gets state messages but no pictures.
        info->wantsFrames = query.queryItemValue(QStringLiteral("frames")) != QLatin1String("0");
        clients.append(ws);
        QObject::connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        QObject::connect(ws, &QWebSocket::textMessageReceived, ws,
                         [this, ws](const QString& t) { onText(ws, t); });
        QObject::connect(ws, &QWebSocket::binaryMessageReceived, ws, [ws](const QByteArray&) {
            ws->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
        });
        QObject::connect(ws, &QWebSocket::pong, ws,
                         [info](quint64, const QByteArray&) { info->lastActivity = nowMs(); });
        QObject::connect(ws, &QWebSocket::bytesWritten, ws, [this, ws, info](qint64 n) {
            // The signal also reports bytes never added to inFlight, such as text messages and
            // WebSocket frame headers, so the difference is held at zero. Each write may bring the
            // client back under the limit, hence the pump().
            info->inFlight = std::max<qint64>(0, info->inFlight - n);
            pump(ws);
        });
        const QSize size = frames.image().size();
        // The greeting carries the board's size and goes out before the first picture, followed by
        // the current state, so a new client need not wait for a change.
        ws->sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("hello")},
                                                        {QStringLiteral("width"), size.width()},
                                                        {QStringLiteral("height"), size.height()}})
                                  .toJson(QJsonDocument::Compact)));
        ws->sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("state")},
                                      {QStringLiteral("state"), web::stateJson(board.state())}})
                .toJson(QJsonDocument::Compact)));
        if (info->wantsFrames) {
            // The first picture is simply a pending region that covers the whole board, sent by
            // the same path as missed changes.
            info->pending = QRegion(frames.image().rect());
            pump(ws);
        }
    }
}

void WebServer::Impl::onText(QWebSocket* ws, const QString& text) {
    auto* info = infoOf<ClientInfo>(ws);
    if (!info) return;
    info->lastActivity = nowMs();
    const QByteArray bytes = text.toUtf8();
    // A keep-alive of the page's own: {"type":"ping"}.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Handled ahead of the pace check, so keep-alives use up no commands. A message that also has
    // a "command" key is not taken for a ping and goes on to the parser.
    if (doc.isObject() && doc.object().value(QStringLiteral("type")) == QLatin1String("ping") &&
        !doc.object().contains(QStringLiteral("command"))) {
        ws->sendTextMessage(QStringLiteral("{\"type\":\"pong\"}"));
        return;
    }
    // Counted before parsing, as for HTTP, but with the WebSocket's own rate. Exceeding the pace
    // costs the client this command, not its connection.
    if (!info->rate.admit(nowMs())) {
        ws->sendTextMessage(
            QString::fromUtf8(statusJson(429, board.state(), QStringLiteral("too many commands"))));
        emit q.commandHandled(QString(), 429);
        return;
    }
    const web::CommandParse parsed = web::parseCommand(bytes);
    if (!parsed.command) {
        ws->sendTextMessage(QString::fromUtf8(statusJson(400, board.state(), parsed.error)));
        ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("malformed command"));
        emit q.commandHandled(QString(), 400);
        return;
    }
    enqueue(*parsed.command, [this, w = QPointer<QWebSocket>(ws)](int status) {
        // The client may have gone while the command waited or ran.
        if (!w || w->state() != QAbstractSocket::ConnectedState) return;
        w->sendTextMessage(QString::fromUtf8(statusJson(status, board.state())));
    });
}

// Builds one binary message: a 16-bit count of parts, then for each part x and y in 16 bits, the
// PNG's length in 32 bits and the PNG itself, all numbers little-endian. Two parts of 300 and 500
// bytes make 2 + 8 + 300 + 8 + 500 = 818 bytes.
QByteArray WebServer::Impl::frameMessage(const QRegion& region) {
    QList<QRect> parts;
    if (region.rectCount() > kMaxPatches)
        parts.append(region.boundingRect());
    else
        for (const QRect& r : region)
            parts.append(r);
    const QImage& image = frames.image();
    const QRegion shape = frames.shape();
    QByteArray out;
    uchar head[2];
    qToLittleEndian<quint16>(static_cast<quint16>(parts.size()), head);
    out.append(reinterpret_cast<const char*>(head), 2);
    for (const QRect& r : parts) {
        const QByteArray png = web::encodeBoardPng(image, shape, r);
        uchar part[8];
        qToLittleEndian<quint16>(static_cast<quint16>(r.x()), part);
        qToLittleEndian<quint16>(static_cast<quint16>(r.y()), part + 2);
        qToLittleEndian<quint32>(static_cast<quint32>(png.size()), part + 4);
        out.append(reinterpret_cast<const char*>(part), 8);
        out.append(png);
    }
    return out;
}

void WebServer::Impl::onFrame(const QRegion& changed) {
    // One encoding for every client that missed nothing.
    QByteArray shared;
    // A client that is behind collects the region, one that is up to date gets the shared message,
    // and one with older pending pixels gets those and the new ones together. The shared message
    // is encoded when the first client needs it.
    for (const QPointer<QWebSocket>& ws : std::as_const(clients)) {
        if (!ws) continue;
        auto* info = infoOf<ClientInfo>(ws);
        if (!info || !info->wantsFrames) continue;
        // The limit is tested before a message is added, so it can be passed by one message: at 90
        // KiB in flight a 20 KiB frame still goes out, and the next waits until the count is back
        // to 96 KiB or less.
        if (info->inFlight > kMaxBytesInFlight) {
            // Not queued: the pixels go out once the client has taken what it was sent.
            info->pending += changed;
            ++dropped;
            continue;
        }
        if (info->pending.isEmpty()) {
            if (shared.isEmpty()) shared = frameMessage(changed);
            info->inFlight += shared.size();
            sent += static_cast<quint64>(shared.size());
            ws->sendBinaryMessage(shared);
        } else {
            info->pending += changed;
            pump(ws);
        }
    }
}

// Sends what the client has missed, if it is connected and under the limit. Pending holds only a
// region, and the pixels come from the current image, so a slow client skips the pictures in
// between and gets the latest.
void WebServer::Impl::pump(QWebSocket* ws) {
    auto* info = infoOf<ClientInfo>(ws);
    if (!info || info->pending.isEmpty() || info->inFlight > kMaxBytesInFlight) return;
    if (ws->state() != QAbstractSocket::ConnectedState) return;
    const QByteArray message = frameMessage(info->pending);
    // Cleared and counted before the send, so a bytesWritten signal raised during it finds both
    // values up to date.
    info->pending = QRegion();
    info->inFlight += message.size();
    sent += static_cast<quint64>(message.size());
    ws->sendBinaryMessage(message);
}

void WebServer::Impl::sendState() {
    // Reset first, so a change from here on queues another message. State texts go to every
    // connected client, whether or not it takes frames or is behind with them.
    stateQueued = false;
    const QString message =
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("state")},
                                                    {QStringLiteral("state"), web::stateJson(board.state())}})
                              .toJson(QJsonDocument::Compact));
    for (const QPointer<QWebSocket>& ws : std::as_const(clients))
        if (ws && ws->state() == QAbstractSocket::ConnectedState) ws->sendTextMessage(message);
}

QString WebServer::Impl::hostForUrl() const {
    QHostAddress a(options.listen.address.toString());
    if (options.listen.address.isAny()) {
        // Any interface: the first address a phone on the same network could reach.
        a = QHostAddress(QHostAddress::LocalHost);
        // Takes the first IPv4 address that is not loopback, in the order Qt lists them; without
        // one the loopback address set above remains.
        for (const QHostAddress& candidate : QNetworkInterface::allAddresses()) {
            if (!candidate.isLoopback() && candidate.protocol() == QAbstractSocket::IPv4Protocol) {
                a = candidate;
                break;
            }
        }
    }
    // An IPv6 address needs brackets in a URL, or its colons would run into the port: ::1 becomes
    // [::1].
    return a.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(a.toString())
                                                         : a.toString();
}

WebServer::WebServer(BoardOperations& board, BoardFrames& frames, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>(*this, board, frames)) {
    registerWebPages();
    // Idle clients are looked for once a second, so a close may come up to about a second after
    // the limit.
    d->idleTimer.setInterval(1000);
    connect(&d->idleTimer, &QTimer::timeout, this, &WebServer::closeIdle);
}

WebServer::~WebServer() {
    // Runs while d still exists, because the clients' and sockets' handlers refer to it.
    stop();
}

bool WebServer::start(const Options& options, QString* error) {
    // A second start() replaces the running server. If listening then fails, nothing is running,
    // and address() already gives the new options.
    stop();
    d->options = options;
    auto* listener = new Impl::Listener(*d);
    // Connections are accepted from the event loop, so none is handled before this method has set
    // up the policy below.
    if (!listener->listen(QHostAddress(options.listen.address.toString()), options.listen.port)) {
        if (error) *error = listener->errorString();
        delete listener;
        return false;
    }
    d->listener = listener;
    d->http = new Impl::Http(*d);
    d->http->setParent(this);
    d->http->bind(listener);
    connect(d->http, &QAbstractHttpServer::newWebSocketConnection, this, [this] { d->acceptWebSockets(); });

    const bool loopback = options.listen.address.isLoopback();
    // A token of the wrong form is replaced by a new one. It is kept even when the policy does not
    // ask for it, so token() has a value after any successful start.
    d->token = web::isUsableToken(options.token) ? options.token : web::newToken();
    d->policy = web::AccessPolicy();
    d->policy.tokenRequired = !loopback || options.tokenOnLoopback;
    d->policy.token = d->token;
    if (loopback) {
        // Only the names of this machine: a page elsewhere that renamed itself to 127.0.0.1 is not let in.
        const QByteArray p = QByteArray::number(listener->serverPort());
        d->policy.hosts = {"127.0.0.1:" + p, "localhost:" + p, "[::1]:" + p};
    }
    d->boardConnections.append(connect(&d->frames, &BoardFrames::framePainted, this,
                                       [this](const QRegion& changed) { d->onFrame(changed); }));
    d->boardConnections.append(connect(&d->board, &BoardOperations::stateChanged, this, [this] {
        // Three changes within one turn of the event loop find the flag set twice and cause a
        // single sendState(), which reads the final state.
        if (d->stateQueued) return;
        d->stateQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { d->sendState(); }, Qt::QueuedConnection);
    }));
    d->idleTimer.start();
    return true;
}

void WebServer::stop() {
    // Without an HTTP server there is nothing to take down, so a repeated stop() does nothing.
    if (!d->http) return;
    d->idleTimer.stop();
    for (const auto& c : std::as_const(d->boardConnections))
        disconnect(c);
    d->boardConnections.clear();
    for (const QPointer<QWebSocket>& ws : std::as_const(d->clients))
        if (ws) {
            // Disconnected first, so that abort() does not call the handlers of a client that is
            // deleted two lines on.
            ws->disconnect();
            ws->abort();
            delete ws.data();
        }
    d->clients.clear();
    for (const QPointer<QTcpSocket>& s : std::as_const(d->sockets))
        if (s) s->abort();
    d->sockets.clear();
    delete d->http; // and the listener it took
    d->http = nullptr;
    d->listener = nullptr;
}

bool WebServer::isRunning() const {
    return d->listener && d->listener->isListening();
}

quint16 WebServer::port() const {
    return d->listener ? d->listener->serverPort() : 0;
}

web::HostAddress WebServer::address() const {
    return d->options.listen.address;
}

bool WebServer::tokenRequired() const {
    return d->policy.tokenRequired;
}

QByteArray WebServer::token() const {
    return d->token;
}

QUrl WebServer::pageUrl() const {
    // Takes the port from the listener, so the URL is of use only while the server runs. The token
    // is added only when the policy requires it.
    QUrl url(QStringLiteral("http://%1:%2/").arg(d->hostForUrl()).arg(port()));
    if (d->policy.tokenRequired) url.setQuery(QStringLiteral("token=") + QString::fromLatin1(d->token));
    return url;
}

int WebServer::connectionCount() const {
    return d->liveSockets();
}

int WebServer::webSocketCount() const {
    // An entry turns null when its object is deleted, so a client that has just disconnected
    // counts until its deleteLater() has run.
    d->clients.removeIf([](const QPointer<QWebSocket>& ws) { return !ws; });
    return static_cast<int>(d->clients.size());
}

void WebServer::closeIdle() {
    const qint64 now = nowMs();
    for (const QPointer<QWebSocket>& ws : std::as_const(d->clients)) {
        if (!ws) continue;
        auto* info = infoOf<ClientInfo>(ws);
        // For a WebSocket, only received texts and pongs count as activity; frames sent to it do
        // not.
        if (info && now - info->lastActivity >= web::kIdleCloseMs)
            ws->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("idle"));
    }
    // Pruned first, so the loop below sees only sockets that still have a connection.
    d->liveSockets();
    for (const QPointer<QTcpSocket>& s : std::as_const(d->sockets)) {
        auto* info = s ? infoOf<ConnectionInfo>(s) : nullptr;
        if (info && !info->upgraded && now - info->lastActivity >= web::kIdleCloseMs) s->disconnectFromHost();
    }
}

quint64 WebServer::framesDropped() const {
    return d->dropped;
}

quint64 WebServer::bytesSent() const {
    return d->sent;
}

} // namespace mirax
