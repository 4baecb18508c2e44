#include "core/platform/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace mirax {

bool folderWritable(const QString& folder) {
    // access() also knows read-only mounts, which the permission bits do not show.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

bool validModelName(const QString& model) {
    return !model.isEmpty() && !model.contains(QLatin1Char('/')) && !model.contains(QChar(0)) &&
           model != QLatin1String(".") && model != QLatin1String("..");
}

SettingsLocation locateSettings(const SettingsQuery& query, const FolderWritable& writable) {
    const QFileInfo program(query.invokedPath);
    SettingsLocation location;
    location.model = query.model.isEmpty() ? program.completeBaseName() : query.model;
    if (!query.settingsFile.isEmpty()) {
        location.path = QDir::cleanPath(QDir(query.currentDir).absoluteFilePath(query.settingsFile));
        return location;
    }
    const QString fileName = location.model + QStringLiteral(".in4");
    const QString folder = program.absolutePath();
    const QString beside = QDir(folder).filePath(fileName);
    if (QFileInfo(beside).isFile() || writable(folder)) {
        location.path = beside;
        return location;
    }
    location.path = QDir(query.configHome).filePath(QStringLiteral("miraxboard/") + fileName);
    location.perUser = true;
    return location;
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
    return candidate;
}

} // namespace mirax
