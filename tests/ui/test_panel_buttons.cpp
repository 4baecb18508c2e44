// The panel's coloured buttons: the enabled look is the one their style sheets gave (each
// is compared with a twin drawn by the old style sheet), and a locked button looks locked.
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTest>

#include "TestMain.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"

using namespace mirax;
using namespace mirax::test;

namespace {

// The looks the panel had from style sheets, kept here as the reference.
const QString kYellowSheet =
    QStringLiteral("QPushButton { background-color: #FFFF00; color: black; }"
                   "QPushButton:disabled { background-color: #C0C000; color: #606060; }");
const QString kToggleSheet =
    QStringLiteral("QPushButton:checked { background-color: #404040; color: white; }");

class WrappingTwin : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        QString out, line;
        for (const QChar c : opt.text) {
            if (!line.isEmpty() && opt.fontMetrics.horizontalAdvance(line + c) > width() - 6) {
                out += line + QLatin1Char('\n');
                line.clear();
            }
            line += c;
        }
        opt.text = out + line;
        p.drawControl(QStyle::CE_PushButton, opt);
    }
};

// What the panel shows where `w` sits, with only `w` there.
QImage shot(QWidget* w) {
    return w->parentWidget()->grab(w->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

double brightness(const QImage& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += qGray(img.pixel(x, y));
    return sum / (img.width() * img.height());
}

} // namespace

class TestPanelButtons : public QObject {
    Q_OBJECT
  private slots:
    void enabledLookUnchanged_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state");
        for (const char* name : {"Command2(0)", "Command2(1)"})
            for (const char* state : {"up", "down"})
                QTest::addRow("%s %s", name, state) << name << state;
        for (const char* name : {"Check1", "Option4(0)", "Option4(1)", "Option4(2)"})
            for (const char* state : {"up", "down", "checked"})
                QTest::addRow("%s %s", name, state) << name << state;
    }
    void enabledLookUnchanged() {
        QFETCH(QString, name);
        QFETCH(QString, state);
        DriveFixture f;
        auto* button = f.ctl()->findChild<QPushButton*>(name);
        QVERIFY(button);
        const bool yellow = name.startsWith(QLatin1String("Command2"));
        QPushButton* twin =
            yellow ? new WrappingTwin(button->parentWidget()) : new QPushButton(button->parentWidget());
        twin->setGeometry(button->geometry());
        twin->setFont(button->font());
        twin->setText(button->text());
        twin->setCheckable(button->isCheckable());
        twin->setStyleSheet(yellow ? kYellowSheet : kToggleSheet);
        for (QPushButton* b : {button, twin}) {
            b->setEnabled(true);
            b->setDown(state == QLatin1String("down"));
            // Out of the backlight group for a moment, so that OFF can be shown unchecked too.
            b->setAutoExclusive(false);
            if (b->isCheckable()) b->setChecked(state == QLatin1String("checked"));
        }
        twin->show();
        button->hide();
        const QImage before = shot(twin);
        twin->hide();
        button->show();
        const QImage now = shot(button);
        QCOMPARE(now.size(), before.size());
        QVERIFY2(now == before, qPrintable(name + QLatin1Char(' ') + state));
        delete twin;
    }

    // During 表示消去 the keypad, the digit lists' frame and the step buttons are locked: they
    // look it, and look as before once it is undone.
    void lockedControlsLookLocked_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"CommandButton1(1)", "CommandButton1(0)", "CommandButton1(10)",
                                 "CommandButton1(11)", "Command2(0)", "Command2(1)"})
            QTest::newRow(name) << name;
    }
    void lockedControlsLookLocked() {
        QFETCH(QString, name);
        DriveFixture f;
        f.writeRoute(QStringLiteral("1"), numberedRoute(5));
        f.switchEntry(); // the keypad in front
        test::control<QLabel>(f.ctl(), "Label2(0)")->setText(QStringLiteral("1"));
        test::control<QLabel>(f.ctl(), "Label2(2)")->setText(QStringLiteral("1"));
        f.reset(1);
        auto* button = f.ctl()->findChild<QPushButton*>(name);
        QVERIFY(button && button->isVisible() && button->isEnabled());
        const QImage usable = shot(button);
        f.click(test::control<QPushButton>(f.ctl(), "Check1"));
        QVERIFY(!button->isEnabled());
        const QImage locked = shot(button);
        QVERIFY(locked != usable);
        QVERIFY2(brightness(locked) < 0.75 * brightness(usable),
                 qPrintable(QStringLiteral("%1 -> %2").arg(brightness(usable)).arg(brightness(locked))));
        f.click(test::control<QPushButton>(f.ctl(), "Check1"));
        QVERIFY(button->isEnabled());
        QCOMPARE(shot(button), usable);
    }
};

MIRAX_TEST_MAIN(TestPanelButtons)
#include "test_panel_buttons.moc"
