// The options between the dialog's controls, the settings record and the board.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/formats/SettingsRecord.h"
#include "core/platform/ErrorNumbers.h"
#include "core/text/Cp932.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/LabelColor.h"
#include "devices/display/Q_Degit.h"
#include "devices/platform/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/ColorButton.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"

namespace mirax {
namespace {

void setCheck(QCheckBox* box, qint16 value) {
    box->setChecked(value != 0);
}

// Choosing a member changes the others of its group; a group whose members
// all read "not chosen" keeps its current choice, as one must stay chosen.
void setOption(QRadioButton* option, qint16 value) {
    if (value != 0) option->setChecked(true);
}

void setList(QComboBox* list, qint16 index) {
    if (index < -1 || index >= list->count())
        throw SettingsError(errnum::InvalidProperty, QStringLiteral("プロパティの値が不正です。"));
    list->setCurrentIndex(index);
}

} // namespace

int frmOption::backlightIndex() const {
    const frmCtl* ctl = m_ui.ctl;
    const int chosen = ctl->backlightChosen();
    return chosen == 0 || chosen == 1 ? chosen : 2;
}

void frmOption::GetOptionInfo() {
    SettingsRecord& r = m_ui.ini->record();
    r.FareFolder = storedPath(Text2[0]);
    r.BroadcastFolder = storedPath(Text2[1]);

    r.AutoTicketNumbers = checkValue(Check1);
    for (int i = 0; i < 3; ++i)
        r.TicketColor[i] = Command5[i]->color();
    r.TicketStyle = listIndex(Combo2);
    r.TicketLeadingZero = checkValue(Check2);
    r.PanelsBuiltInAuto = optionValue(Option3[0]);
    r.PanelsIndividual = optionValue(Option3[1]);
    r.OffBuiltIn = optionValue(Option3[7]);
    r.OffUser = optionValue(Option3[6]);
    r.On1BuiltIn = optionValue(Option3[3]);
    r.On1User = optionValue(Option3[2]);
    r.On2BuiltIn = optionValue(Option3[4]);
    r.On2User = optionValue(Option3[5]);
    for (int i = 0; i < 3; ++i)
        r.PanelFile[i] = storedPath(txtSelectPanel[i]);

    for (int i = 0; i < 3; ++i)
        r.DigitColor[i] = Command8[i]->color();
    r.ShowSequence = checkValue(Check3[0]);
    r.SequenceWindow = listIndex(Combo4[0]);
    r.SequenceFromZero = checkValue(Check3[4]);
    r.ShowTicket = checkValue(Check3[1]);
    r.TicketWindow = listIndex(Combo4[1]);
    r.ShowRoute = checkValue(Check3[2]);
    r.RouteWindow = listIndex(Combo4[2]);
    r.ShowColumn = checkValue(Check3[3]);
    r.ColumnToShow = listIndex(Combo4[4]);
    r.ColumnWindow = listIndex(Combo4[3]);

    r.ChimeiBackColor = Command9[0]->color();
    r.ChimeiForeColor = Command9[1]->color();
    r.ChimeiFontMode = listIndex(Combo3);
    r.ChimeiBold = checkValue(Check4);
    r.TsugiwaMode = listIndex(Combo6);
    r.TsugiwaColor = Command9[2]->color();
    r.TsugiwaFontMode = listIndex(Combo5);
    r.TsugiwaBold = checkValue(Check5);

    r.RouteSetSound = storedPath(txtSelectSound[0]);
    r.ResetSound = storedPath(txtSelectSound[1]);
    r.StepSoundFixed = optionValue(Option2[0]);
    r.StepSoundByColumn = optionValue(Option2[1]);
    r.StepSoundSync = optionValue(Option6[0]);
    r.StepSoundAsync = optionValue(Option6[1]);
    r.StepSound = storedPath(txtSelectSound[7]);
    r.StepSoundColumn = listIndex(Combo1);
    for (int v = 0; v < 3; ++v)
        r.StepSoundFor[v] = storedPath(txtSelectSound[8 + v]);
    r.TapeSoundFixed = optionValue(Option2[2]);
    r.TapeSoundByFlag = optionValue(Option2[3]);
    r.TapeSoundSync = optionValue(Option7[0]);
    r.TapeSoundAsync = optionValue(Option7[1]);
    r.TapeSound = storedPath(txtSelectSound[3]);
    for (int v = 0; v < 3; ++v)
        r.TapeSoundFor[v] = storedPath(txtSelectSound[4 + v]);

    r.UsePreview = checkValue(chkUseSeiriPrev);
    r.PluginFile = storedPath(txtSeiriPlgDir);
    r.DateToday = optionValue(Option4[0]);
    r.DateKept = optionValue(Option4[1]);
    r.DateFixed = optionValue(Option4[2]);
    r.FixedDate = Label10->text();
}

void frmOption::SetOptionInfo() {
    const SettingsRecord& r = m_ui.ini->record();
    // The paths come from the file, which holds them as they are.
    m_loadingPaths = true;
    struct EndLoading {
        bool& flag;
        ~EndLoading() { flag = false; }
    } endLoading{m_loadingPaths};
    Text2[0]->setText(r.FareFolder);
    Text2[1]->setText(r.BroadcastFolder);

    setCheck(Check1, r.AutoTicketNumbers);
    for (int i = 0; i < 3; ++i)
        Command5[i]->setColor(r.TicketColor[i]);
    setList(Combo2, r.TicketStyle);
    setCheck(Check2, r.TicketLeadingZero);
    setOption(Option3[0], r.PanelsBuiltInAuto);
    setOption(Option3[1], r.PanelsIndividual);
    setOption(Option3[7], r.OffBuiltIn);
    setOption(Option3[6], r.OffUser);
    setOption(Option3[3], r.On1BuiltIn);
    setOption(Option3[2], r.On1User);
    setOption(Option3[4], r.On2BuiltIn);
    setOption(Option3[5], r.On2User);
    for (int i = 0; i < 3; ++i)
        txtSelectPanel[i]->setText(r.PanelFile[i]);
    // The panel picture follows the loaded panel choice at once.
    m_ui.ctl->Option4_Click(backlightIndex());

    for (int i = 0; i < 3; ++i)
        Command8[i]->setColor(r.DigitColor[i]);
    setCheck(Check3[0], r.ShowSequence);
    setList(Combo4[0], r.SequenceWindow);
    setCheck(Check3[4], r.SequenceFromZero);
    setCheck(Check3[1], r.ShowTicket);
    setList(Combo4[1], r.TicketWindow);
    setCheck(Check3[2], r.ShowRoute);
    setList(Combo4[2], r.RouteWindow);
    setCheck(Check3[3], r.ShowColumn);
    setList(Combo4[4], r.ColumnToShow);
    setList(Combo4[3], r.ColumnWindow);
    Q_Degit1->setBackColor(Command8[0]->color());
    Q_Degit1->setBaseForeColor(Command8[1]->color());
    Q_Degit1->setDegitForeColor(Command8[2]->color());

    Command9[0]->setColor(r.ChimeiBackColor);
    Command9[1]->setColor(r.ChimeiForeColor);
    setList(Combo3, r.ChimeiFontMode);
    setCheck(Check4, r.ChimeiBold);
    setList(Combo6, r.TsugiwaMode);
    Command9[2]->setColor(r.TsugiwaColor);
    setList(Combo5, r.TsugiwaFontMode);
    setCheck(Check5, r.TsugiwaBold);

    txtSelectSound[0]->setText(r.RouteSetSound);
    txtSelectSound[1]->setText(r.ResetSound);
    setOption(Option2[0], r.StepSoundFixed);
    setOption(Option2[1], r.StepSoundByColumn);
    setOption(Option6[0], r.StepSoundSync);
    setOption(Option6[1], r.StepSoundAsync);
    txtSelectSound[7]->setText(r.StepSound);
    setList(Combo1, r.StepSoundColumn);
    for (int v = 0; v < 3; ++v)
        txtSelectSound[8 + v]->setText(r.StepSoundFor[v]);
    setOption(Option2[2], r.TapeSoundFixed);
    setOption(Option2[3], r.TapeSoundByFlag);
    setOption(Option7[0], r.TapeSoundSync);
    setOption(Option7[1], r.TapeSoundAsync);
    txtSelectSound[3]->setText(r.TapeSound);
    for (int v = 0; v < 3; ++v)
        txtSelectSound[4 + v]->setText(r.TapeSoundFor[v]);

    setCheck(chkUseSeiriPrev, r.UsePreview);
    txtSeiriPlgDir->setText(r.PluginFile);
    setOption(Option4[0], r.DateToday);
    setOption(Option4[1], r.DateKept);
    setOption(Option4[2], r.DateFixed);
    Label10->setText(r.FixedDate);

    applyEnablingRules();
    SetPlgin(txtSeiriPlgDir->text());
}

void frmOption::watchPathBox(QLineEdit* box) {
    m_pathBoxes.insert(box, {box->text(), QString()});
    // A path set by a picker (or the program) is checked at once, a typed one when the typing ends.
    connect(box, &QLineEdit::textChanged, this, [this, box] {
        if (!box->isModified()) checkPath(box);
    });
    connect(box, &QLineEdit::editingFinished, this, [this, box] { checkPath(box); });
}

void frmOption::checkPath(QLineEdit* box) {
    const QString text = box->text();
    PathBoxState& state = m_pathBoxes[box];
    const QStringList unstorable = cp932::unencodableCharacters(text);
    if (unstorable.isEmpty() || m_loadingPaths) {
        state.storable = text;
        state.warned.clear();
        return;
    }
    if (state.warned == text) return;
    state.warned = text;
    QString named;
    for (const QString& c : unstorable)
        named += QStringLiteral("「%1」").arg(c);
    const QString kept =
        state.storable.isEmpty()
            ? QStringLiteral("設定ファイルには、この項目のパスは保存されません（空のままです）。")
            : QStringLiteral("設定ファイルには、保存できる前のパス「%1」が残ります。").arg(state.storable);
    MessageBox::show(this, windowTitle(),
                     QStringLiteral("このパスには、設定ファイルに保存できない文字があります：") + named +
                         QStringLiteral("\r\n\r\nこのパスはこの実行のあいだだけ使われます。") + kept,
                     MessageBox::Icon::Warning);
}

QString frmOption::storedPath(const QLineEdit* box) const {
    const QString text = box->text();
    if (cp932::unencodableCharacters(text).isEmpty()) return text;
    return m_pathBoxes.value(box).storable;
}

void frmOption::SetProp() {
    Form1* board = m_ui.form1;
    board->setTicketNumbersShown(Check1->isChecked());

    board->SeirikenNumSet(listIndex(Combo2), checkValue(Check2));

    const frmCtl* ctl = m_ui.ctl;
    quint32 numberColor = 0;
    if (const int chosen = ctl->backlightChosen(); chosen >= 0) numberColor = Command5[chosen]->color();
    board->setTicketNumberColor(numberColor);

    board->setDigitColors(Command8[0]->color(), Command8[1]->color(), Command8[2]->color());

    board->setStopNameColors(Command9[0]->color(), Command9[1]->color());
    board->setStopNameFont(listIndex(Combo3), checkValue(Check4) == 1);
    board->setTsugiwaMode(listIndex(Combo6));
    board->setTsugiwaLook(Command9[2]->color(), listIndex(Combo5), checkValue(Check5) == 1);

    m_ui.ctl->Option4_Click(backlightIndex());
}

} // namespace mirax
