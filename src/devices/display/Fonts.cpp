#include "devices/display/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <cmath>
#include <cstdio>

namespace mirax::fonts {
namespace {

QString firstInstalled(const QStringList& candidates) {
    // Asked once: each listing walks every face the font database holds.
    static const QSet<QString> installed = [] {
        QSet<QString> names;
        for (const QString& family : QFontDatabase::families())
            names.insert(family.toCaseFolded());
        return names;
    }();
    for (const QString& c : candidates)
        if (installed.contains(c.toCaseFolded())) return c;
    return {};
}

QString resolve(const QString& windowsName) {
    QStringList wanted;
    if (windowsName == kGothic)
        wanted = {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")};
    else if (windowsName == kPGothic)
        wanted = {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")};
    else if (windowsName == kMincho)
        wanted = {QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")};
    else if (windowsName == kNumeral)
        wanted = {QStringLiteral("BIZ UDGothic"), QStringLiteral("IPAGothic")};
    else
        return windowsName;
    QString found = firstInstalled(wanted);
    if (found.isEmpty()) {
        // Any Japanese face beats boxes; say so once per face.
        found = firstInstalled({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("IPAMincho"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")});
        if (found.isEmpty()) {
            const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
            if (!japanese.isEmpty()) found = japanese.first();
        }
        std::fprintf(stderr, "miraxboard: no stand-in face for \"%s\" is installed; using \"%s\"\n",
                     windowsName.toUtf8().constData(),
                     found.isEmpty() ? "(default)" : found.toUtf8().constData());
    }
    return found;
}

} // namespace

QString family(const QString& windowsName) {
    // The start-up resolves the faces on a thread of its own while the windows are built:
    // one lock, so that each is resolved (and a missing one reported) once.
    static QMutex mutex;
    static QHash<QString, QString> cache;
    const QMutexLocker lock(&mutex);
    auto it = cache.find(windowsName);
    if (it == cache.end()) it = cache.insert(windowsName, resolve(windowsName));
    return it.value();
}

int pointsToPixels(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QFont font(const QString& windowsName, double points, bool bold) {
    QFont f(family(windowsName));
    f.setPixelSize(pointsToPixels(points));
    f.setBold(bold);
    return f;
}

} // namespace mirax::fonts
