/*
 * Pulls bytes from a source through one buffer and cuts them into records, with a header-checked
 * table on top and helpers that quote or trim single fields. fill() refills the buffer, get() and
 * peek() hand out single bytes or -1 at the end, and next() builds the fields from them. Malformed
 * input leaves through fail(), which throws. The field storage is reused, so a view from field()
 * or value() holds only until the following next().
 */
#include "core/formats/Csv.h"

#include <QStringDecoder>

namespace mirax::route {
namespace {

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 read(char* buffer, qint64 max) override {
        const qint64 n = qMin(max, qint64(m_bytes.size()) - m_pos);
        memcpy(buffer, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

  private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

constexpr size_t kChunk = 1 << 16;
// Up to this capacity a field keeps its buffer from record to record, which saves allocating it
// again.
constexpr size_t kKeptFieldCapacity = 4096;

} // namespace

std::unique_ptr<ByteSource> memorySource(QByteArray bytes) {
    return std::make_unique<MemorySource>(std::move(bytes));
}

CsvReader::CsvReader(std::unique_ptr<ByteSource> source, QString fileName, qint64 maxBytes)
    : m_source(std::move(source)), m_fileName(std::move(fileName)), m_maxBytes(maxBytes), m_buffer(kChunk) {}

void CsvReader::fail(const QString& message, int line) const {
    throw InputFailure(InputError{m_fileName, line, message});
}

void CsvReader::tooLong(bool field) const {
    fail(field ? QStringLiteral("a field is longer than %1 bytes").arg(kMaxFieldBytes)
               : QStringLiteral("a record is longer than %1 bytes").arg(kMaxRecordBytes),
         m_recordLine);
}

// Needs the source still in place to ask it for the reason; it is dropped only after a read of 0,
// so after a -1 it is there.
void CsvReader::failRead() const {
    const QString why = m_source ? m_source->errorText() : QString();
    fail(why.isEmpty() ? QStringLiteral("cannot be read") : QStringLiteral("cannot be read: %1").arg(why),
         m_line);
}

// Runs only when the buffer is used up, because it overwrites it from the start. Dropping the
// source at its end makes later calls return false without reading again.
bool CsvReader::fill() {
    if (!m_source) return false;
    const qint64 n = m_source->read(m_buffer.data(), qint64(m_buffer.size()));
    if (n < 0) failRead();
    if (n == 0) {
        m_source.reset();
        return false;
    }
    m_total += n;
    if (m_total > m_maxBytes)
        fail(QStringLiteral("is larger than %1 bytes, more than a table may hold").arg(m_maxBytes), m_line);
    m_pos = 0;
    m_end = size_t(n);
    return true;
}

bool CsvReader::next() {
    if (!m_started) {
        m_started = true;
        // The first three bytes, however the source hands them out, to see a byte order mark.
        while (m_end < 3 && m_source) {
            // Appends at m_end, so a source that gives one byte at a time still leaves the three
            // bytes side by side. A shorter table leaves the loop when the source ends.
            const qint64 n = m_source->read(m_buffer.data() + m_end, qint64(m_buffer.size() - m_end));
            if (n < 0) failRead();
            if (n == 0) m_source.reset();
            m_end += size_t(n);
            m_total += n;
        }
        if (m_total > m_maxBytes)
            fail(QStringLiteral("is larger than %1 bytes, more than a table may hold").arg(m_maxBytes),
                 m_line);
        if (m_end >= 3 && memcmp(m_buffer.data(), "\xEF\xBB\xBF", 3) == 0) m_pos = 3;
    }
    for (;;) {
        m_count = 0;
        m_recordBytes = 0;
        m_recordLine = m_line;
        // The end is accepted only here, between records. A last record without a line break is
        // still returned below, and the call after it stops at this point.
        int c = peek();
        if (c < 0) return false;
        if (c == '\n' || c == '\r') { // a line with no characters
            get();
            if (c == '\r' && peek() == '\n') get();
            ++m_line;
            continue;
        }
        for (;;) { // one field per pass
            if (qsizetype(m_count) >= kMaxFields)
                fail(QStringLiteral("a record has more than %1 fields").arg(kMaxFields), m_recordLine);
            // m_fields never shrinks; m_count says how many entries belong to this record, so
            // leftovers of a longer one stay out of sight.
            if (m_fields.size() <= m_count) m_fields.emplace_back();
            std::string& f = m_fields[m_count++];
            // A long field's room is given back, so that what one record held is not kept for all.
            if (f.capacity() > kKeptFieldCapacity)
                std::string().swap(f);
            else
                f.clear();
            c = get();
            if (c == '"') {
                const int openLine = m_line;
                for (;;) {
                    c = get();
                    if (c < 0) fail(QStringLiteral("a quoted field is never closed"), openLine);
                    if (c == '"') {
                        // A quote followed by a quote stands for one character: "a""b" yields a"b.
                        // Otherwise the field has closed, and the byte after it is fetched for the
                        // check below.
                        if (peek() == '"') {
                            get();
                            grow(f.size());
                            f.push_back('"');
                            continue;
                        }
                        c = get();
                        break;
                    }
                    if (c == '\n') ++m_line;
                    grow(f.size());
                    f.push_back(char(c));
                }
                if (c != ',' && c != '\n' && c != '\r' && c >= 0)
                    fail(QStringLiteral("text after the closing quote of a field"), m_line);
            } else {
                while (c >= 0 && c != ',' && c != '\n' && c != '\r') {
                    if (c == '"') fail(QStringLiteral("a double quote inside an unquoted field"), m_line);
                    // Checked before the byte is stored, so a field may reach kMaxFieldBytes
                    // exactly and the next byte fails.
                    grow(f.size());
                    f.push_back(char(c));
                    c = get();
                }
            }
            if (c == ',') {
                // The comma counts towards the record's size too. Another field then begins even
                // when nothing follows: "a," gives two fields, the second empty.
                grow(0);
                continue;
            }
            if (c == '\r' && peek() == '\n') get();
            if (c >= 0) ++m_line;
            return true;
        }
    }
}

CsvTable::CsvTable(std::unique_ptr<ByteSource> source, QString fileName)
    : m_reader(std::move(source), std::move(fileName)) {
    if (!m_reader.next()) m_reader.fail(QStringLiteral("has no header line"), 1);
    for (qsizetype i = 0; i < m_reader.size(); ++i)
        m_header.push_back(m_reader.field(i).toByteArray().trimmed());
}

int CsvTable::find(const char* name) const {
    // The match is exact, letter case included; of two columns with the same name the first is
    // found.
    for (size_t i = 0; i < m_header.size(); ++i)
        if (m_header[i] == name) return int(i);
    return -1;
}

int CsvTable::require(const char* name) const {
    const int c = find(name);
    if (c < 0) m_reader.fail(QStringLiteral("has no column %1").arg(QString::fromLatin1(name)), 1);
    return c;
}

bool CsvTable::next() {
    if (!m_reader.next()) return false;
    if (size_t(m_reader.size()) != m_header.size())
        fail(QStringLiteral("has %1 fields where the header has %2")
                 .arg(m_reader.size())
                 .arg(m_header.size()));
    return true;
}

QString CsvTable::text(int column) const {
    const QByteArrayView v = value(column);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result is turned into a QString, so hasError() means
    // something only after this line. Stateless makes a sequence cut off at the field's end an
    // error instead of being held for more input.
    QString s = decoder.decode(v);
    if (decoder.hasError()) fail(QStringLiteral("a field that is not UTF-8 text"));
    return s;
}

QByteArrayView trimmedField(QByteArrayView v) {
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

QByteArray csvField(QByteArrayView value, bool alwaysQuote) {
    bool quote = alwaysQuote;
    for (char c : value)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) return value.toByteArray();
    QByteArray out;
    out.reserve(value.size() + 2);
    out.append('"');
    // Inner quotes are doubled, so a"b is written as "a""b" and CsvReader reads it back unchanged.
    for (char c : value) {
        if (c == '"') out.append('"');
        out.append(c);
    }
    out.append('"');
    return out;
}

} // namespace mirax::route
