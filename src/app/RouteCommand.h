#pragma once
// The miraxboard-route command: subcommands gtfs-routes, from-gtfs, to-csv,
// from-csv and check. Exit status 0 when done (check: clean), 1 when check has
// findings, 2 on bad input or a bad command line, with a message on `err`.
#include <QIODevice>
#include <QStringList>

namespace mirax::route {

// `args` without the program name.
int runRouteCommand(const QStringList& args, QIODevice& out, QIODevice& err);

} // namespace mirax::route
