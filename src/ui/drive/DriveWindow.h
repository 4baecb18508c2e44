#pragma once
// The 運行 (drive) window: which route and trip, how fast, start / pause / stop, and what
// the drive is doing: the trip clock, the next action and the time left to it, the log.
// Each way of driving is a page of its own under 方式; the timetable's is built here,
// others are added with addModePage().
#include <QString>
#include <QWidget>
#include <functional>

#include "core/drive/StopsFile.h"
#include "core/drive/TimetableDrive.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;

namespace mirax {

class DriveWindow : public QWidget {
    Q_OBJECT
  public:
    // The stops file of a route, and where it is (or was looked for).
    struct StopsLookup {
        drive::StopsFileResult read;
        QString path;
    };
    using StopsLoader = std::function<StopsLookup(int route)>;

    DriveWindow(drive::TimetableDrive& drive, StopsLoader loader, QWidget* parent = nullptr);

    // Shows `route` and its trips (the board's current route when the window opens).
    void setRoute(int route);
    int route() const;
    // Adds a way of driving under 方式; returns its index.
    int addModePage(const QString& name, QWidget* page);
    // The drive's log line, as it appears in the window.
    void appendLog(const QString& line);

    // The way of driving in front (0: the timetable's) and the speed, as the window shows them.
    int mode() const;
    void setMode(int mode);
    int speed() const;
    void setSpeed(int speed);
    // For a mode page other than the timetable's: which of 開始, 一時停止 and 停止 take a
    // press, and the status lines (時刻, 次, あと).
    void enableActions(bool start, bool pause, bool stop);
    void showStatus(const QString& clock, const QString& next, const QString& left);
    // The line under the status: why a drive did not start, or what is missing.
    void showMessage(const QString& text);
    void clearLog();

  signals:
    // Start, pause and stop of a mode page other than the timetable's (index of the page).
    void startRequested(int mode);
    void pauseRequested(int mode);
    void stopRequested(int mode);
    void modeChanged(int mode);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void loadTrips();
    void start();
    void togglePause();
    void refresh();

    QComboBox* modeList = nullptr; // 方式
    QSpinBox* routeBox = nullptr;
    QComboBox* tripList = nullptr; // trip_id with its first and last times
    QSpinBox* speedBox = nullptr;
    QLineEdit* fromEdit = nullptr; // an empty field starts before the first departure
    QPushButton* startButton = nullptr;
    QPushButton* pauseButton = nullptr;
    QPushButton* stopButton = nullptr;
    QLabel* clockLabel = nullptr;
    QLabel* nextLabel = nullptr;
    QLabel* leftLabel = nullptr;
    QLabel* messageLabel = nullptr;
    QPlainTextEdit* logView = nullptr;

    drive::TimetableDrive& m_drive;
    StopsLoader m_loader;
    drive::StopsTable m_stops;
    QString m_stopsPath;
    QStackedWidget* m_pages = nullptr;
    QTimer* m_ticker = nullptr;
};

} // namespace mirax
