/*
 * Shows the given text in a modal version dialog built on the stack for one call. The text is
 * first brought to plain line feeds, then placed in a label above the OK button.
 */
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/companion/QtCompanion.h"

namespace mirax {

// The version dialog: the text as given, one line per CR LF, and an OK button.
qint32 QtCompanion::Call_dlg110(QWidget* owner, qint32, const QString& text) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dlg110"));
    dialog.setWindowTitle(QStringLiteral("バージョン情報"));
    // This replaces the whole set of flags, so the title bar keeps just the title and the close
    // button.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);

    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One final line break is dropped so that no blank line shows at the end: "a\r\nb\r\n" becomes
    // "a\nb".
    if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    auto* label = new QLabel(shown, &dialog);
    label->setObjectName(QStringLiteral("versionText"));
    // Without this, the label could take text that looks like markup for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(label);
    layout->addWidget(buttons);
    // The size hint is right only once the label and buttons are in the layout, so this comes
    // last.
    dialog.setFixedSize(dialog.sizeHint());
    dialog.exec();
    // The result is 1 however the dialog was closed.
    return 1;
}

} // namespace mirax
