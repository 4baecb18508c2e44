#include "core/platform/RegularFile.h"

#include "core/platform/FileWriter.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mirax {
namespace {

using Status = RegularFileRead::Status;

RegularFileRead failed(Status status, int code = 0) {
    RegularFileRead r;
    r.status = status;
    r.errorCode = code;
    return r;
}

Status statusOfErrno(int code) {
    return code == ENOENT || code == ENOTDIR ? Status::Missing : Status::Unreadable;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The descriptor on `path` with `st` filled from it, or -1 with the reason.
int openChecked(const QString& path, struct stat& st, Status& status, int& code) {
    const auto refused = [&](Status why, int error = 0) {
        status = why;
        code = error;
        return -1;
    };
    if (path.isEmpty()) return refused(Status::Missing);
    const QByteArray name = QFile::encodeName(path);
    // Looked at first, so that a device is not even opened...
    if (::stat(name.constData(), &st) != 0) return refused(statusOfErrno(errno), errno);
    if (!S_ISREG(st.st_mode)) return refused(Status::NotRegular);
    // ...and again on what was opened, which may have been swapped in between. Non-blocking,
    // so that a FIFO put there in the meantime cannot hold the open.
    Descriptor d{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (d.fd < 0) return refused(statusOfErrno(errno), errno);
    if (::fstat(d.fd, &st) != 0) return refused(Status::Unreadable, errno);
    if (!S_ISREG(st.st_mode)) return refused(Status::NotRegular);
    status = Status::Ok;
    return std::exchange(d.fd, -1);
}

} // namespace

bool isRegularFile(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int openRegularFile(const QString& path, Status* status, int* errorCode) {
    struct stat st {};
    Status why = Status::Ok;
    int code = 0;
    const int fd = openChecked(path, st, why, code);
    if (status) *status = why;
    if (errorCode) *errorCode = code;
    return fd;
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, PastBound pastBound) {
    const bool refuse = pastBound == PastBound::Refuse;
    struct stat st {};
    Status opened = Status::Ok;
    int code = 0;
    Descriptor d{openChecked(path, st, opened, code)};
    if (d.fd < 0) return failed(opened, code);
    if (refuse && st.st_size > maxBytes) return failed(Status::TooLarge);

    // Sized by the file; one byte more finds a file that grew past the bound meanwhile.
    RegularFileRead r;
    r.bytes.resize(static_cast<qsizetype>(qMin<qint64>(st.st_size, maxBytes) + 1));
    qsizetype filled = 0;
    for (;;) {
        if (filled == r.bytes.size()) {
            if (filled > maxBytes) break;
            r.bytes.resize(qMin<qint64>(maxBytes + 1, qint64(filled) * 2 + 4096));
        }
        const ssize_t n = ::read(d.fd, r.bytes.data() + filled, static_cast<size_t>(r.bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(Status::Unreadable, errno);
        }
        if (n == 0) break;
        filled += n;
    }
    if (filled > maxBytes) {
        if (refuse) return failed(Status::TooLarge);
        filled = static_cast<qsizetype>(maxBytes);
    }
    r.bytes.truncate(filled);
    r.status = Status::Ok;
    return r;
}

bool writeRegularFile(const QString& path, const QByteArray& bytes) {
    return !writeFile(path, bytes);
}

} // namespace mirax
