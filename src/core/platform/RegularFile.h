#pragma once
// Every file the program reads from outside goes through here: it is opened only
// when it is a regular file (a FIFO, device or folder is refused, and opening never
// blocks), and read only up to a bound that the caller's format gives.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace mirax {

struct RegularFileRead {
    enum class Status {
        Ok,
        Missing,    // nothing at the path (or a folder on the way is missing)
        NotRegular, // a folder, FIFO, socket or device
        TooLarge,   // longer than the bound
        Unreadable, // no permission, or a read error
    };
    Status status = Status::Missing;
    QByteArray bytes;  // the whole file when ok()
    int errorCode = 0; // errno of a failed open or read

    bool ok() const { return status == Status::Ok; }
};

// True when `path` names a regular file (after symbolic links), without opening it.
bool isRegularFile(const QString& path);

// A read-only descriptor on `path` when it is a regular file, for readers that stream
// and bound what they read themselves; the caller closes it. -1 otherwise, with the
// reason in `status` and `errorCode` when given.
int openRegularFile(const QString& path, RegularFileRead::Status* status = nullptr, int* errorCode = nullptr);

// What a read does with a file longer than its bound.
enum class PastBound {
    Refuse, // TooLarge, no bytes
    Ignore, // the first maxBytes bytes, for formats whose trailing bytes mean nothing
};

// The file at `path` when it is a regular file, up to `maxBytes` bytes.
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes,
                                PastBound pastBound = PastBound::Refuse);

// Writes `bytes` to `path` as writeFile (FileWriter.h) does. False on any failure.
bool writeRegularFile(const QString& path, const QByteArray& bytes);

} // namespace mirax
