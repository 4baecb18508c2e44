/*
 * Works out where the settings live from paths and file system checks alone; nothing is created or
 * changed. locateSettings takes the first choice that applies: a file named outright, a file
 * beside the program, the per-user folder. The folder checks it calls keep installed programs out
 * of the second choice.
 */
#include "core/platform/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace mirax {

// The model becomes part of a file name, so a slash would lead into another folder and a NUL would
// cut the path short.
bool validModelName(const QString& model) {
    return !model.isEmpty() && !model.contains(QLatin1Char('/')) && !model.contains(QChar(0)) &&
           model != QLatin1String(".") && model != QLatin1String("..");
}

bool ownWritableFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow a link, so even a link to the user's own file fails S_ISREG.
    return ::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           ::access(name.constData(), W_OK) == 0;
}

bool inSystemPrefix(const QString& folder) {
    static const char* const kPrefixes[] = {"/usr",    "/bin", "/sbin", "/lib", "/lib32", "/lib64",
                                            "/libx32", "/opt", "/snap", "/nix", "/gnu",   "/app"};
    const auto under = [](const QString& path) {
        for (const char* p : kPrefixes) {
            const QLatin1String prefix(p);
            // The added slash keeps /optical from counting as /opt.
            if (path == prefix || path.startsWith(prefix + QLatin1Char('/'))) return true;
        }
        return false;
    };
    // Empty when the folder does not exist; then only the cleaned path is tested.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return under(QDir::cleanPath(folder)) || (!canonical.isEmpty() && under(canonical));
}

bool isInstalledCopy(const QString& folder) {
    const QDir bin(folder);
    return bin.dirName() == QLatin1String("bin") &&
           QFileInfo(bin.filePath(QStringLiteral("../share/miraxboard"))).isDir();
}

SettingsLocation locateSettings(const SettingsQuery& query, const OwnFile& ownFile) {
    const QFileInfo program(query.invokedPath);
    SettingsLocation location;
    // completeBaseName drops what follows the last dot: board.v2.bin gives board.v2.
    location.model = query.model.isEmpty() ? program.completeBaseName() : query.model;
    if (!query.settingsFile.isEmpty()) {
        location.path = QDir::cleanPath(QDir(query.currentDir).absoluteFilePath(query.settingsFile));
        return location;
    }
    const QString fileName = location.model + QStringLiteral(".in4");
    const QString folder = program.absolutePath();
    const QString beside = QDir(folder).filePath(fileName);
    // Tested ahead of the files beside the program, so neither a marker nor an own file makes an
    // installed copy portable.
    const bool installed = inSystemPrefix(folder) || isInstalledCopy(folder);
    if (!installed &&
        (QFileInfo(QDir(folder).filePath(location.model + QStringLiteral(".portable"))).isFile() ||
         ownFile(beside))) {
        location.path = beside;
        return location;
    }
    location.path = QDir(query.configHome).filePath(QStringLiteral("miraxboard/") + fileName);
    location.perUser = true;
    return location;
}

bool writableByOthers(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    // The sticky bit is not considered: a folder of mode 1777 counts as writable by others.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return true;
    return st.st_uid != ::geteuid() && st.st_uid != 0;
}

QString invokedProgramPath(const QString& argv0, const QString& realExe, const QString& pathVariable,
                           const QString& currentDir) {
    if (argv0.isEmpty()) return realExe;
    QString candidate;
    if (argv0.contains(QLatin1Char('/'))) {
        candidate = QDir::cleanPath(QDir(currentDir).absoluteFilePath(argv0));
    } else {
        for (const QString& entry : pathVariable.split(QLatin1Char(':'))) {
            // An empty entry is the current folder, as the shell reads it.
            const QString dir = entry.isEmpty() ? currentDir : QDir(currentDir).absoluteFilePath(entry);
            const QFileInfo file(QDir(dir).filePath(argv0));
            // The first match ends the search, as when a shell looks up a command.
            if (file.isFile() && file.isExecutable()) {
                candidate = QDir::cleanPath(file.absoluteFilePath());
                break;
            }
        }
    }
    // argv[0] is whatever the starter chose: trust it only when it leads to this program.
    const QString real = QFileInfo(realExe).canonicalFilePath();
    if (candidate.isEmpty() || real.isEmpty() || QFileInfo(candidate).canonicalFilePath() != real)
        return realExe;
    // The path goes back unresolved, so a link's own name and folder survive.
    return candidate;
}

} // namespace mirax
