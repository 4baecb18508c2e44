#pragma once
// The mirror's address with its token as a QR code, for a phone to open: shown at a
// start on any address but loopback, and from the web settings.
#include <QDialog>
#include <QImage>
#include <QUrl>

namespace mirax {

// The QR code of `text` (error correction M), one black or white pixel per module with a
// quiet zone of four modules; null when the text does not fit a code.
QImage qrCodeImage(const QByteArray& text);

class WebQrDialog : public QDialog {
    Q_OBJECT
  public:
    explicit WebQrDialog(const QUrl& url, QWidget* parent = nullptr);
};

} // namespace mirax
