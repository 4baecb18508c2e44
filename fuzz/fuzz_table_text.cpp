// The route editor's table text (a spreadsheet's clipboard): any text reads as rows of
// cells, which write and read back as the same rows.
#include "FuzzSupport.h"
#include "core/formats/TableText.h"

using namespace mirax;

namespace {

QList<QByteArray> builtSeeds() {
    return {QByteArray("本町\t1\t170\t\r\n\"two\nlines\"\t\"a \"\"quote\"\"\"\t\n\n\tlast"),
            QByteArray("\"never closed\tx\n"), QByteArray("a\"b\tc\r\r\n\"\"\n")};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QList<QStringList> rows = tabletext::parse(text);
    for (const QStringList& row : rows)
        FUZZ_CHECK(!row.isEmpty());
    FUZZ_CHECK(tabletext::parse(tabletext::format(rows)) == rows);
    return 0;
}
