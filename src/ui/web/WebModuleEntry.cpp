// The entries of the network module (and of the linked code that tests use instead).
#include "ui/web/WebMirror.h"
#include "ui/web/WebQrDialog.h"
#include "ui/web/WebServer.h"

namespace mirax {
namespace {

class HttpWebModule : public WebModule {
  public:
    std::unique_ptr<WebMirror> newServer(BoardOperations& board, BoardFrames& frames) override {
        return std::make_unique<WebServer>(board, frames);
    }
    QDialog* newQrDialog(const QUrl& url, QWidget* parent) override { return new WebQrDialog(url, parent); }
};

} // namespace
} // namespace mirax

mirax::WebModule* mirax_web_module() {
    static mirax::HttpWebModule module;
    return &module;
}

const char* mirax_net_version() {
    return MIRAX_VERSION;
}
