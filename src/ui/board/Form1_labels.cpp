/*
 * Restyles the ticket-number labels and copies digit settings from one fare window to the other
 * fare windows. A label that no longer exists is reported by an exception inside this code, which
 * SeirikenNumSet() turns into an error box. The settings path locks the control panel, runs the
 * dialog of the double-clicked window and copies its settings only when the dialog returns 1.
 */
#include <QLabel>
#include <QPointer>

#include "core/text/SeirikenLabels.h"
#include "devices/display/Fonts.h"
#include "devices/display/Q_Degit.h"
#include "devices/platform/Companion.h"
#include "ui/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"

namespace mirax {
namespace {

struct LabelMissing {
    int index;
};

QLabel* labelAt(const QPointer<QLabel>* labels, int index) {
    // Throwing ends the whole renumbering at the first missing label; labels written before it
    // keep their new text.
    if (!labels[index]) throw LabelMissing{index};
    return labels[index];
}

// Changes only the face, as setting a font's name does: size and weight stay.
void setFace(QLabel* label, const QString& windowsName) {
    QFont f = label->font();
    f.setFamily(fonts::family(windowsName));
    label->setFont(f);
}

} // namespace

void Form1::SeirikenNumSet(qint16 style, qint16 zeroPad) {
    const SeirikenLabelPlan plan = seirikenLabelPlan(style, zeroPad != 0);
    try {
        QLabel* first = labelAt(lblSeiriNum, 1);
        if (plan.label1Numeral) {
            // The face is set in both branches because a word style leaves the other face on label
            // 1, which a later numeral style must undo.
            setFace(first, fonts::kNumeral);
        } else {
            setFace(first, fonts::kPGothic);
            first->setText(plan.word);
        }
        for (const auto& [k, text] : plan.numbers)
            labelAt(lblSeiriNum, k)->setText(text);
    } catch (const LabelMissing&) {
        MessageBox::show(
            this, QStringLiteral("エラー！"),
            seirikenNumSetErrorMessage(
                errnum::ObjectNotSet,
                QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。")),
            MessageBox::Icon::Critical);
    }
}

void Form1::Degit_DblClick(int index) {
    if (index < 0 || index > 30 || !Degit[index]) return;
    Q_Degit* source = Degit[index];
    if (!source->UserSet()) return;

    // The panel takes no input while the dialog is open, and gets it back whatever happens.
    const QPointer<frmCtl> panel = m_ui.ctl;
    if (panel) panel->setEnabled(false);
    // The destructor unlocks the panel on every way out, early returns included. Its QPointer
    // turns null if the panel is destroyed while the dialog is open.
    struct Reenable {
        QPointer<frmCtl> panel;
        ~Reenable() {
            if (panel) panel->setEnabled(true);
        }
    } reenable{panel};

    qint32 result = 0;
    try {
        result = source->ShowSetDlg();
    } catch (const CompanionError& e) {
        MessageBox::show(this, QStringLiteral("エラー"),
                         QStringLiteral("エラーです。\r\n\r\n内容：") + QString::fromUtf8(e.what()),
                         MessageBox::Icon::Critical);
        return;
    }
    if (result != 1) return;

    const qint16 zeroMode = source->ZeroMode();
    const qint16 shift = source->Shift();
    const qint16 fillZero = source->FillZero();
    for (int k = 1; k <= 30; ++k) {
        Q_Degit* d = Degit[k];
        if (!d) continue;
        // The value is read before the settings change and set again after them, so each window
        // keeps its own fare.
        const QVariant value = d->Value();
        d->setShift(shift);
        d->setFillZero(fillZero);
        d->setZeroMode(zeroMode);
        d->setValue(value);
    }
}

} // namespace mirax
