#include "core/platform/FileExists.h"

#include <QDir>
#include <QFileInfo>

namespace mirax {
namespace {

// '*' any run, '?' one character, everything else literal (brackets too),
// without regard to letter case, as a Windows directory search matches.
bool wildcardMatch(QStringView pattern, QStringView name) {
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// "*.*" and "name.*" also find names without an extension, as they do on Windows.
bool listingMatch(QStringView pattern, QStringView name) {
    if (wildcardMatch(pattern, name)) return true;
    return pattern.endsWith(u".*") && wildcardMatch(pattern.chopped(2), name);
}

bool isOrdinaryFile(const QFileInfo& info) {
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty()) return false;
    const bool wild = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    if (!wild) return isOrdinaryFile(info);
    const QDir dir = info.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& entry : entries)
        if (listingMatch(name, entry) && isOrdinaryFile(QFileInfo(dir.filePath(entry)))) return true;
    return false;
}

} // namespace mirax
