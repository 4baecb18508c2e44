/*
 * Reads a regular file's identity, size and times with a single stat call.
 */
#include "core/platform/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace mirax {

std::optional<FileStamp> FileStamp::of(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp s;
    s.device = static_cast<quint64>(st.st_dev);
    s.inode = static_cast<quint64>(st.st_ino);
    s.size = static_cast<qint64>(st.st_size);
    // Seconds and nanoseconds are joined in one number, so two changes within the same second can
    // still be told apart.
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

} // namespace mirax
