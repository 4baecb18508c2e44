/*
 * Runs the options page for the ticket plug-in and the fixed ticket date. A picked path goes
 * through SetPlgin, which loads it and has showPlugin fill the comment and the property list.
 * m_pluginShown names the plug-in on the page, m_options.pluginShown the one the store wants
 * there; SetPlgin and the clear button leave both equal, so showOptions need not fill the page
 * again.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/formats/PlgProperties.h"
#include "devices/platform/Companion.h"
#include "devices/platform/Services.h"
#include "ui/MessageBox.h"
#include "ui/options/PluginPageHost.h"
#include "ui/options/frmOption.h"

// The ticket preview page: the preview switch, the plug-in and the ticket date.
namespace mirax {
namespace {

// A picker that could not be shown is reported, not fatal.
template <typename F> void reportingCompanionErrors(QWidget* owner, F&& f) {
    // Qt does not carry exceptions through its event loop, so a CompanionError has to end inside
    // the slot.
    try {
        f();
    } catch (const CompanionError& e) {
        MessageBox::show(owner, QStringLiteral("エラー"), QString::fromUtf8(e.what()),
                         MessageBox::Icon::Critical);
    }
}

} // namespace

void frmOption::connectPluginPage() {
    // toggled, not clicked: a value set by the settings has the same effect as the user's click.
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, [this](bool on) {
        for (QGroupBox* frame : {Frame10, Frame7}) {
            frame->setEnabled(on);
            frame->setVisible(on);
        }
    });

    connect(Command1, &QPushButton::clicked, this, [this] {
        reportingCompanionErrors(this, [this] {
            const QString path = companion().Kz3FileDlg(
                this, 0, {{QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")}}, QString(),
                QStringLiteral("プラグインの選択"));
            // An empty path leaves before clearCompanies, so the plug-in in use is untouched.
            if (path.isEmpty()) return;
            m_plugins.clearCompanies();
            if (SetPlgin(path)) {
                // setText also sends textChanged, whose handler in watchPathBox stores the path.
                txtSeiriPlgDir->setText(path);
            } else {
                MessageBox::show(this, QStringLiteral("プラグインロードエラー"),
                                 QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                                 MessageBox::Icon::Critical, companion().lastPluginRefusal());
            }
        });
    });

    connect(Command11, &QPushButton::clicked, this, [this] {
        txtSeiriPlgDir->clear();
        showPlugin(QString());
        m_options.pluginShown.clear();
    });

    connect(Command7, &QPushButton::clicked, this, [this] {
        reportingCompanionErrors(this, [this] {
            SystemTime date;
            if (companion().Call_dlg111(this, date) == 0) return;
            // Month and day are padded to two digits: 2024, 3 and 7 give 2024/03/07.
            Label10->setText(QStringLiteral("%1/%2/%3")
                                 .arg(date.wYear)
                                 .arg(date.wMonth, 2, 10, QLatin1Char('0'))
                                 .arg(date.wDay, 2, 10, QLatin1Char('0')));
            m_options.fixedDate = Label10->text();
        });
    });
}

// Returns 1 once the plug-in is loaded and shown; an empty path or a failed load returns 0 and
// leaves the page as it was.
qint32 frmOption::SetPlgin(const QString& path) {
    if (path.isEmpty() || !m_plugins.loadPlugin(path)) return 0;
    showPlugin(path);
    m_options.pluginShown = path;
    return 1;
}

void frmOption::showPlugin(const QString& path) {
    // Noted before the reading, so a path whose information cannot be read is not tried again at
    // each showOptions.
    m_pluginShown = path;
    List1->clear();
    txtPlginComment->clear();
    PlgInfo info;
    Companion& c = companion();
    if (path.isEmpty() || c.KZ4_GetPlgInfo(path, &info) == 0) return;
    c.KZ4_SetPlgComment(path, txtPlginComment);
    List1->addItems(plgPropertyLines(info));
}

} // namespace mirax
