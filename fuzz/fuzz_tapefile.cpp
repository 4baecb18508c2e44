// Announcement files: any bytes give entries or an error with its line, and the
// entries written out as a file read back as the same entries.
#include "FuzzSupport.h"
#include "core/formats/TapeFile.h"
#include "core/text/Cp932.h"

using namespace mirax;

namespace {

// One line per entry. A text holding a quote cannot have been quoted, so it holds no comma
// and starts with no blank: it is written bare; every other text is quoted.
QByteArray writeEntries(const QList<TapeEntry>& entries) {
    QString out;
    for (const TapeEntry& e : entries) {
        out += e.Text.contains(QLatin1Char('"')) ? e.Text : QLatin1Char('"') + e.Text + QLatin1Char('"');
        out += QStringLiteral(",%1,%2\r\n").arg(e.StepFlag).arg(e.SoundFlag);
    }
    return cp932::encode(out);
}

QList<QByteArray> builtSeeds() {
    return {
        cp932::encode(QStringLiteral("\"次は、本町通りです。お降りの方は、お知らせください。\",1,2\r\n"
                                     "  終点です , -1 , +3 \r\n\r\n\t \r\n前扉からお降りください,,\n"
                                     "\"  運賃は, 整理券と\" ,32767,-32768,余り\r\n単純な文")),
        QByteArray("\"unterminated,1,1\r\n"),
        QByteArray("a,1,99999\r\n"),
        QByteArray("\xEF\xBB\xBF\x82\xA0\x82,\x80\xFF,1\n"),
    };
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);
    const TapeFileResult read = parseTapeFile(in);
    const qsizetype lines = in.count('\n') + 1;
    FUZZ_CHECK(read.entries.size() <= lines);
    if (!read.ok()) {
        FUZZ_CHECK(read.errorLine >= 0 && read.errorLine <= lines);
        return 0;
    }
    FUZZ_CHECK(!read.entries.isEmpty() && read.errorLine == 0);

    QList<TapeEntry> stored = read.entries;
    for (TapeEntry& e : stored)
        e.Text = cp932::decode(cp932::encode(e.Text));
    const QByteArray written = writeEntries(read.entries);
    const TapeFileResult back = parseTapeFile(written);
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back.entries == stored);
    return 0;
}
