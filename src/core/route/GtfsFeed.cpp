/*
 * Gives a folder and a zip of tables one common face, chosen in GtfsFeed::open. The feed hands out
 * each table as a CsvTable on a byte source of its own: a descriptor for a folder, an entry being
 * unpacked for a zip. open reports trouble through its error argument, while table() throws
 * InputFailure. The zip classes reach libzip through function pointers, which open loads before it
 * creates a ZipFeed; that order is what lets libzip() dereference them unchecked.
 */
#include "core/route/GtfsFeed.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <dlfcn.h>
#include <optional>
#include <unistd.h>
#include <zip.h>

#include "core/platform/RegularFile.h"

#ifndef MIRAX_LIBZIP_LIBRARY
// Both the name given to dlopen and the one shown when the library is missing; a build may define
// another.
#define MIRAX_LIBZIP_LIBRARY "libzip.so.4"
#endif

namespace mirax::route {
namespace {

// libzip is loaded at the first zipped feed, not linked: the board, which seldom reads a
// feed (the route editor's import), does not load it at every start.
#define MIRAX_ZIP_ENTRIES(X)                                                                                 \
    X(zip_discard)                                                                                           \
    X(zip_error_fini)                                                                                        \
    X(zip_error_init_with_code)                                                                              \
    X(zip_error_strerror)                                                                                    \
    X(zip_fclose)                                                                                            \
    X(zip_fdopen)                                                                                            \
    X(zip_file_get_error)                                                                                    \
    X(zip_fopen_index)                                                                                       \
    X(zip_fread)                                                                                             \
    X(zip_get_name)                                                                                          \
    X(zip_get_num_entries)                                                                                   \
    X(zip_strerror)

// One pointer per entry of the list above. decltype takes each type from zip.h without using the
// function, so nothing has to be linked. An entry called anywhere below must be in the list.
struct ZipLibrary {
#define MIRAX_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    MIRAX_ZIP_ENTRIES(MIRAX_ZIP_MEMBER)
#undef MIRAX_ZIP_MEMBER
};

// Null when the library or one of its entries is missing.
const ZipLibrary* loadedLibzip() {
    // A local static is set up once, even with several threads. A failure is kept as well: a
    // library installed later is found only after a restart.
    static const ZipLibrary* const loaded = []() -> const ZipLibrary* {
        static ZipLibrary library;
        // RTLD_NOW brings unresolved symbols to light here rather than at a later call. The handle
        // is never closed, since the pointers must stay valid until the program ends.
        void* handle = dlopen(MIRAX_LIBZIP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        bool ok = true;
#define MIRAX_ZIP_FIND(name)                                                                                 \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                           \
    ok = ok && library.name;
        MIRAX_ZIP_ENTRIES(MIRAX_ZIP_FIND)
#undef MIRAX_ZIP_FIND
        return ok ? &library : nullptr;
    }();
    return loaded;
}

// Only after GtfsFeed::open found the library.
const ZipLibrary& libzip() {
    return *loadedLibzip();
}

[[noreturn]] void failFile(const QString& file, const QString& message) {
    throw InputFailure(InputError{file, 0, message});
}

// Owns the descriptor: it is closed when the table that holds this source is destroyed.
class FileSource : public ByteSource {
  public:
    explicit FileSource(int fd) : m_fd(fd) {}
    ~FileSource() override { ::close(m_fd); }
    qint64 read(char* buffer, qint64 max) override {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, size_t(max));
            // A signal can interrupt a read before any byte arrives; that is no error, so the read
            // is tried again. Otherwise the result is the count, 0 at the end or -1.
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

  private:
    int m_fd;
};

class FolderFeed : public GtfsFeed {
  public:
    explicit FolderFeed(QString path) : m_dir(std::move(path)) {}

    // Anything at the table's path counts; what is no ordinary file is refused when it is read.
    bool hasTable(const QString& name) const override {
        const QFileInfo info(m_dir.filePath(name));
        // exists() follows links and is false for a dangling one. Counting the link too makes
        // table() report a table that cannot be opened, where an optional table would otherwise
        // pass for absent.
        return info.exists() || info.isSymLink();
    }
    std::unique_ptr<CsvTable> table(const QString& name) const override {
        const QString path = m_dir.filePath(name);
        if (!hasTable(name)) failFile(label(name), QStringLiteral("the feed has no such table"));
        const int fd = openRegularFile(path);
        if (fd < 0) failFile(label(name), QStringLiteral("cannot be opened as an ordinary file"));
        return std::make_unique<CsvTable>(std::make_unique<FileSource>(fd), label(name));
    }
    QString label(const QString& name) const override { return QDir::cleanPath(m_dir.filePath(name)); }

  private:
    QDir m_dir;
};

// Owns the open entry but not the archive it unpacks from, so the ZipFeed must outlive the tables
// it hands out.
class ZipEntrySource : public ByteSource {
  public:
    explicit ZipEntrySource(zip_file_t* f) : m_file(f) {}
    ~ZipEntrySource() override { libzip().zip_fclose(m_file); }
    qint64 read(char* buffer, qint64 max) override {
        return libzip().zip_fread(m_file, buffer, zip_uint64_t(max));
    }
    // The error is kept in the entry's own handle, so it has to be asked for before the handle is
    // closed.
    QString errorText() const override {
        return QString::fromUtf8(libzip().zip_error_strerror(libzip().zip_file_get_error(m_file)));
    }

  private:
    zip_file_t* m_file;
};

// The tables a feed is read for; where they sit in a zip decides which folder is the feed.
const char* const kFeedTables[] = {"agency.txt",         "routes.txt",       "trips.txt",
                                   "stop_times.txt",     "stops.txt",        "fare_attributes.txt",
                                   "fare_rules.txt",     "translations.txt", "calendar.txt",
                                   "calendar_dates.txt", "feed_info.txt"};

// An exact comparison: Stops.txt is not taken for stops.txt.
bool isFeedTable(QByteArrayView name) {
    for (const char* t : kFeedTables)
        if (name == t) return true;
    return false;
}

QString folderName(const QByteArray& folder) {
    return folder.isEmpty() ? QStringLiteral("the top of the zip")
                            : QStringLiteral("\"%1\"").arg(QString::fromUtf8(folder));
}

// Owns the archive and lets go of it with zip_discard, which writes nothing back. m_entries stays
// empty until locateTables has run, so that call comes before the feed is used.
class ZipFeed : public GtfsFeed {
  public:
    ZipFeed(zip_t* archive, QString path) : m_zip(archive), m_path(std::move(path)) {}
    ~ZipFeed() override { libzip().zip_discard(m_zip); }

    // Finds the one folder (the top or a folder of the zip) that holds the tables. Tables in
    // two folders would mix two feeds, and a table twice would leave one of them unread:
    // both are refused.
    std::optional<QString> locateTables() {
        QByteArray folder;
        bool found = false;
        const zip_int64_t count = libzip().zip_get_num_entries(m_zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* raw = libzip().zip_get_name(m_zip, zip_uint64_t(i), 0);
            if (!raw) continue;
            const QByteArray entry(raw);
            const qsizetype slash = entry.lastIndexOf('/');
            if (slash >= 0 && entry.indexOf('/') != slash) continue; // deeper than one folder
            // "feed/stops.txt" splits into "stops.txt" and "feed/". Without a slash the index is
            // -1, so mid(0) is the whole name and left(0) is empty, which stands for the top of
            // the zip.
            const QByteArray name = entry.mid(slash + 1), in = entry.left(slash + 1);
            if (!isFeedTable(name)) continue;
            if (found && in != folder)
                return QStringLiteral("holds tables in two places, %1 and %2: a zip holds one feed")
                    .arg(folderName(folder), folderName(in));
            found = true;
            folder = in;
            if (m_entries.contains(name))
                return QStringLiteral("holds %1 twice").arg(QString::fromUtf8(entry));
            m_entries.insert(name, i);
        }
        // A zip without a single table gets here as well; what is missing is reported when a table
        // is asked for.
        m_folder = folder;
        return std::nullopt;
    }

    bool hasTable(const QString& name) const override { return m_entries.contains(name.toUtf8()); }
    std::unique_ptr<CsvTable> table(const QString& name) const override {
        // -1 stands for an absent table, as entry indexes count from 0.
        const zip_int64_t index = m_entries.value(name.toUtf8(), -1);
        if (index < 0) failFile(label(name), QStringLiteral("the feed has no such table"));
        zip_file_t* f = libzip().zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            failFile(label(name), QStringLiteral("cannot be unpacked: %1")
                                      .arg(QString::fromUtf8(libzip().zip_strerror(m_zip))));
        return std::make_unique<CsvTable>(std::make_unique<ZipEntrySource>(f), label(name));
    }
    QString label(const QString& name) const override {
        // Gives "feed.zip:feed/stops.txt", or "feed.zip:stops.txt" for tables at the top.
        return m_path + QLatin1Char(':') + QString::fromUtf8(m_folder) + name;
    }

  private:
    zip_t* m_zip;
    QString m_path;
    QByteArray m_folder;                      // "" or "feed/"
    QHash<QByteArray, zip_int64_t> m_entries; // table name → entry
};

} // namespace

std::unique_ptr<GtfsFeed> GtfsFeed::open(const QString& path, InputError& error) {
    const QFileInfo info(path);
    if (info.isDir()) return std::make_unique<FolderFeed>(path);
    if (!info.isFile()) {
        error = {path, 0, QStringLiteral("no such feed: neither a folder nor an ordinary file")};
        return nullptr;
    }
    // Placed after the folder case, so that a folder feed works where libzip is not installed.
    if (!loadedLibzip()) {
        error = {path, 0,
                 QStringLiteral("cannot be opened as a zip: %1 is not installed")
                     .arg(QLatin1String(MIRAX_LIBZIP_LIBRARY))};
        return nullptr;
    }
    const int fd = openRegularFile(path);
    if (fd < 0) {
        error = {path, 0, QStringLiteral("cannot be opened as an ordinary file")};
        return nullptr;
    }
    int code = 0;
    zip_t* archive = libzip().zip_fdopen(fd, ZIP_RDONLY, &code); // owns the descriptor once it succeeds
    if (!archive) {
        ::close(fd);
        zip_error_t ze;
        // zip_fdopen leaves only a number. It is wrapped in a zip_error_t to get its text, which
        // is copied into the message before zip_error_fini releases it.
        libzip().zip_error_init_with_code(&ze, code);
        error = {path, 0,
                 QStringLiteral("cannot be opened as a zip: %1")
                     .arg(QString::fromUtf8(libzip().zip_error_strerror(&ze)))};
        libzip().zip_error_fini(&ze);
        return nullptr;
    }
    auto feed = std::make_unique<ZipFeed>(archive, path);
    // On refusal the feed is destroyed on return, and its destructor discards the archive.
    if (const auto refused = feed->locateTables()) {
        error = {path, 0, *refused};
        return nullptr;
    }
    return feed;
}

} // namespace mirax::route
