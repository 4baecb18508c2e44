#pragma once
// The control panel ("集中操作盤"): route entry, route set, stepping, backlight,
// display clear, scrolling, late-night fare, announcements, preview, options.
#include <QFrame>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "core/BoardOperations.h"
#include "core/formats/RouteTable.h"
#include "ui/board/ReversedScrollBar.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace mirax {

class UiContext;
class DigitList;
class PictureBox;

// The title of the panel's message boxes.
inline const QString kAppTitle = QStringLiteral("ミラクスボード");

// A frame that reports a double-click on its own face.
class ClickFrame : public QFrame {
    Q_OBJECT
  public:
    using QFrame::QFrame;
    // A one-pixel border in `color` drawn by the frame itself, in place of the style's frame.
    void setBorderColor(const QColor& color) {
        m_border = color;
        update();
    }
  signals:
    void DblClick();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_border;
};

// The panel state that the settings file keeps.
struct CtrlData {
    qint16 EntryMode = 0;
    qint32 ScrollSpeed = 1;    // HScroll1(0)
    qint32 ScrollInterval = 0; // HScroll1(1)
    qint16 LateNight = 0;      // Check2
    qint16 PreviewOpen = 0;    // Check4
    qint32 LeftTwips = 0;
    qint32 TopTwips = 0;
};

class frmCtl : public QWidget {
    Q_OBJECT
  public:
    explicit frmCtl(UiContext& ui, QWidget* parent = nullptr);

    // Load event: caption of the board, keypad shapes, announcements.
    void Form_Load();
    // Once the first frame is on the screen: the faces, glyphs and sounds that the first route
    // set and step would otherwise load in their midst.
    void prepareForSteps();

    // Handlers, by their documented names.
    bool Command1_Click(int index);       // route set ("リセット"); false when it failed
    void Command2_Click(int index);       // step back (0) or forward (1)
    void Check1_Click();                  // display clear
    void CommandButton1_Click(int index); // keypad
    void List2_Click(int index);
    void List3_Click(int index);
    void Frame1_DblClick(int index); // entry switch
    void HScroll1_Change(int index);
    void Command4_Click();         // options
    void Command8_Click();         // version
    void Option4_Click(int index); // backlight

    // Sets a route from outside the panel as the user would: the entry frame in use
    // shows the route and section digits, then its "リセット" runs.
    void SetRouteFromEntry(int route, int section);

    // The panel's presses for the board's operating interface. Each acts as a click of its
    // button and is refused (false, nothing happens) where the button is disabled.
    enum class Press { DataBack, DataNext, AnnounceBack, AnnounceNext, AnnounceStop, LateNight };
    bool press(Press which);
    bool pressBacklight(int level);
    // Types "route-section" on the keypad and presses its リセット, as the keys N-S Enter do;
    // false when the keypad is disabled or cannot hold the digits, or the route set failed.
    bool enterRoute(int route, int section);
    // Shows record n (1-based) as a step there would, without its sound.
    bool showRecord(int record);
    BoardState boardState() const;

    // Redraws the board for row n of the route table.
    void DispData(qint16 n);

    // The exit question: true for Yes (and the route editor's unsaved edits saved or let go).
    bool AskExit();
    // The shutdown after a Yes: blank the stop name, close the sounds and the speech, save the
    // settings and end.
    void Shutdown();

    CtrlData GetCtrlDataInfo() const;
    void SetCtrlDataInfo(const CtrlData& data);

    // Sets the panel's client width, keeping the height; a panel that the widening would push
    // past the screen's right edge moves left, and back when it narrows again.
    void setClientWidth(int width);
    // The version dialog's text.
    QString versionText() const;

    // What the other windows and the preview ask of the panel.
    // The chosen backlight button: 0 OFF, 1 ON1, 2 ON2; -1 when none is chosen.
    int backlightChosen() const;
    // The announcement frame grpQ_Tape: its caption, whether it takes presses, its tool tip
    // (why speech is off), and its buttons.
    void setTapeFrameTitle(const QString& title);
    void setTapeFrameEnabled(bool enabled);
    void setTapeFrameHint(const QString& hint);
    void enableTapeButtons();
    // The preview pane: the picture the plug-in draws into, the chosen company (Combo1's index,
    // -1 when none), the companies of a plug-in, the ">>" toggle and the copy menu.
    PictureBox& previewPicture() const;
    qint16 companyIndex() const;
    void clearCompanies();
    // Adds the companies of the plug-in `path` to the list.
    void addCompanies(const QString& path);
    bool previewToggled() const;
    void setPreviewToggle(const QString& caption, const QString& toolTip);
    void popupPreviewMenu(const QPoint& globalPos);

    // Panel state.
    qint16 EntryMode = 0;
    qint16 KeypadTarget = 0;

    // Route state.
    RouteTable Route;
    qint16 RecordCount = 0;
    qint16 StopIndex = 0;
    qint16 SectionNumber = 0;
    QString RouteNumberText;
    QString RouteSetDate;
    qint16 KeptTsugiwaMode = 0;

  signals:
    // What the panel or the board shows may have changed (a step, a route set, a press).
    void boardChanged();
    // 運行... in the panel's right-button menu.
    void driveWindowRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // The panel's own menu, so that its face keeps its look.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Controls.
    ClickFrame* Frame1[2] = {};    // 0 digit lists, 1 keypad
    QPushButton* Check1 = nullptr; // "表示消去" toggle
    QPushButton* Command2[2] = {}; // "データ戻し", "データ送り"
    QGroupBox* grpQ_Tape = nullptr;
    QPushButton* cmdTapeBack = nullptr;
    QPushButton* cmdTapeNext = nullptr;
    QPushButton* cmdTapeSet = nullptr;
    QPushButton* cmdTapeStop = nullptr;
    QGroupBox* Frame2 = nullptr;  // "バックライト"
    QPushButton* Option4[3] = {}; // OFF, ON1, ON2
    QFrame* Frame6 = nullptr;     // sliders and late-night box
    QLabel* Label3[2] = {};
    QLabel* Label1[2] = {};              // slider read-outs
    ReversedScrollBar* HScroll1[2] = {}; // 0 speed (2000 left to 1 right), 1 interval (3000 to 0)
    QCheckBox* Check2 = nullptr;         // "深夜料金"
    QPushButton* Command4 = nullptr;     // "設定..."
    QPushButton* Command8 = nullptr;     // "ﾊﾞｰｼﾞｮﾝ"
    QPushButton* Check4 = nullptr;       // ">>" preview toggle
    QLabel* Label4 = nullptr;
    PictureBox* picSeirikenPrev = nullptr;
    QComboBox* Combo1 = nullptr; // the plug-in's companies
    QMenu* MnuHide = nullptr;
    QAction* MnuHideCopy = nullptr;

    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    DigitList* List2[5] = {}; // route digits, most significant first
    QFrame* Picture1 = nullptr;
    DigitList* List3[3] = {};      // section digits
    QPushButton* Command1[2] = {}; // "リセット" in each entry frame

    QLabel* Label9 = nullptr;
    QLabel* Label2[3] = {};               // route read-out, "-", section read-out
    QPushButton* CommandButton1[12] = {}; // keypad keys: 0-9, 10 "系統", 11 "区間"

    static bool click(QAbstractButton* button);
    void warnOfAMismatchedTape(int recordCount) const;
    void createControls();
    void connectHandlers();

    // The stop name of record n on the line; with the English alternation on and an English
    // name for the record, the two in turn until a newer redraw (serial `mine`) takes over.
    void showStopName(qint16 n, quint64 mine);
    // Waits, taking input, until `deadlineMs` of the clock or until a newer redraw took over.
    bool waitForSwitch(qint64 deadlineMs, quint64 mine);
    // The route's English names by record (from its stops file), for the alternation.
    void loadEnglishNames(const QString& fareDir, const QString& fileNumber);

    UiContext& m_ui;
    std::optional<QPoint> m_widenedFrom, m_widenedTo;
    // Counts the redraws of the board, so a redraw interrupted by a nested one can tell.
    quint64 m_displaySerial = 0;
    QStringList m_englishNames; // by record, from 0; empty where a record has none
};

} // namespace mirax
