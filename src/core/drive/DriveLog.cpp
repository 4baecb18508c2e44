/*
 * Formats a drive's log entries and writes them out as UTF-8.
 */
#include "core/drive/DriveLog.h"

namespace mirax::drive {

QString formatLogLine(const QString& time, const QString& action, int record, const QString& stopName) {
    QString name = stopName;
    // Keeps a name from adding a field or a line; time and action go in as given.
    for (QChar& c : name)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return time + u'\t' + action + u'\t' + QString::number(record) + u'\t' + name;
}

void writeLogLine(std::FILE* out, const QString& line) {
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fflush(out);
}

} // namespace mirax::drive
