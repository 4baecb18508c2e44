/*
 * Exercises the driver's control panel together with the board it steers: the keypad and digit
 * lists, the sliders, the saved panel state, and the version, exit and options buttons. Each test
 * builds its own fixture, acts on the controls as a user would with clicks, keys and drags, and
 * then reads the result from labels, the stop name line, the sound log or the settings file.
 * Buttons that open a modal dialog block until it closes, so whenModalOpens has to be called
 * before the click. Message box answers are likewise queued before the action that asks.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>

#include "TestMain.h"
#include "devices/platform/Services.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;
using namespace mirax::test;

namespace {

// Runs `check` on the modal dialog that the next call opens, then closes it.
void whenModalOpens(std::function<void(QWidget*)> check) {
    // The timer fires inside the dialog's own event loop, since the code that opened the dialog
    // does not return until it is closed. It deletes itself after its one use.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        // Stopped before the check runs, so events processed during the check cannot start it a
        // second time.
        poll->stop();
        poll->deleteLater();
        check(modal);
        // Closes the dialog even after a failed check, because a failed QVERIFY or QCOMPARE leaves
        // only the lambda. Without this the opening call would never return.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
    });
    poll->start(0);
}

class FailingVersionDialog : public QtCompanion {
  public:
    qint32 Call_dlg110(QWidget*, qint32, const QString&) override {
        throw CompanionError("no version dialog");
    }
};

QPoint sliderEnd(QScrollBar* bar, bool right) {
    // The point lies 20 pixels outside the bar, so a drag to it reaches the end whatever the
    // thumb's width. For a bar 200 pixels wide the x is 220 on the right and -20 on the left.
    return QPoint(right ? bar->width() + 20 : -20, bar->height() / 2);
}

// Where the style draws one part of the bar (arrow, trough, thumb) as it stands now.
QRect barPart(QScrollBar* bar, QStyle::SubControl part) {
    // The option is filled by hand from the bar's present state, and the style computes the part's
    // rectangle from it. A field left out would keep its default and could put the thumb in the
    // wrong place.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->QScrollBar::value();
    // Without this flag the style would place the thumb of an inverted bar at the mirrored
    // position.
    opt.upsideDown = bar->invertedAppearance();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// Drags the slider's handle past one end of the bar, as a user would.
void dragHandle(QScrollBar* bar, bool right) {
    // The press must land on the thumb itself; on the trough it would page instead of starting a
    // drag. The position is therefore asked for right before it is used.
    const QPoint handle = barPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, handle);
    QTest::mouseMove(bar, sliderEnd(bar, right));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, sliderEnd(bar, right));
}

} // namespace

class TestDrivePanel : public QObject {
    Q_OBJECT
  private slots:
    void keypadLimitsAndTargets() {
        DriveFixture f;
        // The key sound is chosen before the first key press, so that the play count at the end
        // covers every press.
        test::control<QLineEdit>(f.opt(), "txtSelectSound(1)")->setText(f.sound(QStringLiteral("key.wav")));
        f.switchEntry();
        frmCtl* c = f.ctl();
        auto press = [&](std::initializer_list<int> keys) {
            for (int key : keys)
                f.click(test::control<QPushButton>(c, "CommandButton1", key));
        };
        // A digit before "系統" or "区間" goes to the section.
        press({4});
        QCOMPARE(test::control<QLabel>(c, "Label2(2)")->text(), QStringLiteral("4"));
        QCOMPARE(test::control<QLabel>(c, "Label2(0)")->text(), QString());
        // With the 4 already there the section takes 5 and 6 and is full at three digits; the 7 is
        // ignored.
        press({5, 6, 7});
        QCOMPARE(test::control<QLabel>(c, "Label2(2)")->text(), QStringLiteral("456"));

        // Key 10 turns the input to the other read-out, which holds five digits, so the 6 is
        // dropped. The section keeps its 456.
        press({10, 1, 2, 3, 4, 5, 6});
        QCOMPARE(c->KeypadTarget, qint16(-1));
        QCOMPARE(test::control<QLabel>(c, "Label2(0)")->text(), QStringLiteral("12345"));
        QCOMPARE(test::control<QLabel>(c, "Label2(2)")->text(), QStringLiteral("456"));

        // "区間" again empties only the section.
        press({11});
        QCOMPARE(c->KeypadTarget, qint16(0));
        QCOMPARE(test::control<QLabel>(c, "Label2(2)")->text(), QString());
        QCOMPARE(test::control<QLabel>(c, "Label2(0)")->text(), QStringLiteral("12345"));
        // The leading zero stays, because the read-out holds text and not a number.
        press({0, 9});
        QCOMPARE(test::control<QLabel>(c, "Label2(2)")->text(), QStringLiteral("09"));
        // Key 10 pressed again empties its own read-out and leaves the section's 09.
        press({10});
        QCOMPARE(test::control<QLabel>(c, "Label2(0)")->text(), QString());
        QCOMPARE(test::control<QLabel>(c, "Label2(2)")->text(), QStringLiteral("09"));

        // Every key plays the key sound, the ignored ones and the two target keys included.
        QCOMPARE(f.plays(QStringLiteral("S1")), 15);
        QVERIFY(
            f.audio.log.filter(QStringLiteral("open ")).first().contains(f.path(QStringLiteral("key.wav"))));
    }

    void digitListsPlayTheirSounds() {
        DriveFixture f;
        test::control<QLineEdit>(f.opt(), "txtSelectSound(0)")
            ->setText(f.sound(QStringLiteral("section.wav")));
        test::control<QLineEdit>(f.opt(), "txtSelectSound(1)")->setText(f.sound(QStringLiteral("key.wav")));
        frmCtl* c = f.ctl();
        // -1 means that no digit is chosen yet.
        QCOMPARE(test::control<DigitList>(c, "List2(0)")->ListIndex(), -1);
        QTest::keyClick(test::control<DigitList>(c, "List2(2)"), Qt::Key_7);
        // From no choice, the next digit is 0, as the check on List3(1) below expects.
        QTest::mouseClick(test::control<DigitList>(c, "List3(1)"), Qt::LeftButton, {},
                          QPoint(7, 18)); // lower half: the next digit
        const QStringList opened = f.audio.log.filter(QStringLiteral("open "));
        // One sound is opened per change, in the order of the actions: the key sound for List2 and
        // the section sound for List3.
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened[0].contains(QStringLiteral("key.wav")));
        QVERIFY(opened[1].contains(QStringLiteral("section.wav")));
        QCOMPARE(test::control<DigitList>(c, "List2(2)")->selectedText(), QStringLiteral("7"));
        QCOMPARE(test::control<DigitList>(c, "List3(1)")->selectedText(), QStringLiteral("0"));
        // Choosing the digit already chosen is no change.
        QTest::keyClick(test::control<DigitList>(c, "List2(2)"), Qt::Key_7);
        QCOMPARE(f.audio.log.filter(QStringLiteral("open ")).size(), 2);
    }

    void entrySwitchByDoubleClick() {
        DriveFixture f;
        frmCtl* c = f.ctl();
        QVERIFY(test::control<ClickFrame>(c, "Frame1(0)")->isVisible());
        QVERIFY(!test::control<ClickFrame>(c, "Frame1(1)")->isVisible());
        // Digits are entered in the lists before the first switch, so the end of the test can show
        // that they outlived both switches.
        f.typeIntoLists(QStringLiteral("3"), QStringLiteral("2"));
        // A double-click on the frame's title or the keypad's read-out is not one on the frame.
        QTest::mouseDClick(test::control<QLabel>(c, "Label5"), Qt::LeftButton);
        QVERIFY(test::control<ClickFrame>(c, "Frame1(0)")->isVisible());
        QCOMPARE(c->EntryMode, qint16(0));

        f.switchEntry();
        // EntryMode names the frame that was sent back, not the one in front: it is 0 while the
        // keypad shows and becomes 1 when the lists return.
        QCOMPARE(c->EntryMode, qint16(0));
        QVERIFY(test::control<ClickFrame>(c, "Frame1(1)")->isVisible());
        // A visible frame could still be covered by the other one. Asking for the child at a point
        // on key 5 shows that the keypad is really on top.
        QCOMPARE(c->childAt(60, 70), test::control<QPushButton>(c, "CommandButton1(5)"));
        // Leaves an 8 in the section's read-out, which is looked for again after the switch back.
        f.click(test::control<QPushButton>(c, "CommandButton1(8)"));
        QTest::mouseDClick(test::control<QLabel>(c, "Label2(2)"), Qt::LeftButton);
        QVERIFY(test::control<ClickFrame>(c, "Frame1(1)")->isVisible());

        f.switchEntry();
        QCOMPARE(c->EntryMode, qint16(1));
        QVERIFY(test::control<ClickFrame>(c, "Frame1(0)")->isVisible());
        QVERIFY(!test::control<ClickFrame>(c, "Frame1(1)")->isVisible());
        // Both keep what was entered.
        QCOMPARE(test::control<DigitList>(c, "List2(0)")->selectedText(), QStringLiteral("3"));
        QCOMPARE(test::control<QLabel>(c, "Label2(2)")->text(), QStringLiteral("8"));
    }

    void slidersRunFromTheirLeftToRightEnds() {
        DriveFixture f;
        frmCtl* c = f.ctl();
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl");

        // The left end is the largest value, 2000, and the right end the smallest, 1. The label
        // and the line's speed must both follow the drag.
        dragHandle(test::control<ReversedScrollBar>(c, "HScroll1(0)"), false);
        QCOMPARE(test::control<ReversedScrollBar>(c, "HScroll1(0)")->value(), 2000);
        QCOMPARE(test::control<QLabel>(c, "Label1(0)")->text(), QStringLiteral("2000"));
        QCOMPARE(line->Speed(), qint16(2000));
        dragHandle(test::control<ReversedScrollBar>(c, "HScroll1(0)"), true);
        QCOMPARE(test::control<ReversedScrollBar>(c, "HScroll1(0)")->value(), 1);
        QCOMPARE(test::control<QLabel>(c, "Label1(0)")->text(), QStringLiteral("1"));
        QCOMPARE(line->Speed(), qint16(1));

        // The second slider runs the same way, from 3000 at the left to 0 at the right.
        dragHandle(test::control<ReversedScrollBar>(c, "HScroll1(1)"), false);
        QCOMPARE(test::control<QLabel>(c, "Label1(1)")->text(), QStringLiteral("3000"));
        QCOMPARE(line->ScrollStartWait(), 3000);
        QCOMPARE(line->Speed(), qint16(1)); // both are passed on, whichever moved
        dragHandle(test::control<ReversedScrollBar>(c, "HScroll1(1)"), true);
        QCOMPARE(test::control<QLabel>(c, "Label1(1)")->text(), QStringLiteral("0"));
        QCOMPARE(line->ScrollStartWait(), 0);
    }

    // Arrows, trough clicks and the wheel move the thumb the way the user points, and
    // the value follows the thumb: larger towards the left end.
    void slidersFollowArrowsTroughAndWheel_data() {
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("towards"); // -1 the thumb must go left, +1 right
        // Both sliders get the same six inputs, so twelve rows in all; the slider's number becomes
        // the index of its HScroll1 and Label1.
        for (int s : {0, 1}) {
            const QByteArray bar = s == 0 ? "speed" : "interval";
            QTest::newRow(bar + ": left arrow") << s << "left arrow" << -1;
            QTest::newRow(bar + ": right arrow") << s << "right arrow" << 1;
            QTest::newRow(bar + ": trough left of the thumb") << s << "left trough" << -1;
            QTest::newRow(bar + ": trough right of the thumb") << s << "right trough" << 1;
            QTest::newRow(bar + ": wheel up") << s << "wheel up" << -1;
            QTest::newRow(bar + ": wheel down") << s << "wheel down" << 1;
        }
    }
    void slidersFollowArrowsTroughAndWheel() {
        QFETCH(int, slider);
        QFETCH(QString, input);
        QFETCH(int, towards);
        DriveFixture f;
        frmCtl* c = f.ctl();
        QScrollBar* bar = test::control<ReversedScrollBar>(c, "HScroll1", slider);
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl");
        // Starts near the middle of the range, 1000 of 2000 or 1500 of 3000, so the thumb has room
        // to move either way.
        test::control<ReversedScrollBar>(c, "HScroll1", slider)->setValue(slider == 0 ? 1000 : 1500);
        const int thumbBefore = barPart(bar, QStyle::SC_ScrollBarSlider).center().x();
        const int valueBefore = test::control<ReversedScrollBar>(c, "HScroll1", slider)->value();

        auto act = [&] {
            if (input.startsWith(QStringLiteral("wheel"))) {
                const QPoint at = bar->rect().center();
                // One notch of the wheel is an angle delta of 120, positive when turned up. The
                // event is sent straight to the bar, so the mouse pointer's place does not matter.
                QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(),
                                  QPoint(0, input == QStringLiteral("wheel up") ? 120 : -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(bar, &wheel);
                return;
            }
            const QStyle::SubControl part =
                input == QStringLiteral("left arrow")    ? QStyle::SC_ScrollBarSubLine
                : input == QStringLiteral("right arrow") ? QStyle::SC_ScrollBarAddLine
                : input == QStringLiteral("left trough") ? QStyle::SC_ScrollBarSubPage
                                                         : QStyle::SC_ScrollBarAddPage;
            // The part is measured anew on each call, because the thumb may have moved since the
            // last one.
            QRect where = barPart(bar, part);
            // The trough is the part between the arrows on the named side of the thumb.
            if (input.endsWith(QStringLiteral("trough"))) {
                // The left trough runs from the groove's left edge to the pixel before the thumb,
                // and the right one from the pixel after the thumb to the groove's end. The click
                // goes to the middle of that stretch.
                const QRect thumb = barPart(bar, QStyle::SC_ScrollBarSlider);
                const QRect groove = barPart(bar, QStyle::SC_ScrollBarGroove);
                where = towards < 0 ? QRect(QPoint(groove.left(), groove.top()),
                                            QPoint(thumb.left() - 1, groove.bottom()))
                                    : QRect(QPoint(thumb.right() + 1, groove.top()), groove.bottomRight());
            }
            QTest::mouseClick(bar, Qt::LeftButton, {}, where.center());
        };
        // One step may be less than a pixel: act until the thumb shows it.
        int thumbAfter = thumbBefore;
        // If, say, 2000 values shared 100 pixels of travel, a step of 1 would need about 20
        // repeats to show. The limit of 400 makes a bar that does not respond fail the test
        // instead of hanging it.
        for (int i = 0; i < 400 && thumbAfter == thumbBefore; ++i) {
            act();
            thumbAfter = barPart(bar, QStyle::SC_ScrollBarSlider).center().x();
        }
        QVERIFY2(thumbAfter != thumbBefore, "the thumb did not move");
        QCOMPARE(thumbAfter > thumbBefore ? 1 : -1, towards);
        const int valueAfter = test::control<ReversedScrollBar>(c, "HScroll1", slider)->value();
        // The sign is turned round against the thumb's: when the thumb goes right the value falls,
        // which gives 1 and matches towards.
        QCOMPARE(valueAfter > valueBefore ? -1 : 1, towards);
        QCOMPARE(test::control<QLabel>(c, "Label1", slider)->text(), QString::number(valueAfter));
        // The line must hold the values of both sliders, although only one of them was moved.
        QCOMPARE(line->Speed(), qint16(test::control<ReversedScrollBar>(c, "HScroll1(0)")->value()));
        QCOMPARE(line->ScrollStartWait(), test::control<ReversedScrollBar>(c, "HScroll1(1)")->value());
    }

    void panelStateRoundTrips_data() {
        QTest::addColumn<int>("entryMode");
        QTest::addColumn<int>("savedMode");
        QTest::addColumn<int>("front");
        // The front frame is the opposite of the saved mode, since the mode names the frame that
        // was sent back.
        QTest::newRow("lists sent back: keypad in front") << 0 << 0 << 1;
        QTest::newRow("keypad sent back: lists in front") << 1 << 1 << 0;
        // 7 is taken as 1: the lists come to the front, and 1 is what is saved again.
        QTest::newRow("a value no frame has") << 7 << 1 << 0;
    }
    void panelStateRoundTrips() {
        QFETCH(int, entryMode);
        QFETCH(int, savedMode);
        QFETCH(int, front);
        DriveFixture f;
        frmCtl* c = f.ctl();
        CtrlData in;
        in.EntryMode = static_cast<qint16>(entryMode);
        in.ScrollSpeed = 1500;
        in.ScrollInterval = 250;
        in.LateNight = 1;
        in.PreviewOpen = 1;
        in.LeftTwips = 1500;
        // The position is kept in twips, 15 to a pixel. 1500 gives exactly 100 pixels, while 3007
        // gives 200 with 7 twips left over, so it comes back as 3000.
        in.TopTwips = 3007;
        // Setting the state must reach the window, its controls and the board's line, not just the
        // fields that GetCtrlDataInfo reads back below.
        c->SetCtrlDataInfo(in);
        QCOMPARE(c->frameGeometry().topLeft(), QPoint(100, 200));
        QCOMPARE(test::control<QLabel>(c, "Label1(0)")->text(), QStringLiteral("1500"));
        QCOMPARE(test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->ScrollStartWait(), 250);
        QVERIFY(test::control<QCheckBox>(c, "Check2")->isChecked());
        QVERIFY(test::control<QPushButton>(c, "Check4")->isChecked());
        QCOMPARE(c->EntryMode, qint16(savedMode));
        QVERIFY(test::control<ClickFrame>(c, "Frame1", front)->isVisible());
        QVERIFY(!test::control<ClickFrame>(c, "Frame1", 1 - front)->isVisible());

        const CtrlData out = c->GetCtrlDataInfo();
        QCOMPARE(out.EntryMode, qint16(savedMode));
        QCOMPARE(out.ScrollSpeed, 1500);
        QCOMPARE(out.ScrollInterval, 250);
        QCOMPARE(out.LateNight, qint16(1));
        QCOMPARE(out.PreviewOpen, qint16(1));
        QCOMPARE(out.LeftTwips, 1500);
        QCOMPARE(out.TopTwips, 3000);
    }

    void versionDialogShowsFiveLines() {
        DriveFixture f;
        // The clock is set to 2031 so that the year at the end of the fifth line is known. The
        // cast to a reference throws if the clock in use is not the virtual one.
        dynamic_cast<VirtualClock&>(Clock::instance()).setNow(QDateTime(QDate(2031, 6, 1), QTime(9, 0)));
        const QStringList lines = f.ctl()->versionText().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 6); // five lines, each ended by CR LF
        QCOMPARE(lines[0], QStringLiteral("機種：miraxboard"));
        QCOMPARE(lines[1], QStringLiteral("バージョン：4.0.0  ServiceRelease 1"));
        QCOMPARE(lines[2], QString());
        QVERIFY(lines[3].startsWith(QStringLiteral("配布元：")));
        QVERIFY(lines[4].startsWith(QStringLiteral("開  発：")));
        QVERIFY(lines[4].endsWith(QStringLiteral("-2031")));
        QCOMPARE(lines[5], QString());

        // Starts false, so a dialog that never opened fails the check after the click.
        bool boardDisabled = false;
        QString shown;
        whenModalOpens([&](QWidget* dialog) {
            boardDisabled = !f.board()->isEnabled();
            shown = dialog->findChild<QLabel*>(QStringLiteral("versionText"))->text();
            QCOMPARE(dialog->parentWidget(), f.ctl());
        });
        f.click(test::control<QPushButton>(f.ctl(), "Command8"));
        QVERIFY(boardDisabled);
        // The dialog's label separates its lines with a bare LF where versionText uses CR LF. The
        // sixth, empty piece after the last CR LF is left out of the comparison.
        QCOMPARE(shown.split(QLatin1Char('\n')), lines.mid(0, 5));
        QVERIFY(f.board()->isEnabled());
    }

    void versionDialogMissingLeavesTheBoardUsable() {
        DriveFixture f;
        FailingVersionDialog failing;
        setCompanion(&failing);
        // The exception must be caught within the click's handling: it ends as a message with the
        // exception's own text, and the board is enabled again.
        f.click(test::control<QPushButton>(f.ctl(), "Command8"));
        // The companion is detached before the local object it points to goes out of scope.
        setCompanion(nullptr);
        QVERIFY(f.board()->isEnabled());
        QCOMPARE(f.lastMessage(), QStringLiteral("no version dialog"));
    }

    // No keeps the route and the stop; Yes blanks the line and saves. The board has
    // no close of its own, whatever the window system offers.
    void exitWithARouteLoaded() {
        DriveFixture f;
        f.writeRoute(QStringLiteral("7"), numberedRoute(4));
        // The route was written as 7 and is asked for with leading zeros, 00007, which must find
        // the same one.
        f.setRoute(QStringLiteral("00007"), QStringLiteral("001"));
        f.forward();
        // A separate copy of the picture, so later drawing on the line's surface cannot change
        // what it is compared with.
        const QImage shown = test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->surface().copy();
        const QString settingsFile = f.path(QStringLiteral("miraxboard.in4"));
        QVERIFY(!QFile::exists(settingsFile));

        // The board refuses to close and asks nothing, so no answer is queued for it.
        QVERIFY(!f.board()->close());
        QVERIFY(f.board()->isVisible());
        QVERIFY(MessageBox::shown().isEmpty());

        // The question is asked inside close(), so the answer has to be waiting beforehand. After
        // No, close() returns false and no settings file is written.
        MessageBox::queueAnswer(false);
        QVERIFY(!f.ctl()->close());
        QCOMPARE(f.ctl()->StopIndex, qint16(1));
        QCOMPARE(f.ctl()->RecordCount, qint16(4));
        QCOMPARE(test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->surface(), shown);
        QVERIFY(showsRow(f, numberedRoute(4), 2));
        QVERIFY(f.board()->isVisible() && f.ctl()->isVisible());
        QVERIFY(!QFile::exists(settingsFile));

        MessageBox::queueAnswer(true);
        f.ctl()->close();
        QVERIFY(f.app->quitRequested());
        // After Yes the line must look exactly like one drawn with an empty text, and the settings
        // file must now exist.
        QCOMPARE(test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->surface(),
                 f.chimeiDrawnAs(QString(), 0));
        QVERIFY(QFile::exists(settingsFile));
    }

    void optionsButtonRedrawsTheStopName() {
        DriveFixture f;
        const QImage blank = f.chimeiDrawnAs(QString(), 0);
        // A text that belongs to no route is put on the line, so the redraw after the options
        // dialog has something to clear away.
        test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->SetChimei(QStringLiteral("何か"));
        bool bothDisabled = false;
        whenModalOpens([&](QWidget* dialog) {
            // The cast gives both sides the same pointer type, which QCOMPARE requires.
            QCOMPARE(dialog, static_cast<QWidget*>(f.opt()));
            bothDisabled = !f.board()->isEnabled() && !f.ctl()->isEnabled();
        });
        f.click(test::control<QPushButton>(f.ctl(), "Command4"));
        QVERIFY(bothDisabled);
        QVERIFY(f.board()->isEnabled() && f.ctl()->isEnabled());
        // No route loaded: the line is empty.
        QCOMPARE(test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->surface(), blank);

        const QList<RouteRecord> route = numberedRoute(3);
        f.writeRoute(QStringLiteral("1"), route);
        f.setRoute(QStringLiteral("1"), QStringLiteral("2"));
        // A marker that is no fare: if closing the dialog redrew the fares as well, the x in
        // window 30 would be lost.
        f.degit(30)->setValue(QStringLiteral("x"));
        // The check does nothing; the dialog is only opened and accepted again.
        whenModalOpens([](QWidget*) {});
        f.click(test::control<QPushButton>(f.ctl(), "Command4"));
        const QImage after = test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->surface().copy();
        // Stop 2 is route[1], as the list counts from 0. The expected picture is drawn with the
        // mode the line has now.
        QCOMPARE(after, f.chimeiDrawnAs(route[1].StopName,
                                        test::control<ChimeiCtl_C2>(f.board(), "ChimeiCtl")->TsugiwaMode()));
        QCOMPARE(f.degit(30)->Value().toString(), QStringLiteral("x")); // nothing else is redrawn
    }
};

MIRAX_TEST_MAIN(TestDrivePanel)
#include "test_drive_panel.moc"
