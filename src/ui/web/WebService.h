#pragma once
// The web mirror as the user runs it: started from the command line (--web) or from the
// view settings, its address printed and, off loopback, shown as a QR code; and the
// small settings dialog of the board's right-button menu. The server itself is the network
// module's, opened at the first start.
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

#include "ui/web/WebProtocol.h"

namespace mirax {

class BoardOperations;
class Form1;
class WebMirror;

class WebService : public QObject {
    Q_OBJECT
  public:
    WebService(Form1& board, BoardOperations& operations, QObject* parent = nullptr);
    ~WebService() override;

    // Listens on `spec` with the token of the settings when one is kept there; prints the
    // mirror's and the panel's addresses on standard output. False with `error` set.
    bool start(const web::ListenSpec& spec, QString* error = nullptr);
    // Starts as the view settings say when they switch it on.
    void startFromSettings();
    void stop();
    WebMirror* server() const { return m_server.get(); }

    // The dialog: on/off, address and port, the token kept or new at each start.
    void showSettings();
    // Whether a start off loopback shows the QR code (tests keep it shut).
    void setShowQrCode(bool on) { m_showQr = on; }

  private:
    void announce();

    Form1& m_board;
    BoardOperations& m_operations;
    std::unique_ptr<WebMirror> m_server;
    bool m_showQr = true;
};

} // namespace mirax
