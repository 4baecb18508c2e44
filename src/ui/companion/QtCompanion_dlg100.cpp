/*
 * Shows a modal dialog for how a digit window displays zero, shifts its digits and pads with
 * leading zeros. Call_dlg100 hands the caller's current values to DigitSettingsDialog, which loads
 * them into its radio buttons and spin boxes and limits the ranges by the number of digits. The
 * caller's variables are written only after the dialog is accepted, when the result is 1; any
 * other way of closing gives 0 and leaves them as they were.
 */
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/companion/QtCompanion.h"

namespace mirax {
namespace {

// The digit settings of one digit window: how zero shows, shift and zero filling.
class DigitSettingsDialog : public QDialog {
  public:
    DigitSettingsDialog(QWidget* owner, qint16 keta, qint16 zeroMode, qint16 shift, qint16 fillZero)
        : QDialog(owner) {
        setObjectName(QStringLiteral("dlg100"));
        setWindowTitle(QStringLiteral("桁表示の設定"));
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        // A negative digit count is treated as 0, which leaves both spin boxes below with 0 as
        // their sole value.
        const int digits = qMax<int>(0, keta);

        auto* zeroBox = new QGroupBox(QStringLiteral("0・-1・空欄の表示"), this);
        auto* zeroLayout = new QVBoxLayout(zeroBox);
        static const char* const kModes[4] = {
            "0 と空欄は何も表示しない",
            "0 と空欄は「0」と表示する",
            "-1 は「0」と表示し、0 と空欄は何も表示しない",
            "-1、0、空欄はすべて「0」と表示する",
        };
        // The button ids are the zero mode numbers themselves, 0 to 3 in the order of kModes, so
        // reordering the texts would change what a stored mode means.
        m_modes = new QButtonGroup(this);
        for (int i = 0; i < 4; ++i) {
            auto* option = new QRadioButton(QString::fromUtf8(kModes[i]), zeroBox);
            option->setObjectName(QStringLiteral("optZeroMode(%1)").arg(i));
            m_modes->addButton(option, i);
            zeroLayout->addWidget(option);
        }
        // A mode outside the four (from stored settings) leaves every option unchosen.
        if (QAbstractButton* current = m_modes->button(zeroMode)) current->setChecked(true);

        m_shift = new QSpinBox(this);
        m_shift->setObjectName(QStringLiteral("spnShift"));
        // The range comes before the value because a spin box clamps what it is given. With 5
        // digits the shift runs from 0 to 4, so a stored shift of 7 shows as 4, and OK then hands
        // back 4.
        m_shift->setRange(0, qMax(0, digits - 1));
        m_shift->setValue(shift);
        m_shift->setSuffix(QStringLiteral(" 桁"));
        m_fillZero = new QSpinBox(this);
        m_fillZero->setObjectName(QStringLiteral("spnFillZero"));
        // Filling may cover the whole window, so its limit is one higher than that of the shift: 0
        // to 5 for 5 digits.
        m_fillZero->setRange(0, digits);
        m_fillZero->setValue(fillZero);
        m_fillZero->setSuffix(QStringLiteral(" 桁"));
        // A spin box shows its special text at its minimum, so 0 reads as "no filling" instead of
        // a number.
        m_fillZero->setSpecialValueText(QStringLiteral("埋めない"));

        auto* numbers = new QFormLayout;
        numbers->addRow(QStringLiteral("左へずらす桁数:"), m_shift);
        numbers->addRow(QStringLiteral("先頭を 0 で埋める桁数:"), m_fillZero);

        auto* hint = new QLabel(QStringLiteral("表示できる桁数: %1 桁").arg(digits), this);
        hint->setObjectName(QStringLiteral("lblKeta"));

        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("cmdOK"));
        ok->setDefault(true);
        QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(zeroBox);
        layout->addLayout(numbers);
        layout->addWidget(hint);
        layout->addWidget(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    // -1 when no mode is chosen.
    int zeroMode() const { return m_modes->checkedId(); }
    int shift() const { return m_shift->value(); }
    int fillZero() const { return m_fillZero->value(); }

  private:
    QButtonGroup* m_modes;
    QSpinBox* m_shift;
    QSpinBox* m_fillZero;
};

} // namespace

qint32 QtCompanion::Call_dlg100(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                                qint16& fillZero) {
    DigitSettingsDialog dialog(owner, keta, zeroMode, shift, fillZero);
    if (dialog.exec() != QDialog::Accepted) return 0;
    // With no option chosen the id is -1; the caller's mode then stays as it was, while the shift
    // and the filling are still taken over.
    if (dialog.zeroMode() >= 0) zeroMode = static_cast<qint16>(dialog.zeroMode());
    shift = static_cast<qint16>(dialog.shift());
    fillZero = static_cast<qint16>(dialog.fillZero());
    return 1;
}

} // namespace mirax
