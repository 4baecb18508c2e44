#pragma once
// The sample route 1 (緑ヶ丘駅前 to 北山車庫): 20 stops on a line whose ticket
// numbers run from 1 to 30, some numbers belonging to stops this route skips.
#include <QList>
#include <QString>
#include <cmath>

#include "core/formats/RouteTable.h"

namespace mirax::sample {

// The column whose value 1, 2 or 3 picks the step sound: 1 an ordinary stop,
// 2 a main stop, 3 a terminus.
constexpr int kSoundColumn = 31;

struct SampleStop {
    const char* name;
    qint16 ticket;
    qint16 sound;
};

inline const SampleStop kSampleStops[] = {
    {"緑ヶ丘駅前", 1, 3}, {"緑ヶ丘二丁目", 2, 1},  {"市役所前", 4, 2},     {"中央公園", 5, 1},
    {"本町通り", 6, 1},   {"本町三丁目", 8, 1},    {"県立図書館前", 9, 2}, {"桜台小学校", 11, 1},
    {"桜台", 12, 1},      {"東山口", 14, 1},       {"東山団地", 15, 1},    {"川向", 17, 1},
    {"新田橋", 18, 1},    {"工業団地入口", 20, 2}, {"若葉台", 22, 1},      {"若葉台ニュータウン中央", 24, 2},
    {"北山", 25, 1},      {"北山温泉", 27, 2},     {"市民病院前", 28, 2},  {"北山車庫", 30, 3},
};

// Where the stop issuing ticket number k lies, in metres from the first stop.
inline int ticketPosition(int k) {
    return (k - 1) * 850 + (k % 3) * 60;
}

// 170 yen up to 3 km, then 30 yen for every further kilometre begun.
inline qint16 fareFor(int metres) {
    if (metres <= 3000) return 170;
    return static_cast<qint16>(170 + 30 * static_cast<int>(std::ceil((metres - 3000) / 1000.0)));
}

inline QList<RouteRecord> sampleRoute() {
    QList<RouteRecord> records;
    for (const SampleStop& stop : kSampleStops) {
        RouteRecord r;
        r.StopName = QString::fromUtf8(stop.name);
        r.TicketNumber = stop.ticket;
        // A holder of ticket k pays by the distance from k's stop; later numbers are not issued yet.
        for (int k = 1; k <= 30; ++k)
            r.Column[static_cast<size_t>(k)] =
                k <= stop.ticket ? fareFor(ticketPosition(stop.ticket) - ticketPosition(k)) : 0;
        r.Column[kSoundColumn] = stop.sound;
        records.append(r);
    }
    return records;
}

} // namespace mirax::sample
