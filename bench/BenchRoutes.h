#pragma once
// The fare records the board benchmarks load: short names (a name that scrolls would hold a
// click until the next step) and a fare in every column.
#include <QList>

#include "core/formats/FareFile.h"

namespace mirax::bench {

inline QList<RouteRecord> numberedRoute(int rows = RouteTable::kRows) {
    QList<RouteRecord> records;
    for (int r = 1; r <= rows; ++r) {
        RouteRecord rec;
        rec.StopName = QStringLiteral("停留所%1").arg(r);
        rec.TicketNumber = static_cast<qint16>(r);
        for (int c = 1; c <= 150; ++c)
            rec.Column[static_cast<size_t>(c)] = static_cast<qint16>(170 + 10 * ((r + c) % 60));
        records.append(rec);
    }
    return records;
}

} // namespace mirax::bench
