/*
 * Builds the options dialog in code as six stacked pages and gives its lists and buttons their
 * starting state. The constructor creates the controls first, then calls connectPluginPage, and
 * finally Form_Load, which fills lists that must already exist. Qt parents own the widgets; the
 * members merely point at them. Radio buttons are tied together by explicit groups, because some
 * sets that choose independently share a parent. The OK button runs SetProp before the dialog
 * closes.
 */
#include "settings/frmOption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "board/App.h"
#include "companion/Clock.h"
#include "settings/ColorButton.h"
#include "widgets/Q_Degit.h"

namespace mirax {
namespace {

// Names one element of a control array: indexed("Frame1", 2) gives "Frame1(2)".
QString indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// T needs a constructor that can be called with the parent alone. The parent deletes the widget,
// so callers keep the pointer without owning it.
template <typename T> T* make(QWidget* parent, const QString& objectName) {
    auto* w = new T(parent);
    w->setObjectName(objectName);
    return w;
}

// Checking one button unchecks the others of this group only. Without a group, Qt treats radio
// buttons with the same parent as one set, so choosing in Option6 on Frame2[1] would clear
// Option2[0] and Option2[1]. The group is owned by `owner`, which is why the pointer need not be
// kept.
void exclusive(QObject* owner, std::initializer_list<QRadioButton*> buttons) {
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* b : buttons)
        group->addButton(b);
}

} // namespace

frmOption::frmOption(App& app, QWidget* parent) : QDialog(parent), m_app(app) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // CustomizeWindowHint drops the default title bar items, so only the title is asked for, with
    // no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(638, 374);
    createControls();
    connectPluginPage();
    Form_Load();
}

// A null box counts as unchecked.
qint16 frmOption::checkValue(const QCheckBox* box) {
    return box && box->isChecked() ? 1 : 0;
}
// A chosen radio button gives -1, unlike the 1 of checkValue, so test the result against 0 and not
// against 1. Null gives 0.
qint16 frmOption::optionValue(const QRadioButton* opt) {
    return opt && opt->isChecked() ? -1 : 0;
}
// -1 means either a null list or a list with nothing selected. The 16-bit cast loses nothing for
// the lists filled here, whose highest index is 149.
qint16 frmOption::listIndex(const QComboBox* list) {
    return list ? static_cast<qint16>(list->currentIndex()) : -1;
}

void frmOption::createControls() {
    pages = make<QStackedWidget>(this, QStringLiteral("pages"));
    pages->setGeometry(97, 5, 533, 333);
    // The first page added to an empty stack becomes the current one, which agrees with Option1[0]
    // being checked below. Auto-exclusion works among buttons with the same parent, so these six
    // form one set.
    for (int i = 0; i < 6; ++i) {
        Option1[i] = make<QPushButton>(this, indexed("Option1", i));
        Option1[i]->setCheckable(true);
        Option1[i]->setAutoExclusive(true);
        Frame1[i] = make<QWidget>(pages, indexed("Frame1", i));
        pages->addWidget(Frame1[i]);
    }
    Option1[0]->setChecked(true);
    Command4 = make<QPushButton>(this, QStringLiteral("Command4"));
    Command4->setText(QStringLiteral("OK"));
    Command4->setGeometry(533, 343, 92, 25);

    // Page 0
    for (int i = 0; i < 2; ++i) {
        Text2[i] = make<QLineEdit>(Frame1[0], indexed("Text2", i));
        Command3[i] = make<QPushButton>(Frame1[0], indexed("Command3", i));
        Command10[i] = make<QPushButton>(Frame1[0], indexed("Command10", i));
    }

    // Page 1
    Check1 = make<QCheckBox>(Frame1[1], QStringLiteral("Check1"));
    Frame3 = make<QGroupBox>(Frame1[1], QStringLiteral("Frame3"));
    for (int i = 0; i < 3; ++i)
        Command5[i] = make<ColorButton>(Frame3, indexed("Command5", i));
    Command5[0]->setColor(0x008000);
    Command5[1]->setColor(0x00C000);
    Command5[2]->setColor(0x00C000);
    Combo2 = make<QComboBox>(Frame3, QStringLiteral("Combo2"));
    Check2 = make<QCheckBox>(Frame3, QStringLiteral("Check2"));
    Frame4 = make<QGroupBox>(Frame1[1], QStringLiteral("Frame4"));
    Option3[0] = make<QRadioButton>(Frame4, indexed("Option3", 0));
    Option3[1] = make<QRadioButton>(Frame4, indexed("Option3", 1));
    exclusive(this, {Option3[0], Option3[1]});
    Option3[0]->setChecked(true);
    // Per state: built-in / user panel pairs (7,6) OFF, (3,2) ON1, (4,5) ON2.
    const int pairs[3][2] = {{7, 6}, {3, 2}, {4, 5}};
    // Together with indices 0 and 1 above, the pairs fill Option3[0] to Option3[7] once each. The
    // first of a pair starts checked: s = 0 creates Option3[7] and Option3[6] and selects 7.
    for (int s = 0; s < 3; ++s) {
        Frame6[s] = make<QGroupBox>(Frame1[1], indexed("Frame6", s));
        Option3[pairs[s][0]] = make<QRadioButton>(Frame6[s], indexed("Option3", pairs[s][0]));
        Option3[pairs[s][1]] = make<QRadioButton>(Frame6[s], indexed("Option3", pairs[s][1]));
        exclusive(this, {Option3[pairs[s][0]], Option3[pairs[s][1]]});
        Option3[pairs[s][0]]->setChecked(true);
        txtSelectPanel[s] = make<QLineEdit>(Frame6[s], indexed("txtSelectPanel", s));
        Command6[s] = make<QPushButton>(Frame6[s], indexed("Command6", s));
    }

    // Page 2
    for (int i = 0; i < 3; ++i)
        Command8[i] = make<ColorButton>(Frame1[2], indexed("Command8", i));
    Command8[0]->setColor(0x808080);
    Command8[1]->setColor(0x969696);
    Command8[2]->setColor(0x72D2F8);
    Q_Degit1 = make<Q_Degit>(Frame1[2], QStringLiteral("Q_Degit1"));
    Q_Degit1->setUserSet(false);
    Q_Degit1->setValue(QStringLiteral("123"));
    for (int i = 0; i < 5; ++i) {
        Check3[i] = make<QCheckBox>(Frame1[2], indexed("Check3", i));
        Combo4[i] = make<QComboBox>(Frame1[2], indexed("Combo4", i));
    }

    // Page 3
    for (int i = 0; i < 3; ++i)
        Command9[i] = make<ColorButton>(Frame1[3], indexed("Command9", i));
    Command9[0]->setColor(0x808080);
    Command9[1]->setColor(0x00FFFF);
    Command9[2]->setColor(0x00FFFF);
    Combo3 = make<QComboBox>(Frame1[3], QStringLiteral("Combo3"));
    Check4 = make<QCheckBox>(Frame1[3], QStringLiteral("Check4"));
    Combo6 = make<QComboBox>(Frame1[3], QStringLiteral("Combo6"));
    Combo5 = make<QComboBox>(Frame1[3], QStringLiteral("Combo5"));
    Check5 = make<QCheckBox>(Frame1[3], QStringLiteral("Check5"));
    Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"),
                      QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝")});
    Combo6->addItems({QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
                      QStringLiteral("「次は」を表示（同じ大きさ）")});
    Combo5->addItems({QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                      QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")});
    // Adding items to an empty combo box selects the first one by itself. Resetting to -1 leaves
    // these three without a choice, which listIndex reports as -1.
    for (QComboBox* c : {Combo3, Combo5, Combo6})
        c->setCurrentIndex(-1);

    // Page 4
    soundPages = make<QStackedWidget>(Frame1[4], QStringLiteral("soundPages"));
    for (int i = 0; i < 2; ++i) {
        Option5[i] = make<QPushButton>(Frame1[4], indexed("Option5", i));
        Option5[i]->setCheckable(true);
        Option5[i]->setAutoExclusive(true);
        Frame2[i] = make<QWidget>(soundPages, indexed("Frame2", i));
        soundPages->addWidget(Frame2[i]);
    }
    // Frame2[0] became current when it was added first, so the second sub-page is selected
    // explicitly to match the checked button.
    Option5[1]->setChecked(true);
    soundPages->setCurrentWidget(Frame2[1]);
    for (int i = 0; i < 11; ++i) {
        // 0 and 1 stand above both sub-pages; 3..6 are announcement sounds, 7..10 step sounds.
        QWidget* parent = i <= 1 ? Frame1[4] : (i >= 3 && i <= 6 ? Frame2[0] : Frame2[1]);
        // Index 2 meets neither condition above and so lands on Frame2[1], beside 7 to 10.
        txtSelectSound[i] = make<QLineEdit>(parent, indexed("txtSelectSound", i));
        cmdSelectSound[i] = make<QPushButton>(parent, indexed("cmdSelectSound", i));
    }
    for (int i = 0; i < 2; ++i) {
        Option6[i] = make<QRadioButton>(Frame2[1], indexed("Option6", i));
        Option7[i] = make<QRadioButton>(Frame2[0], indexed("Option7", i));
    }
    // Indices 0 and 1 sit on Frame2[1], 2 and 3 on Frame2[0], the reverse of the frame order. They
    // are two separate choices, each with its own group and default.
    Option2[0] = make<QRadioButton>(Frame2[1], indexed("Option2", 0));
    Option2[1] = make<QRadioButton>(Frame2[1], indexed("Option2", 1));
    Option2[2] = make<QRadioButton>(Frame2[0], indexed("Option2", 2));
    Option2[3] = make<QRadioButton>(Frame2[0], indexed("Option2", 3));
    exclusive(this, {Option6[0], Option6[1]});
    exclusive(this, {Option7[0], Option7[1]});
    exclusive(this, {Option2[0], Option2[1]});
    exclusive(this, {Option2[2], Option2[3]});
    Option6[1]->setChecked(true);
    Option7[0]->setChecked(true);
    Option2[0]->setChecked(true);
    Option2[2]->setChecked(true);
    Combo1 = make<QComboBox>(Frame2[1], QStringLiteral("Combo1"));

    // Page 5
    chkUseSeiriPrev = make<QCheckBox>(Frame1[5], QStringLiteral("chkUseSeiriPrev"));
    Frame10 = make<QGroupBox>(Frame1[5], QStringLiteral("Frame10"));
    txtSeiriPlgDir = make<QLineEdit>(Frame10, QStringLiteral("txtSeiriPlgDir"));
    Command1 = make<QPushButton>(Frame10, QStringLiteral("Command1"));
    Command11 = make<QPushButton>(Frame10, QStringLiteral("Command11"));
    List1 = make<QListWidget>(Frame10, QStringLiteral("List1"));
    txtPlginComment = make<QPlainTextEdit>(Frame10, QStringLiteral("txtPlginComment"));
    txtPlginComment->setReadOnly(true);
    Frame7 = make<QGroupBox>(Frame1[5], QStringLiteral("Frame7"));
    for (int i = 0; i < 3; ++i)
        Option4[i] = make<QRadioButton>(Frame7, indexed("Option4", i));
    exclusive(this, {Option4[0], Option4[1], Option4[2]});
    Option4[0]->setChecked(true);
    Label10 = make<QLabel>(Frame7, QStringLiteral("Label10"));
    Command7 = make<QPushButton>(Frame7, QStringLiteral("Command7"));
    // A child hidden explicitly stays hidden when its page is shown, so both frames need their own
    // setVisible(true) to appear. Disabling a frame also disables the controls inside it.
    Frame10->setVisible(false);
    Frame10->setEnabled(false);
    Frame7->setVisible(false);
    Frame7->setEnabled(false);

    // SetProp runs while the dialog is still open; accept() comes last and sets the Accepted
    // result. With `this` as context, the connection ends with the dialog.
    connect(Command4, &QPushButton::clicked, this, [this] {
        SetProp();
        hide();
        accept();
    });
}

// Needs the controls from createControls. Items are appended without clearing the lists, so a
// second call would double every entry.
void frmOption::Form_Load() {
    Q_Degit1->setDegitSize(0);
    // Numbers start at 1 and indices at 0, so the number shown is the index plus one: index 0 is 1
    // and index 29 is 30.
    for (int i = 0; i < 4; ++i) {
        for (int n = 1; n <= 30; ++n)
            Combo4[i]->addItem(QString::number(n));
        Combo4[i]->setCurrentIndex(0);
    }
    for (QComboBox* c : {Combo1, Combo4[4]}) {
        for (int n = 1; n <= 150; ++n)
            c->addItem(QString::number(n));
        c->setCurrentIndex(0);
    }
    static const char* const prefixes[12] = {"1,2,3...",           "0,1,2...",           "「なし」、1,2...",
                                             "「なし」、2,3...",   "「無券」、1,2...",   "「無券」、2,3...",
                                             "「券なし」、1,2...", "「券なし」、2,3...", "「券無し」、1,2...",
                                             "「券無し」、2,3...", "(無地)、1,2...",     "(無地)、2,3..."};
    // Both tables are read with the same index and must stay in step. Each last number makes the
    // sequence 30 places long: "0,1,2..." ends at 29, and a blank-type first place followed by
    // 2,3... ends at 30.
    for (int i = 0; i < 12; ++i) {
        static const int lastNumbers[12] = {30, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30};
        QString entry =
            QString::fromUtf8(prefixes[i]) + QStringLiteral(" ") + QString::number(lastNumbers[i]);
        if (i == 0) entry += QStringLiteral(" （既定の表示）");
        Combo2->addItem(entry);
    }
    Combo2->setCurrentIndex(0);
    // The date comes from the program's Clock and is read once here, so the label does not change
    // at midnight by itself.
    Label10->setText(Clock::instance().now().date().toString(QStringLiteral("yyyy/MM/dd")));
}

} // namespace mirax
