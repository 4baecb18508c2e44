/*
 * Converts between QString and CP932 bytes through iconv, and builds the byte-wise length and cut
 * helpers on top of that. Both directions run through one loop, which swaps in a replacement for
 * input that iconv refuses and goes on. Each direction shares one converter, locked for the whole
 * of a conversion. Cutting text by bytes encodes it, slices the bytes and decodes the slice.
 */
#include "core/text/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace mirax::cp932 {
namespace {

// One converter per direction; iconv descriptors are not thread safe, so guard them.
struct Converter {
    iconv_t cd;
    std::mutex lock;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

Converter& toCp932() {
    static Converter c("CP932", "UTF-16LE");
    return c;
}
Converter& fromCp932() {
    static Converter c("UTF-16LE", "CP932");
    return c;
}

// Converts one unit at a time where iconv refuses, so a single bad character
// does not lose the rest of the text.
QByteArray convert(Converter& c, const char* in, size_t inLen, size_t unit, const QByteArray& replacement,
                   bool* ok) {
    std::lock_guard<std::mutex> guard(c.lock);
    QByteArray out;
    bool allOk = true;
    if (c.cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return out;
    }
    // The descriptor is shared between calls, so state left by an earlier text is cleared first.
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        const size_t r = iconv(c.cd, &src, &left, &dst, &room);
        // What was converted before a refusal goes out first, so the replacement lands in its
        // right place.
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            // Only the buffer was full: iconv has already moved src and left, so the next round
            // carries on from there.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip one unit (a surrogate pair counts as one character).
            allOk = false;
            size_t skip = unit;
            if (unit == 2 && left >= 4) {
                const auto hi = static_cast<unsigned char>(src[1]);
                if (hi >= 0xD8 && hi <= 0xDB) skip = 4;
            }
            if (skip > left) skip = left;
            src += skip;
            left -= skip;
            out.append(replacement);
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    if (ok) *ok = allOk;
    return out;
}

} // namespace

QByteArray encode(const QString& text, bool* ok) {
    return convert(toCp932(), reinterpret_cast<const char*>(text.utf16()),
                   static_cast<size_t>(text.size()) * 2, 2, QByteArray("?"), ok);
}

QStringList unencodableCharacters(const QString& text) {
    QStringList found;
    bool ok = true;
    encode(text, &ok);
    // The flag alone misses a character that iconv accepts but maps to bytes reading back as
    // another one, hence the round trip.
    if (ok && decode(encode(text)) == text) return found;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        bool fits = false;
        const QByteArray bytes = encode(one, &fits);
        if ((!fits || decode(bytes) != one) && !found.contains(one)) found.append(one);
    }
    return found;
}

QString decode(const QByteArray& bytes, bool* ok) {
    // With a unit of 1 a refused byte is skipped alone, and the byte after it is tried afresh. The
    // replacement is U+FFFD in little-endian order.
    const QByteArray utf16 = convert(fromCp932(), bytes.constData(), static_cast<size_t>(bytes.size()), 1,
                                     QByteArray("\xFD\xFF", 2), ok);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
}

bool isLeadByte(unsigned char b) {
    // The gap from 0xA0 to 0xDF holds the single-byte half-width katakana.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

qint32 lenB(const QString& text) {
    return static_cast<qint32>(encode(text).size());
}

QByteArray midBytes(const QByteArray& bytes, qint32 position, qint32 count) {
    if (position < 1 || count <= 0 || position > bytes.size()) return {};
    // mid() stops at the end: position 3, count 5 of four bytes gives the last two.
    return bytes.mid(position - 1, count);
}

QString midB(const QString& text, qint32 position, qint32 count) {
    return decode(midBytes(encode(text), position, count));
}

} // namespace mirax::cp932
