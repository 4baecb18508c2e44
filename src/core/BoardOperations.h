#pragma once
// The board's operating interface: the actions a user can take on the control panel, and
// the state to read back. Every driver of the board (the keyboard, the route editor's
// 盤に表示, auto-drive, the web panel) acts only through it. Each action behaves exactly as
// the panel's button: where the button is disabled (as during 表示消去) the action is
// refused and nothing happens.
#include <QObject>
#include <QString>

namespace mirax {

// What the panel and the board show now.
struct BoardState {
    int route = 0;                 // route number of the route set, 0 before any
    int section = 0;               // its section
    int record = 0;                // record shown, 1-based; 0 before any route
    int recordCount = 0;           // records of the route set
    QString stopName;              // stop name of the record shown
    QString routeText;             // the route read-out as the panel shows it
    bool displayCleared = false;   // 表示消去 is on
    bool lateNight = false;        // 深夜料金
    int backlight = 0;             // 0 OFF, 1 ON1, 2 ON2
    bool speechAvailable = false;  // the announcement frame is usable
    bool speaking = false;         // an announcement is being spoken or played
    int announcement = 0;          // the announcement entry the queue stands at
    bool hasAnnouncements = false; // the route has an announcement file
    // Whether the next announcement entry (the one 送り speaks) steps the board.
    bool nextAnnouncementSteps = false;
};

class BoardOperations : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Each returns false when the panel would refuse the press (its button is disabled)
    // or, for setRoute, when the route cannot be set; nothing happens then.
    virtual bool setRoute(int route, int section) = 0; // as the keypad's N-S Enter (リセット)
    virtual bool dataNext() = 0;                       // データ送り
    virtual bool dataBack() = 0;                       // データ戻し
    virtual bool announceNext() = 0;                   // 送り
    virtual bool announceBack() = 0;                   // 戻し
    virtual bool stopSpeaking() = 0;                   // ■
    virtual bool toggleLateNight() = 0;                // 深夜料金
    virtual bool setBacklight(int level) = 0;          // OFF 0, ON1 1, ON2 2
    // Shows record n (1-based) as stepping there would, without sound.
    virtual bool showRecord(int record) = 0;

    virtual BoardState state() const = 0;

  signals:
    // Anything of state() may have changed.
    void stateChanged();
};

} // namespace mirax
