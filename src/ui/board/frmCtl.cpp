#include "ui/board/frmCtl.h"
#include "devices/display/ObjectNames.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Fonts.h"
#include "devices/display/PictureBox.h"
#include "devices/display/WindowShape.h"
#include "devices/sound/mdlQ_Tape.h"
#include "devices/sound/mdlSndAPI.h"
#include "ui/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/board/DigitList.h"
#include "ui/board/Form1.h"
#include "ui/board/PanelButton.h"
#include "ui/editor/RouteEditor.h"
#include "ui/options/mdlIniIoEx.h"
#include "ui/preview/SeirikenPreview.h"

namespace mirax {
namespace {
// A caption in the panel's white, or in `color`: a palette, not a style sheet of its own.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& g,
              const QColor& color = Qt::white) {
    auto* l = make<QLabel>(parent, name, g);
    l->setText(text);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// The keys' kind, which the keypad frame's style sheet draws them by.
constexpr const char* kKeyKind = "keyKind";

// Flat keys drawn by the style sheet itself (no border: nothing of the style is cached); locked
// keys are dimmed like the panel's other coloured buttons. One sheet on the keypad frame serves
// all twelve keys.
QString keypadSheet() {
    QString sheet;
    const auto kind = [&](const char* name, const QColor& face, const char* pressed) {
        const QString key =
            QStringLiteral("QPushButton[%1=\"%2\"]").arg(QLatin1String(kKeyKind), QLatin1String(name));
        sheet += QStringLiteral("%1 { background-color: %2; color: black; border: none; }"
                                "%1:pressed { background-color: %3; }"
                                "%1:disabled { background-color: %4; color: %5; }")
                     .arg(key, face.name(), QLatin1String(pressed), dimmedFace(face).name(),
                          dimmedText(Qt::black, face).name());
    };
    kind("digit", QColor(0xE0E0E0), "#A0A0A0");
    kind("entry", QColor(0xFFFF00), "#C0C000");
    return sheet;
}

// The application's palette for `w`'s kind, every role its own (not taken from the parent).
QPalette applicationPalette(const QWidget* w) {
    QPalette p = QApplication::palette(w);
    p.setResolveMask(~QPalette::ResolveMask(0));
    return p;
}

// The widgets in the panel's frames have always been drawn in the application's font and
// palette for their kind rather than in the panel's (as widgets under a style sheet are):
// each takes them as its own, unless it has its own already.
void takeApplicationLook(QWidget* w) {
    if (!w->testAttribute(Qt::WA_SetFont)) w->setFont(QApplication::font(w));
    if (!w->testAttribute(Qt::WA_SetPalette)) w->setPalette(applicationPalette(w));
}

void takeApplicationLookWithin(QWidget* frame) {
    for (QWidget* w : frame->findChildren<QWidget*>())
        takeApplicationLook(w);
}

// A frame's ground in `ground` (its own, in the application's palette otherwise), as a style
// sheet's background colour gives it.
void setGround(QWidget* frame, const QColor& ground) {
    QPalette p = applicationPalette(frame);
    for (const QPalette::ColorRole role : {frame->backgroundRole(), QPalette::Window})
        p.setColor(role, ground);
    p.setColor(QPalette::Light, ground.lighter(115));
    p.setColor(QPalette::Midlight, ground.lighter(107));
    p.setColor(QPalette::Dark, ground.darker(150));
    p.setColor(QPalette::Shadow, ground.darker(300));
    frame->setPalette(p);
    frame->setAutoFillBackground(true);
    if (!frame->testAttribute(Qt::WA_SetFont)) frame->setFont(QApplication::font(frame));
}

} // namespace

void ClickFrame::paintEvent(QPaintEvent* event) {
    if (!m_border.isValid()) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setPen(m_border);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ClickFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the frame's own face: a label or read-out on it keeps its double-clicks.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) emit DblClick();
    QFrame::mouseDoubleClickEvent(event);
}

frmCtl::frmCtl(UiContext& ui, QWidget* parent) : QWidget(parent), m_ui(ui) {
    setObjectName(QStringLiteral("frmCtl"));
    // A fixed dialog with a caption and a close box, kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("集中操作盤"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setFont(fonts::font(fonts::kPGothic, 9));
    setFixedSize(353, 173);
    createControls();
    connectHandlers();
}

void frmCtl::createControls() {
    // Route entry frames: the keypad first, so that the lists frame starts in front.
    for (int j : {1, 0}) {
        Frame1[j] = make<ClickFrame>(this, indexed("Frame1", j), QRect(2, -4, 133, 175));
        Frame1[j]->setAutoFillBackground(true);
        Frame1[j]->setPalette(palette());
        Frame1[j]->setFrameShape(QFrame::Box);
        if (j == 1) {
            // The keypad's keys are drawn by its style sheet.
            Frame1[j]->setStyleSheet(
                QStringLiteral(
                    "QFrame#Frame1\\(1\\) { background-color: black; border: 1px solid #606060; }") +
                keypadSheet());
        } else {
            Frame1[j]->setBorderColor(QColor(0x606060));
        }
    }

    // Frame1(0): digit lists.
    QWidget* f0 = Frame1[0];
    Label5 = label(f0, QStringLiteral("Label5"), QStringLiteral("系統設定"), QRect(15, 17, 102, 25));
    Label5->setFont(fonts::font(fonts::kPGothic, 14.25));
    Label5->setAlignment(Qt::AlignCenter);
    Label6 = label(f0, QStringLiteral("Label6"), QStringLiteral("系　統"), QRect(16, 47, 50, 14));
    Label7 = label(f0, QStringLiteral("Label7"), QStringLiteral("区間"), QRect(95, 47, 30, 14));
    static const int routeX[5] = {6, 19, 32, 45, 58};
    for (int i = 0; i < 5; ++i)
        List2[i] = make<DigitList>(f0, indexed("List2", i), QRect(routeX[i], 61, 13, 21));
    Picture1 = make<QFrame>(f0, QStringLiteral("Picture1"), QRect(71, 55, 11, 31));
    static const int sectionX[3] = {82, 98, 114};
    for (int i = 0; i < 3; ++i)
        List3[i] = make<DigitList>(f0, indexed("List3", i), QRect(sectionX[i], 61, 15, 21));
    Command1[0] = make<QPushButton>(f0, indexed("Command1", 0), QRect(7, 97, 123, 21));
    Command1[0]->setText(QStringLiteral("リセット"));

    // Frame1(1): keypad.
    QWidget* f1 = Frame1[1];
    const QColor orange(0xFF8000);
    Label9 = make<QLabel>(f1, QStringLiteral("Label9"), QRect(17, 11, 103, 22));
    Label9->setStyleSheet(QStringLiteral("border: 1px solid #C0C0C0; background: transparent;"));
    Label2[0] = label(f1, indexed("Label2", 0), QString(), QRect(15, 12, 54, 21), orange);
    Label2[1] = label(f1, indexed("Label2", 1), QStringLiteral("-"), QRect(75, 12, 10, 21), orange);
    Label2[2] = label(f1, indexed("Label2", 2), QString(), QRect(86, 12, 31, 18), orange);
    for (QLabel* l : Label2)
        l->setFont(fonts::font(fonts::kGothic, 14.25));
    Label2[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    static const int keyPos[12][2] = {{22, 121}, {22, 93}, {54, 93}, {86, 93}, {22, 65},  {54, 65},
                                      {86, 65},  {22, 38}, {54, 38}, {86, 38}, {54, 121}, {86, 121}};
    for (int i = 0; i < 12; ++i) {
        auto* key = make<QPushButton>(f1, indexed("CommandButton1", i),
                                      QRect(keyPos[i][0], keyPos[i][1], 30, i == 0 ? 27 : 26));
        // Flat keys drawn by the keypad frame's style sheet (by their kind).
        key->setProperty(kKeyKind, i < 10 ? "digit" : "entry");
        if (i < 10) {
            key->setText(QString::number(i));
            key->setFont(fonts::font(fonts::kPGothic, 15.75, true));
        } else {
            key->setText(i == 10 ? QStringLiteral("系統") : QStringLiteral("区間"));
            key->setFont(fonts::font(fonts::kPGothic, 8.25));
        }
        CommandButton1[i] = key;
    }
    Command1[1] = make<QPushButton>(f1, indexed("Command1", 1), QRect(22, 150, 92, 21));
    Command1[1]->setText(QStringLiteral("リセット"));

    // Display clear and stepping.
    // The toggles turn dark grey with white captions while pressed in; the step buttons are yellow.
    auto* check1 = make<PanelButton>(this, QStringLiteral("Check1"), QRect(142, 5, 85, 25));
    check1->setCheckedColors(QColor(0x404040), Qt::white);
    Check1 = check1;
    Check1->setText(QStringLiteral("表示消去"));
    Check1->setCheckable(true);
    Check1->setEnabled(false);
    for (int i = 0; i < 2; ++i) {
        auto* b = make<PanelButton>(this, indexed("Command2", i),
                                    i == 0 ? QRect(138, 33, 43, 50) : QRect(182, 33, 46, 50));
        b->setFaceColors(QColor(0xFFFF00), Qt::black);
        b->setWrapsCaption(true);
        b->setEnabled(false);
        Command2[i] = b;
    }
    Command2[0]->setText(QStringLiteral("データ戻し"));
    Command2[1]->setText(QStringLiteral("データ送り"));

    // Announcements.
    grpQ_Tape = make<QGroupBox>(this, QStringLiteral("grpQ_Tape"), QRect(139, 84, 86, 85));
    grpQ_Tape->setTitle(QStringLiteral("音合使用不可"));
    grpQ_Tape->setStyleSheet(QStringLiteral("QGroupBox { color: white; }"));
    grpQ_Tape->setEnabled(false);
    cmdTapeBack = make<QPushButton>(grpQ_Tape, QStringLiteral("cmdTapeBack"), QRect(4, 18, 38, 30));
    cmdTapeBack->setText(QStringLiteral("戻し"));
    cmdTapeNext = make<QPushButton>(grpQ_Tape, QStringLiteral("cmdTapeNext"), QRect(44, 18, 38, 30));
    cmdTapeNext->setText(QStringLiteral("送り"));
    cmdTapeSet = make<QPushButton>(grpQ_Tape, QStringLiteral("cmdTapeSet"), QRect(4, 52, 38, 28));
    cmdTapeSet->setText(QStringLiteral("調整"));
    cmdTapeStop = make<QPushButton>(grpQ_Tape, QStringLiteral("cmdTapeStop"), QRect(44, 52, 38, 28));
    cmdTapeStop->setText(QStringLiteral("■"));
    for (QPushButton* b : {cmdTapeBack, cmdTapeNext, cmdTapeSet, cmdTapeStop})
        b->setEnabled(false);

    // Backlight.
    Frame2 = make<QGroupBox>(this, QStringLiteral("Frame2"), QRect(231, 4, 113, 48));
    Frame2->setTitle(QStringLiteral("バックライト"));
    Frame2->setStyleSheet(QStringLiteral("QGroupBox { color: white; }"));
    static const char* const lights[3] = {"OFF", "ON1", "ON2"};
    for (int i = 0; i < 3; ++i) {
        auto* b = make<PanelButton>(Frame2, indexed("Option4", i), QRect(5 + 35 * i, 18, 34, 24));
        b->setCheckedColors(QColor(0x404040), Qt::white);
        Option4[i] = b;
        Option4[i]->setText(QLatin1String(lights[i]));
        Option4[i]->setCheckable(true);
        Option4[i]->setAutoExclusive(true);
    }
    Option4[0]->setChecked(true);

    // Scrolling and late-night fare.
    Frame6 = make<QFrame>(this, QStringLiteral("Frame6"), QRect(230, 52, 115, 94));
    setGround(Frame6, Qt::black);
    Label3[0] = label(Frame6, indexed("Label3", 0), QStringLiteral("ｽｸﾛｰﾙ速度"), QRect(4, 10, 64, 14));
    Label3[1] = label(Frame6, indexed("Label3", 1), QStringLiteral("ｽｸﾛｰﾙ間隔"), QRect(4, 43, 64, 14));
    const QString readout =
        QStringLiteral("color: #FFC080; background: black; border: 1px solid #808080; padding-right: 2px;");
    Label1[0] = label(Frame6, indexed("Label1", 0), QStringLiteral("1"), QRect(70, 9, 38, 16));
    Label1[1] = label(Frame6, indexed("Label1", 1), QStringLiteral("0"), QRect(70, 41, 38, 16));
    for (QLabel* l : Label1) {
        l->setStyleSheet(readout);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    HScroll1[0] = make<ReversedScrollBar>(Frame6, indexed("HScroll1", 0), QRect(8, 27, 96, 12));
    HScroll1[1] = make<ReversedScrollBar>(Frame6, indexed("HScroll1", 1), QRect(9, 60, 94, 12));
    HScroll1[0]->setEnds(2000, 1);
    HScroll1[1]->setEnds(3000, 0);
    for (QScrollBar* s : HScroll1) {
        s->setSingleStep(1);
        s->setPageStep(10);
    }
    HScroll1[0]->setValue(1);
    HScroll1[1]->setValue(0);
    Check2 = make<QCheckBox>(Frame6, QStringLiteral("Check2"), QRect(7, 75, 101, 18));
    Check2->setText(QStringLiteral("深夜料金"));
    Check2->setStyleSheet(QStringLiteral("QCheckBox { color: #FFFFC0; background-color: #000080; }"));

    Command4 = make<QPushButton>(this, QStringLiteral("Command4"), QRect(230, 150, 56, 20));
    Command4->setText(QStringLiteral("設定..."));
    Command8 = make<QPushButton>(this, QStringLiteral("Command8"), QRect(286, 150, 58, 20));
    Command8->setText(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
    Check4 = make<QPushButton>(this, QStringLiteral("Check4"), QRect(329, 3, 22, 20));
    Check4->setText(QStringLiteral(">>"));
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));

    // The ticket preview pane, right of the normal width.
    Label4 =
        label(this, QStringLiteral("Label4"), QStringLiteral("整理券プレビュー"), QRect(358, 9, 200, 14));
    picSeirikenPrev = make<PictureBox>(this, QStringLiteral("picSeirikenPrev"), QRect(361, 26, 220, 93));
    picSeirikenPrev->setPictureSize(220, 93);
    Combo1 = make<QComboBox>(this, QStringLiteral("Combo1"), QRect(362, 144, 200, 22));
    MnuHide = new QMenu(this);
    MnuHide->setObjectName(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
    MnuHideCopy->setObjectName(QStringLiteral("MnuHideCopy"));

    // The group boxes keep their style sheets: under one, a title stands 3 pixels further right.
    for (QWidget* frame : {static_cast<QWidget*>(Frame1[0]), static_cast<QWidget*>(Frame6)})
        takeApplicationLookWithin(frame);

    // The lists frame starts in front; the frame behind is hidden as well, out of the keyboard's way.
    Frame1[0]->raise();
    Frame1[1]->hide();
}

void frmCtl::connectHandlers() {
    for (int i = 0; i < 2; ++i) {
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        connect(Frame1[i], &ClickFrame::DblClick, this, [this, i] { Frame1_DblClick(i); });
        connect(HScroll1[i], &QScrollBar::valueChanged, this, [this, i] { HScroll1_Change(i); });
    }
    connect(Check1, &QPushButton::toggled, this, [this] { Check1_Click(); });
    for (int i = 0; i < 12; ++i)
        connect(CommandButton1[i], &QPushButton::clicked, this, [this, i] { CommandButton1_Click(i); });
    for (int i = 0; i < 5; ++i)
        connect(List2[i], &DigitList::Click, this, [this, i] { List2_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(List3[i], &DigitList::Click, this, [this, i] { List3_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(Option4[i], &QPushButton::clicked, this, [this, i] {
            if (Option4[i]->isChecked()) Option4_Click(i);
        });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Check4, &QPushButton::toggled, this, [this] { m_ui.preview->Check4_Click(); });
    connect(picSeirikenPrev, &PictureBox::mousePressed, this,
            [this](Qt::MouseButton button, const QPoint& at) {
                m_ui.preview->picSeirikenPrev_MouseDown(button, at);
            });
    connect(MnuHideCopy, &QAction::triggered, this, [this] { m_ui.preview->MnuHideCopy_Click(); });
    connect(cmdTapeBack, &QPushButton::clicked, this, [this] { m_ui.tape->cmdTapeBack_Click(); });
    connect(cmdTapeNext, &QPushButton::clicked, this, [this] { m_ui.tape->cmdTapeNext_Click(); });
    connect(cmdTapeSet, &QPushButton::clicked, this, [this] { m_ui.tape->cmdTapeSet_Click(); });
    connect(cmdTapeStop, &QPushButton::clicked, this, [this] { m_ui.tape->cmdTapeStop_Click(); });
    // After each handler above has run: what the board shows may have changed.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             cmdTapeBack, cmdTapeNext, cmdTapeStop, Check1, Check2, Option4[0], Option4[1], Option4[2]})
        connect(b, &QAbstractButton::clicked, this, &frmCtl::boardChanged);
}

void frmCtl::Form_Load() {
    m_ui.form1->setWindowTitle(QStringLiteral("ミラクスボード - 型番:") + m_ui.exeBaseName());
    // Crop each key's raised border so the keys look flat.
    for (QPushButton* key : CommandButton1)
        key->setMask(roundRectRegion(2, 2, 28, 25, 2, 2));
    m_ui.tape->TapeInit();
}

void frmCtl::setClientWidth(int width) {
    const QRect before = frameGeometry();
    const int frameExtra = before.width() - this->width();
    const QRect screenRect = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    setFixedSize(qMax(1, width), height());

    const QRect after(before.topLeft(), QSize(width + frameExtra, before.height()));
    if (screenRect.contains(before) && after.right() > screenRect.right()) {
        // Widening a panel that was on the screen keeps it there; narrowing it again puts it back.
        const int left = qMax(screenRect.left(), screenRect.right() + 1 - after.width());
        move(left, before.top());
        m_widenedFrom = before.topLeft();
        m_widenedTo = QPoint(left, before.top());
    } else if (width < before.width() - frameExtra && m_widenedTo && *m_widenedTo == before.topLeft()) {
        move(*m_widenedFrom);
        m_widenedTo.reset();
    }
}

bool frmCtl::AskExit() {
    if (!MessageBox::askYesNo(this, QStringLiteral("ミラクスの終了確認"),
                              QStringLiteral("ミラクスを終了しますか？")))
        return false;
    // Unsaved route edits are not lost with the program.
    return !m_ui.routeEditor || m_ui.routeEditor->maybeSave();
}

void frmCtl::Shutdown() {
    m_ui.form1->showStopName(QString());
    m_ui.snd->SndCloseAll();
    m_ui.tape->TapeRelease();
    m_ui.ini->SaveSettings();
    m_ui.quit();
}

void frmCtl::closeEvent(QCloseEvent* event) {
    // Whatever closes the panel asks first; No leaves everything as it was.
    if (!AskExit()) {
        event->ignore();
        return;
    }
    event->accept();
    Shutdown();
}

} // namespace mirax

namespace mirax {

void frmCtl::contextMenuEvent(QContextMenuEvent* event) {
    // The ticket preview keeps its own menu (コピー).
    if (picSeirikenPrev && picSeirikenPrev->isVisible() &&
        picSeirikenPrev->geometry().contains(picSeirikenPrev->parentWidget()->mapFrom(this, event->pos()))) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PanelMenu"));
    QAction* drive = menu.addAction(QStringLiteral("運行..."));
    drive->setObjectName(QStringLiteral("actDrive"));
    connect(drive, &QAction::triggered, this, &frmCtl::driveWindowRequested);
    menu.exec(event->globalPos());
    event->accept();
}

} // namespace mirax
