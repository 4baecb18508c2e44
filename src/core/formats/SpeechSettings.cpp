/*
 * Keeps the speech options as a small INI text and finds the voice files to choose from. Loading
 * goes from the file's bytes through fromText, which splits lines, has plainValue undo the quoting
 * and plainNumber check the figures, and ends with clamp(). Saving goes the other way through
 * toText, where written() quotes a voice that would not survive the reading. A file that cannot be
 * read gives the default settings, and a value that cannot be used leaves its member alone.
 */
#include "core/formats/SpeechSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cctype>
#include <cmath>
#include <optional>

#include "core/platform/RegularFile.h"

namespace mirax {

// Finite values are moved to the nearest limit. NaN and infinities get the fallback instead,
// because NaN has no order and an infinity says nothing useful about the wanted value.
void SpeechSettings::clamp() {
    const auto fix = [](double& v, double lo, double hi, double fallback) {
        v = std::isfinite(v) ? qBound(lo, v, hi) : fallback;
    };
    fix(speed, kMinSpeed, kMaxSpeed, 1.0);
    fix(pitch, kMinPitch, kMaxPitch, 0.0);
    fix(volume, kMinVolume, kMaxVolume, 0.0);
}

namespace {

// The file is a few short lines; anything longer is not ours.
constexpr qint64 kMaxFileBytes = 64 * 1024;
// Counted in UTF-16 units after unquoting; fromText ignores a longer voice.
constexpr qsizetype kMaxVoiceChars = 4096;

// One value of an INI line, plain or in double quotes with backslash escapes (as the
// first versions of this file were written). nullopt for anything else, such as the
// "@Type(...)" forms of serialized values, which are never decoded.
std::optional<QString> plainValue(QStringView raw) {
    raw = raw.trimmed();
    // A doubled @ stands for a literal one, so "@@abc" reads as "@abc". This test must precede the
    // next, which refuses every other leading @.
    if (raw.startsWith(u"@@")) return raw.mid(1).toString();
    if (raw.startsWith(u'@')) return std::nullopt;
    if (!raw.startsWith(u'"')) return raw.toString();
    QString out;
    for (qsizetype i = 1; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // Only blanks may follow the closing quote; "a" followed by b is refused as a whole.
        if (c == u'"') return raw.mid(i + 1).trimmed().isEmpty() ? std::optional<QString>(out) : std::nullopt;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= raw.size()) return std::nullopt;
        switch (raw[i].unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'x': {
            // \x followed by up to four hex digits: one UTF-16 unit.
            qsizetype j = i + 1;
            // `i` stands on the x, so the digits lie at i + 1 to i + 4. The check against 0x80
            // keeps the argument within what std::isxdigit accepts.
            while (j < raw.size() && j < i + 5 && raw[j].unicode() < 0x80 && std::isxdigit(raw[j].unicode()))
                ++j;
            bool ok = false;
            const ushort unit = raw.mid(i + 1, j - i - 1).toUShort(&ok, 16);
            if (!ok) return std::nullopt;
            out += QChar(unit);
            // Stops on the last digit, because the loop's own increment steps past it.
            i = j - 1;
            break;
        }
        // An escaped quote or backslash, like any unlisted character, stands for itself.
        default:
            out += raw[i];
            break;
        }
    }
    return std::nullopt; // no closing quote
}

// A number in the C locale's notation; nullopt when the text is not one, or not finite.
std::optional<double> plainNumber(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(*text, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A value that reads back as itself: quoted when it holds anything the reader treats specially.
QString written(const QString& value) {
    // Outer blanks would be trimmed away on reading, and a leading @ or quote would be
    // interpreted.
    bool quote = value != value.trimmed() || value.startsWith(u'@') || value.startsWith(u'"');
    // A backslash is plain text outside quotes but an escape inside them, so C:\v is written as
    // "C:\\v" and reads back unchanged.
    for (const QChar c : value)
        if (c < u' ' || c == u'"' || c == u'\\' || c == u';' || c == u',' || c == u'=') quote = true;
    if (!quote) return value;
    QString out = QStringLiteral("\"");
    // Control characters get all four hex digits because the reader takes up to four: U+0001
    // before an A written as \x1A would read back as U+001A, while \x0001A gives both characters.
    for (const QChar c : value) {
        if (c == u'"' || c == u'\\') out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c < u' ')
            out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// The shortest digits that read back as the same double, with a decimal point whatever the user's
// locale.
QString number(double v) {
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

SpeechSettings SpeechSettings::load(const QString& path) {
    const RegularFileRead read = readRegularFile(path, kMaxFileBytes);
    return read.ok() ? fromText(read.bytes) : SpeechSettings();
}

SpeechSettings SpeechSettings::fromText(const QByteArray& bytes) {
    SpeechSettings s;
    // An INI file of plain values: "[speech]", then "key=value" lines.
    QString section;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also removes the CR of a CR LF line end.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toString().toLower();
            continue;
        }
        // The first equals sign separates key and value, so a voice path may contain further ones.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || section != QLatin1String("speech")) continue;
        const QString key = line.left(eq).trimmed().toString().toLower();
        const std::optional<QString> value = plainValue(line.mid(eq + 1));
        // When a key occurs twice the last usable value wins: speed=1 followed by speed=abc leaves
        // 1.
        if (key == QLatin1String("speed")) {
            if (const auto v = plainNumber(value)) s.speed = *v;
        } else if (key == QLatin1String("pitch")) {
            if (const auto v = plainNumber(value)) s.pitch = *v;
        } else if (key == QLatin1String("volume")) {
            if (const auto v = plainNumber(value)) s.volume = *v;
        } else if (key == QLatin1String("voice")) {
            if (value && value->size() <= kMaxVoiceChars) s.voice = *value;
        }
    }
    // Limits are applied once after all lines, so a value from the file never leaves here out of
    // range.
    s.clamp();
    return s;
}

QByteArray SpeechSettings::toText() const {
    const QString text = QStringLiteral("[speech]\nspeed=") + number(speed) + QStringLiteral("\npitch=") +
                         number(pitch) + QStringLiteral("\nvolume=") + number(volume) +
                         QStringLiteral("\nvoice=") + written(voice) + u'\n';
    return text.toUtf8();
}

bool SpeechSettings::save(const QString& path) const {
    // mkpath also succeeds when the folder already exists, so false here means it could not be
    // made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    return writeRegularFile(path, toText());
}

// Looks in each folder and its direct subfolders, no deeper.
QStringList findVoices(const QStringList& folders) {
    QStringList voices;
    const QStringList pattern{QStringLiteral("*.htsvoice")};
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo& f : dir.entryInfoList(pattern, QDir::Files))
            voices << f.absoluteFilePath();
        for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QFileInfo& f : QDir(sub.absoluteFilePath()).entryInfoList(pattern, QDir::Files))
                voices << f.absoluteFilePath();
    }
    // The order follows the paths, not the order of the folders. Duplicates arise when a folder is
    // given along with its parent, as both searches find the same file.
    voices.sort();
    voices.removeDuplicates();
    return voices;
}

} // namespace mirax
