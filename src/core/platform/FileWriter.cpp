/*
 * Replaces files by way of temporaries in the same folder. A batch first clears leftovers of
 * earlier runs, then creates, fills and flushes a temporary for each file, and only when all are
 * complete renames them over their targets one by one and syncs the folders. Each temporary is
 * owned by an object whose destructor closes and deletes it unless it was put in place, so an
 * early return cleans up by itself. Errors travel back as a WriteFailure, and an empty optional
 * means success.
 */
#include "core/platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/platform/Clock.h"

namespace mirax {
namespace {

using Kind = WriteFailure::Kind;

WriteFailure failure(Kind kind, const QString& path, int code = 0) {
    WriteFailure f;
    f.kind = kind;
    f.path = path;
    f.errorCode = code;
    return f;
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

const QLatin1String kMarker(".writing-");

// A temporary opened beside its file, removed again unless it was put in place.
struct Temporary {
    QString target;
    QString path;
    int fd = -1;
    bool placed = false;

    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    // Runs on every way out of writeFiles. An empty `path` means that no file was created, so
    // there is nothing to unlink.
    ~Temporary() {
        if (fd >= 0) ::close(fd);
        if (!placed && !path.isEmpty()) ::unlink(encoded(path).constData());
    }
};

QString randomLetters() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))]);
    return s;
}

// lstat of `path`: 0 with `st` filled, or the errno.
int statOf(const QString& path, struct stat& st) {
    return ::lstat(encoded(path).constData(), &st) == 0 ? 0 : errno;
}

std::optional<WriteFailure> open(Temporary& t, const QString& target) {
    t.target = target;
    struct stat old {};
    // lstat does not follow links, so a dangling link shows up as a link and is refused instead of
    // passing for a missing file.
    const int there = statOf(target, old);
    if (there == 0 && !S_ISREG(old.st_mode)) return failure(Kind::NotOrdinary, target);
    if (there != 0 && there != ENOENT) return failure(Kind::Failed, target, there);
    const QFileInfo info(target);
    struct stat folder {};
    // stat, unlike the check above, follows links: the folder itself may be reached through one.
    if (::stat(encoded(info.absolutePath()).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return failure(Kind::NoFolder, target, ENOENT);

    // The new file gets the old one's permissions (and owner, where we may give it).
    const mode_t mode = there == 0 ? (old.st_mode & 07777) : 0666;
    const QString base = info.absoluteFilePath() + kMarker + QString::number(::getpid()) + QLatin1Char('-');
    for (int attempt = 0; t.fd < 0; ++attempt) {
        t.path = base + randomLetters();
        // O_EXCL makes creation fail if the name is taken, even by a link, so a file already there
        // is never opened or truncated.
        t.fd =
            ::open(encoded(t.path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (t.fd >= 0) break;
        const int code = errno;
        // The name was not created here; left set, it would make the destructor unlink someone
        // else's file.
        t.path.clear();
        // Only a name already taken is worth another try with new letters; other errors would come
        // back.
        if (code != EEXIST || attempt >= 100) return failure(Kind::Failed, target, code);
    }
    // The mode given to open is reduced by the umask, so the old permissions are set again
    // explicitly. The owner goes first because changing it can clear the set-user-ID and
    // set-group-ID bits. A new file keeps what the umask leaves: 0666 under 022 becomes 0644.
    if (there == 0) {
        if (::geteuid() == 0) (void)!::fchown(t.fd, old.st_uid, old.st_gid);
        (void)!::fchmod(t.fd, mode);
    }
    return std::nullopt;
}

// Every byte written and on the disk: a full disk or a file size limit shows here, not later.
std::optional<WriteFailure> fill(Temporary& t, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the
        // remaining 6.
        const ssize_t n = ::write(t.fd, at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failure(Kind::Failed, t.target, errno);
        if (n == 0) return failure(Kind::Failed, t.target, ENOSPC);
        at += n;
        left -= n;
    }
    if (::fsync(t.fd) != 0) return failure(Kind::Failed, t.target, errno);
    const int fd = t.fd;
    // Given up before close, so that the destructor cannot close the same number a second time,
    // even when close reports an error.
    t.fd = -1;
    if (::close(fd) != 0) return failure(Kind::Failed, t.target, errno);
    return std::nullopt;
}

// So that the renames themselves survive a power cut; some file systems cannot, which is no error.
void syncFolder(const QString& folder) {
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

QString WriteFailure::reason() const {
    switch (kind) {
    case Kind::NotOrdinary:
        return QStringLiteral("is not an ordinary file; left alone");
    case Kind::NoFolder:
        return QStringLiteral("cannot be written: its folder does not exist");
    case Kind::Failed:
        break;
    }
    return QStringLiteral("cannot be written (%1); nothing was replaced")
        .arg(QString::fromLocal8Bit(std::strerror(errorCode)));
}

bool WriteFailure::diskFull() const {
    // A file size limit and an exhausted quota count as a full disk too.
    return kind == Kind::Failed && (errorCode == ENOSPC || errorCode == EFBIG || errorCode == EDQUOT);
}

bool isObstacle(const QString& path) {
    struct stat st {};
    return statOf(path, st) == 0 && !S_ISREG(st.st_mode);
}

std::optional<WriteFailure> writeFiles(const QList<FileToWrite>& files) {
    // Checked for the whole batch before anything on the disk is touched.
    for (const FileToWrite& f : files)
        if (f.path.isEmpty()) return failure(Kind::Failed, f.path, ENOENT);
    for (const FileToWrite& f : files)
        removeStrayTemporaries(f.path, Clock::instance().now());

    // Declared outside the loop so that every temporary lives until the renames; a failure on the
    // third file also removes the first two. Temporary cannot be copied or moved, hence the
    // pointers.
    std::vector<std::unique_ptr<Temporary>> temporaries;
    for (const FileToWrite& f : files) {
        temporaries.push_back(std::make_unique<Temporary>());
        if (auto e = open(*temporaries.back(), f.path)) return e;
        if (auto e = fill(*temporaries.back(), f.bytes)) return e;
    }
    // Looked at again just before the renames: nothing put in the way meanwhile is replaced.
    for (const auto& t : temporaries)
        if (isObstacle(t->target)) return failure(Kind::NotOrdinary, t->target);
    // A set, so that several files in one folder cost a single sync.
    QSet<QString> folders;
    for (const auto& t : temporaries) {
        if (::rename(encoded(t->path).constData(), encoded(t->target).constData()) != 0)
            return failure(Kind::Failed, t->target, errno);
        // From here on the temporary's name no longer exists, and the destructor must leave it
        // alone.
        t->placed = true;
        folders.insert(QFileInfo(t->target).absolutePath());
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    return std::nullopt;
}

std::optional<WriteFailure> writeFile(const QString& path, const QByteArray& bytes) {
    return writeFiles({FileToWrite{path, bytes}});
}

QStringList removeStrayTemporaries(const QString& path, const QDateTime& now, qint64 maxAgeSecs) {
    const QFileInfo file(path);
    const QDir dir = file.absoluteDir();
    // For "a.txt", the name "a.txt.writing-4711-aB3xY9" matches and captures 4711. The file name
    // is escaped so that its dots match only dots.
    const QRegularExpression ours(QLatin1Char('^') + QRegularExpression::escape(file.fileName() + kMarker) +
                                  QStringLiteral("([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    QStringList removed;
    const QString prefix = file.fileName() + kMarker;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix)) continue;
        const QRegularExpressionMatch m = ours.match(name);
        if (!m.hasMatch()) continue;
        const QString candidate = dir.filePath(name);
        struct stat st {};
        if (statOf(candidate, st) != 0 || !S_ISREG(st.st_mode)) continue;
        const qint64 pid = m.captured(1).toLongLong();
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; EPERM means that it runs under another user. Ten digits can exceed pid_t, so the
        // range is checked before the cast.
        const bool gone = pid > 0 && pid != ::getpid() && pid <= std::numeric_limits<pid_t>::max() &&
                          ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        const bool old = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).secsTo(now) > maxAgeSecs;
        if (!gone && !old) continue;
        if (::unlink(encoded(candidate).constData()) == 0) removed << candidate;
    }
    return removed;
}

} // namespace mirax
