/*
 * Finds a display name for the system by scanning KEY=value lines, from the given text or from the
 * first os-release file that can be read. If no line yields a name, Qt's own product name is
 * returned.
 */
#include "core/platform/OsInfo.h"

#include <QStringList>
#include <QSysInfo>

#include "core/platform/RegularFile.h"

namespace mirax {

QString osName(const QString& osReleaseText) {
    QString text = osReleaseText;
    if (text.isEmpty()) {
        for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
            // A few lines of text; anything else there is not read.
            const RegularFileRead read = readRegularFile(QString::fromLatin1(path), 64 * 1024);
            if (read.ok()) {
                text = QString::fromUtf8(read.bytes);
                break;
            }
        }
    }
    QString name;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // Only a matching pair of quotes is removed: "Debian" in quotes becomes Debian, while a
        // lone quote stays.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (key == QLatin1String("PRETTY_NAME")) return value;
        // Kept only as a fallback, since PRETTY_NAME may still follow on a later line.
        if (key == QLatin1String("NAME") && name.isEmpty()) name = value;
    }
    if (!name.isEmpty()) return name;
    return QSysInfo::prettyProductName();
}

} // namespace mirax
