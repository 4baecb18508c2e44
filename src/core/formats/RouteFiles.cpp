/*
 * Builds the bytes of a route's files in memory and hands them to the file writer as one batch.
 * writeRouteFiles checks the route number and folder first, then gathers the name and content of
 * each file and passes them to writeFilesTogether. Success is an empty optional throughout, and a
 * write failure is turned into the InputError that the callers expect.
 */
#include "core/formats/RouteFiles.h"

#include <QDir>
#include <QFileInfo>

#include "core/drive/StopsFile.h"
#include "core/formats/FareFile.h"
#include "core/platform/FileWriter.h"
#include "core/text/Cp932.h"

namespace mirax::route {

QByteArray writeTapeFile(const QList<TapeEntry>& entries) {
    QByteArray out;
    // The reader has no escape for a quote, and a line break ends an entry.
    const auto field = [](QString text, QChar quote) {
        // The replacement depends on the field: Japanese text gets ” and English text an
        // apostrophe.
        text.replace(QLatin1Char('"'), quote);
        // The pair goes before the single characters, so that CR LF becomes one space and not two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return '"' + cp932::encode(text) + '"';
    };
    for (const TapeEntry& e : entries) {
        out += field(e.Text, QChar(0x201D)) + ',' + QByteArray::number(e.StepFlag) + ',' +
               QByteArray::number(e.SoundFlag);
        // The English text is an optional fourth field marked by "en:"; without it the line ends
        // after the two flags.
        if (!e.TextEn.isEmpty()) out += ',' + field(QStringLiteral("en:") + e.TextEn, QLatin1Char('\''));
        out += "\r\n";
    }
    return out;
}

QString fareFileName(int routeNumber) {
    return QString::number(routeNumber) + QStringLiteral(".hy3");
}

namespace {

std::optional<InputError> asInputError(const std::optional<WriteFailure>& failure) {
    if (!failure) return std::nullopt;
    return InputError{failure->path, 0, failure->reason()};
}

} // namespace

std::optional<InputError> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    return asInputError(writeFile(path, bytes));
}

std::optional<InputError> writeFilesTogether(const QList<std::pair<QString, QByteArray>>& files) {
    QList<FileToWrite> all;
    for (const auto& [path, bytes] : files)
        all.append(FileToWrite{path, bytes});
    return asInputError(writeFiles(all));
}

std::optional<InputError> writeRouteFiles(const QString& folder, int routeNumber,
                                          const QList<RouteRecord>& records,
                                          const QList<TapeEntry>& announcements,
                                          const QByteArray& stopsFile) {
    if (routeNumber < 1 || routeNumber > kMaxRouteNumber)
        return InputError{
            {}, 0, QStringLiteral("route number %1 is not in 1 … %2").arg(routeNumber).arg(kMaxRouteNumber)};
    // An empty folder name means the current directory. A missing folder is reported here and not
    // created.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!QFileInfo(dir.path()).isDir()) return InputError{folder, 0, QStringLiteral("no such folder")};
    QList<std::pair<QString, QByteArray>> files{
        {dir.filePath(fareFileName(routeNumber)), farefile::write(records)},
        {dir.filePath(tapeFileName(QString::number(routeNumber))), writeTapeFile(announcements)}};
    // With no stops bytes the batch holds two files, and an Nstops.csv already in the folder is
    // neither replaced nor removed.
    if (!stopsFile.isEmpty()) files.append({dir.filePath(drive::stopsFileName(routeNumber)), stopsFile});
    return writeFilesTogether(files);
}

} // namespace mirax::route
