#pragma once
// Comma-separated tables as RFC 4180 writes them, read as a stream so that a
// large table never has to be held whole:
// - a UTF-8 byte order mark at the start is skipped;
// - records end in CR LF, LF or a lone CR; a line with no characters is skipped;
// - a field that begins with a double quote runs to the closing quote and may hold
//   commas, line breaks and doubled quotes (""); only a comma or the end of the
//   record may follow the closing quote;
// - a double quote inside an unquoted field, or a quote never closed, is an error.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/route/InputError.h"

namespace mirax::route {

// Where the bytes of a table come from (a file, an entry of a zip, memory).
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `max` bytes into `buffer`: the count read, 0 at the end, -1 on a read error.
    virtual qint64 read(char* buffer, qint64 max) = 0;
    // What went wrong with the last read that failed ("CRC error"), empty when unknown.
    virtual QString errorText() const { return {}; }
};

std::unique_ptr<ByteSource> memorySource(QByteArray bytes);

// No table is read beyond this many bytes (an unpacked zip entry can claim any size).
constexpr qint64 kMaxTableBytes = qint64(4) << 30;
// Nor is a field, a record (its fields and separators) or a record's count of fields held
// beyond these: a feed that expands to one endless line is refused at its first MiB.
constexpr qsizetype kMaxFieldBytes = qsizetype(1) << 20;
constexpr qsizetype kMaxRecordBytes = qsizetype(4) << 20;
constexpr qsizetype kMaxFields = 4096;

class CsvReader {
  public:
    // `fileName` names the table in messages.
    CsvReader(std::unique_ptr<ByteSource> source, QString fileName, qint64 maxBytes = kMaxTableBytes);

    // The next record; false at the end. Throws InputFailure on a malformed line or a read error.
    bool next();
    qsizetype size() const { return qsizetype(m_count); }
    QByteArrayView field(qsizetype i) const {
        const std::string& s = m_fields[size_t(i)];
        return QByteArrayView(s.data(), qsizetype(s.size()));
    }
    // The 1-based line on which the current record starts.
    int line() const { return m_recordLine; }
    const QString& fileName() const { return m_fileName; }
    [[noreturn]] void fail(const QString& message, int line) const;

  private:
    bool fill();
    // Counts one more byte of the current record, failing past the bounds.
    void grow(size_t fieldBytes) {
        if (fieldBytes >= size_t(kMaxFieldBytes)) tooLong(true);
        if (++m_recordBytes > kMaxRecordBytes) tooLong(false);
    }
    [[noreturn]] void tooLong(bool field) const;
    [[noreturn]] void failRead() const;
    int get() {
        if (m_pos == m_end && !fill()) return -1;
        return static_cast<unsigned char>(m_buffer[m_pos++]);
    }
    int peek() {
        if (m_pos == m_end && !fill()) return -1;
        return static_cast<unsigned char>(m_buffer[m_pos]);
    }

    std::unique_ptr<ByteSource> m_source;
    QString m_fileName;
    qint64 m_maxBytes;
    qint64 m_total = 0;
    std::vector<char> m_buffer;
    size_t m_pos = 0, m_end = 0;
    bool m_started = false;
    int m_line = 1;
    int m_recordLine = 0;
    std::vector<std::string> m_fields;
    size_t m_count = 0;
    qsizetype m_recordBytes = 0;
};

// A table with a header row: columns are found by name, every record must have
// as many fields as the header.
class CsvTable {
  public:
    // Reads the header. A table without one is an error.
    CsvTable(std::unique_ptr<ByteSource> source, QString fileName);

    // The index of a column, or -1 when the table has none of that name.
    int find(const char* name) const;
    // The same, but a missing column is an error that names the table.
    int require(const char* name) const;

    bool next();
    // The field of `column` in the current record; empty for column -1.
    QByteArrayView value(int column) const { return column < 0 ? QByteArrayView() : m_reader.field(column); }
    // The field as text; a field that is not UTF-8 is an error.
    QString text(int column) const;
    int line() const { return m_reader.line(); }
    const QString& fileName() const { return m_reader.fileName(); }
    [[noreturn]] void fail(const QString& message) const { m_reader.fail(message, line()); }

  private:
    CsvReader m_reader;
    std::vector<QByteArray> m_header;
};

// A field for writing: quoted when `alwaysQuote` or when it holds a comma, quote or line break.
QByteArray csvField(QByteArrayView value, bool alwaysQuote = false);

// A field without the spaces and tabs around it (feeds pad their columns).
QByteArrayView trimmedField(QByteArrayView v);

} // namespace mirax::route
