#include "core/formats/FareFile.h"

#include <QDir>
#include <QtEndian>
#include <limits>
#include <stdexcept>

#include "core/platform/RegularFile.h"
#include "core/text/Cp932.h"

namespace mirax {
namespace farefile {
namespace {

// Reads little-endian fields; whatever lies past the end reads as zero bytes.
class Cursor {
  public:
    explicit Cursor(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    quint16 u16() {
        quint8 b[2] = {0, 0};
        for (quint8& byte : b)
            if (m_pos < m_size) byte = static_cast<quint8>(m_data[m_pos++]);
        return static_cast<quint16>(b[0] | (b[1] << 8));
    }
    qint16 i16() { return static_cast<qint16>(u16()); }

    // Up to `length` bytes, fewer at the end of the data; a view that lives as long as the data.
    QByteArray take(qsizetype length) {
        const qsizetype n = qMin(length, m_size - m_pos);
        const QByteArray out = QByteArray::fromRawData(m_data + m_pos, n);
        m_pos += n;
        return out;
    }
    bool atEnd() const { return m_pos >= m_size; }

    // The 150 columns; the common case of a whole record in the data reads them in one pass.
    void columns(std::array<qint16, 151>& column) {
        if (m_size - m_pos >= 300) {
            qFromLittleEndian<qint16>(m_data + m_pos, 150, &column[1]);
            m_pos += 300;
            return;
        }
        for (size_t c = 1; c <= 150; ++c)
            column[c] = i16();
    }

  private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

void append16(QByteArray& out, quint16 v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

} // namespace

bool readFile(const QString& path, QByteArray& bytes) {
    // Bytes after the records mean nothing, so a longer file is read up to what a table can use.
    RegularFileRead read = readRegularFile(path, kMaxUsefulBytes, PastBound::Ignore);
    if (!read.ok()) return false;
    bytes = std::move(read.bytes);
    return true;
}

qint16 recordCount(const QByteArray& bytes) {
    return Cursor(bytes).i16();
}

namespace {

// One record; false (the record left as it was) once the data has ended.
bool readRecord(Cursor& in, RouteRecord& r) {
    if (in.atEnd()) return false;
    const QByteArray name = in.take(in.u16());
    r.StopName = name.isEmpty() ? QString() : cp932::decode(name);
    r.TicketNumber = in.i16();
    in.columns(r.Column);
    return true;
}

} // namespace

QList<RouteRecord> readRecords(const QByteArray& bytes, int count) {
    QList<RouteRecord> records(qMax(0, count));
    Cursor in(bytes);
    in.u16(); // the count
    for (RouteRecord& r : records)
        if (!readRecord(in, r)) break; // the rest stay empty names and zeros
    return records;
}

void readInto(const QByteArray& bytes, int count, RouteTable& table) {
    if (count > RouteTable::kRows) throw std::out_of_range("more records than the table's rows");
    Cursor in(bytes);
    in.u16();
    for (int k = 1; k <= RouteTable::kRows; ++k) {
        RouteRecord& row = table.rows[static_cast<size_t>(k)];
        if (k > count || !readRecord(in, row)) row = RouteRecord{};
    }
}

QByteArray write(const QList<RouteRecord>& records, qint16 declaredCount) {
    QByteArray out;
    out.reserve(2 + records.size() * 330);
    append16(out, static_cast<quint16>(declaredCount));
    for (const RouteRecord& r : records) {
        QByteArray name = cp932::encode(r.StopName);
        if (name.size() > 0xFFFF) name.truncate(0xFFFF);
        append16(out, static_cast<quint16>(name.size()));
        out.append(name);
        append16(out, static_cast<quint16>(r.TicketNumber));
        for (int c = 1; c <= 150; ++c)
            append16(out, static_cast<quint16>(r.Column[static_cast<size_t>(c)]));
    }
    return out;
}

QByteArray write(const QList<RouteRecord>& records) {
    return write(records, static_cast<qint16>(records.size()));
}

Check check(qint16 count, qint16 section) {
    if (count == 0) return Check::NoRecords;
    // The section test is made in 16 bits: count - 1 overflows for the smallest count.
    if (count == std::numeric_limits<qint16>::min()) return Check::CountOverflow;
    if (count - 1 < section) return Check::SectionTooLarge;
    if (count > RouteTable::kRows) return Check::TooManyRecords;
    return Check::Ok;
}

} // namespace farefile

QString findFileIgnoringCase(const QString& folder, const QString& name) {
    const QString exact = folder + name;
    if (isRegularFile(exact)) return exact;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // FIFOs, sockets and devices are no fare files, whatever their names.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && isRegularFile(folder + entry))
            return folder + entry;
    return {};
}

} // namespace mirax
