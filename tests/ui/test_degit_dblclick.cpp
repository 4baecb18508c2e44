/*
 * Checks what a double-click on a fare window does: it opens the digit settings dialog, and a
 * confirmed answer is copied to all thirty windows. A scripted companion takes the real dialog's
 * place, so each test sets its answer first, triggers the double-click, and then reads the
 * windows' settings and what the script noted. The control panel must be disabled while the dialog
 * is open and enabled again afterwards, whether the dialog was confirmed, cancelled or failed.
 */
#include <QtTest>

#include "TestMain.h"
#include "devices/display/Q_Degit.h"
#include "devices/platform/Services.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;
using mirax::test::BoardFixture;

namespace {

// A digit settings dialog that answers as scripted and notes what it saw.
struct ScriptedDialog : QtCompanion {
    // 1 stands for OK and 0 for cancel.
    qint32 result = 1;
    qint16 zeroMode = 0, shift = 0, fillZero = 0;
    bool fail = false;
    int calls = 0;
    qint16 ketaSeen = 0;
    // Starts true, so a test that expects a disabled panel also fails when the dialog was not
    // called at all.
    bool panelEnabledDuringCall = true;
    frmCtl* panel = nullptr;

    qint32 Call_dlg100(QWidget*, qint16 keta, qint16& zm, qint16& sh, qint16& fz) override {
        ++calls;
        ketaSeen = keta;
        panelEnabledDuringCall = panel && panel->isEnabled();
        if (fail) throw CompanionError("Call_dlg100: not available");
        // The settings are handed back only on OK. After a cancel the caller's variables keep what
        // they held, and a failure leaves by the exception before reaching this point.
        if (result == 1) {
            zm = zeroMode;
            sh = shift;
            fz = fillZero;
        }
        return result;
    }
};

struct Settings {
    qint16 zeroMode, shift, fillZero;
    // QCOMPARE needs an equality operator to compare all three settings at once.
    bool operator==(const Settings&) const = default;
};
Settings settingsOf(const Q_Degit* d) {
    return {d->ZeroMode(), d->Shift(), d->FillZero()};
}

} // namespace

class TestDegitDblClick : public QObject {
    Q_OBJECT

    struct Board : BoardFixture {
        ScriptedDialog dialog;
        Board() {
            start();
            // The panel can be taken only after start() has run. The dialog is then installed as
            // the companion before any test clicks.
            dialog.panel = app->ctl;
            setCompanion(&dialog);
            for (int k = 1; k <= 30; ++k)
                test::control<Q_Degit>(app->form1, "Degit", k)->setValue(k * 10);
        }
        // The destructor's body runs before the members are destroyed, so the companion is
        // detached while the dialog still exists.
        ~Board() { setCompanion(nullptr); }
        void verifyValuesKept() const {
            for (int k = 1; k <= 30; ++k)
                QCOMPARE(test::control<Q_Degit>(app->form1, "Degit", k)->Value().toInt(), k * 10);
        }
    };

  private slots:
    // The list of shown messages outlives a single test, so it is emptied first;
    // failingDialogReenablesThePanel counts on finding exactly its own.
    void init() { MessageBox::clearShown(); }

    void confirmCopiesToAllThirty() {
        Board f;
        Form1* board = f.app->form1;
        // Window 12 gets a different mode beforehand. It must be overwritten as well, although the
        // double-click lands on window 7.
        test::control<Q_Degit>(board, "Degit(12)")->setZeroMode(2);
        f.dialog.zeroMode = 1;
        f.dialog.shift = 1;
        f.dialog.fillZero = 3;
        QTest::mouseDClick(test::control<Q_Degit>(board, "Degit(7)"), Qt::LeftButton);

        QCOMPARE(f.dialog.calls, 1);
        QCOMPARE(f.dialog.ketaSeen, qint16(3));
        QVERIFY(!f.dialog.panelEnabledDuringCall);
        QVERIFY(f.app->ctl->isEnabled());
        for (int k = 1; k <= 30; ++k)
            QCOMPARE(settingsOf(test::control<Q_Degit>(board, "Degit", k)), (Settings{1, 1, 3}));
        f.verifyValuesKept();
        // The hidden window is not one of the fare windows.
        QCOMPARE(settingsOf(test::control<Q_Degit>(board, "Degit(0)")), (Settings{0, 0, 0}));
    }

    // Only the left button opens the dialog, as everywhere else on the board.
    void onlyTheLeftButtonOpensIt_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("calls");
        QTest::newRow("left") << Qt::LeftButton << 1;
        QTest::newRow("right") << Qt::RightButton << 0;
        QTest::newRow("middle") << Qt::MiddleButton << 0;
    }
    void onlyTheLeftButtonOpensIt() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, calls);
        Board f;
        QTest::mouseDClick(test::control<Q_Degit>(f.app->form1, "Degit(7)"), button);
        QCOMPARE(f.dialog.calls, calls);
        QVERIFY(f.app->ctl->isEnabled());
    }

    void cancelChangesNothing() {
        Board f;
        Form1* board = f.app->form1;
        test::control<Q_Degit>(board, "Degit(3)")->setFillZero(2);
        f.dialog.result = 0;
        // The script would offer mode 3, but with result 0 it does not write it. Window 3 must
        // still have its fill of 2 afterwards and the other windows their zeros.
        f.dialog.zeroMode = 3;
        board->Degit_DblClick(5);

        QCOMPARE(f.dialog.calls, 1);
        QVERIFY(!f.dialog.panelEnabledDuringCall);
        QVERIFY(f.app->ctl->isEnabled());
        for (int k = 1; k <= 30; ++k)
            QCOMPARE(settingsOf(test::control<Q_Degit>(board, "Degit", k)),
                     (Settings{0, 0, k == 3 ? qint16(2) : qint16(0)}));
        f.verifyValuesKept();
    }

    void windowsNotForTheUserOpenNothing() {
        Board f;
        test::control<Q_Degit>(f.app->form1, "Degit(4)")->setUserSet(false);
        f.app->form1->Degit_DblClick(4);
        QCOMPARE(f.dialog.calls, 0);
        QVERIFY(f.app->ctl->isEnabled());
    }

    // A dialog that cannot open is reported, and the panel works again.
    void failingDialogReenablesThePanel() {
        Board f;
        f.dialog.fail = true;
        // The exception must be caught inside this call. It ends as one critical message, and
        // window 9 keeps its settings.
        f.app->form1->Degit_DblClick(9);
        QVERIFY(f.app->ctl->isEnabled());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Critical);
        QCOMPARE(settingsOf(test::control<Q_Degit>(f.app->form1, "Degit(9)")), (Settings{0, 0, 0}));
    }
};

MIRAX_TEST_MAIN(TestDegitDblClick)
#include "test_degit_dblclick.moc"
