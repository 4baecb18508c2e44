/*
 * Gives the tables of a GTFS feed as CSV readers, whether the feed is a folder or a zip archive.
 * GtfsFeed::open picks the kind and reports failure with null and a filled-in error, while a table
 * that is missing or cannot be opened throws InputFailure. Each table owns its byte source and
 * reads from it as a stream. A zip table still draws on the archive its feed holds open, so it
 * must be finished with before the feed is destroyed.
 */
#include "route/GtfsFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace mirax::route {
namespace {

[[noreturn]] void failFile(const QString& file, const QString& message) {
    throw InputFailure(InputError{file, 0, message});
}

class FileSource : public ByteSource {
  public:
    explicit FileSource(const QString& path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    // QFile and libzip agree here: the count read, 0 at the end and -1 on an error, so both
    // sources behave alike to the reader.
    qint64 read(char* buffer, qint64 max) override { return m_file.read(buffer, max); }

  private:
    QFile m_file;
};

class FolderFeed : public GtfsFeed {
  public:
    explicit FolderFeed(QString path) : m_dir(std::move(path)) {}

    bool hasTable(const QString& name) const override { return QFileInfo(m_dir.filePath(name)).isFile(); }
    std::unique_ptr<CsvTable> table(const QString& name) const override {
        const QString path = m_dir.filePath(name);
        // Tested apart from opening, so that an absent table and an unreadable one get different
        // messages.
        if (!QFileInfo(path).isFile()) failFile(label(name), QStringLiteral("the feed has no such table"));
        auto source = std::make_unique<FileSource>(path);
        if (!source->open()) failFile(label(name), QStringLiteral("cannot be opened"));
        return std::make_unique<CsvTable>(std::move(source), label(name));
    }
    QString label(const QString& name) const override { return QDir::cleanPath(m_dir.filePath(name)); }

  private:
    QDir m_dir;
};

class ZipEntrySource : public ByteSource {
  public:
    // Takes over the open entry and closes it when the table is done with it.
    explicit ZipEntrySource(zip_file_t* f) : m_file(f) {}
    ~ZipEntrySource() override { zip_fclose(m_file); }
    qint64 read(char* buffer, qint64 max) override { return zip_fread(m_file, buffer, zip_uint64_t(max)); }

  private:
    zip_file_t* m_file;
};

class ZipFeed : public GtfsFeed {
  public:
    ZipFeed(zip_t* archive, QString path) : m_zip(archive), m_path(std::move(path)) {}
    // Discarding closes the archive without writing anything back, which suits one opened for
    // reading.
    ~ZipFeed() override { zip_discard(m_zip); }

    bool hasTable(const QString& name) const override { return locate(name) >= 0; }
    std::unique_ptr<CsvTable> table(const QString& name) const override {
        const zip_int64_t index = locate(name);
        if (index < 0) failFile(label(name), QStringLiteral("the feed has no such table"));
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        // The reason is taken from the archive at once, before another call on it can replace it.
        if (!f)
            failFile(label(name),
                     QStringLiteral("cannot be unpacked: %1").arg(QString::fromUtf8(zip_strerror(m_zip))));
        return std::make_unique<CsvTable>(std::make_unique<ZipEntrySource>(f), label(name));
    }
    QString label(const QString& name) const override { return m_path + QLatin1Char(':') + name; }

  private:
    // The table at the top of the archive, else in one folder of it (a zipped feed folder).
    zip_int64_t locate(const QString& name) const {
        const QByteArray n = name.toUtf8();
        // Without flags the match is exact, letter case included, and covers the full entry name,
        // so this finds top-level tables only.
        const zip_int64_t top = zip_name_locate(m_zip, n.constData(), 0);
        if (top >= 0) return top;
        const zip_int64_t count = zip_get_num_entries(m_zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            // An entry whose name cannot be had gives null, which becomes an empty array and
            // matches nothing.
            const QByteArray entry(zip_get_name(m_zip, zip_uint64_t(i), 0));
            const qsizetype slash = entry.indexOf('/');
            // Accepts exactly one folder level: "feed/stops.txt" matches stops.txt,
            // "a/b/stops.txt" does not. If several folders hold the table, the first in archive
            // order is used.
            if (slash > 0 && entry.indexOf('/', slash + 1) < 0 && entry.mid(slash + 1) == n) return i;
        }
        return -1;
    }

    zip_t* m_zip;
    QString m_path;
};

} // namespace

std::unique_ptr<GtfsFeed> GtfsFeed::open(const QString& path, InputError& error) {
    const QFileInfo info(path);
    if (info.isDir()) return std::make_unique<FolderFeed>(path);
    if (!info.isFile()) {
        error = {path, 0, QStringLiteral("no such feed: neither a folder nor an ordinary file")};
        return nullptr;
    }
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        // A failed open leaves no archive to ask, so the message is built from the code alone. It
        // is copied into the error before zip_error_fini releases it.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = {
            path, 0,
            QStringLiteral("cannot be opened as a zip: %1").arg(QString::fromUtf8(zip_error_strerror(&ze)))};
        zip_error_fini(&ze);
        return nullptr;
    }
    // From here the feed owns the archive and closes it.
    return std::make_unique<ZipFeed>(archive, path);
}

} // namespace mirax::route
