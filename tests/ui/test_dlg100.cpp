/*
 * Drives the real digit settings dialog through its buttons and spin boxes and checks the values
 * it gives back. The call that opens the dialog blocks until it is closed, so each test first
 * leaves an answer with whenDialogOpens and then makes the call; the answer runs from a timer
 * inside the dialog's own event loop. The settings go in and out through references, which a
 * cancel must leave as they were. The last test goes the same way through a digit window and reads
 * the resulting face.
 */
#include <QtTest>

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>

#include "TestMain.h"
#include "devices/display/Q_Degit.h"
#include "support/DegitFace.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;

namespace {

// Runs `answer` on the digit settings dialog as soon as it is open.
void whenDialogOpens(std::function<void(QDialog*)> answer) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Until the dialog is up, or while another modal window is in front, the timer simply
        // tries again 5 ms later.
        if (!dialog || dialog->objectName() != QLatin1String("dlg100")) return;
        // The timer is stopped before the answer runs, because simulated input can process events
        // and would otherwise start the answer a second time.
        poll->stop();
        poll->deleteLater();
        answer(dialog);
        if (dialog->isVisible()) dialog->reject(); // a failed check inside must not hang the run
    });
    poll->start();
}

QRadioButton* mode(QDialog* d, int i) {
    // The radio buttons are found by object name, with the mode's number in brackets, for example
    // optZeroMode(2).
    return d->findChild<QRadioButton*>(QStringLiteral("optZeroMode(%1)").arg(i));
}
QSpinBox* spin(QDialog* d, const char* name) {
    return d->findChild<QSpinBox*>(QLatin1String(name));
}
QPushButton* button(QDialog* d, const char* name) {
    return d->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class TestDlg100 : public QObject {
    Q_OBJECT
  private slots:
    void showsTheCurrentSettingsAndReturnsTheChosenOnes() {
        QtCompanion companion;
        qint16 zeroMode = 2, shift = 1, fillZero = 2;
        // Shows that the answer ran. A failed check inside the lambda leaves only the lambda, so
        // the test itself goes on after it.
        bool seen = false;
        whenDialogOpens([&](QDialog* d) {
            seen = true;
            QVERIFY(mode(d, 2)->isChecked());
            for (int i = 0; i < 4; ++i)
                QVERIFY(!mode(d, i)->text().isEmpty());
            QCOMPARE(spin(d, "spnShift")->value(), 1);
            QCOMPARE(spin(d, "spnShift")->maximum(), 2);
            QCOMPARE(spin(d, "spnShift")->minimum(), 0);
            QCOMPARE(spin(d, "spnFillZero")->value(), 2);
            QCOMPARE(spin(d, "spnFillZero")->maximum(), 3);
            QCOMPARE(spin(d, "spnFillZero")->minimum(), 0);
            QTest::mouseClick(mode(d, 3), Qt::LeftButton);
            spin(d, "spnShift")->setValue(0);
            spin(d, "spnFillZero")->setValue(3);
            QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton);
        });
        QCOMPARE(companion.Call_dlg100(nullptr, 3, zeroMode, shift, fillZero), 1);
        QVERIFY(seen);
        QCOMPARE(zeroMode, qint16(3));
        QCOMPARE(shift, qint16(0));
        QCOMPARE(fillZero, qint16(3));
    }

    void cancelLeavesTheValues() {
        QtCompanion companion;
        qint16 zeroMode = 1, shift = 2, fillZero = 0;
        whenDialogOpens([&](QDialog* d) {
            // All three settings are changed before the cancel, so a dialog that writes through at
            // once would be caught by the checks below.
            QTest::mouseClick(mode(d, 0), Qt::LeftButton);
            spin(d, "spnShift")->setValue(0);
            spin(d, "spnFillZero")->setValue(3);
            QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
        });
        QCOMPARE(companion.Call_dlg100(nullptr, 3, zeroMode, shift, fillZero), 0);
        QCOMPARE(zeroMode, qint16(1));
        QCOMPARE(shift, qint16(2));
        QCOMPARE(fillZero, qint16(0));

        whenDialogOpens([](QDialog* d) { d->reject(); }); // Escape or the close box
        QCOMPARE(companion.Call_dlg100(nullptr, 3, zeroMode, shift, fillZero), 0);
        QCOMPARE(zeroMode, qint16(1));
    }

    // Mode 7 has no radio button, so none is checked. OK without choosing one must return 1 and
    // hand 7 back, not replace it with one of the modes 0 to 3.
    void keepsAModeItDoesNotOffer() {
        QtCompanion companion;
        qint16 zeroMode = 7, shift = 0, fillZero = 0;
        whenDialogOpens([&](QDialog* d) {
            for (int i = 0; i < 4; ++i)
                QVERIFY(!mode(d, i)->isChecked());
            QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton);
        });
        QCOMPARE(companion.Call_dlg100(nullptr, 0, zeroMode, shift, fillZero), 1);
        QCOMPARE(zeroMode, qint16(7));
        QCOMPARE(shift, qint16(0));
        QCOMPARE(fillZero, qint16(0));
    }

    void fromTheDigitWindow() {
        Q_Degit d;
        d.setKeta(3);
        d.setDegitSize(1);
        d.setValue(5);
        whenDialogOpens([](QDialog* dlg) {
            QTest::mouseClick(mode(dlg, 1), Qt::LeftButton);
            spin(dlg, "spnShift")->setValue(1);
            spin(dlg, "spnFillZero")->setValue(2);
            QTest::mouseClick(button(dlg, "cmdOK"), Qt::LeftButton);
        });
        QCOMPARE(d.ShowSetDlg(), 1);
        QCOMPARE(d.ZeroMode(), qint16(1));
        QCOMPARE(d.Shift(), qint16(1));
        QCOMPARE(d.FillZero(), qint16(2));
        // The value 5 with a fill of 2 becomes 05, and the shift of 1 leaves the last of the three
        // places blank.
        QCOMPARE(mirax::test::decodeFace(d), QStringLiteral("05 "));
    }
};

MIRAX_TEST_MAIN(TestDlg100)
#include "test_dlg100.moc"
