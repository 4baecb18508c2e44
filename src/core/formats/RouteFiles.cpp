#include "core/formats/RouteFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <vector>

#include "core/drive/StopsFile.h"
#include "core/formats/FareFile.h"
#include "core/platform/RegularFile.h"
#include "core/text/Cp932.h"

namespace mirax::route {

QByteArray writeTapeFile(const QList<TapeEntry>& entries) {
    QByteArray out;
    for (const TapeEntry& e : entries) {
        QString text = e.Text;
        text.replace(QLatin1Char('"'), QChar(0x201D));
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += '"' + cp932::encode(text) + "\"," + QByteArray::number(e.StepFlag) + ',' +
               QByteArray::number(e.SoundFlag) + "\r\n";
    }
    return out;
}

QString fareFileName(int routeNumber) {
    return QString::number(routeNumber) + QStringLiteral(".hy3");
}

namespace {

std::optional<InputError> prepare(QSaveFile& file, const QByteArray& bytes) {
    // Something other than a file at the path (a folder, a FIFO, a device) is left alone.
    const QFileInfo there(file.fileName());
    if ((there.exists() || there.isSymLink()) && !isRegularFile(file.fileName()))
        return InputError{file.fileName(), 0, QStringLiteral("is not an ordinary file; left alone")};
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return InputError{file.fileName(), 0,
                          QStringLiteral("cannot be written: %1").arg(file.errorString())};
    return std::nullopt;
}

std::optional<InputError> commit(QSaveFile& file) {
    if (!file.commit())
        return InputError{file.fileName(), 0,
                          QStringLiteral("cannot be written: %1").arg(file.errorString())};
    return std::nullopt;
}

} // namespace

std::optional<InputError> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (auto e = prepare(file, bytes)) return e;
    return commit(file);
}

std::optional<InputError> writeFilesTogether(const QList<std::pair<QString, QByteArray>>& files) {
    std::vector<std::unique_ptr<QSaveFile>> prepared;
    for (const auto& [path, bytes] : files) {
        prepared.push_back(std::make_unique<QSaveFile>(path));
        if (auto e = prepare(*prepared.back(), bytes)) return e;
    }
    for (auto& file : prepared)
        if (auto e = commit(*file)) return e; // the rest are dropped unwritten
    return std::nullopt;
}

std::optional<InputError> writeRouteFiles(const QString& folder, int routeNumber,
                                          const QList<RouteRecord>& records,
                                          const QList<TapeEntry>& announcements,
                                          const QByteArray& stopsFile) {
    if (routeNumber < 1 || routeNumber > kMaxRouteNumber)
        return InputError{
            {}, 0, QStringLiteral("route number %1 is not in 1 … %2").arg(routeNumber).arg(kMaxRouteNumber)};
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!QFileInfo(dir.path()).isDir()) return InputError{folder, 0, QStringLiteral("no such folder")};
    QList<std::pair<QString, QByteArray>> files{
        {dir.filePath(fareFileName(routeNumber)), farefile::write(records)},
        {dir.filePath(tapeFileName(QString::number(routeNumber))), writeTapeFile(announcements)}};
    if (!stopsFile.isEmpty()) files.append({dir.filePath(drive::stopsFileName(routeNumber)), stopsFile});
    return writeFilesTogether(files);
}

} // namespace mirax::route
