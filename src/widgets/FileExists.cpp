/*
 * Tells whether a path names a visible regular file; * and ? in its last part match against the
 * files of that directory.
 */
#include "widgets/FileExists.h"

#include <QDir>
#include <QFileInfo>

namespace mirax {

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty()) return false;
    const bool wild = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    if (!wild) return info.isFile() && !info.isHidden();
    QDir dir = info.dir();
    const QStringList found =
        dir.entryList(QStringList{name}, QDir::Files | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
    // QDir::System also lets broken links and special files into the list, so matches are tested
    // again with isFile().
    for (const QString& f : found)
        if (!f.startsWith(QLatin1Char('.')) && QFileInfo(dir.filePath(f)).isFile()) return true;
    return false;
}

} // namespace mirax
