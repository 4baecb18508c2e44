/*
 * Turns the bytes of an announcement file into entries, and finds such a file for a route.
 * parseTapeFile() decodes the whole text, cuts it into lines and hands the non-blank ones to
 * parseLine(), which uses readFlag() for the numbers and englishField() for a fourth field. The
 * first bad line ends the reading. tapeFileName() builds a name that findFileNoCase() can look up
 * in a folder.
 */
#include "core/formats/TapeFile.h"

#include <QDir>

#include "core/platform/RegularFile.h"
#include "core/text/Cp932.h"

namespace mirax {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

bool readFlag(QStringView field, qint16& out) {
    const QStringView t = trimBlanks(field);
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    if (i == t.size()) return false;
    qint32 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return false;
        // Checking after each digit keeps `value` far from overflow however long the field is.
        // 32768 is let through here because -32768 is valid; the test after the sign then refuses
        // a positive 32768.
        value = value * 10 + (c - u'0');
        if (value > 32768) return false;
    }
    if (negative) value = -value;
    if (value > 32767) return false;
    out = static_cast<qint16>(value);
    return true;
}

// The English announcement of a fourth field ("en:..." or "\"en:...\""); empty for any
// other field, which stays ignored as every field after the third always was.
QString englishField(QStringView rest) {
    static const QLatin1String marker("en:");
    QStringView field = trimBlanks(rest);
    if (field.startsWith(QLatin1Char('"'))) {
        const qsizetype close = field.indexOf(QLatin1Char('"'), 1);
        if (close < 0) return {};
        field = field.mid(1, close - 1);
    } else {
        const qsizetype comma = field.indexOf(QLatin1Char(','));
        if (comma >= 0) field = trimBlanks(field.left(comma));
    }
    field = trimBlanks(field);
    if (!field.startsWith(marker)) return {};
    return trimBlanks(field.mid(marker.size())).toString();
}

// Parses one non-blank line; returns an error text or the empty text.
QString parseLine(QStringView line, TapeEntry& entry) {
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    if (pos < line.size() && line[pos] == QLatin1Char('"')) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), pos + 1);
        if (close < 0) return QStringLiteral("unterminated quote");
        entry.Text = line.mid(pos + 1, close - pos - 1).toString();
        pos = close + 1;
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos < line.size() && line[pos] != QLatin1Char(',')) return QStringLiteral("text after the quote");
    } else {
        const qsizetype comma = line.indexOf(QLatin1Char(','), pos);
        const qsizetype end = comma < 0 ? line.size() : comma;
        entry.Text = trimBlanks(line.mid(pos, end - pos)).toString();
        pos = end;
    }
    // `pos` is at the comma after field 1, or at the end of the line.
    qint16* flags[2] = {&entry.StepFlag, &entry.SoundFlag};
    for (qint16* flag : flags) {
        // A missing field leaves its flag at the 0 of a new TapeEntry. For `Hello,1` the first
        // turn reads 1 and puts `pos` at the end of the line, so the second turn stops here.
        if (pos >= line.size()) break;
        const qsizetype start = pos + 1;
        qsizetype comma = line.indexOf(QLatin1Char(','), start);
        if (comma < 0) comma = line.size();
        if (!readFlag(line.mid(start, comma - start), *flag)) return QStringLiteral("not a 16-bit number");
        pos = comma;
    }
    // `pos` is still inside the line only when a third comma was found, that is, when a fourth
    // field exists.
    if (pos < line.size()) entry.TextEn = englishField(line.mid(pos + 1));
    return {};
}

} // namespace

TapeFileResult parseTapeFile(const QByteArray& bytes) {
    TapeFileResult result;
    const QString text = cp932::decode(bytes);
    const QStringView all(text);
    qsizetype start = 0;
    int lineNo = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        // Worked out before `end` is corrected, since the -1 is what marks a last line without LF.
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0) end = all.size();
        QStringView line = all.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        start = next;
        // Counted before blank lines are skipped, so that errorLine is the line's real place in
        // the file.
        ++lineNo;
        if (trimBlanks(line).isEmpty()) continue;
        TapeEntry entry;
        const QString error = parseLine(line, entry);
        if (!error.isEmpty()) {
            // Entries read before the bad line stay in the result, so callers must ask ok() and
            // not whether `entries` is empty.
            result.error = error;
            result.errorLine = lineNo;
            return result;
        }
        result.entries.append(entry);
    }
    // errorLine stays 0 here, as no single line is to blame.
    if (result.entries.isEmpty()) result.error = QStringLiteral("no entry");
    return result;
}

QString tapeFileName(const QString& route) {
    if (route.isEmpty()) return {};
    for (QChar c : route)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    qsizetype i = 0;
    // Stops before the last digit, so `000` gives `0tp.csv` and not a bare `tp.csv`.
    while (i + 1 < route.size() && route[i] == QLatin1Char('0'))
        ++i;
    return route.mid(i) + QStringLiteral("tp.csv");
}

QString findFileNoCase(const QString& folder, const QString& name) {
    // With a slash the name would be a path and no longer an entry of `folder` itself.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return {};
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString exact = dir.filePath(name);
    const auto joined = [&](const QString& entry) { return folder.isEmpty() ? entry : dir.filePath(entry); };
    if (isRegularFile(exact)) return joined(name);
    // FIFOs, sockets and devices are no announcement files, whatever their names.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The list is sorted by name, so among entries that differ only in letter case the first in
    // that order is taken.
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && isRegularFile(dir.filePath(entry)))
            return joined(entry);
    return {};
}

} // namespace mirax
