// The options as the other windows read them: each value comes from its control at the moment
// it is asked for, as the dialog is the live store of every option.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/options/ColorButton.h"
#include "ui/options/frmOption.h"

namespace mirax {
namespace {

// A data column from one of the "1".."150" lists (index + 1); 0 when none is chosen.
int columnOf(const QComboBox* list) {
    const int c = frmOption::listIndex(list) + 1;
    return c >= 1 && c <= 150 ? c : 0;
}

// The "ユーザーパネル" button of each backlight state, OFF, ON1, ON2.
constexpr int kUserPanelButton[3] = {6, 2, 5};

} // namespace

QString frmOption::fareFolder() const {
    return Text2[0]->text();
}

QString frmOption::tapeFolder() const {
    return Text2[1]->text();
}

void frmOption::setDataFolders(const QString& folder) {
    Text2[0]->setText(folder);
    Text2[1]->setText(folder);
}

QString frmOption::soundFile(int index) const {
    return index >= 0 && index < kSoundBoxes ? txtSelectSound[index]->text() : QString();
}

bool frmOption::stepSoundFixed() const {
    return optionValue(Option2[0]) != 0;
}

int frmOption::stepSoundColumn() const {
    return columnOf(Combo1);
}

bool frmOption::stepSoundSync() const {
    return optionValue(Option6[0]) != 0;
}

bool frmOption::tapeSoundFixed() const {
    return optionValue(Option2[2]) != 0;
}

bool frmOption::tapeSoundSync() const {
    return optionValue(Option7[0]) != 0;
}

std::optional<quint32> frmOption::ticketNumberColor(int state) const {
    if (state < 0 || state > 2 || !Command5[state]) return std::nullopt;
    return Command5[state]->color();
}

std::optional<QString> frmOption::userPanelFile(int state) const {
    if (state < 0 || state > 2) return std::nullopt;
    if (!Option3[1]->isChecked() || !Option3[kUserPanelButton[state]]->isChecked()) return std::nullopt;
    return txtSelectPanel[state]->text();
}

bool frmOption::infoDigitShown(int which) const {
    return which >= 0 && which < 4 && checkValue(Check3[which]) != 0;
}

int frmOption::infoDigitWindow(int which) const {
    if (which < 0 || which >= 4) return 0;
    const int k = listIndex(Combo4[which]) + 1;
    return k >= 0 && k <= 30 ? k : 0;
}

bool frmOption::sequenceFromZero() const {
    return checkValue(Check3[4]) != 0;
}

int frmOption::infoDigitColumn() const {
    return columnOf(Combo4[4]);
}

qint16 frmOption::tsugiwaMode() const {
    return listIndex(Combo6);
}

bool frmOption::previewOn() const {
    return chkUseSeiriPrev->isChecked();
}

QString frmOption::pluginFile() const {
    return txtSeiriPlgDir->text();
}

frmOption::TicketDate frmOption::ticketDate() const {
    if (Option4[0]->isChecked()) return TicketDate::Today;
    if (Option4[1]->isChecked()) return TicketDate::KeptFromRouteSet;
    return TicketDate::Fixed;
}

QString frmOption::fixedTicketDate() const {
    return Label10->text();
}

void frmOption::applyBoardDefaults() {
    Check1->setChecked(true);
    Command5[0]->setColor(0x008000);
    Command5[1]->setColor(0x00C000);
    Command5[2]->setColor(0x00C000);
}

} // namespace mirax
