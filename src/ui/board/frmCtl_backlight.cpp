#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/App.h"
#include "core/platform/FileExists.h"
#include "core/text/SeirikenLabels.h"
#include "devices/display/LabelColor.h"
#include "devices/display/PanelPicture.h"
#include "devices/platform/MessageBox.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/ColorButton.h"
#include "ui/options/frmOption.h"

namespace mirax {
namespace {

// The "ユーザーパネル" button of each state, OFF, ON1, ON2.
constexpr int kUserPanelButton[3] = {6, 2, 5};

} // namespace

void frmCtl::Option4_Click(int index) {
    if (index < 0 || index > 2) return;
    frmOption* opt = m_app.option;
    Form1* board = m_app.form1;
    if (!board) return;

    quint32 color = 0;
    int error = 0;
    // The label colour first; without it the picture is not changed either.
    if (opt && opt->Command5[index])
        color = opt->Command5[index]->color();
    else
        error = errnum::ObjectNotSet;

    if (!error) {
        QRadioButton* individual = opt->Option3[1];
        QRadioButton* userPanel = opt->Option3[kUserPanelButton[index]];
        if (individual && individual->isChecked() && userPanel && userPanel->isChecked()) {
            const QString path = opt->txtSelectPanel[index] ? opt->txtSelectPanel[index]->text() : QString();
            // A panel file that is not there is no error: the picture stays.
            if (FileExists(path)) {
                const PanelPictureLoad loaded = loadPanelPicture(path);
                if (loaded.errorNumber)
                    error = loaded.errorNumber;
                else
                    board->setPicture(QPixmap::fromImage(loaded.image));
            }
        } else {
            board->setPicture(board->imgRes[index]);
        }
    }

    if (error)
        MessageBox::show(this, QStringLiteral("エラー"), backlightErrorMessage(error),
                         MessageBox::Icon::Critical);

    for (int k = 1; k <= 30; ++k)
        if (board->lblSeiriNum[k]) setLabelTextColor(board->lblSeiriNum[k], color);
}

} // namespace mirax
