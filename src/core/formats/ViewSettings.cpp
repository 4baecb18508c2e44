/*
 * Turns the view settings into "key=value" text and back, and keeps that text in a per-user file.
 * Reading starts from a default object and overwrites a field only when its value passes that
 * key's check, so a damaged file costs single settings, not the whole set. Loading and saving wrap
 * these two conversions round the file helpers. The move from the old place copies raw bytes
 * without parsing them, and belongs before the first save, since a file at the new place stops it.
 */
#include "core/formats/ViewSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include "core/platform/ProgramLog.h"
#include "core/platform/RegularFile.h"

namespace mirax {
namespace {

// Leaves `out` untouched on any other spelling, "True" included; fromText ignores the result and
// relies on that to keep the earlier value.
bool parseBool(const QByteArray& v, bool& out) {
    if (v == "true" || v == "1") {
        out = true;
        return true;
    }
    if (v == "false" || v == "0") {
        out = false;
        return true;
    }
    return false;
}

// Printable ASCII without spaces, at most `max` characters.
bool isPlainValue(const QByteArray& v, qsizetype max) {
    if (v.isEmpty() || v.size() > max) return false;
    // Bytes above 0x7E fail whether char is signed or not: as negative numbers they fall under the
    // first test, otherwise under the second.
    for (char c : v)
        if (c <= ' ' || c > '~') return false;
    return true;
}

// 128 to 256 bits in hexadecimal.
bool isHexToken(const QByteArray& v) {
    // Each digit holds 4 bits, so 32 digits give 128 bits and 64 give 256.
    if (v.size() < 32 || v.size() > 64) return false;
    for (char c : v)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

} // namespace

ViewSettings ViewSettings::fromText(const QByteArray& text) {
    ViewSettings s;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        // Section headers are skipped, not tracked, so a key counts under any heading. An `eq` of
        // 0 means the key is empty, -1 that there is no '='.
        if (line.isEmpty() || line.startsWith('#') || line.startsWith('[') || eq <= 0) continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "scale") {
            bool ok = false;
            const int v = value.toInt(&ok);
            // With repeated keys the last valid one wins: "scale=3" followed by "scale=9" leaves
            // 3, as 9 is above kMaxScale.
            if (ok && v >= kMinScale && v <= kMaxScale) s.scale = v;
        } else if (key == "fullScreen") {
            parseBool(value, s.fullScreen);
        } else if (key == "alwaysOnTop") {
            parseBool(value, s.alwaysOnTop);
        } else if (key == "englishAlternates") {
            parseBool(value, s.englishAlternates);
        } else if (key == "englishPeriod") {
            bool ok = false;
            const int v = value.toInt(&ok);
            if (ok && v >= kMinEnglishPeriod && v <= kMaxEnglishPeriod) s.englishPeriod = v;
        } else if (key == "gpsArrival" || key == "gpsDeparture") {
            bool ok = false;
            const int v = value.toInt(&ok);
            if (ok && v >= kMinRadius && v <= kMaxRadius)
                (key == "gpsArrival" ? s.gpsArrival : s.gpsDeparture) = v;
        } else if (key == "web") {
            parseBool(value, s.webEnabled);
        } else if (key == "webListen") {
            if (isPlainValue(value, 64)) s.webListen = QString::fromLatin1(value);
        } else if (key == "webToken") {
            if (isHexToken(value)) s.webToken = value.toLower();
        }
    }
    return s;
}

QByteArray ViewSettings::toText() const {
    QByteArray out("[view]\n");
    out += "scale=" + QByteArray::number(scale) + '\n';
    out += QByteArray("fullScreen=") + (fullScreen ? "true" : "false") + '\n';
    out += QByteArray("alwaysOnTop=") + (alwaysOnTop ? "true" : "false") + '\n';
    out += "gpsArrival=" + QByteArray::number(gpsArrival) + '\n';
    out += "gpsDeparture=" + QByteArray::number(gpsDeparture) + '\n';
    out += QByteArray("web=") + (webEnabled ? "true" : "false") + '\n';
    // Text values pass the same checks as on reading, so a line break inside one cannot start
    // another key. A value that fails is left out and reads back as its default.
    if (isPlainValue(webListen.toLatin1(), 64)) out += "webListen=" + webListen.toLatin1() + '\n';
    if (isHexToken(webToken)) out += "webToken=" + webToken + '\n';
    out += QByteArray("englishAlternates=") + (englishAlternates ? "true" : "false") + '\n';
    out += "englishPeriod=" + QByteArray::number(englishPeriod) + '\n';
    return out;
}

ViewSettings ViewSettings::load(const QString& path) {
    if (path.isEmpty()) return {};
    const RegularFileRead read = readRegularFile(path, kMaxFileBytes);
    return read.ok() ? fromText(read.bytes) : ViewSettings();
}

bool ViewSettings::save(const QString& path) const {
    // The folder has to exist before the file can be written; mkpath also succeeds when it is
    // already there.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    return writeRegularFile(path, toText());
}

QString ViewSettings::defaultPath() {
    return QDir::cleanPath(programlog::stateHome() + QStringLiteral("/miraxboard/view.ini"));
}

QString ViewSettings::oldPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/miraxboard/view.ini");
}

bool ViewSettings::moveFromOldPlace(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty() ||
        QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return false;
    // Anything at the new place, even a broken link, is the user's newer state.
    if (QFileInfo(to).exists() || QFileInfo(to).isSymLink()) return false;
    // The size limit matches load's, so a file too large to be read as settings is not moved
    // either.
    const RegularFileRead read = readRegularFile(from, kMaxFileBytes);
    if (!read.ok()) return false;
    if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !writeRegularFile(to, read.bytes)) return false;
    // Only once the new file holds the bytes does the old one go.
    QFile::remove(from);
    return true;
}

} // namespace mirax
