/*
 * Reports a line on standard error first and then appends it, dated, to a log file under the
 * user's state folder. Trouble with the log is swallowed, so a caller never has to handle it.
 */
#include "core/platform/ProgramLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/Clock.h"

namespace mirax::programlog {
namespace {

constexpr qint64 kMaxLogBytes = qint64(1) << 20;

void append(const QByteArray& line) {
    const QString file = path();
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return;
    const QByteArray name = QFile::encodeName(file);
    struct stat st {};
    // The size is checked before writing, so a log can pass the limit by its last line; the next
    // call moves it aside, replacing any earlier ".old".
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kMaxLogBytes)
        ::rename(name.constData(), (name + ".old").constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write per line, so that two programs' lines never interleave.
    while (::write(fd, line.constData(), size_t(line.size())) < 0 && errno == EINTR) {
    }
    ::close(fd);
}

} // namespace

QString stateHome() {
    const QString set = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is ignored, as it would make the log's place depend on the working
    // directory.
    if (!set.isEmpty() && QDir::isAbsolutePath(set)) return set;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString path() {
    return stateHome() + QStringLiteral("/miraxboard/miraxboard.log");
}

void warn(const QString& line) {
    const QByteArray text = line.toUtf8();
    std::fprintf(stderr, "miraxboard: %s\n", text.constData());
    std::fflush(stderr);
    append(Clock::instance().now().toString(Qt::ISODate).toUtf8() + ' ' + text + '\n');
}

} // namespace mirax::programlog
