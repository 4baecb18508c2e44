// A feed's zip: any bytes open as a feed or are refused with a message; every table the
// feed says it has reads record by record or fails with a message naming the table.
#include <QTemporaryDir>
#include <unistd.h>
#include <zip.h>

#include "FuzzSupport.h"
#include "core/route/GtfsFeed.h"

using namespace mirax;
using namespace mirax::route;

namespace {

// Writes each input to a temporary file, because GtfsFeed::open takes a path, and opens it as a
// feed. A refusal must come with a message. After a successful open, the names in kTables are
// requested one by one, and a table may be returned only if hasTable reported it. zipOf builds the
// seed archives in memory with libzip.
const char* const kTables[] = {"agency.txt", "routes.txt",          "trips.txt",      "stop_times.txt",
                               "stops.txt",  "fare_attributes.txt", "fare_rules.txt", "translations.txt"};

// A zip made in memory of (name, bytes) entries; `store` keeps them uncompressed.
QByteArray zipOf(const QList<std::pair<QByteArray, QByteArray>>& entries, bool store = false) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up one reference to the source; this extra one keeps the buffer
    // alive so that it can be read afterwards.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 leaves the bytes with the caller. libzip reads them when the archive
        // is closed, so entries must outlive zip_close.
        zip_source_t* s = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t i = zip_file_add(archive, name.constData(), s, ZIP_FL_ENC_UTF_8);
        if (store && i >= 0) zip_set_file_compression(archive, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        char chunk[4096];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            out.append(chunk, qsizetype(n));
        zip_source_close(buffer);
    }
    // Drops the reference taken by zip_source_keep.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

QList<QByteArray> builtSeeds() {
    const QByteArray stops("stop_id,stop_name\n1,本町\n2,\"駅,前\"\n");
    const QByteArray routes("route_id,route_short_name\nR,1\n");
    // The seeds differ in where the tables lie: at the root, in one folder that has its own entry,
    // spread over two folders and the root, and two folders deep.
    return {zipOf({{"stops.txt", stops}, {"routes.txt", routes}}),
            zipOf({{"feed/", {}}, {"feed/stops.txt", stops}, {"feed/routes.txt", routes}}, true),
            zipOf({{"a/stops.txt", stops}, {"b/routes.txt", routes}, {"stops.txt", stops}}),
            zipOf({{"deep/er/stops.txt", stops}, {"trips.txt", "route_id,trip_id\nR,T\n"}}, true)};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so all runs share one folder and overwrite the same file instead of creating a
    // directory per input.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("feed.zip"));
    {
        // The inner block closes the file, which flushes the bytes before the feed opens it.
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    InputError error;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(path, error);
    if (!feed) {
        FUZZ_CHECK(!error.message.isEmpty());
        return 0;
    }
    for (const char* name : kTables) {
        const QString table = QString::fromLatin1(name);
        const bool has = feed->hasTable(table);
        try {
            // A missing table must throw here, so reaching the next check means the table exists.
            // A failure while reading lands in the same handler, and the loop goes on with the
            // next name.
            const auto t = feed->table(table);
            FUZZ_CHECK(has);
            while (t->next())
                FUZZ_CHECK(t->line() >= 1);
        } catch (const InputFailure& e) {
            FUZZ_CHECK(!e.error.message.isEmpty() && !e.error.file.isEmpty());
        }
    }
    return 0;
}
