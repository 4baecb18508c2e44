#pragma once
// The announcement file of a route: one entry per line, three comma-separated
// fields (text, step flag, sound flag), CP932 text.
//
// Reading rules:
// - Lines end in CR LF or LF; a last line without an ending counts. Lines that
//   are empty or hold only spaces and tabs are skipped: they are no entry.
// - Field 1 that begins with a double quote (after spaces) runs to the next
//   double quote and may hold commas; the quotes are dropped and spaces inside
//   kept. Only spaces may stand between the closing quote and the next comma.
//   A quote that is never closed on its line is an error.
// - Unquoted fields run to the next comma; spaces and tabs around them are dropped.
// - Fields 2 and 3 are decimal 16-bit integers (an optional sign); an empty or
//   missing field reads 0. Anything else, or a value outside -32768..32767, is an error.
// - A fourth field that begins with "en:" (after spaces, inside its quotes when it is
//   quoted) is the entry's English announcement, spoken after the Japanese text; it
//   may be quoted like field 1. Any other fourth field, and every field after it, is
//   ignored, so files without English read as they always have, and a reader that
//   knows only three fields reads these files unchanged.
// - Bytes that are not CP932 read as U+FFFD and are no error.
#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace mirax {

struct TapeEntry {
    TapeEntry() = default;
    TapeEntry(QString text, qint16 stepFlag, qint16 soundFlag, QString english = {})
        : Text(std::move(text)), StepFlag(stepFlag), SoundFlag(soundFlag), TextEn(std::move(english)) {}

    QString Text;
    qint16 StepFlag = 0;
    qint16 SoundFlag = 0;
    QString TextEn; // the English announcement that follows Text; empty when none

    bool operator==(const TapeEntry&) const = default;
};

struct TapeFileResult {
    QList<TapeEntry> entries;
    // Empty when the file was read; otherwise why it was not, with the 1-based line.
    QString error;
    int errorLine = 0;

    bool ok() const { return error.isEmpty(); }
};

// Parses the bytes of an announcement file. A file without any entry is an error.
TapeFileResult parseTapeFile(const QByteArray& bytes);

// The file name of a route's announcements: "123tp.csv" for "00123". Empty when
// the route is not a run of decimal digits.
QString tapeFileName(const QString& route);

// `folder` + `name`, matched against the folder's entries without regard to
// letter case (an exact match first). Empty when no ordinary file matches.
// An empty folder is the current directory.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace mirax
