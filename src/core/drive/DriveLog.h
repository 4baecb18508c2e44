#pragma once
// The log of a drive, one line per action, tab-separated (docs/drive.md):
//   trip time <TAB> action <TAB> record now shown <TAB> its stop name
// Users sync videos against it and pipe it into other programs, so each line is
// written and flushed on its own.
#include <QString>
#include <cstdio>

namespace mirax::drive {

namespace action {
inline const QString kAnnounce = QStringLiteral("送り");   // the announcement frame's 送り
inline const QString kStep = QStringLiteral("データ送り"); // the step button
inline const QString kArrive = QStringLiteral("到着");     // the last record reached: the drive ends
inline const QString kHand = QStringLiteral("手動");       // a press on the panel seen while driving
inline const QString kPause = QStringLiteral("一時停止");
inline const QString kResume = QStringLiteral("再開");
inline const QString kStop = QStringLiteral("中止");        // stopped before the end
inline const QString kNoFix = QStringLiteral("測位なし");   // GPS: no fix, or one too old; the drive holds
inline const QString kFixBack = QStringLiteral("測位回復"); // GPS: a fix again; the drive catches up
inline const QString kRefused = QStringLiteral("(拒否)");   // appended when the board refused the press
} // namespace action

// A line without its line end; tabs and line breaks in the name become spaces.
QString formatLogLine(const QString& time, const QString& action, int record, const QString& stopName);

// Writes `line` and a line end to `out` and flushes it.
void writeLogLine(std::FILE* out, const QString& line);

} // namespace mirax::drive
