/*
 * Finds a readable name for the operating system. It parses the given os-release text or, when
 * that is empty, the first of the two system files that opens. PRETTY_NAME wins wherever it
 * stands, then the first NAME, then Qt's own product name.
 */
#include "companion/OsInfo.h"

#include <QFile>
#include <QStringList>
#include <QSysInfo>

namespace mirax {

QString osName(const QString& osReleaseText) {
    QString text = osReleaseText;
    if (text.isEmpty()) {
        for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
            QFile f(QString::fromLatin1(path));
            if (f.open(QIODevice::ReadOnly)) {
                text = QString::fromUtf8(f.readAll());
                break;
            }
        }
    }
    QString name;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips blank lines and lines without a key before the equals sign.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // Only a matching pair of quotes is removed; the length check keeps a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (key == QLatin1String("PRETTY_NAME")) return value;
        if (key == QLatin1String("NAME") && name.isEmpty()) name = value;
    }
    if (!name.isEmpty()) return name;
    return QSysInfo::prettyProductName();
}

} // namespace mirax
