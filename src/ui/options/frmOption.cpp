/*
 * Builds the six-page options dialog in code and ties its controls together. The constructor
 * creates the pages, connects the handlers, fills the lists and then shows the stored options;
 * that order matters, because the handlers and lists work on controls that must exist already.
 * Enabling and visibility are worked out afresh from the controls' states in applyEnablingRules().
 * File, folder and colour choices go through companion(), whose CompanionError is caught here and
 * shown as a message. OK hands the English alternation to the board, runs SetProp() and closes the
 * dialog.
 */
#include "ui/options/frmOption.h"
#include "core/formats/ViewSettings.h"
#include "devices/display/ObjectNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QUrl>
#include <QWindow>
#include <cmath>

#include "core/platform/Clock.h"
#include "devices/display/Fonts.h"
#include "devices/display/Q_Degit.h"
#include "devices/platform/Services.h"
#include "ui/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/BoardOptions.h"
#include "ui/options/ColorButton.h"
#include "ui/options/mdlIniIoEx.h"

namespace mirax {
namespace {
// An explicit group: automatic exclusivity would also take in the push-like
// buttons of nested pages.
template <typename Button> void exclusive(QObject* owner, std::initializer_list<Button*> buttons) {
    // The group belongs to owner, while the buttons keep their own parents. A QButtonGroup is
    // exclusive by default, so checking one button unchecks the others in the same group.
    auto* group = new QButtonGroup(owner);
    for (Button* b : buttons)
        group->addButton(b);
}

// A push button whose caption wraps onto several lines (the page buttons).
class WrapPushButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        // The style gets an empty caption and so draws just the button's face; the saved caption
        // is then drawn on top with word wrap.
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        // The style would shift its own caption when the button is pressed, so the caption drawn
        // by hand has to be moved by the same amounts.
        if (isDown() || isChecked())
            r.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
};

// An option button whose caption wraps within its width; the whole face takes the click.
class WrapRadioButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const int w = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
        const int h = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &opt, this);
        const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, this);
        const int line = fontMetrics().height();
        QStyleOptionButton indicator = opt;
        // Centres the indicator on the first caption line, not on the whole widget: with a line
        // height of 15 and an indicator of 13 its top is (15 - 13) / 2 = 1. An indicator taller
        // than the line starts at 0.
        indicator.rect = QRect(0, qMax(0, (line - h) / 2), w, h);
        p.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        // The caption keeps clear of the indicator: with an indicator width of 13 and a spacing of
        // 6 it starts at 19, and the wrapped lines start there too.
        p.drawText(rect().adjusted(w + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(w + spacing - 1, 0, 0, 0);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

QLabel* addLabel(QWidget* parent, const QString& text, int x, int y, int w = -1, int h = 16) {
    auto* l = new QLabel(text, parent);
    // Without a width the label takes its natural one, measured in the font it inherits from
    // parent.
    l->setGeometry(x, y, w > 0 ? w : l->sizeHint().width(), h);
    return l;
}

QLabel* addNote(QWidget* parent, const QString& text, const QRect& rect) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The rectangle is fixed, so a longer text wraps within it and what does not fit is cut off.
    l->setGeometry(rect);
    return l;
}

// Builds a check box caption from pieces with a run of spaces between them,
// and lays each list over its run, as the caption itself leaves room for it.
void captionWithLists(QCheckBox* box, const QStringList& pieces, const QList<QComboBox*>& lists,
                      const QList<int>& widths, int x, int y) {
    // widths has to have an entry for each list, while pieces may run short because value() gives
    // an empty text. The lists are placed in the coordinates of the box's parent, so they must be
    // its siblings.
    const QFontMetrics fm(box->font());
    // At least 1, since it is the divisor below.
    const int space = qMax(1, fm.horizontalAdvance(QLatin1Char(' ')));
    QList<int> runs;
    QString caption = pieces.value(0);
    for (int i = 0; i < lists.size(); ++i) {
        // Rounds up, so the run is at least as wide as the list plus 3 pixels on each side: with a
        // space of 4 pixels and a list of 48, (48 + 6) / 4 = 13.5 becomes 14 spaces, or 56 pixels.
        const int n = static_cast<int>(std::ceil((widths[i] + 6) / double(space)));
        runs.append(n);
        caption += QString(n, QLatin1Char(' ')) + pieces.value(i + 1);
    }
    box->setText(caption);
    // Polishing comes before sizeHint(), so the size is worked out with the style settings the box
    // is drawn with.
    box->ensurePolished();
    box->setGeometry(x, y, box->sizeHint().width(), 22);
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = caption;
    // Where the caption starts inside the box, to the right of the check mark. Without it the
    // lists would slide left over the text.
    const int textLeft = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).left();
    QString before = pieces.value(0);
    for (int i = 0; i < lists.size(); ++i) {
        const int gapLeft = x + textLeft + fm.horizontalAdvance(before);
        lists[i]->setGeometry(gapLeft + 3, y, widths[i], 22);
        lists[i]->raise();
        // Repeats the caption up to the next gap with the same run lengths, so a second list is
        // measured from everything in front of it.
        before += QString(runs[i], QLatin1Char(' ')) + pieces.value(i + 1);
    }
}

// Returns its argument, so that a button can be created, placed and stored in one statement;
// ellipsis() does the same.
ColorButton* placeColor(ColorButton* b, int x, int y) {
    b->setGeometry(x, y, 41, 21);
    return b;
}

QPushButton* ellipsis(QPushButton* b, int x, int y) {
    b->setText(QStringLiteral("..."));
    b->setGeometry(x, y, 25, 21);
    return b;
}

} // namespace

// ui.options is dereferenced in the initialiser list and must be set before the dialog is made;
// form1 and ctl may still be null, as showEvent() tests for them.
frmOption::frmOption(UiContext& ui, PluginPageHost& plugins, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_plugins(plugins), m_options(*ui.options) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // Fixed dialog frame: no minimise, maximise or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The layouts use fixed pixel coordinates made for this size, so a larger page or font needs
    // them changed too.
    setFixedSize(638, 374);
    // Set before createControls(), because children inherit the font and several widths are
    // measured from it.
    setFont(fonts::font(fonts::kPGothic, 9));
    QPalette pal = palette();
    const QColor grey(0xC0, 0xC0, 0xC0);
    pal.setColor(QPalette::Window, grey);
    pal.setColor(QPalette::Button, grey);
    // Disabled text in dark grey, readable on the light grey face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setAutoFillBackground(true);
    createControls();
    // Enter in a text box presses OK, not whichever button had the focus last.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != Command4) b->setAutoDefault(false);
    // Connected after createControls(), so the check marks set there run no handler, and before
    // Form_Load() and showOptions(), so that a toggle from then on applies the enabling rules.
    connectHandlers();
    connectPluginPage();
    Form_Load();
    showOptions();
    connectStore();
}

// The child widgets are deleted by the base class after this body has run, when the dialog's own
// part is gone, so the connections are cut here while it is still whole.
frmOption::~frmOption() {
    // The colour buttons going with the dialog take nothing from the store.
    for (ColorButton* b : Command5)
        if (b) b->disconnect(this);
}

// OK is the only way out: Escape and the window system's close do nothing.
void frmOption::reject() {}

void frmOption::closeEvent(QCloseEvent* event) {
    event->ignore();
}

// A dialog of the control panel: kept over it and out of the taskbar.
void frmOption::showEvent(QShowEvent* event) {
    // The English alternation is kept with the board's view settings, not the settings file.
    if (m_ui.form1) {
        // Read again at each show, so changes made elsewhere appear; the OK handler writes both
        // values back. Without a board the controls keep what they held.
        chkEnglish->setChecked(m_ui.form1->view().englishAlternates);
        spnEnglishPeriod->setValue(m_ui.form1->view().englishPeriod);
    }
    // Native window handles exist only once a window has been created, so both are tested. If the
    // panel has none yet, the dialog is shown without being tied to it.
    if (m_ui.ctl && windowHandle() && m_ui.ctl->windowHandle())
        windowHandle()->setTransientParent(m_ui.ctl->windowHandle());
    QDialog::showEvent(event);
}

// A checked box counts as 1, while optionValue() gives -1 for a chosen option button; the two are
// not interchangeable. A null control reads as unchecked in both.
qint16 frmOption::checkValue(const QCheckBox* box) {
    return box && box->isChecked() ? 1 : 0;
}
qint16 frmOption::optionValue(const QRadioButton* opt) {
    return opt && opt->isChecked() ? -1 : 0;
}
// -1 means either no list or nothing selected.
qint16 frmOption::listIndex(const QComboBox* list) {
    return list ? static_cast<qint16>(list->currentIndex()) : -1;
}

void frmOption::createControls() {
    static const int pageY[6] = {3, 60, 116, 172, 228, 284};
    static const char* const pageCaptions[6] = {"運賃データと　放送用データ",
                                                "パネルと整理券番号表示",
                                                "デジタル部品と情報用数字",
                                                "停名の設定",
                                                "サウンド",
                                                "　　整理券　　　プレビュー"};
    static const char* const frameCaptions[6] = {
        "運賃データと放送用データ",
        "",
        "",
        "停名の設定",
        "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）",
        "整理券プレビュー"};
    pages = make<QStackedWidget>(this, QStringLiteral("pages"));
    pages->setGeometry(97, 5, 533, 333);
    // Index i ties together the button, the frame and the page number in the stack;
    // connectHandlers() relies on the frames being added in this order.
    for (int i = 0; i < 6; ++i) {
        Option1[i] = new WrapPushButton(this);
        Option1[i]->setObjectName(indexed("Option1", i));
        Option1[i]->setText(QString::fromUtf8(pageCaptions[i]));
        Option1[i]->setGeometry(6, pageY[i], 83, 56);
        Option1[i]->setCheckable(true);
        Option1[i]->setAutoDefault(false);
        Frame1[i] = make<QGroupBox>(pages, indexed("Frame1", i));
        Frame1[i]->setTitle(QString::fromUtf8(frameCaptions[i]));
        pages->addWidget(Frame1[i]);
    }
    exclusive<QPushButton>(this, {Option1[0], Option1[1], Option1[2], Option1[3], Option1[4], Option1[5]});
    Option1[0]->setChecked(true);
    // Set by hand: the toggled handlers are not connected yet, so checking button 0 does not
    // switch the page.
    pages->setCurrentIndex(0);
    Command4 = make<QPushButton>(this, QStringLiteral("Command4"));
    Command4->setText(QStringLiteral("OK"));
    Command4->setGeometry(533, 343, 92, 25);

    // Each of these fills a frame made in the loop above, so they cannot run before it.
    layoutPage0();
    layoutPage1();
    layoutPage2();
    layoutPage3();
    layoutPage4();
    layoutPage5();
}

void frmOption::layoutPage0() {
    QWidget* page = Frame1[0];
    static const char* const folderCaptions[2] = {"運賃データ(*.hy3)のあるフォルダー：",
                                                  "放送用データ(*****Tp.csv)のあるフォルダー："};
    static const char* const openCaptions[2] = {"上記運賃データの場所をエクスプローラで開く",
                                                "上記放送用データの場所をエクスプローラで開く"};
    // Block 0 is for the fare data and block 1 for the announcement data, 100 pixels lower: the
    // path boxes stand at y 46 and 146. The same index links the path box, browse button and open
    // button in connectHandlers().
    for (int i = 0; i < 2; ++i) {
        const int y = 28 + i * 100;
        addLabel(page, QString::fromUtf8(folderCaptions[i]), 16, y);
        Text2[i] = make<QLineEdit>(page, indexed("Text2", i));
        Text2[i]->setGeometry(16, y + 18, 466, 21);
        Command3[i] = ellipsis(make<QPushButton>(page, indexed("Command3", i)), 488, y + 18);
        Command10[i] = make<QPushButton>(page, indexed("Command10", i));
        Command10[i]->setText(QString::fromUtf8(openCaptions[i]));
        Command10[i]->setGeometry(16, y + 46, 290, 24);
    }
}

void frmOption::layoutPage1() {
    QWidget* page = Frame1[1];
    Check1 = make<QCheckBox>(page, QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("整理券番号自動表示機能を使用"));
    Check1->setGeometry(12, 14, 260, 18);

    Frame3 = make<QGroupBox>(page, QStringLiteral("Frame3"));
    Frame3->setGeometry(8, 34, 517, 116);
    addLabel(Frame3, QStringLiteral("整理券番号のバックライトカラー(文字色)"), 12, 12);
    static const char* const stateCaptions[3] = {"OFF：", "ON1：", "ON2："};
    // Index 0, 1, 2 stands for OFF, ON1, ON2. Steps of 92 pixels put the colour buttons at x 48,
    // 140 and 232.
    for (int i = 0; i < 3; ++i) {
        addLabel(Frame3, QString::fromUtf8(stateCaptions[i]), 14 + i * 92, 36, 34);
        Command5[i] = placeColor(make<ColorButton>(Frame3, indexed("Command5", i)), 48 + i * 92, 33);
    }
    Command5[0]->setColor(0x008000);
    Command5[1]->setColor(0x00C000);
    Command5[2]->setColor(0x00C000);
    addLabel(Frame3, QStringLiteral("整理券番号表示設定"), 300, 12);
    Combo2 = make<QComboBox>(Frame3, QStringLiteral("Combo2"));
    Combo2->setGeometry(300, 32, 205, 22);
    Check2 = make<QCheckBox>(Frame3, QStringLiteral("Check2"));
    Check2->setText(QStringLiteral("数字が1桁の番号は頭に0を付け足す"));
    Check2->setGeometry(12, 62, 300, 18);
    addNote(Frame3,
            QStringLiteral(
                "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
            QRect(12, 86, 495, 26));

    Frame4 = make<QGroupBox>(page, QStringLiteral("Frame4"));
    Frame4->setTitle(QStringLiteral("本体パネル"));
    Frame4->setGeometry(8, 154, 517, 116);
    Option3[0] = make<QRadioButton>(Frame4, indexed("Option3", 0));
    Option3[0]->setText(QStringLiteral("内蔵しているパネルを自動で割り当てる"));
    Option3[0]->setGeometry(12, 18, 260, 18);
    Option3[1] = make<QRadioButton>(Frame4, indexed("Option3", 1));
    Option3[1]->setText(QStringLiteral("個別に設定する"));
    Option3[1]->setGeometry(290, 18, 200, 18);
    // Grouped apart from the other Option3 buttons, which share the array but form a pair for each
    // backlight state.
    exclusive(this, {Option3[0], Option3[1]});
    Option3[0]->setChecked(true);
    // Per state: built-in / user panel pairs (7,6) OFF, (3,2) ON1, (4,5) ON2.
    const int pairs[3][2] = {{7, 6}, {3, 2}, {4, 5}};
    static const char* const pictureCaptions[3] = {"バックライトOFF時の画像：", "ON1の画像：", "ON2の画像："};
    for (int s = 0; s < 3; ++s) {
        // The frames lie over Frame4 (y 194 to 264 inside 154 to 270) but are children of the
        // page, so they use page coordinates and have to be hidden on their own, as
        // applyEnablingRules() does.
        Frame6[s] = make<QGroupBox>(page, indexed("Frame6", s));
        Frame6[s]->setTitle(QString::fromUtf8(pictureCaptions[s]));
        Frame6[s]->setGeometry(14 + s * 170, 194, 165, 70);
        QRadioButton* builtIn = make<QRadioButton>(Frame6[s], indexed("Option3", pairs[s][0]));
        builtIn->setText(QStringLiteral("内蔵"));
        builtIn->setGeometry(8, 18, 50, 18);
        QRadioButton* user = make<QRadioButton>(Frame6[s], indexed("Option3", pairs[s][1]));
        user->setText(QStringLiteral("ユーザーパネル"));
        user->setGeometry(60, 18, 100, 18);
        // The slot and the object name use the same number: for ON1 the built-in button is
        // Option3[3] and the user one Option3[2].
        Option3[pairs[s][0]] = builtIn;
        Option3[pairs[s][1]] = user;
        exclusive(this, {builtIn, user});
        builtIn->setChecked(true);
        txtSelectPanel[s] = make<QLineEdit>(Frame6[s], indexed("txtSelectPanel", s));
        txtSelectPanel[s]->setGeometry(8, 42, 122, 21);
        Command6[s] = ellipsis(make<QPushButton>(Frame6[s], indexed("Command6", s)), 133, 42);
    }

    // The note's first line stands partly on a yellow bar.
    auto* bar = new QFrame(page);
    // The bar is created before the note and starts at the same point, so the note's text is
    // stacked above it.
    bar->setGeometry(10, 276, 330, 14);
    bar->setAutoFillBackground(true);
    QPalette yellow = bar->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00));
    bar->setPalette(yellow);
    addNote(
        page,
        QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、"
                       "はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、"
                       "余白部分はグレーになりますのでご注意ください。"),
        QRect(10, 276, 515, 52));
}

void frmOption::layoutPage2() {
    QWidget* page = Frame1[2];
    Frame5[0] = make<QGroupBox>(page, indexed("Frame5", 0));
    Frame5[0]->setTitle(
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"));
    Frame5[0]->setGeometry(8, 10, 517, 100);
    static const char* const colorCaptions[3] = {"背景色：", "未発光時の文字色：", "発光時の文字色："};
    for (int i = 0; i < 3; ++i) {
        addLabel(Frame5[0], QString::fromUtf8(colorCaptions[i]), 16, 24 + i * 24, 112);
        Command8[i] = placeColor(make<ColorButton>(Frame5[0], indexed("Command8", i)), 130, 21 + i * 24);
    }
    Command8[0]->setColor(0x808080);
    Command8[1]->setColor(0x969696);
    // COLORREF keeps red in the lowest byte: 0x72D2F8 is red F8, green D2, blue 72.
    Command8[2]->setColor(0x72D2F8);
    addLabel(Frame5[0], QStringLiteral("プレビュー"), 260, 24);
    Q_Degit1 = make<Q_Degit>(Frame5[0], QStringLiteral("Q_Degit1"));
    Q_Degit1->move(260, 44);
    Q_Degit1->setUserSet(false);
    Q_Degit1->setValue(QStringLiteral("123"));

    Frame5[1] = make<QGroupBox>(page, indexed("Frame5", 1));
    Frame5[1]->setTitle(QStringLiteral("情報用数字の設定"));
    Frame5[1]->setGeometry(8, 116, 517, 206);
    // Checks and lists do not pair off by index throughout. Check3[0] to Check3[2] each have the
    // list of the same number, Check3[3] has Combo4[4] for the column and Combo4[3] for the digit
    // position, and Check3[4] is a sub-option of Check3[0] without a list.
    for (int i = 0; i < 5; ++i) {
        Check3[i] = make<QCheckBox>(Frame5[1], indexed("Check3", i));
        Combo4[i] = make<QComboBox>(Frame5[1], indexed("Combo4", i));
    }
    const QString rest = QStringLiteral("コマ目に表示する。");
    captionWithLists(Check3[0], {QStringLiteral("停留所の順番（区間・個数）を、"), rest}, {Combo4[0]}, {48},
                     12, 20);
    Check3[4]->setText(QStringLiteral("0から数える"));
    Check3[4]->setGeometry(32, 42, 140, 20);
    captionWithLists(Check3[1], {QStringLiteral("整理券番号を、"), rest}, {Combo4[1]}, {48}, 12, 68);
    captionWithLists(Check3[2], {QStringLiteral("系統番号を、"), rest}, {Combo4[2]}, {48}, 12, 94);
    // The lists are given in caption order, so index 4 comes before 3; the widths must follow the
    // same order.
    captionWithLists(Check3[3], {QStringLiteral("データの"), QStringLiteral("列目の値を、"), rest},
                     {Combo4[4], Combo4[3]}, {56, 48}, 12, 120);
    addNote(
        Frame5[1],
        QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
                       "また、これら情報用数字は運賃の表示よりも優先されます。"),
        QRect(12, 152, 495, 40));
}

void frmOption::layoutPage3() {
    QWidget* page = Frame1[3];
    const QString fontOption = QStringLiteral("フォントオプション：");
    const QString bold = QStringLiteral("太字（表示の不具合はサポート対象外）");

    Frame11 = make<QGroupBox>(page, QStringLiteral("Frame11"));
    Frame11->setTitle(QStringLiteral("停名部分の設定"));
    Frame11->setGeometry(8, 22, 517, 124);
    addLabel(Frame11, QStringLiteral("背景色："), 16, 26, 60);
    // Command9 covers both frames of this page: 0 is the stop name's background, 1 its text and 2
    // the text of 「次は」.
    Command9[0] = placeColor(make<ColorButton>(Frame11, indexed("Command9", 0)), 80, 23);
    addLabel(Frame11, QStringLiteral("文字色："), 150, 26, 60);
    Command9[1] = placeColor(make<ColorButton>(Frame11, indexed("Command9", 1)), 214, 23);
    addLabel(Frame11, fontOption, 16, 60, 130);
    Combo3 = make<QComboBox>(Frame11, QStringLiteral("Combo3"));
    Combo3->setGeometry(150, 56, 280, 22);
    Check4 = make<QCheckBox>(Frame11, QStringLiteral("Check4"));
    Check4->setText(bold);
    Check4->setGeometry(16, 90, 300, 20);
    // English names, where the route has them, in turn with the Japanese ones.
    chkEnglish = make<QCheckBox>(Frame11, QStringLiteral("chkEnglish"));
    chkEnglish->setText(QStringLiteral("英語表記を交互に表示"));
    chkEnglish->setGeometry(286, 24, 150, 20);
    spnEnglishPeriod = make<QSpinBox>(Frame11, QStringLiteral("spnEnglishPeriod"));
    // The range comes first, because setValue() clamps to the range in force.
    spnEnglishPeriod->setRange(ViewSettings::kMinEnglishPeriod, ViewSettings::kMaxEnglishPeriod);
    spnEnglishPeriod->setValue(ViewSettings().englishPeriod);
    spnEnglishPeriod->setGeometry(440, 23, 44, 22);
    addLabel(Frame11, QStringLiteral("秒"), 488, 26, 20);

    Frame12 = make<QGroupBox>(page, QStringLiteral("Frame12"));
    Frame12->setTitle(QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"));
    Frame12->setGeometry(8, 156, 517, 160);
    addLabel(Frame12, QStringLiteral("「次は」表示オプション："), 16, 28, 132);
    Combo6 = make<QComboBox>(Frame12, QStringLiteral("Combo6"));
    Combo6->setGeometry(150, 24, 280, 22);
    addLabel(Frame12, QStringLiteral("「次は」の文字色："), 16, 62, 132);
    Command9[2] = placeColor(make<ColorButton>(Frame12, indexed("Command9", 2)), 150, 59);
    addLabel(Frame12, fontOption, 16, 96, 132);
    Combo5 = make<QComboBox>(Frame12, QStringLiteral("Combo5"));
    Combo5->setGeometry(150, 92, 280, 22);
    Check5 = make<QCheckBox>(Frame12, QStringLiteral("Check5"));
    Check5->setText(bold);
    Check5->setGeometry(16, 126, 300, 20);

    Command9[0]->setColor(0x808080);
    // With red in the lowest byte, 0x00FFFF is yellow, not cyan.
    Command9[1]->setColor(0x00FFFF);
    Command9[2]->setColor(0x00FFFF);
    // listIndex() reads a choice by its position, so moving or inserting entries changes what an
    // index means.
    Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"),
                      QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝")});
    Combo6->addItems({QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
                      QStringLiteral("「次は」を表示（同じ大きさ）")});
    Combo5->addItems({QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                      QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")});
    // Adding entries to an empty list selects the first one; -1 undoes that, so nothing is
    // selected until something sets it.
    for (QComboBox* c : {Combo3, Combo5, Combo6})
        c->setCurrentIndex(-1);
}

void frmOption::layoutPage4() {
    QWidget* page = Frame1[4];
    // All eleven pairs are created on the page, so that every array slot is filled; placeSound()
    // then gives ten of them their place and, where needed, a new parent.
    for (int i = 0; i < 11; ++i) {
        // 0 and 1 stand above both sub-pages; 3..6 are announcement sounds, 7..10 step sounds.
        txtSelectSound[i] = make<QLineEdit>(page, indexed("txtSelectSound", i));
        cmdSelectSound[i] = ellipsis(make<QPushButton>(page, indexed("cmdSelectSound", i)), 0, 0);
    }
    auto placeSound = [this](int i, QWidget* parent, int x, int y, int width) {
        // Field and button get the same parent, since both use its coordinates. The button follows
        // after 3 pixels: x 146 with width 350 puts it at 499.
        txtSelectSound[i]->setParent(parent);
        cmdSelectSound[i]->setParent(parent);
        txtSelectSound[i]->setGeometry(x, y, width, 21);
        cmdSelectSound[i]->setGeometry(x + width + 3, y, 25, 21);
    };
    addLabel(page, QStringLiteral("系統設定時のサウンド："), 12, 24, 130);
    placeSound(0, page, 146, 20, 350);
    addLabel(page, QStringLiteral("リセット時のサウンド："), 12, 48, 130);
    placeSound(1, page, 146, 44, 350);

    soundPages = make<QStackedWidget>(page, QStringLiteral("soundPages"));
    soundPages->setGeometry(6, 94, 521, 208);
    static const char* const subCaptions[2] = {"放送前のサウンド...", "送り・戻し時のサウンド..."};
    static const char* const subFrames[2] = {
        "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。",
        "送り・戻し時のサウンド"};
    for (int i = 0; i < 2; ++i) {
        Option5[i] = make<QPushButton>(page, indexed("Option5", i));
        Option5[i]->setText(QString::fromUtf8(subCaptions[i]));
        Option5[i]->setCheckable(true);
        Frame2[i] = make<QGroupBox>(soundPages, indexed("Frame2", i));
        Frame2[i]->setTitle(QString::fromUtf8(subFrames[i]));
        soundPages->addWidget(Frame2[i]);
    }
    // The step sounds (index 1) stand on the left and open first, although their index is the
    // higher one.
    Option5[1]->setGeometry(12, 70, 190, 22);
    Option5[0]->setGeometry(204, 70, 190, 22);
    exclusive<QPushButton>(this, {Option5[0], Option5[1]});
    Option5[1]->setChecked(true);
    // Needed because the toggled handler that switches sub-pages is connected later.
    soundPages->setCurrentWidget(Frame2[1]);

    // Step sounds.
    Frame8 = make<QGroupBox>(Frame2[1], QStringLiteral("Frame8"));
    Frame8->setTitle(QStringLiteral("再生方法"));
    Frame8->setGeometry(8, 16, 505, 46);
    // In both playback pairs, index 0 is the synchronous way and 1 the asynchronous one.
    Option6[0] = make<QRadioButton>(Frame8, indexed("Option6", 0));
    Option6[0]->setText(QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"));
    Option6[0]->setGeometry(10, 12, 480, 16);
    Option6[1] = make<QRadioButton>(Frame8, indexed("Option6", 1));
    Option6[1]->setText(QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"));
    Option6[1]->setGeometry(10, 28, 480, 16);
    // Option2 holds two separate choices: 0 and 1 for the step sounds, 2 and 3 for the sound
    // before an announcement.
    Option2[0] = make<QRadioButton>(Frame2[1], indexed("Option2", 0));
    Option2[0]->setText(QStringLiteral("常に右記のサウンドを鳴らす"));
    Option2[0]->setGeometry(10, 67, 190, 18);
    placeSound(7, Frame2[1], 204, 65, 282);
    // The caption is too long for one line of 500 pixels, so this button needs the wrapping paint
    // code and a height of 28.
    Option2[1] = new WrapRadioButton(Frame2[1]);
    Option2[1]->setObjectName(indexed("Option2", 1));
    Option2[1]->setText(
        QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
                       "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"));
    Option2[1]->setGeometry(10, 89, 500, 28);
    addLabel(Frame2[1], QStringLiteral("運賃データの"), 30, 122, 72);
    Combo1 = make<QComboBox>(Frame2[1], QStringLiteral("Combo1"));
    Combo1->setGeometry(104, 118, 56, 22);
    QLabel* column = addLabel(Frame2[1], QStringLiteral("列目"), 164, 122);
    // Placed from the measured right edge of the label before it, so the two read as one sentence
    // whatever width the font gives.
    addLabel(Frame2[1], QStringLiteral("のデータが、"), column->geometry().right() + 1, 122);

    // Pre-announcement sounds.
    Frame9 = make<QGroupBox>(Frame2[0], QStringLiteral("Frame9"));
    Frame9->setTitle(QStringLiteral("再生方法"));
    Frame9->setGeometry(8, 16, 505, 46);
    Option7[0] = make<QRadioButton>(Frame9, indexed("Option7", 0));
    Option7[0]->setText(QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"));
    Option7[0]->setGeometry(10, 12, 480, 16);
    Option7[1] = make<QRadioButton>(Frame9, indexed("Option7", 1));
    Option7[1]->setText(QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"));
    Option7[1]->setGeometry(10, 28, 480, 16);
    Option2[2] = make<QRadioButton>(Frame2[0], indexed("Option2", 2));
    Option2[2]->setText(QStringLiteral("常に右記のサウンドを鳴らす"));
    Option2[2]->setGeometry(10, 67, 190, 18);
    placeSound(3, Frame2[0], 204, 65, 282);
    Option2[3] = new WrapRadioButton(Frame2[0]);
    Option2[3]->setObjectName(indexed("Option2", 3));
    Option2[3]->setText(
        QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                       "（フラグの内容が1～3以外の場合はサウンドは鳴りません）"));
    Option2[3]->setGeometry(10, 89, 500, 28);

    // The value rows: 8..10 under the column, 4..6 under the flag.
    for (int v = 0; v < 3; ++v) {
        // v = 2 gives the caption for value 3 and the sound fields 10 and 6.
        const QString when = QStringLiteral("「%1」の場合").arg(v + 1);
        addLabel(Frame2[1], when, 48, 146 + v * 21, 64);
        placeSound(8 + v, Frame2[1], 114, 143 + v * 21, 372);
        addLabel(Frame2[0], when, 48, 126 + v * 24, 64);
        placeSound(4 + v, Frame2[0], 114, 123 + v * 24, 372);
    }
    // Qt makes a widget invisible when it moves to a new parent, so visibility is set after the
    // last placeSound().
    for (int i = 0; i < 11; ++i) {
        // Index 2 holds no sound of its own.
        txtSelectSound[i]->setVisible(i != 2);
        cmdSelectSound[i]->setVisible(i != 2);
    }

    exclusive(this, {Option6[0], Option6[1]});
    exclusive(this, {Option7[0], Option7[1]});
    exclusive(this, {Option2[0], Option2[1]});
    exclusive(this, {Option2[2], Option2[3]});
    Option6[1]->setChecked(true);
    Option7[0]->setChecked(true);
    Option2[0]->setChecked(true);
    Option2[2]->setChecked(true);

    addNote(page,
            QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、"
                           "あらかじめご了承ください。"),
            QRect(10, 303, 517, 28));
}

void frmOption::layoutPage5() {
    QWidget* page = Frame1[5];
    chkUseSeiriPrev = make<QCheckBox>(page, QStringLiteral("chkUseSeiriPrev"));
    chkUseSeiriPrev->setText(QStringLiteral("整理券プレビュー機能を使用する"));
    chkUseSeiriPrev->setGeometry(12, 20, 300, 18);

    Frame10 = make<QGroupBox>(page, QStringLiteral("Frame10"));
    Frame10->setTitle(QStringLiteral("整理券プラグイン設定"));
    Frame10->setGeometry(8, 42, 517, 172);
    txtSeiriPlgDir = make<QLineEdit>(Frame10, QStringLiteral("txtSeiriPlgDir"));
    txtSeiriPlgDir->setGeometry(10, 20, 440, 21);
    Command1 = ellipsis(make<QPushButton>(Frame10, QStringLiteral("Command1")), 453, 20);
    Command11 = make<QPushButton>(Frame10, QStringLiteral("Command11"));
    Command11->setText(QStringLiteral("×")); // a cross: clears the plug-in
    Command11->setGeometry(481, 20, 25, 21);
    addLabel(Frame10, QStringLiteral("上記プラグインのプロパティ："), 10, 48);
    List1 = make<QListWidget>(Frame10, QStringLiteral("List1"));
    List1->setGeometry(10, 66, 240, 98);
    addLabel(Frame10, QStringLiteral("上記プラグインの特記事項："), 260, 48);
    txtPlginComment = make<QPlainTextEdit>(Frame10, QStringLiteral("txtPlginComment"));
    txtPlginComment->setGeometry(260, 66, 246, 98);
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = txtPlginComment->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtPlginComment->setPalette(grey);

    Frame7 = make<QGroupBox>(page, QStringLiteral("Frame7"));
    Frame7->setTitle(
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"));
    Frame7->setGeometry(8, 218, 517, 106);
    static const char* const dateCaptions[3] = {
        "システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）",
        "システムの日付を使用（系統設定した時点の日付を保持）", "右記の日付に固定"};
    for (int i = 0; i < 3; ++i) {
        Option4[i] = make<QRadioButton>(Frame7, indexed("Option4", i));
        Option4[i]->setText(QString::fromUtf8(dateCaptions[i]));
        // The third caption is kept to 130 pixels, since the date label at x 146 and the button at
        // x 250 stand in the same row.
        Option4[i]->setGeometry(12, 22 + i * 24, i == 2 ? 130 : 490, 18);
    }
    exclusive(this, {Option4[0], Option4[1], Option4[2]});
    Option4[0]->setChecked(true);
    Label10 = make<QLabel>(Frame7, QStringLiteral("Label10"));
    Label10->setFrameShape(QFrame::Box);
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setGeometry(146, 69, 96, 22);
    Command7 = make<QPushButton>(Frame7, QStringLiteral("Command7"));
    Command7->setText(QStringLiteral("日付選択..."));
    Command7->setGeometry(250, 68, 90, 24);
}

void frmOption::Form_Load() {
    Q_Degit1->setDegitSize(0);
    // Lists 0 to 3 offer the digit positions 1 to 30, while Combo4[4] and Combo1 offer the fare
    // data columns 1 to 150. In all of them the entry at index n holds the number n + 1.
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
    AddComboItem();
}

void frmOption::AddComboItem() {
    static const char* const prefixes[12] = {"1,2,3...",           "0,1,2...",           "「なし」、1,2...",
                                             "「なし」、2,3...",   "「無券」、1,2...",   "「無券」、2,3...",
                                             "「券なし」、1,2...", "「券なし」、2,3...", "「券無し」、1,2...",
                                             "「券無し」、2,3...", "(無地)、1,2...",     "(無地)、2,3..."};
    // The last number makes each style come to thirty labels: "0,1,2..." runs to 29, and a word
    // followed by "2,3..." runs to 30, which is 1 + 29.
    static const int lastNumbers[12] = {30, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30};
    for (int i = 0; i < 12; ++i) {
        QString entry =
            QString::fromUtf8(prefixes[i]) + QStringLiteral(" ") + QString::number(lastNumbers[i]);
        if (i == 0) entry += QStringLiteral(" （既定の表示）");
        Combo2->addItem(entry);
    }
    Combo2->setCurrentIndex(0);
}

// Works from the controls' present states alone, so it can be run at any time and as often as
// wanted with the same result. Switching the panel mode runs it twice, once for each Option3
// button that toggles.
void frmOption::applyEnablingRules() {
    Frame3->setEnabled(Check1->isChecked());
    const bool individual = !Option3[0]->isChecked();
    for (QGroupBox* f : Frame6) {
        f->setEnabled(individual);
        f->setVisible(individual);
    }
    // Check3[3] rules two lists, and counting from 0 (Check3[4]) can be chosen only while
    // Check3[0] is on.
    Combo4[0]->setEnabled(Check3[0]->isChecked());
    Check3[4]->setEnabled(Check3[0]->isChecked());
    Combo4[1]->setEnabled(Check3[1]->isChecked());
    Combo4[2]->setEnabled(Check3[2]->isChecked());
    Combo4[4]->setEnabled(Check3[3]->isChecked());
    Combo4[3]->setEnabled(Check3[3]->isChecked());
    const bool preview = chkUseSeiriPrev->isChecked();
    for (QGroupBox* f : {Frame10, Frame7}) {
        f->setEnabled(preview);
        f->setVisible(preview);
    }
}

void frmOption::connectHandlers() {
    for (int i = 0; i < 6; ++i)
        connect(Option1[i], &QPushButton::toggled, this, [this, i](bool on) {
            // toggled also fires for the button being released, with on false; reacting to that
            // would ask for the page that is being left.
            if (on) pages->setCurrentIndex(i);
        });
    for (int i = 0; i < 2; ++i)
        connect(Option5[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on) soundPages->setCurrentWidget(Frame2[i]);
        });

    // The rules follow every change of state, by the user or by SetOptionInfo.
    auto rules = [this] { applyEnablingRules(); };
    connect(Check1, &QCheckBox::toggled, this, rules);
    // Only the two mode buttons matter here; which picture is chosen for a state changes no rule.
    for (int i = 0; i < 2; ++i)
        connect(Option3[i], &QRadioButton::toggled, this, rules);
    // Check3[4] is left out, because no rule depends on it.
    for (int i = 0; i < 4; ++i)
        connect(Check3[i], &QCheckBox::toggled, this, rules);
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, rules);

    for (int i = 0; i < 2; ++i) {
        connect(Command3[i], &QPushButton::clicked, this, [this, i] {
            const QString path = GetPathString();
            // An empty path, as returned after a failure, leaves the old text in place.
            if (!path.isEmpty()) Text2[i]->setText(path);
        });
        connect(Command10[i], &QPushButton::clicked, this, [this, i] {
            // Handed to the desktop as a file URL, never to a shell; failures stay silent.
            const QString folder = Text2[i]->text();
            if (folder.isEmpty()) return;
            // A relative folder is resolved against the current working directory, because the
            // file URL needs a full path to name the right place.
            const QString target =
                QDir::isAbsolutePath(folder) ? folder : QFileInfo(folder).absoluteFilePath();
            QDesktopServices::openUrl(QUrl::fromLocalFile(target));
        });
    }
    for (int i = 0; i < 3; ++i) {
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { GetBtnColor(Command5[i]); });
        connect(Command8[i], &QPushButton::clicked, this, [this, i] {
            // Returns after the choice is made, so the colours read below are the new ones. All
            // three are set again whichever button was pressed, and are unchanged if no colour was
            // taken.
            GetBtnColor(Command8[i]);
            // The preview follows at once; the board waits for OK.
            Q_Degit1->setBackColor(Command8[0]->color());
            Q_Degit1->setBaseForeColor(Command8[1]->color());
            Q_Degit1->setDegitForeColor(Command8[2]->color());
        });
        connect(Command9[i], &QPushButton::clicked, this, [this, i] { GetBtnColor(Command9[i]); });
        connect(Command6[i], &QPushButton::clicked, this, [this, i] {
            pickFileInto(txtSelectPanel[i], pictureFilter(), QStringLiteral("パネル画像の選択"));
        });
    }
    for (int i = 0; i < 11; ++i)
        connect(cmdSelectSound[i], &QPushButton::clicked, this, [this, i] {
            // An installed copy offers its sample sounds while the box is still empty.
            const QString start = txtSelectSound[i]->text().isEmpty() && !m_ui.examplesDir().isEmpty()
                                      ? QDir(m_ui.examplesDir()).filePath(QStringLiteral("sounds"))
                                      : QString();
            pickFileInto(txtSelectSound[i], soundFilter(), QStringLiteral("サウンドの選択"), start);
        });

    connect(Command4, &QPushButton::clicked, this, [this] {
        // The English alternation goes straight to the board, since showEvent() takes it from
        // there and not from the options.
        if (m_ui.form1) m_ui.form1->setEnglishAlternation(chkEnglish->isChecked(), spnEnglishPeriod->value());
        SetProp();
        hide();
        accept();
    });
}

QList<FileFilter> frmOption::soundFilter() {
    return {{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
            {QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")},
            {QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")}};
}

QList<FileFilter> frmOption::pictureFilter() {
    return {{QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp")},
            {QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")},
            {QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")}};
}

// An empty path leaves target as it is. A CompanionError ends in a message box and does not leave
// this method, so callers need no handling of their own.
void frmOption::pickFileInto(QLineEdit* target, const QList<FileFilter>& filter, const QString& title,
                             const QString& initialDir) {
    try {
        const QString path = companion().Kz3FileDlg(this, 0, filter, initialDir, title);
        if (!path.isEmpty()) target->setText(path);
    } catch (const CompanionError& e) {
        MessageBox::show(this, windowTitle(), mdlIniIoEx::errorText(453, QString::fromUtf8(e.what())));
    }
}

void frmOption::GetBtnColor(ColorButton* button) {
    // The choice is made on a copy: the button gets it, and sends colorChanged, just when the call
    // gives a nonzero result. m_ui.ini must be set, since its custom colours are handed over.
    quint32 color = button->color();
    try {
        if (companion().Kz3ChooseColor(this, color, m_ui.ini->customColors()) != 0) button->setColor(color);
    } catch (const CompanionError& e) {
        MessageBox::show(this, windowTitle(), mdlIniIoEx::errorText(453, QString::fromUtf8(e.what())));
    }
}

// Gives an empty path after an error, once the message has been shown, so callers have one case to
// test.
QString frmOption::GetPathString() {
    try {
        return companion().Kz3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
    } catch (const CompanionError& e) {
        MessageBox::show(this, windowTitle(), mdlIniIoEx::errorText(453, QString::fromUtf8(e.what())));
        return {};
    }
}

} // namespace mirax
