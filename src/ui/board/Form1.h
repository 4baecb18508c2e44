#pragma once
// The board: a borderless picture of a fare board's face with the 30 fare
// windows, their ticket-number labels and the stop-name line laid over it.
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "core/formats/ViewSettings.h"

class QLabel;
class QMenu;
class QTimer;

namespace mirax {

class BoardFrames;
class UiContext;
class BoardView;
class ChimeiCtl_C2;
class Q_Degit;

class Form1 : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(UiContext& ui, QWidget* parent = nullptr);
    ~Form1() override;

    // The load event: the whole start-up.
    void Form_Load();
    void ResetFareDigits();
    void ApplyBoardDefaults();
    // The board's left and top edges in twips (15 per pixel), and back.
    QPoint GetFormInfo() const;
    void SetFormInfo(const QPoint& twips);
    // The clock's tick.
    void Timer1_Timer();
    // Double-click on a fare window (the digit settings for all 30).
    void Degit_DblClick(int index);
    // Writes the ticket-number labels in one of the 12 styles.
    void SeirikenNumSet(qint16 style, qint16 zeroPad);

    // The panel picture drawn at the top left, unscaled.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

    // How the board is presented on this user's screen; each change is saved at once.
    const ViewSettings& view() const { return m_view; }
    void setScale(int scale);
    void setFullScreen(bool on);
    void setAlwaysOnTop(bool on);
    // The GPS drive's radii, kept with the view.
    void setGpsRadii(int arrival, int departure);
    // The stop-name line alternating with the English name, each standing `seconds`.
    void setEnglishAlternation(bool on, int seconds);
    // The window that shows the board: the board itself at one to one, else its view.
    QWidget* shownWindow();
    BoardView* presenter() const { return m_presenter; }
    // The items of the right-button menu on the board's face.
    void buildContextMenu(QMenu& menu);
    // The board's pixels at one to one and, after each paint, the parts that changed
    // (what the web mirror shows). Made on first use.
    BoardFrames& frames();
    // The web mirror's settings, kept with the view settings.
    void setWebSettings(bool enabled, const QString& listen, const QByteArray& token);

    // The board's face as the panel and the settings drive it.
    // Fare window k (1..30; 0 is the hidden one): a fare, a text, blank or every segment lit.
    void setFare(int k, qint16 value);
    void setFareText(int k, const QString& text);
    void resetFare(int k, bool lit);
    // The digit count of fare window k.
    int fareDigits(int k) const;
    // The digit settings of fare window k that the settings file keeps.
    struct DegitSetting {
        qint16 ZeroMode = 0;
        qint16 Shift = 0;
        qint16 FillZero = 0;
    };
    DegitSetting degitSetting(int k) const;
    void setDegitSetting(int k, const DegitSetting& setting);
    // The colours of every digit window (the fares and the clock).
    void setDigitColors(quint32 back, quint32 unlit, quint32 lit);
    // The ticket-number labels: shown or not, and their colour.
    void setTicketNumbersShown(bool shown);
    void setTicketNumberColor(quint32 color);
    // The built-in panel picture of backlight state 0..2.
    const QPixmap& builtInPicture(int state) const { return imgRes[state]; }
    // The clock (hidden on this board): stopped and blanked, or running again where it is shown.
    void stopClock();
    void resumeClock();
    // The stop-name line: its text (a long one scrolls inside this call), its 「次は」 mode,
    // its scrolling and its look.
    void showStopName(const QString& name);
    qint16 tsugiwaMode() const;
    void setTsugiwaMode(qint16 mode);
    void setScrolling(qint16 speed, qint32 startWait);
    void stopScroll();
    void setStopNameColors(quint32 back, quint32 fore);
    void setStopNameFont(qint16 fontMode, bool bold);
    void setTsugiwaLook(quint32 color, qint16 fontMode, bool bold);
    // The letters shown in place of 「次は」 (empty: 「次は」 itself); a scroll that ends its pass after
    // `monotonicMs` stops there; whether the last name shown scrolled.
    void setTsugiwaText(const QString& letters);
    void stopNextScrollAfterPass(qint64 monotonicMs);
    bool lastNameScrolled() const;
    // Draws ahead of time the glyphs that showing `names` (and 「次は」) will need; nothing shows.
    void prepareStopNames(const QStringList& names);

  signals:
    // 運行... in the right-button menu.
    void driveWindowRequested();
    // The right-button menu's web item was chosen.
    void webSettingsRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    Q_Degit* Degit[31] = {}; // 1..30 fare windows, 0 hidden
    // 1..30 ticket numbers, 0 hidden; a label that is gone reads as none.
    QPointer<QLabel> lblSeiriNum[31];
    ChimeiCtl_C2* ChimeiCtl = nullptr;
    Q_Degit* TimeDegit[2] = {}; // clock hour and minute, hidden
    QTimer* Timer1 = nullptr;
    QPixmap imgRes[3]; // built-in panel pictures for OFF, ON1, ON2

    enum class Shown { None, Board, View, FullScreen };

    void createControls();
    bool isOnOwnControl(const QPoint& pos) const;
    // Shows the board as `m_view` asks, keeping its place on the screen.
    void applyView();
    void saveView();
    QPoint windowedTopLeft() const;

    UiContext& m_ui;
    QPixmap m_picture;
    // Fallback drag where the window system cannot move the window itself.
    bool m_dragging = false;
    QPoint m_dragOffset;

    ViewSettings m_view;
    BoardView* m_presenter = nullptr;
    BoardFrames* m_frames = nullptr;
    Shown m_shownAs = Shown::None;
    QPoint m_windowedPos; // where the windowed board stands while it is full screen
};

} // namespace mirax
