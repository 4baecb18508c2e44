// miraxboard-route: makes the board's route files from GTFS-JP feeds and CSV.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "app/RouteCommand.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile out, err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    return mirax::route::runRouteCommand(app.arguments().mid(1), out, err);
}
