/*
 * Converts the settings record to and from its byte image. A single template, visitFields, walks
 * the fields, and Writer and Reader are the two visitors it is run with, so both directions share
 * one order. Neither visitor stops the walk on trouble: each remembers it, and toBytes or
 * fromBytes asks for it once the walk is over.
 */
#include "core/formats/SettingsRecord.h"

#include <QtEndian>

#include "core/text/Cp932.h"

namespace mirax {
namespace {

// The file's field order, in one place for both directions.
template <typename Record, typename Visitor> void visitFields(Record& r, Visitor& v) {
    // The bytes carry no field names, so position alone identifies a value. Inserting, removing or
    // moving a call shifts the meaning of everything behind it in files already written.
    v.text(r.FareFolder);
    v.text(r.BroadcastFolder);

    v.i16(r.AutoTicketNumbers);
    for (auto& c : r.TicketColor)
        v.u32(c);
    v.i16(r.TicketStyle);
    v.i16(r.TicketLeadingZero);
    v.i16(r.PanelsBuiltInAuto);
    v.i16(r.PanelsIndividual);
    v.i16(r.OffBuiltIn);
    v.i16(r.OffUser);
    v.i16(r.On1BuiltIn);
    v.i16(r.On1User);
    v.i16(r.On2BuiltIn);
    v.i16(r.On2User);
    for (auto& t : r.PanelFile)
        v.text(t);

    for (auto& c : r.DigitColor)
        v.u32(c);
    v.i16(r.ShowSequence);
    v.i16(r.SequenceWindow);
    v.i16(r.SequenceFromZero);
    v.i16(r.ShowTicket);
    v.i16(r.TicketWindow);
    v.i16(r.ShowRoute);
    v.i16(r.RouteWindow);
    v.i16(r.ShowColumn);
    // Here the column comes before the window, unlike the three digits above, where the window
    // follows its switch directly.
    v.i16(r.ColumnToShow);
    v.i16(r.ColumnWindow);

    v.u32(r.ChimeiBackColor);
    v.u32(r.ChimeiForeColor);
    v.i16(r.ChimeiFontMode);
    v.i16(r.ChimeiBold);
    v.i16(r.TsugiwaMode);
    v.u32(r.TsugiwaColor);
    v.i16(r.TsugiwaFontMode);
    v.i16(r.TsugiwaBold);

    v.text(r.RouteSetSound);
    v.text(r.ResetSound);
    v.i16(r.StepSoundFixed);
    v.i16(r.StepSoundByColumn);
    v.i16(r.StepSoundSync);
    v.i16(r.StepSoundAsync);
    v.text(r.StepSound);
    v.i16(r.StepSoundColumn);
    for (auto& t : r.StepSoundFor)
        v.text(t);
    v.i16(r.TapeSoundFixed);
    v.i16(r.TapeSoundByFlag);
    v.i16(r.TapeSoundSync);
    v.i16(r.TapeSoundAsync);
    v.text(r.TapeSound);
    for (auto& t : r.TapeSoundFor)
        v.text(t);

    v.i16(r.UsePreview);
    v.text(r.PluginFile);
    v.i16(r.DateToday);
    v.i16(r.DateKept);
    v.i16(r.DateFixed);
    v.text(r.FixedDate);

    v.i16(r.EntryMode);
    v.i32(r.ScrollSpeed);
    v.i32(r.ScrollInterval);
    v.i16(r.LateNight);
    v.i16(r.PreviewOpen);
    v.i32(r.CtlLeft);
    v.i32(r.CtlTop);

    v.i32(r.FormLeft);
    v.i32(r.FormTop);

    for (auto& c : r.CustomColors)
        v.u32(c);

    // The count does not steer the loop: 30 entries of 6 bytes are visited whatever number was
    // read.
    v.i16(r.DegitCount);
    for (auto& e : r.Degit) {
        v.i16(e.Shift);
        v.i16(e.ZeroMode);
        v.i16(e.FillZero);
    }
}

class Writer {
  public:
    QByteArray out;
    QString error;

    void i16(qint16 v) { put(v); }
    void i32(qint32 v) { put(v); }
    void u32(quint32 v) { put(v); }
    void text(const QString& t) {
        // The limit counts encoded bytes, not characters: 40000 full-width kana take 80000 bytes
        // and are refused.
        const QByteArray bytes = cp932::encode(t);
        if (bytes.size() > SettingsRecord::kMaxTextBytes) {
            // The first error is kept. The field is left out whole, so `out` no longer has a valid
            // layout and toBytes must drop it.
            if (error.isEmpty())
                error = QStringLiteral("text of %1 bytes does not fit a 16-bit count").arg(bytes.size());
            return;
        }
        // The cast sets the width of the prefix, since put() writes as many bytes as its argument
        // type has.
        put(static_cast<quint16>(bytes.size()));
        out.append(bytes);
    }

  private:
    template <typename T> void put(T v) {
        char le[sizeof(T)];
        qToLittleEndian(v, le);
        out.append(le, sizeof(T));
    }
};

// Running out of bytes is permanent: with 3 bytes left a 32-bit field fails, and a following
// 16-bit field is refused too although it would fit. Otherwise later fields would take their
// values from the wrong place.
class Reader {
  public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool complete() const { return !m_ranOut; }

    void i16(qint16& v) { get(v); }
    void i32(qint32& v) { get(v); }
    void u32(quint32& v) { get(v); }
    void text(QString& t) {
        quint16 count = 0;
        if (!get(count)) return;
        // A count of 10 with 4 bytes left leaves the text as it was, rather than giving a
        // shortened one.
        if (!has(count)) {
            m_ranOut = true;
            return;
        }
        t = cp932::decode(m_bytes.mid(m_pos, count));
        m_pos += count;
    }

  private:
    bool has(qsizetype n) const { return !m_ranOut && m_bytes.size() - m_pos >= n; }
    template <typename T> bool get(T& v) {
        if (!has(sizeof(T))) {
            m_ranOut = true;
            return false;
        }
        v = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return true;
    }

    // Held by reference, so the array must outlive the reader.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    bool m_ranOut = false;
};

} // namespace

SettingsRecord SettingsRecord::fromBytes(const QByteArray& bytes, bool* complete) {
    SettingsRecord r;
    // The member starts at 30; it is cleared so that a file ending before this field leaves zero
    // like the others.
    r.DegitCount = 0;
    Reader reader(bytes);
    visitFields(r, reader);
    if (complete) *complete = reader.complete();
    return r;
}

std::optional<QByteArray> SettingsRecord::toBytes(QString* error) const {
    Writer writer;
    // Room for typical texts to avoid regrowth, not a limit.
    writer.out.reserve(kFixedBytes + 256);
    // The walk needs a record it may modify, and the count must go out as 30 even if this record
    // was read with another value.
    SettingsRecord copy = *this;
    copy.DegitCount = 30;
    visitFields(copy, writer);
    if (!writer.error.isEmpty()) {
        if (error) *error = writer.error;
        return std::nullopt;
    }
    return writer.out;
}

} // namespace mirax
