/*
 * Applies one of three backlight choices to the board: a panel picture and the colour of the
 * ticket number. The colour is looked up first, then the picture comes from the user's panel file
 * or the built-in set. A failure at either step is kept as an error number and reported once,
 * after the picture step.
 */
#include <QLabel>

#include "core/formats/OptionsStore.h"
#include "core/platform/FileExists.h"
#include "core/text/SeirikenLabels.h"
#include "devices/display/LabelColor.h"
#include "devices/display/PanelPicture.h"
#include "ui/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"

namespace mirax {
void frmCtl::Option4_Click(int index) {
    if (index < 0 || index > 2) return;
    const OptionsStore* opt = m_ui.options.get();
    Form1* board = m_ui.form1;
    if (!board) return;

    quint32 color = 0;
    int error = 0;
    // The label colour first; without it the picture is not changed either.
    const std::optional<quint32> labelColor = opt ? opt->ticketNumberColor(index) : std::nullopt;
    if (labelColor)
        color = *labelColor;
    else
        error = errnum::ObjectNotSet;

    // No error here also means opt is not null, since a label colour can only come from it.
    if (!error) {
        if (const std::optional<QString> userPanel = opt->userPanelFile(index)) {
            const QString& path = *userPanel;
            // A panel file that is not there is no error: the picture stays.
            if (FileExists(path)) {
                const PanelPictureLoad loaded = loadPanelPicture(path);
                if (loaded.errorNumber)
                    error = loaded.errorNumber;
                else
                    board->setPicture(QPixmap::fromImage(loaded.image));
            }
        } else {
            board->setPicture(board->builtInPicture(index));
        }
    }

    if (error)
        MessageBox::show(this, QStringLiteral("エラー"), backlightErrorMessage(error),
                         MessageBox::Icon::Critical);

    // Runs after a failure too: with no label colour the value is still 0.
    board->setTicketNumberColor(color);
}

} // namespace mirax
