#include "ui/board/frmCtl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

#include "core/formats/OptionsStore.h"
#include "core/formats/ViewSettings.h"
#include "core/platform/Clock.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "devices/sound/mdlQ_Tape.h"
#include "devices/sound/mdlSndAPI.h"
#include "ui/UiContext.h"
#include "ui/board/Form1.h"
#include "ui/preview/SeirikenPreview.h"

namespace mirax {
namespace {

// The fare at late night. A double that does not fit in 16 bits is shown as the
// largest (or smallest) value the window can show instead of failing.
qint16 lateNightFare(qint16 fare, int digits) {
    if (fare == -1) return fare;
    const int doubled = 2 * int(fare);
    if (doubled >= std::numeric_limits<qint16>::min() && doubled <= std::numeric_limits<qint16>::max())
        return static_cast<qint16>(doubled);
    int largest = 1;
    for (int i = 0; i < digits && largest <= std::numeric_limits<qint16>::max(); ++i)
        largest *= 10;
    if (doubled > 0) return static_cast<qint16>(qMin(largest - 1, int(std::numeric_limits<qint16>::max())));
    // A minus sign takes one position.
    return static_cast<qint16>(-qMin(largest / 10 - 1, int(std::numeric_limits<qint16>::max())));
}

} // namespace

void frmCtl::Command2_Click(int index) {
    if (index == 0) {
        if (StopIndex <= 0) return;
        --StopIndex;
    } else {
        if (StopIndex >= RecordCount - 1) return;
        ++StopIndex;
    }

    const OptionsStore* opt = m_ui.options.get();
    const RouteRecord& row = Route.row(StopIndex + 1);
    int sound = -1;
    if (opt->stepSoundFixed()) {
        sound = 7;
    } else {
        // The chosen column's value 1, 2 or 3 picks one of three sounds; any other plays none.
        const int c = opt->stepSoundColumn();
        const qint16 v = c ? row.Column[static_cast<size_t>(c)] : qint16(0);
        if (v >= 1 && v <= 3) sound = 7 + v;
    }
    if (sound >= 0)
        m_ui.snd->SndPlay(opt->soundFile(sound), QStringLiteral("S2"), opt->stepSoundSync() ? -1 : 0, 0);

    DispData(static_cast<qint16>(StopIndex + 1));
}

void frmCtl::DispData(qint16 n) {
    const quint64 mine = ++m_displaySerial;
    Form1* board = m_ui.form1;
    const OptionsStore* opt = m_ui.options.get();
    const RouteRecord& row = Route.row(n);

    // Fares from the section's window on; the windows before it keep what they hold.
    const bool lateNight = Check2->isChecked();
    for (int k = qMax<int>(1, SectionNumber); k <= 30; ++k) {
        qint16 v = row.Column[static_cast<size_t>(k)];
        if (lateNight) v = lateNightFare(v, board->fareDigits(k));
        board->setFare(k, v);
    }

    // Information digits, later ones over earlier ones.
    // Each goes to its chosen window, or to the hidden window 0 when none is chosen.
    if (opt->infoDigitShown(0))
        board->setFare(opt->infoDigitWindow(0), static_cast<qint16>(opt->sequenceFromZero() ? n - 1 : n));
    if (opt->infoDigitShown(1)) board->setFare(opt->infoDigitWindow(1), row.TicketNumber);
    if (opt->infoDigitShown(2)) board->setFareText(opt->infoDigitWindow(2), RouteNumberText);
    if (opt->infoDigitShown(3))
        if (const int c = opt->infoDigitColumn())
            board->setFare(opt->infoDigitWindow(3), row.Column[static_cast<size_t>(c)]);

    m_ui.preview->DrawPreview(n);

    Clock::instance().yield();
    // A step, route set or display clear run from that yield has drawn a newer state
    // (or the program is ending): this row's name would now be stale.
    if (mine != m_displaySerial || m_ui.quitRequested()) return;
    emit boardChanged();

    showStopName(n, mine);
}

void frmCtl::showStopName(qint16 n, quint64 mine) {
    Form1* board = m_ui.form1;
    const qint16 mode = m_ui.options->tsugiwaMode();
    const QString name = Route.row(n).StopName;
    const QString english = m_englishNames.value(n - 1);
    const ViewSettings& view = board->view();
    // The first record is never announced with 「次は」.
    const auto show = [&](const QString& text, const QString& prefix) {
        board->setTsugiwaText(prefix);
        if (n == 1) {
            KeptTsugiwaMode = mode;
            board->setTsugiwaMode(0);
            board->showStopName(text);
            board->setTsugiwaMode(mode);
        } else {
            board->setTsugiwaMode(mode);
            board->showStopName(text);
        }
    };
    if (!view.englishAlternates || english.isEmpty()) {
        show(name, QString());
        return;
    }
    // Each name stands for the period, and a name longer than the line scrolls at least once.
    const qint64 periodMs = qint64(view.englishPeriod) * 1000;
    for (bool inEnglish = false;; inEnglish = !inEnglish) {
        const qint64 due = Clock::instance().monotonicMs() + periodMs;
        board->stopNextScrollAfterPass(due);
        show(inEnglish ? english : name, inEnglish ? QStringLiteral("Next") : QString());
        board->setTsugiwaText(QString());
        if (mine != m_displaySerial || m_ui.quitRequested()) return;
        if (!board->lastNameScrolled() && !waitForSwitch(due, mine)) return;
        if (mine != m_displaySerial || m_ui.quitRequested()) return;
    }
}

bool frmCtl::waitForSwitch(qint64 deadlineMs, quint64 mine) {
    Clock& clock = Clock::instance();
    for (;;) {
        clock.yield();
        if (mine != m_displaySerial || m_ui.quitRequested()) return false;
        const qint64 remaining = deadlineMs - clock.monotonicMs();
        if (remaining <= 0) return true;
        // Taking input: a step pressed now is handled in here.
        const bool running =
            clock.waitTakingInput(qMin<qint64>(remaining, 500), Qt::CoarseTimer, [this](QEventLoop& loop) {
                connect(this, &frmCtl::boardChanged, &loop, &QEventLoop::quit);
            });
        if (!running) return false; // the application is ending
    }
}

void frmCtl::Check1_Click() {
    Form1* board = m_ui.form1;
    const bool cleared = Check1->isChecked();
    if (cleared) {
        ++m_displaySerial;
        board->showStopName(QString());
        // Released again from inside that call: the release has already brought the display back.
        if (!Check1->isChecked()) return;
        for (int k = 1; k <= 30; ++k)
            board->resetFare(k, false);
        board->stopClock();
        for (QWidget* w : {static_cast<QWidget*>(Frame1[0]), static_cast<QWidget*>(Frame1[1]),
                           static_cast<QWidget*>(Command2[0]), static_cast<QWidget*>(Command2[1]),
                           static_cast<QWidget*>(grpQ_Tape), static_cast<QWidget*>(Frame6)})
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(Frame1[0]), static_cast<QWidget*>(Frame1[1]),
                       static_cast<QWidget*>(Command2[0]), static_cast<QWidget*>(Command2[1]),
                       static_cast<QWidget*>(Frame6)})
        w->setEnabled(true);
    board->resumeClock();
    grpQ_Tape->setEnabled(m_ui.tape->speechAvailable());
    DispData(static_cast<qint16>(StopIndex + 1));
}

} // namespace mirax
