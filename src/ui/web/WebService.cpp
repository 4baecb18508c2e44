/*
 * Owns at most one web server for the board. startFromSettings() and the dialog of showSettings()
 * both lead to start(), which drops the old server, gets a new one from the network module, has it
 * listen and then prints its addresses. Between calls m_server is set while a server runs and null
 * otherwise, and the dialog reads it to tell which. The listen address and the token are kept in
 * the board's view settings, not here.
 */
#include "ui/web/WebService.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "ui/board/Form1.h"
#include "ui/web/WebMirror.h"

namespace mirax {

WebService::WebService(Form1& board, BoardOperations& operations, QObject* parent)
    : QObject(parent), m_board(board), m_operations(operations) {
    connect(&m_board, &Form1::webSettingsRequested, this, &WebService::showSettings);
}

WebService::~WebService() = default;

bool WebService::start(const web::ListenSpec& spec, QString* error) {
    // The old server goes first, so the two cannot compete for the same port. A failure further
    // down therefore leaves no server running, not the former one.
    stop();
    QString why;
    WebModule* module = webModule(&why);
    if (!module) {
        if (error) *error = QStringLiteral("cannot load the web server: %1").arg(why);
        return false;
    }
    m_server = module->newServer(m_operations, m_board.frames());
    WebMirror::Options options;
    options.listen = spec;
    options.token = m_board.view().webToken;
    if (!m_server->start(options, &why)) {
        // A server that failed to listen must not stay in m_server, as the other methods take a
        // non-null pointer to mean one is running.
        m_server.reset();
        if (error) *error = QStringLiteral("cannot listen on %1: %2").arg(web::listenSpecText(spec), why);
        return false;
    }
    announce();
    return true;
}

void WebService::startFromSettings() {
    const ViewSettings& v = m_board.view();
    if (!v.webEnabled) return;
    const auto spec = web::parseListenSpec(v.webListen);
    QString error;
    if (!spec)
        error = QStringLiteral("the address \"%1\" is not [ADDR:]PORT").arg(v.webListen);
    else if (start(*spec, &error))
        return;
    std::fprintf(stderr, "miraxboard: web: %s\n", qPrintable(error));
}

void WebService::stop() {
    m_server.reset();
}

// Needs a listening server in m_server. setPath() changes only the path of the copied address, so
// the panel's address keeps the host, port and query of the mirror's.
void WebService::announce() {
    const QUrl page = m_server->pageUrl();
    QUrl panel = page;
    panel.setPath(QStringLiteral("/panel"));
    std::printf("web: %s\npanel: %s\n", page.toString(QUrl::FullyEncoded).toUtf8().constData(),
                panel.toString(QUrl::FullyEncoded).toUtf8().constData());
    // Standard output is block-buffered when it goes to a pipe or a file; without the flush a
    // reader there would wait for the addresses.
    std::fflush(stdout);
    if (m_server->tokenRequired() && m_showQr) {
        QDialog* dialog = webModule(nullptr)->newQrDialog(page, &m_board);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    }
}

void WebService::showSettings() {
    const ViewSettings& v = m_board.view();
    // What runs now (the command line may have chosen it), else what the settings keep.
    web::ListenSpec current = web::parseListenSpec(v.webListen).value_or(web::ListenSpec());
    if (m_server) {
        current.address = m_server->address();
        current.port = m_server->port();
    }
    QDialog dialog(&m_board);
    dialog.setObjectName(QStringLiteral("WebSettings"));
    dialog.setWindowTitle(QStringLiteral("Web表示の設定"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* enabled = new QCheckBox(QStringLiteral("ブラウザに盤を表示し、操作盤を開く"), &dialog);
    enabled->setObjectName(QStringLiteral("webEnabled"));
    // A running server ticks the box even if the settings have it off, so a plain OK keeps it
    // running and switches it on in the settings.
    enabled->setChecked(m_server != nullptr || v.webEnabled);
    layout->addWidget(enabled);
    auto* form = new QFormLayout;
    auto* address = new QLineEdit(current.address.toString(), &dialog);
    address->setObjectName(QStringLiteral("webAddress"));
    address->setToolTip(
        QStringLiteral("127.0.0.1 はこのパソコンだけ。0.0.0.0 や LAN のアドレスではトークンが要ります"));
    form->addRow(QStringLiteral("アドレス"), address);
    auto* port = new QSpinBox(&dialog);
    port->setObjectName(QStringLiteral("webPort"));
    port->setRange(1, 65535);
    port->setValue(current.port);
    form->addRow(QStringLiteral("ポート"), port);
    auto* keepToken = new QCheckBox(QStringLiteral("トークンを固定する（起動ごとに変えない）"), &dialog);
    keepToken->setObjectName(QStringLiteral("webKeepToken"));
    keepToken->setChecked(!v.webToken.isEmpty());
    form->addRow(QString(), keepToken);
    layout->addLayout(form);
    auto* now = new QLabel(&dialog);
    now->setObjectName(QStringLiteral("webUrl"));
    now->setTextInteractionFlags(Qt::TextSelectableByMouse);
    now->setWordWrap(true);
    now->setText(m_server ? m_server->pageUrl().toString(QUrl::FullyEncoded) : QStringLiteral("停止中"));
    layout->addWidget(now);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* qr = buttons->addButton(QStringLiteral("QRコード..."), QDialogButtonBox::ActionRole);
    qr->setEnabled(m_server != nullptr);
    connect(qr, &QPushButton::clicked, &dialog, [this, &dialog] {
        if (!m_server) return;
        const std::unique_ptr<QDialog> qrDialog(
            webModule(nullptr)->newQrDialog(m_server->pageUrl(), &dialog));
        qrDialog->exec();
    });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return;

    const QString text = address->text().trimmed();
    const QString listenText = (text.contains(u':') ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2"))
                                   .arg(text.isEmpty() ? QStringLiteral("127.0.0.1") : text)
                                   .arg(port->value());
    const auto spec = web::parseListenSpec(listenText);
    // Refused before anything is stored or stopped, so the settings and a running server stay as
    // they were.
    if (!spec) {
        QMessageBox::warning(&m_board, QStringLiteral("Web表示の設定"),
                             QStringLiteral("アドレス \"%1\" は使えません。").arg(text));
        return;
    }
    QByteArray token;
    // A token in the settings wins; failing that the running server's is taken over, so the
    // restart does not change it, and a new one is made only when no server runs.
    if (keepToken->isChecked())
        token = !v.webToken.isEmpty() ? v.webToken : (m_server ? m_server->token() : web::newToken());
    // Must come before start(), which takes the token from the board's view. The settings stay
    // stored even if the server then fails to start.
    m_board.setWebSettings(enabled->isChecked(), web::listenSpecText(*spec), token);
    if (!enabled->isChecked()) {
        stop();
        return;
    }
    QString error;
    if (!start(*spec, &error))
        QMessageBox::warning(&m_board, QStringLiteral("Web表示の設定"),
                             QStringLiteral("Web表示を始められません: %1").arg(error));
}

} // namespace mirax
