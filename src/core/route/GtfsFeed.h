#pragma once
// A GTFS-JP feed: a .zip of the tables or a folder of them. Tables are opened
// one at a time as streams, so a large feed is never held in memory.
#include <QString>
#include <memory>

#include "core/formats/Csv.h"

namespace mirax::route {

class GtfsFeed {
  public:
    virtual ~GtfsFeed() = default;

    // Opens `path`: a folder, or an ordinary file holding a zip. Null with `error` set when it cannot.
    static std::unique_ptr<GtfsFeed> open(const QString& path, InputError& error);

    virtual bool hasTable(const QString& name) const = 0;
    // The table `name` ("stops.txt") with its header read. Throws InputFailure when the
    // table is missing or cannot be read.
    virtual std::unique_ptr<CsvTable> table(const QString& name) const = 0;
    // The table's name as messages show it ("feed.zip:stops.txt", "feed/stops.txt").
    virtual QString label(const QString& name) const = 0;
};

} // namespace mirax::route
