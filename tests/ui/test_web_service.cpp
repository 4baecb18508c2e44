// The web mirror on the whole board: a command from a client steps the board as データ送り
// does, the board's own picture is what the mirror serves, and the settings dialog of the
// board's menu moves, keeps and stops the server.
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "TestMain.h"
#include "core/BoardOperations.h"
#include "core/formats/ViewSettings.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/Form1.h"
#include "ui/options/frmOption.h"
#include "ui/web/BoardFrames.h"
#include "ui/web/WebServer.h"
#include "ui/web/WebService.h"

using namespace mirax;

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One request on a fresh connection; the status and the body.
std::pair<int, QByteArray> ask(quint16 port, const QByteArray& method, const QByteArray& path,
                               const QByteArray& body = {}) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000)) return {0, {}};
    s.write(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
            "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
            body);
    QByteArray all;
    // Whole once the body of its Content-Length is in.
    const auto whole = [&] {
        const qsizetype end = all.indexOf("\r\n\r\n");
        if (end < 0) return false;
        const qsizetype at = all.toLower().indexOf("content-length:");
        const qsizetype length =
            at < 0 ? 0 : all.mid(at + 15, all.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        return all.size() >= end + 4 + length;
    };
    (void)QTest::qWaitFor(
        [&] {
            all += s.readAll();
            return whole() || s.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    const qsizetype end = all.indexOf("\r\n\r\n");
    return {all.mid(9, 3).toInt(), end < 0 ? QByteArray() : all.mid(end + 4)};
}

} // namespace

class TestWebService : public QObject {
    Q_OBJECT
  private slots:
    void commandStepsTheBoard() {
        test::BoardFixture f;
        f.start();
        test::control<QLineEdit>(f.app->optionsDialog(), "Text2(0)")
            ->setText(QStringLiteral(MIRAX_EXAMPLES_DIR));
        web::ListenSpec spec;
        spec.port = freePort();
        f.app->web()->setShowQrCode(false);
        QVERIFY(f.app->web()->start(spec));
        QVERIFY(f.app->operations()->setRoute(1, 1));
        const auto [status, body] = ask(spec.port, "POST", "/api/command", R"({"command":"data-next"})");
        QCOMPARE(status, 200);
        QCOMPARE(QJsonDocument::fromJson(body).object().value("state").toObject().value("record").toInt(), 2);
        QCOMPARE(f.app->operations()->state().record, 2);
        // The mirror's picture is the board's own, painted at one to one.
        QTRY_COMPARE(f.app->form1->frames().image(),
                     f.app->form1->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void settingsDialogMovesKeepsAndStops() {
        test::BoardFixture f;
        f.start();
        WebService* web = f.app->web();
        web->setShowQrCode(false);
        QVERIFY(!web->server());
        const quint16 port = freePort();
        // Switched on at a port of its own, with the token kept.
        answerDialog(*f.app->form1, true, port, true);
        QVERIFY(web->server());
        QCOMPARE(web->server()->port(), port);
        QCOMPARE(ask(port, "GET", "/api/state").first, 200);
        const ViewSettings saved = ViewSettings::load(f.app->viewSettingsPath);
        QVERIFY(saved.webEnabled);
        QCOMPARE(saved.webListen, QStringLiteral("127.0.0.1:%1").arg(port));
        QCOMPARE(saved.webToken, web->server()->token());
        // The next start comes up the same, with the same token.
        const QByteArray token = web->server()->token();
        web->stop();
        web->startFromSettings();
        QVERIFY(web->server());
        QCOMPARE(web->server()->port(), port);
        QCOMPARE(web->server()->token(), token);
        // Switched off: nothing listens, and it stays off.
        answerDialog(*f.app->form1, false, port, false);
        QVERIFY(!web->server());
        QCOMPARE(ask(port, "GET", "/api/state").first, 0);
        QVERIFY(!ViewSettings::load(f.app->viewSettingsPath).webEnabled);
    }

  private:
    // Answers the dialog the menu item opens.
    void answerDialog(Form1& board, bool enabled, quint16 port, bool keepToken) {
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QCheckBox*>(QStringLiteral("webEnabled"))->setChecked(enabled);
            dialog->findChild<QLineEdit*>(QStringLiteral("webAddress"))->setText(QStringLiteral("127.0.0.1"));
            dialog->findChild<QSpinBox*>(QStringLiteral("webPort"))->setValue(port);
            dialog->findChild<QCheckBox*>(QStringLiteral("webKeepToken"))->setChecked(keepToken);
            answered = true;
            dialog->accept();
        });
        QMenu menu;
        board.buildContextMenu(menu);
        auto* item = menu.findChild<QAction*>(QStringLiteral("actWebSettings"));
        QVERIFY(item);
        item->trigger();
        QVERIFY(answered);
    }
};

MIRAX_TEST_MAIN(TestWebService)
#include "test_web_service.moc"
