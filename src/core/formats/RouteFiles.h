#pragma once
// The board's two files of a route, written so that a failed run never leaves half a file.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "core/formats/RouteTable.h"
#include "core/formats/TapeFile.h"
#include "core/route/InputError.h"

namespace mirax::route {

constexpr int kMaxRouteNumber = 99999; // five digits, as the panel enters them

// The announcement file's bytes: CP932, CR LF, every text in double quotes. A double quote
// in a text becomes ” and a line break a space, so that the file reads back the same texts.
QByteArray writeTapeFile(const QList<TapeEntry>& entries);

// "57.hy3" for route 57.
QString fareFileName(int routeNumber);

// Writes `bytes` to `path` through a temporary file renamed into place.
std::optional<InputError> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Writes every (path, bytes) in full to a temporary file beside its path before any is
// put in place, so that a failure to write one leaves all of them as they were.
std::optional<InputError> writeFilesTogether(const QList<std::pair<QString, QByteArray>>& files);

// Writes `folder`/N.hy3, `folder`/Ntp.csv and, when `stopsFile` holds bytes,
// `folder`/Nstops.csv. All are written in full to temporary files before any is put in place.
std::optional<InputError> writeRouteFiles(const QString& folder, int routeNumber,
                                          const QList<RouteRecord>& records,
                                          const QList<TapeEntry>& announcements,
                                          const QByteArray& stopsFile = {});

} // namespace mirax::route
