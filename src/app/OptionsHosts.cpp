/*
 * Gives the options code its access to the running program, by passing calls on to the App's form,
 * panel, options window and options store. Board values travel through a SettingsRecord:
 * readBoard() fills it from the form and the panel, while applyBoard() and applyBoardLook() each
 * put a part of it back. The calls that read or apply board values use the form and the panel
 * without a null test, so both must exist by then.
 */
#include "app/OptionsHosts.h"

#include "app/App.h"
#include "core/formats/OptionsStore.h"
#include "core/formats/SettingsRecord.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/BoardOptions.h"
#include "ui/options/frmOption.h"

namespace mirax {

QString BoardSettingsHost::settingsPathGiven() const {
    return m_app.settingsPath();
}

QString BoardSettingsHost::exeDir() const {
    return m_app.exeDir();
}

QString BoardSettingsHost::exeBaseName() const {
    return m_app.exeBaseName();
}

QString BoardSettingsHost::examplesDir() const {
    return m_app.examplesDir();
}

OptionsStore& BoardSettingsHost::options() {
    return *m_app.options;
}

// The options window holds the fixed date until it is stored; with no such window there is nothing
// to collect.
void BoardSettingsHost::collectOptions() {
    if (m_app.option) m_app.option->storeFixedDate();
}

void BoardSettingsHost::optionsChanged() {
    if (m_app.option) m_app.option->showOptions();
}

void BoardSettingsHost::readBoard(SettingsRecord& r) const {
    const Form1* board = m_app.form1;
    for (int i = 1; i <= 30; ++i) {
        // The board counts digits from 1 and the record from 0: digit 1 goes to Degit[0], digit 30
        // to Degit[29].
        SettingsRecord::DegitEntry& e = r.Degit[i - 1];
        const Form1::DegitSetting d = board->degitSetting(i);
        e.ZeroMode = d.ZeroMode;
        e.Shift = d.Shift;
        e.FillZero = d.FillZero;
    }
    const CtrlData ctl = m_app.ctl->GetCtrlDataInfo();
    r.EntryMode = ctl.EntryMode;
    r.ScrollSpeed = ctl.ScrollSpeed;
    r.ScrollInterval = ctl.ScrollInterval;
    r.LateNight = ctl.LateNight;
    r.PreviewOpen = ctl.PreviewOpen;
    r.CtlLeft = ctl.LeftTwips;
    r.CtlTop = ctl.TopTwips;
    const QPoint form = board->GetFormInfo();
    r.FormLeft = form.x();
    r.FormTop = form.y();
}

void BoardSettingsHost::applyBoardLook(const SettingsRecord& r) {
    Form1* board = m_app.form1;
    for (int i = 1; i <= 30; ++i)
        board->setDegitSetting(i, {r.Degit[i - 1].ZeroMode, r.Degit[i - 1].Shift, r.Degit[i - 1].FillZero});
    board->setDigitColors(r.DigitColor[0], r.DigitColor[1], r.DigitColor[2]);
    // Each of the 30 fare texts is overwritten with one space, so fares shown before do not stay.
    for (int i = 1; i <= 30; ++i)
        board->setFareText(i, QStringLiteral(" "));
    board->setStopNameColors(r.ChimeiBackColor, r.ChimeiForeColor);
    board->setTsugiwaMode(r.TsugiwaMode);
    board->setTsugiwaLook(r.TsugiwaColor, r.TsugiwaFontMode, r.TsugiwaBold != 0);
}

// Runs the panel's click handler with the index backlightIndex() gives for that same panel.
void BoardSettingsHost::panelChoiceTaken() {
    m_app.ctl->Option4_Click(backlightIndex(*m_app.ctl));
}

bool BoardSettingsHost::loadPlugin(const QString& path) {
    return loadPluginIntoPanel(path, m_app.ctl);
}

void BoardSettingsHost::applyBoard(const SettingsRecord& r) {
    CtrlData ctl;
    ctl.EntryMode = r.EntryMode;
    ctl.ScrollSpeed = r.ScrollSpeed;
    ctl.ScrollInterval = r.ScrollInterval;
    ctl.LateNight = r.LateNight;
    ctl.PreviewOpen = r.PreviewOpen;
    ctl.LeftTwips = r.CtlLeft;
    ctl.TopTwips = r.CtlTop;
    m_app.ctl->SetCtrlDataInfo(ctl);
    m_app.form1->SetFormInfo(QPoint(r.FormLeft, r.FormTop));
    // These options come from the store, not from r, so the store must already hold the wanted
    // values when this is called.
    applyOptionsToBoard(*m_app.options, *m_app.form1, *m_app.ctl);
}

QWidget* BoardSettingsHost::messageOwner() const {
    return m_app.ctl;
}

bool PanelPluginHost::loadPlugin(const QString& path) {
    return loadPluginIntoPanel(path, m_app.ctl);
}

// Does nothing while there is no panel.
void PanelPluginHost::clearCompanies() {
    if (m_app.ctl) m_app.ctl->clearCompanies();
}

} // namespace mirax
