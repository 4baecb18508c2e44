#pragma once
// The board: a borderless picture of a fare board's face with the 30 fare
// windows, their ticket-number labels and the stop-name line laid over it.
#include <QPixmap>
#include <QPoint>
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

    Q_Degit* Degit[31] = {};      // 1..30 fare windows, 0 hidden
    QLabel* lblSeiriNum[31] = {}; // 1..30 ticket numbers, 0 hidden
    ChimeiCtl_C2* ChimeiCtl = nullptr;
    Q_Degit* TimeDegit[2] = {}; // clock hour and minute, hidden
    QTimer* Timer1 = nullptr;
    QPixmap imgRes[3]; // built-in panel pictures for OFF, ON1, ON2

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
