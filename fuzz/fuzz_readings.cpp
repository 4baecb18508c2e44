// The reading table and the speech text: any text loads as a table that saves
// and loads back as the same table; replacing and splitting lose no letter.
#include "FuzzSupport.h"
#include "core/text/SpeechText.h"

using namespace mirax;

namespace {

// The letters and digits of `text`, by code point, in order.
QList<char32_t> letters(const QString& text) {
    QList<char32_t> out;
    for (char32_t c : text.toUcs4())
        if (QChar::isLetterOrNumber(c)) out.append(c);
    return out;
}

QList<QByteArray> builtSeeds() {
    return {
        ReadingTable::defaults().toText().toUtf8(),
        QByteArray("# comment\n \t#not a comment\tno\n\tempty written\nx\t\ny \t z \r\nx\tagain\n"),
        QStringLiteral("次は、本町通りです。お降りの方は、お知らせください！ご乗車ありがとうございました?\n"
                       "𠮷野家前。。「")
            .toUtf8()};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));

    const ReadingTable table = ReadingTable::fromText(text);
    for (const ReadingTable::Entry& e : table.entries())
        FUZZ_CHECK(!e.first.isEmpty() && !e.second.isEmpty());
    FUZZ_CHECK(ReadingTable::fromText(table.toText()) == table);

    // The same text as an announcement, read with its own table and with the shipped one.
    FUZZ_CHECK(ReadingTable().apply(text) == text);
    const QString spoken = table.apply(text);
    const QString shipped = ReadingTable::defaults().apply(text);

    const int maxChars = static_cast<int>(fuzz::hashOf(fuzz::bytes(data, size)) % 130);
    for (const QString& s : {spoken, shipped}) {
        const QList<SpeechPhrase> phrases = splitPhrases(s, maxChars);
        QList<char32_t> said;
        for (const SpeechPhrase& p : phrases) {
            FUZZ_CHECK(!p.text.isEmpty() && p.text == p.text.trimmed());
            FUZZ_CHECK(p.pauseMs >= 0);
            said += letters(p.text);
        }
        FUZZ_CHECK(said == letters(s));
    }
    return 0;
}
