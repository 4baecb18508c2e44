#pragma once
// The board in a browser: a small HTTP and WebSocket server on the GUI thread that
// serves the live mirror of the board's pixels (/, /board.png, /ws), a control
// panel for a phone (/panel), and the panel's commands (/api/command, /api/state,
// and over /ws). It acts on the board only through the operating interface and
// reads the board's pixels only from its frames. Pages are built into the program.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

#include "ui/web/WebProtocol.h"

namespace mirax {

class BoardFrames;
class BoardOperations;

class WebServer : public QObject {
    Q_OBJECT
  public:
    WebServer(BoardOperations& board, BoardFrames& frames, QObject* parent = nullptr);
    ~WebServer() override;

    struct Options {
        web::ListenSpec listen;
        // Empty: a new one at each start. Asked for on any address but loopback.
        QByteArray token;
        // Asks for the token on loopback too (tests of what a LAN address does).
        bool tokenOnLoopback = false;
    };
    // False with `error` set when the address cannot be listened on.
    bool start(const Options& options, QString* error = nullptr);
    void stop();
    bool isRunning() const;

    quint16 port() const;
    QHostAddress address() const;
    bool tokenRequired() const;
    QByteArray token() const;
    // The mirror page's address for a user to open, with the token where it is asked for.
    QUrl pageUrl() const;

    // Open connections (HTTP and WebSocket), watchers of the mirror among them.
    int connectionCount() const;
    int webSocketCount() const;
    // Closes every connection that has been silent for the idle time by the clock service
    // (the server's own timer calls it every second).
    void closeIdle();

    // Frames that were not sent to a client because it had not taken the previous ones yet.
    quint64 framesDropped() const;
    quint64 bytesSent() const;

  signals:
    // A command arrived and was run (or refused), from any client.
    void commandHandled(const QString& command, int status);

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mirax
