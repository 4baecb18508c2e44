// CP932 conversions and the byte-wise helpers: bytes decode to text that encodes
// back to bytes that decode the same; any text encodes; cuts stay inside their bounds.
#include "FuzzSupport.h"
#include "core/text/Cp932.h"

using namespace mirax;

namespace {

QList<QByteArray> builtSeeds() {
    return {cp932::encode(QStringLiteral("次は、本町通り～髙島屋前①㈱ です")),
            cp932::encode(QStringLiteral("ﾊﾞｽﾀｰﾐﾅﾙ ABC 123")), QByteArray("\x81\x5C\x87\x90\x81\xE0\xEE\xFC"),
            QByteArray("\x82\xA0\x82\x81\xFF\xA0\xFD\x80\x82"),
            QByteArray(reinterpret_cast<const char*>(u"一\U00020BB7\xD800\xDC00x"), 12)};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);
    const quint64 h = fuzz::hashOf(in);

    // The bytes as CP932.
    bool valid = false;
    const QString text = cp932::decode(in, &valid);
    FUZZ_CHECK(text.size() <= in.size());
    FUZZ_CHECK(in.isEmpty() == text.isEmpty());
    bool fits = false;
    const QByteArray encoded = cp932::encode(text, &fits);
    FUZZ_CHECK(encoded.size() <= in.size());
    if (valid) {
        FUZZ_CHECK(fits);
        FUZZ_CHECK(cp932::decode(encoded) == text);
    }
    FUZZ_CHECK(cp932::encode(cp932::decode(encoded)) == encoded);
    FUZZ_CHECK(cp932::lenB(text) == encoded.size());

    // The bytes as UTF-16 text, as the program's own strings are.
    const QString wide = QString::fromUtf16(reinterpret_cast<const char16_t*>(in.constData()), in.size() / 2);
    const QByteArray wideBytes = cp932::encode(wide);
    FUZZ_CHECK(wideBytes.size() <= 2 * wide.size());
    FUZZ_CHECK(cp932::lenB(wide) == wideBytes.size());
    FUZZ_CHECK(cp932::encode(cp932::decode(wideBytes)) == wideBytes);

    // Cuts from anywhere, also outside the text.
    const auto position = static_cast<qint32>(h % (in.size() + 4)) - 2;
    const auto count = static_cast<qint32>((h >> 20) % (in.size() + 4)) - 2;
    const QByteArray cut = cp932::midBytes(in, position, count);
    if (position < 1 || count <= 0 || position > in.size())
        FUZZ_CHECK(cut.isEmpty());
    else
        FUZZ_CHECK(cut == in.mid(position - 1, count));
    const QString wideCut = cp932::midB(wide, position, count);
    FUZZ_CHECK(wideCut.size() <= qMax(0, count));
    FUZZ_CHECK(wideCut.isEmpty() || position >= 1);
    return 0;
}
