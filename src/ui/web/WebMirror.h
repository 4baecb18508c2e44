#pragma once
// The web mirror as the program sees it: the server lives in the network module (see
// devices/platform/NetModule.h) with Qt's HTTP server, WebSockets and libqrencode, and the
// program reaches it only through these interfaces.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

#include "ui/web/WebProtocol.h"

class QDialog;
class QWidget;

namespace mirax {

class BoardFrames;
class BoardOperations;

// A running mirror: see WebServer.
class WebMirror {
  public:
    struct Options {
        web::ListenSpec listen;
        // Empty: a new one at each start. Asked for on any address but loopback.
        QByteArray token;
        // Asks for the token on loopback too (tests of what a LAN address does).
        bool tokenOnLoopback = false;
    };

    virtual ~WebMirror() = default;
    // False with `error` set when the address cannot be listened on.
    virtual bool start(const Options& options, QString* error = nullptr) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    virtual quint16 port() const = 0;
    virtual web::HostAddress address() const = 0;
    virtual bool tokenRequired() const = 0;
    virtual QByteArray token() const = 0;
    // The mirror page's address for a user to open, with the token where it is asked for.
    virtual QUrl pageUrl() const = 0;
};

class WebModule {
  public:
    virtual ~WebModule() = default;
    // A server on the board's operating interface and its frames (neither owned), not started.
    virtual std::unique_ptr<WebMirror> newServer(BoardOperations& board, BoardFrames& frames) = 0;
    // The address as a QR code for a phone (WebQrDialog).
    virtual QDialog* newQrDialog(const QUrl& url, QWidget* parent) = 0;
};

// The module's web code, the module opened on first use; null with `error` set.
WebModule* webModule(QString* error);

} // namespace mirax

// The module's entries: its web code, and the version it was built as.
extern "C" mirax::WebModule* mirax_web_module();
extern "C" const char* mirax_net_version();
