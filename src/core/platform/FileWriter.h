#pragma once
// The one way the program replaces a file. Each file is written in full to a temporary
// beside it, every byte checked and flushed to the disk, before any of them is renamed
// into place; a failure leaves every old file as it was and removes the temporaries.
// A symbolic link (even a dangling one), folder, FIFO or device at a path is left alone:
// it is refused without being followed.
//
// Temporaries are named "<file>.writing-<pid>-<6 letters or digits>". One that a killed
// run left behind is removed by the next write of the same file (see removeStrayTemporaries).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mirax {

struct FileToWrite {
    QString path;
    QByteArray bytes;
};

struct WriteFailure {
    enum class Kind {
        NotOrdinary, // something other than a regular file is in the way: left alone
        NoFolder,    // the folder of the file is missing
        Failed,      // creating, writing, flushing or renaming failed (see errorCode)
    };
    Kind kind = Kind::Failed;
    QString path;      // the file the failure is about
    int errorCode = 0; // errno of the failed call, 0 for NotOrdinary

    // "is not an ordinary file; left alone", "cannot be written: No space left on device" ...
    QString reason() const;
    // The path, a colon and the reason.
    QString text() const { return path + QStringLiteral(": ") + reason(); }
    bool diskFull() const;
};

// Writes every file, then puts them in place one after another in the given order.
// A kill between two renames leaves each file whole, old or new.
std::optional<WriteFailure> writeFiles(const QList<FileToWrite>& files);
std::optional<WriteFailure> writeFile(const QString& path, const QByteArray& bytes);

// Whether something other than a regular file (a link, even a dangling one, included)
// stands at `path`; a missing path is no obstacle.
bool isObstacle(const QString& path);

// Temporaries of `path` that no write is making any more: their process is gone, or they
// were last written more than `maxAgeSecs` before `now` (a process of the same number
// elsewhere on a shared folder). Only regular files of exactly our naming are touched.
// Returns the paths removed.
constexpr qint64 kStrayTemporaryAgeSecs = 10 * 60;
QStringList removeStrayTemporaries(const QString& path, const QDateTime& now,
                                   qint64 maxAgeSecs = kStrayTemporaryAgeSecs);

} // namespace mirax
