#include "preview/SeirikenPreview.h"

#include <QPushButton>

#include "board/App.h"
#include "board/frmCtl.h"

// Placeholder until the plug-in host lands: only the pane opens and closes.
namespace mirax {

SeirikenPreview::SeirikenPreview(App& app) : m_app(app) {}
SeirikenPreview::~SeirikenPreview() = default;

void SeirikenPreview::DrawPreview(qint16) {}

void SeirikenPreview::Check4_Click() {
    frmCtl* ctl = m_app.ctl;
    const bool open = ctl->Check4->isChecked();
    ctl->setOuterWidth(open ? 600 : 359);
    ctl->Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    ctl->Check4->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                                 : QStringLiteral("整理券プレビューを開きます"));
}

} // namespace mirax
