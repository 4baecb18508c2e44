#pragma once
// Small GTFS-JP feeds written by the tests: tables as text, written to a folder or a zip.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <zip.h>

namespace mirax::test {

struct FeedBuilder {
    QMap<QString, QByteArray> tables; // UTF-8 unless a test wants other bytes

    // A route R with one trip T1 over `stops` (each a stop named as its id, in a zone of its own)
    // and no fares; no trip at all when `stops` is empty.
    static FeedBuilder oneRoute(const QStringList& stops) {
        FeedBuilder f;
        f.tables[QStringLiteral("routes.txt")] = "route_id,route_short_name,route_long_name\nR,1,Main\n";
        f.tables[QStringLiteral("trips.txt")] = "route_id,service_id,trip_id\n";
        f.tables[QStringLiteral("stop_times.txt")] =
            "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
        f.tables[QStringLiteral("stops.txt")] = "stop_id,stop_name,zone_id,parent_station\n";
        f.tables[QStringLiteral("fare_attributes.txt")] = "fare_id,price,currency_type\n";
        f.tables[QStringLiteral("fare_rules.txt")] =
            "fare_id,route_id,origin_id,destination_id,contains_id\n";
        QStringList seen;
        for (const QString& s : stops)
            if (!seen.contains(s)) {
                seen << s;
                f.stop(s, s);
            }
        if (!stops.isEmpty()) f.trip(QStringLiteral("T1"), stops);
        return f;
    }

    FeedBuilder& stop(const QString& id, const QString& name, const QString& zone = {},
                      const QString& parent = {}) {
        tables[QStringLiteral("stops.txt")] +=
            QStringLiteral("%1,%2,%3,%4\n").arg(id, name, zone, parent).toUtf8();
        return *this;
    }
    // A trip of `route` over `stops`, sequence numbers 10, 20, ...
    FeedBuilder& trip(const QString& id, const QStringList& stops,
                      const QString& route = QStringLiteral("R")) {
        tables[QStringLiteral("trips.txt")] += QStringLiteral("%1,S,%2\n").arg(route, id).toUtf8();
        for (qsizetype i = 0; i < stops.size(); ++i)
            tables[QStringLiteral("stop_times.txt")] +=
                QStringLiteral("%1,8:00:00,8:00:00,%2,%3\n").arg(id, stops[i]).arg((i + 1) * 10).toUtf8();
        return *this;
    }
    FeedBuilder& fare(const QString& id, int price) {
        tables[QStringLiteral("fare_attributes.txt")] +=
            QStringLiteral("%1,%2,JPY\n").arg(id).arg(price).toUtf8();
        return *this;
    }
    FeedBuilder& rule(const QString& fare, const QString& route, const QString& origin, const QString& dest,
                      const QString& contains = {}) {
        tables[QStringLiteral("fare_rules.txt")] +=
            QStringLiteral("%1,%2,%3,%4,%5\n").arg(fare, route, origin, dest, contains).toUtf8();
        return *this;
    }

    bool writeFolder(const QString& dir) const {
        QDir().mkpath(dir);
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            QFile f(QDir(dir).filePath(it.key()));
            if (!f.open(QIODevice::WriteOnly)) return false;
            f.write(it.value());
        }
        return true;
    }

    // `prefix` places the tables in a folder inside the zip ("feed/"); `store` keeps them
    // uncompressed, so that a test can find and change their bytes in the zip.
    bool writeZip(const QString& path, const QString& prefix = {}, bool store = false) const {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!z) return false;
        QList<QByteArray> keep; // libzip reads the buffers at close
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            keep << it.value();
            zip_source_t* src =
                zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
            const zip_int64_t index =
                src ? zip_file_add(z, (prefix + it.key()).toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0) {
                zip_source_free(src);
                zip_discard(z);
                return false;
            }
            if (store) zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        return zip_close(z) == 0;
    }
};

} // namespace mirax::test
