// The options between the dialog's controls and the store.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "devices/display/Q_Degit.h"
#include "ui/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/options/BoardOptions.h"
#include "ui/options/ColorButton.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"

namespace mirax {

// QLabel has no change signal for connectStore to follow, so its text is copied by hand before the
// store is used as a whole.
void frmOption::storeFixedDate() {
    m_options.fixedDate = Label10->text();
}

// The handlers of connectStore have already put the other options in the store; only the date is
// fetched before the record is written.
void frmOption::GetOptionInfo() {
    storeFixedDate();
    m_options.writeTo(m_ui.ini->record());
}

void frmOption::SetOptionInfo() {
    m_ui.ini->takeOptions();
}

// Copies the store to the controls. While m_showing is set, the change handlers of connectStore
// and watchPathBox write nothing back, so the store does not change while it is being read.
void frmOption::showOptions() {
    const OptionsStore& o = m_options;
    m_showing = true;
    // The destructor clears the flag on every way out, an exception included; a flag left set
    // would make the dialog ignore the user's changes.
    struct EndShowing {
        bool& flag;
        ~EndShowing() { flag = false; }
    } endShowing{m_showing};
    const auto text = [](QLineEdit* box, const PathOption& p) {
        // setText moves the cursor to the end and drops the undo history even for the same text,
        // so an equal box is left alone.
        if (box->text() != p.text) box->setText(p.text);
    };
    // Checks the wanted button instead of unchecking the other: in an exclusive group a checked
    // button gives way only when its partner is checked.
    const auto chosen = [](QRadioButton* yes, QRadioButton* no, bool on) {
        (on ? yes : no)->setChecked(true);
    };
    text(Text2[0], o.folder[0]);
    text(Text2[1], o.folder[1]);

    Check1->setChecked(o.autoTicketNumbers);
    for (int i = 0; i < 3; ++i)
        if (Command5[i] && o.ticketColor[i]) Command5[i]->setColor(*o.ticketColor[i]);
    Combo2->setCurrentIndex(o.ticketStyle);
    Check2->setChecked(o.leadingZero);
    chosen(Option3[1], Option3[0], o.panelsIndividual);
    // The buttons for true are 6, 2 and 5, as in kUserPanelButton: userPanel[2] checks Option3[5]
    // when true and Option3[4] when false. connectStore must name the same pairs.
    chosen(Option3[6], Option3[7], o.userPanel[0]);
    chosen(Option3[2], Option3[3], o.userPanel[1]);
    chosen(Option3[5], Option3[4], o.userPanel[2]);
    for (int i = 0; i < 3; ++i)
        text(txtSelectPanel[i], o.panelFile[i]);

    for (int i = 0; i < 3; ++i)
        Command8[i]->setColor(o.digitColor[i]);
    for (int i = 0; i < 4; ++i) {
        Check3[i]->setChecked(o.infoShown[i]);
        Combo4[i]->setCurrentIndex(o.infoWindowIndex[i]);
    }
    // Index 4 is outside the loop above: this box and list hold a separate flag and a column, not
    // a fifth window.
    Check3[4]->setChecked(o.countFromZero);
    Combo4[4]->setCurrentIndex(o.infoColumnIndex);
    Q_Degit1->setBackColor(o.digitColor[0]);
    Q_Degit1->setBaseForeColor(o.digitColor[1]);
    Q_Degit1->setDegitForeColor(o.digitColor[2]);

    Command9[0]->setColor(o.chimeiBackColor);
    Command9[1]->setColor(o.chimeiForeColor);
    Combo3->setCurrentIndex(o.chimeiFontMode);
    Check4->setChecked(o.chimeiBold);
    Combo6->setCurrentIndex(o.tsugiwaModeIndex);
    Command9[2]->setColor(o.tsugiwaColor);
    Combo5->setCurrentIndex(o.tsugiwaFontMode);
    Check5->setChecked(o.tsugiwaBold);

    for (int i = 0; i < kSoundBoxes; ++i)
        text(txtSelectSound[i], o.sound[i]);
    chosen(Option2[0], Option2[1], o.stepFixed);
    chosen(Option6[0], Option6[1], o.stepSync);
    Combo1->setCurrentIndex(o.stepColumnIndex);
    chosen(Option2[2], Option2[3], o.tapeFixed);
    chosen(Option7[0], Option7[1], o.tapeSync);

    chkUseSeiriPrev->setChecked(o.usePreview);
    text(txtSeiriPlgDir, o.plugin);
    // The enumerators must follow the buttons' order, since connectStore reads button 0 as Today,
    // 1 as KeptFromRouteSet and otherwise Fixed.
    Option4[static_cast<int>(o.dateChoice)]->setChecked(true);
    Label10->setText(o.fixedDate);

    applyEnablingRules();
    // The paths are compared first, so the plug-in is asked for its information only when another
    // one is to be shown.
    if (o.pluginShown != m_pluginShown) showPlugin(o.pluginShown);
}

// Ties the controls to their fields in the store. The handlers keep references into m_options, so
// a field must not move while the dialog lives.
void frmOption::connectStore() {
    OptionsStore& o = m_options;
    const auto check = [this](QCheckBox* box, bool& to) {
        connect(box, &QCheckBox::toggled, this, [this, &to](bool on) {
            if (!m_showing) to = on;
        });
    };
    // Either member of a pair tells whether the first is chosen.
    const auto pair = [this](QRadioButton* yes, QRadioButton* no, bool& to) {
        for (QRadioButton* b : {yes, no})
            connect(b, &QRadioButton::toggled, this, [this, yes, &to] {
                // Choosing one button also toggles its partner, so this runs twice; reading yes,
                // not the signal's argument, gives the same answer both times.
                if (!m_showing) to = yes->isChecked();
            });
    };
    const auto list = [this](QComboBox* box, qint16& to) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, &to](int index) {
            if (!m_showing) to = static_cast<qint16>(index);
        });
    };
    const auto color = [this](ColorButton* b, quint32& to) {
        connect(b, &ColorButton::colorChanged, this, [this, &to](quint32 c) {
            if (!m_showing) to = c;
        });
    };

    watchPathBox(Text2[0], o.folder[0]);
    watchPathBox(Text2[1], o.folder[1]);
    check(Check1, o.autoTicketNumbers);
    for (int i = 0; i < 3; ++i) {
        connect(Command5[i], &ColorButton::colorChanged, this, [this, i](quint32 c) {
            if (!m_showing) m_options.ticketColor[i] = c;
        });
        // A button that is gone leaves its state without a colour.
        connect(Command5[i], &QObject::destroyed, this, [this, i] { m_options.ticketColor[i].reset(); });
    }
    list(Combo2, o.ticketStyle);
    check(Check2, o.leadingZero);
    pair(Option3[1], Option3[0], o.panelsIndividual);
    pair(Option3[6], Option3[7], o.userPanel[0]);
    pair(Option3[2], Option3[3], o.userPanel[1]);
    pair(Option3[5], Option3[4], o.userPanel[2]);
    for (int i = 0; i < 3; ++i)
        watchPathBox(txtSelectPanel[i], o.panelFile[i]);

    for (int i = 0; i < 3; ++i)
        color(Command8[i], o.digitColor[i]);
    for (int i = 0; i < 4; ++i) {
        check(Check3[i], o.infoShown[i]);
        list(Combo4[i], o.infoWindowIndex[i]);
    }
    check(Check3[4], o.countFromZero);
    list(Combo4[4], o.infoColumnIndex);

    color(Command9[0], o.chimeiBackColor);
    color(Command9[1], o.chimeiForeColor);
    list(Combo3, o.chimeiFontMode);
    check(Check4, o.chimeiBold);
    list(Combo6, o.tsugiwaModeIndex);
    color(Command9[2], o.tsugiwaColor);
    list(Combo5, o.tsugiwaFontMode);
    check(Check5, o.tsugiwaBold);

    for (int i = 0; i < kSoundBoxes; ++i)
        watchPathBox(txtSelectSound[i], o.sound[i]);
    pair(Option2[0], Option2[1], o.stepFixed);
    pair(Option6[0], Option6[1], o.stepSync);
    list(Combo1, o.stepColumnIndex);
    pair(Option2[2], Option2[3], o.tapeFixed);
    pair(Option7[0], Option7[1], o.tapeSync);

    check(chkUseSeiriPrev, o.usePreview);
    watchPathBox(txtSeiriPlgDir, o.plugin);
    for (QRadioButton* b : Option4)
        connect(b, &QRadioButton::toggled, this, [this] {
            if (m_showing) return;
            m_options.dateChoice = Option4[0]->isChecked()   ? OptionsStore::TicketDate::Today
                                   : Option4[1]->isChecked() ? OptionsStore::TicketDate::KeptFromRouteSet
                                                             : OptionsStore::TicketDate::Fixed;
        });
}

// showOptions sets the boxes with m_showing on, so textChanged does not check the same folder and
// warn a second time.
void frmOption::setDataFolders(const QString& folder) {
    for (const QString& warning : m_options.setDataFolders(folder))
        MessageBox::show(this, windowTitle(), warning, MessageBox::Icon::Warning);
    showOptions();
}

void frmOption::watchPathBox(QLineEdit* box, PathOption& option) {
    m_pathBoxes.insert(box, &option);
    // A path set by a picker (or the program) is checked at once, a typed one when the typing ends.
    connect(box, &QLineEdit::textChanged, this, [this, box, &option](const QString& text) {
        if (m_showing) return;
        option.set(text);
        // setText clears the modified mark and typing sets it; a check at each key would warn
        // about half a path.
        if (!box->isModified()) checkPath(option);
    });
    connect(box, &QLineEdit::editingFinished, this, [this, &option] { checkPath(option); });
}

// Only warns: the text in the box is not taken back.
void frmOption::checkPath(PathOption& option) {
    const QStringList unstorable = option.check();
    if (unstorable.isEmpty()) return;
    MessageBox::show(this, windowTitle(), option.warning(unstorable), MessageBox::Icon::Warning);
}

// The board is set from the store, not from the controls, so the label's date must be fetched
// first.
void frmOption::SetProp() {
    storeFixedDate();
    applyOptionsToBoard(m_options, *m_ui.form1, *m_ui.ctl);
}

} // namespace mirax
