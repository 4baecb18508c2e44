#pragma once
// One route as the editor holds it: the fare file's records, the
// announcement entries and the stops file's rows, their undo stacks, the route
// number and where the files live. No window: tests drive it directly.
#include <QObject>
#include <QString>
#include <QUndoGroup>

#include "core/drive/StopsFile.h"
#include "ui/editor/RouteModels.h"

namespace mirax {

class RouteDocument : public QObject {
    Q_OBJECT
  public:
    explicit RouteDocument(QObject* parent = nullptr);
    ~RouteDocument() override;

    FareTableModel fares;
    TapeTableModel tape;
    StopsTableModel stops; // the stops file's rows; empty when the route has none
    QUndoGroup undoGroup;

    // An empty route with `number`, to be saved in the given folders.
    void newRoute(int number, const QString& fareFolder, const QString& tapeFolder);

    // What went wrong opening a file: empty when all was read.
    struct OpenResult {
        QString error;   // the fare file could not be used: nothing changed
        QString warning; // read, but something was not as expected (told to the user)
        bool ok() const { return error.isEmpty(); }
    };
    // Opens a fare file and the route's announcement file: beside it first, else in
    // `tapeFolder`. The route number comes from the file name's digits.
    OpenResult open(const QString& farePath, const QString& tapeFolder);

    // Writes the files (the announcement file only when there are entries, or one
    // existed; the stops file when one was read); empty on success, else why not.
    QString save();

    int routeNumber() const { return m_number; }
    // The files are named by the route number, in the folders they were in.
    void setRouteNumber(int number);
    QString farePath() const;
    QString tapePath() const;
    // The stops file beside the fare file (times and positions of the route's trips): shown,
    // its English names edited, and written back with the route (under the new name when the
    // route number changed): byte for byte as it was read but for the English names changed.
    // Empty when the route has none.
    QString stopsPath() const;
    bool hasStopsFile() const { return !m_stopsBytes.isEmpty(); }
    // The fares and the stops file of a route made elsewhere (a feed's import) in one change
    // that undo takes back whole, so the stops file saved is always the fares' own.
    void replaceRoute(const QList<RouteRecord>& records, const QByteArray& stopsBytes,
                      const QString& actionText);
    QString fareFolder() const { return m_fareFolder; }
    QString tapeFolder() const { return m_tapeFolder; }
    void setFolders(const QString& fareFolder, const QString& tapeFolder);

    bool isModified() const;
    // Marks the current state as the saved one.
    void setClean();

    static constexpr int kMaxRouteNumber = 99999;
    // The bounds of what is read of outside files.
    static constexpr qint64 kMaxTapeBytes = 16 * 1024 * 1024;

  signals:
    void modifiedChanged(bool modified);
    void pathsChanged();
    // Anything in either table changed (also by undo and redo).
    void contentChanged();

  private:
    friend class StopsSwap;
    void emitModified();
    void setStops(const QByteArray& bytes, const QString& fileName);

    int m_number = 1;
    QString m_fareFolder;
    QString m_tapeFolder;
    bool m_tapeFileExisted = false;
    QString m_tapeFileName;  // the existing announcement file's own name
    QByteArray m_stopsBytes; // the stops file as read, kept byte for byte
    QString m_stopsFileName; // its own name (57Stops.csv)
    QString m_fareFileName;  // the opened fare file's own name, when it names the route
    bool m_numberChanged = false;
    bool m_lastModified = false;
};

// The route number that a file name such as "57.hy3" or "057Tp.csv" names; 0 when none.
int routeNumberFromFileName(const QString& fileName);

} // namespace mirax
