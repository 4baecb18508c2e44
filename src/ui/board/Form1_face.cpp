// The board's face as the panel and the settings drive it: the fare windows, the ticket-number
// labels, the clock and the stop-name line.
#include <QLabel>
#include <QTimer>

#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/LabelColor.h"
#include "devices/display/Q_Degit.h"
#include "ui/board/Form1.h"

namespace mirax {

// k indexes the array directly with no range check, here and in the other per-window methods, so
// the caller must keep it within 0..30.
void Form1::setFare(int k, qint16 value) {
    Degit[k]->setValue(value);
}

// Writes the same value that setFare() does, so whichever of the two is called last decides what
// the window holds.
void Form1::setFareText(int k, const QString& text) {
    Degit[k]->setValue(text);
}

void Form1::resetFare(int k, bool lit) {
    Degit[k]->ResetDegit(lit);
}

int Form1::fareDigits(int k) const {
    return Degit[k]->Keta();
}

Form1::DegitSetting Form1::degitSetting(int k) const {
    const Q_Degit* d = Degit[k];
    return {d->ZeroMode(), d->Shift(), d->FillZero()};
}

// Changes this one window; Degit_DblClick() is what spreads one window's settings over all thirty.
void Form1::setDegitSetting(int k, const DegitSetting& setting) {
    Q_Degit* d = Degit[k];
    d->setZeroMode(setting.ZeroMode);
    d->setShift(setting.Shift);
    d->setFillZero(setting.FillZero);
}

void Form1::setDigitColors(quint32 back, quint32 unlit, quint32 lit) {
    // Shared by both loops below so that fares and clock cannot drift apart in colour. The hidden
    // window 0 is in neither loop and keeps its own colours.
    auto color = [&](Q_Degit* d) {
        d->setBackColor(back);
        d->setBaseForeColor(unlit);
        d->setDegitForeColor(lit);
    };
    for (int k = 1; k <= 30; ++k)
        color(Degit[k]);
    for (Q_Degit* d : TimeDegit)
        color(d);
}

void Form1::setTicketNumbersShown(bool shown) {
    for (int k = 1; k <= 30; ++k)
        lblSeiriNum[k]->setVisible(shown);
}

void Form1::setTicketNumberColor(quint32 color) {
    // The QPointer of a destroyed label reads as null, and that label is passed over while the
    // others still take the colour.
    for (int k = 1; k <= 30; ++k)
        if (lblSeiriNum[k]) setLabelTextColor(lblSeiriNum[k], color);
}

void Form1::stopClock() {
    // The timer has to stop as well as the digits being cleared: a later tick of Timer1_Timer()
    // would write the hour and minute back over the blanks.
    Timer1->stop();
    TimeDegit[0]->setValue(QString());
    TimeDegit[1]->setValue(QString());
}

void Form1::resumeClock() {
    // isHidden() asks whether the window itself was hidden, not whether the board is on screen, so
    // a board not yet shown does not block the restart. The digits stay blank until the first
    // tick, one timer interval later.
    if (!TimeDegit[0]->isHidden()) Timer1->start();
}

void Form1::showStopName(const QString& name) {
    ChimeiCtl->SetChimei(name);
}

qint16 Form1::tsugiwaMode() const {
    return ChimeiCtl->TsugiwaMode();
}

void Form1::setTsugiwaMode(qint16 mode) {
    ChimeiCtl->setTsugiwaMode(mode);
}

void Form1::setScrolling(qint16 speed, qint32 startWait) {
    ChimeiCtl->setSpeed(speed);
    ChimeiCtl->setScrollStartWait(startWait);
}

void Form1::stopScroll() {
    ChimeiCtl->stopScroll();
}

void Form1::setStopNameColors(quint32 back, quint32 fore) {
    ChimeiCtl->setBackColor(back);
    ChimeiCtl->setForeColor(fore);
}

// Covers the name alone; 「次は」 has its own font mode and weight, set through setTsugiwaLook().
void Form1::setStopNameFont(qint16 fontMode, bool bold) {
    ChimeiCtl->setFontMode(fontMode);
    ChimeiCtl->setFontBold(bold);
}

void Form1::setTsugiwaLook(quint32 color, qint16 fontMode, bool bold) {
    ChimeiCtl->setTsugiwaColor(color);
    ChimeiCtl->setTsugiwaFontMode(fontMode);
    ChimeiCtl->setTsugiwaBold(bold);
}

void Form1::setTsugiwaText(const QString& letters) {
    ChimeiCtl->setTsugiwaText(letters);
}

void Form1::stopNextScrollAfterPass(qint64 monotonicMs) {
    ChimeiCtl->stopNextScrollAfterPass(monotonicMs);
}

bool Form1::lastNameScrolled() const {
    return ChimeiCtl->lastNameScrolled();
}

void Form1::prepareStopNames(const QStringList& names) {
    ChimeiCtl->prepareGlyphs(names);
}

} // namespace mirax
