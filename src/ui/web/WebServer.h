#pragma once
// The board in a browser: a small HTTP and WebSocket server on the GUI thread that
// serves the live mirror of the board's pixels (/, /board.png, /ws), a control
// panel for a phone (/panel), and the panel's commands (/api/command, /api/state,
// and over /ws). It acts on the board only through the operating interface and
// reads the board's pixels only from its frames. Pages are built into the program.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

#include "ui/web/WebMirror.h"

namespace mirax {

class BoardFrames;
class BoardOperations;

class WebServer : public QObject, public WebMirror {
    Q_OBJECT
  public:
    WebServer(BoardOperations& board, BoardFrames& frames, QObject* parent = nullptr);
    ~WebServer() override;

    // False with `error` set when the address cannot be listened on.
    bool start(const Options& options, QString* error = nullptr) override;
    void stop() override;
    bool isRunning() const override;

    quint16 port() const override;
    web::HostAddress address() const override;
    bool tokenRequired() const override;
    QByteArray token() const override;
    // The mirror page's address for a user to open, with the token where it is asked for.
    QUrl pageUrl() const override;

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
