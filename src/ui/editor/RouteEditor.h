#pragma once
// The route editor window (路線データの編集): one route's fare file,
// announcement file and stops file side by side in three tabs, with undo,
// spreadsheet copy and paste, the fare-chart helper, checks and the board's
// route set.
#include <QHash>
#include <QMainWindow>
#include <QTableView>
#include <functional>

#include "ui/editor/RouteDocument.h"

class QAction;
class QCheckBox;
class QLabel;
class QSpinBox;
class QTabWidget;

namespace mirax {

class RouteEditorHost;

// A table that moves down a row when an edit is ended with Enter, as spreadsheets do.
class EditorTableView : public QTableView {
    Q_OBJECT
  public:
    using QTableView::QTableView;

  protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

class RouteEditor : public QMainWindow {
    Q_OBJECT
  public:
    // `host` gives the options' folders, the speech engine and the board; not owned.
    explicit RouteEditor(RouteEditorHost& host, QWidget* parent = nullptr);

    RouteDocument doc;

    // Files. Each returns false when it did not happen (refused, cancelled or failed);
    // what went wrong has been told in a message box.
    bool newRoute();
    bool openFile(const QString& path);
    // The route the board shows (its number, 0 for none) from the options' fare folder, with its
    // announcements; a new route where the board shows none or its file is not there.
    bool openBoardRoute(int routeNumber);
    bool save();
    bool saveAs();
    bool importCsv(const QString& path);
    bool exportCsv(const QString& path);
    bool importGtfs();
    // Asks whether to save unsaved changes; false when the user cancels.
    bool maybeSave();

    // Editing on the table of the current tab.
    void copy();
    void cut();
    void paste();
    void clearSelection();
    void insertRows();
    void removeRows();
    void moveRows(int delta);
    // Fills the fares from a chart ("170, 190, 210"); `numberTickets` gives every
    // stop its own ticket number first. False (with a message) when the text is no list.
    bool fillFares(const QString& fares, bool numberTickets);
    // Opens the helper's dialog.
    void showFillDialog();

    // Announcements.
    void listen();
    void stopListening();
    void autoCreateTape();

    // Saves and sets the route on the board at section 1.
    bool showOnBoard();

    void setAllColumnsShown(bool on);
    // The table of the current tab.
    EditorTableView* currentView() const;

    // File choosers; tests replace them. Empty: cancelled.
    std::function<QString(const QString& caption, const QString& folder, const QString& filter)>
        chooseOpenFile;
    std::function<QString(const QString& caption, const QString& path, const QString& filter)> chooseSaveFile;
    std::function<QString(const QString& caption, const QString& folder)> chooseFolder;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QTabWidget* tabs = nullptr;
    EditorTableView* fareView = nullptr;
    EditorTableView* tapeView = nullptr;
    EditorTableView* stopsView = nullptr; // the stops file: only its English names are edited
    void showStops();
    QSpinBox* routeNumber = nullptr;
    QCheckBox* allColumns = nullptr;
    QLabel* findingsLabel = nullptr;
    QAction* actNew = nullptr;
    QAction* actOpen = nullptr;
    QAction* actSave = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actImportGtfs = nullptr;
    QAction* actImportCsv = nullptr;
    QAction* actExportCsv = nullptr;
    QAction* actClose = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actCut = nullptr;
    QAction* actCopy = nullptr;
    QAction* actPaste = nullptr;
    QAction* actClear = nullptr;
    QAction* actInsertRows = nullptr;
    QAction* actRemoveRows = nullptr;
    QAction* actMoveUp = nullptr;
    QAction* actMoveDown = nullptr;
    QAction* actFill = nullptr;
    QAction* actListen = nullptr;
    QAction* actStopListening = nullptr;
    QAction* actAutoTape = nullptr;
    QAction* actShowOnBoard = nullptr;

    void createActions();
    void createWidgets();
    void updateTitle();
    int firstFreeRouteNumber() const;
    void updateFindings();
    EditTableModel* currentModel() const;
    // The options' fare and broadcast folders.
    QString optionFareFolder() const;
    QString optionTapeFolder() const;
    // Writes the files; asks first when checks found something or a file would be replaced.
    bool writeFiles(bool askAboutFindings);
    void showWarning(const QString& text);

    RouteEditorHost& m_host;
    QString m_savedFarePath; // where the document was last read from or written to
    // Whether the route came from a GTFS import, and the feed's kana readings of its names:
    // 自動作成 then speaks as from-gtfs does.
    bool m_fromFeed = false;
    QHash<QString, QString> m_feedReadings;
    int m_findingCount = 0;
};

} // namespace mirax
