// Comma-separated tables: any bytes read as records or fail with a line, and the
// records written back read as the same records.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/formats/Csv.h"

using namespace mirax;
using namespace mirax::route;

namespace {

using Records = std::vector<std::vector<std::string>>;

// The records, or false when the reader refuses the bytes.
bool readAll(const QByteArray& bytes, Records& out, int* lastLine = nullptr) {
    try {
        CsvReader in(memorySource(bytes), QStringLiteral("fuzz.csv"));
        while (in.next()) {
            FUZZ_CHECK(in.line() >= 1);
            if (lastLine) {
                FUZZ_CHECK(in.line() > *lastLine);
                *lastLine = in.line();
            }
            std::vector<std::string> record;
            for (qsizetype i = 0; i < in.size(); ++i)
                record.emplace_back(in.field(i).data(), size_t(in.field(i).size()));
            FUZZ_CHECK(!record.empty());
            out.push_back(std::move(record));
        }
        return true;
    } catch (const InputFailure& e) {
        FUZZ_CHECK(e.error.line >= 0 && !e.error.message.isEmpty());
        return false;
    }
}

QList<QByteArray> builtSeeds() {
    return {
        QByteArray(
            "\xEF\xBB\xBFstop_id,stop_name,x\r\n1,\"本町, \"\"通り\"\"\",\r\n\r\n2,\"two\nlines\",3\r4,,\n"),
        QByteArray("a,\"b\"c\n"), QByteArray("\"never closed\n")};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Records records;
    int lastLine = 0;
    if (!readAll(fuzz::bytes(data, size), records, &lastLine)) return 0;
    FUZZ_CHECK(lastLine <= qsizetype(size) + 1);

    // Every field quoted, so an empty record and a leading byte order mark stay what they are.
    QByteArray written;
    for (const auto& record : records) {
        for (size_t i = 0; i < record.size(); ++i) {
            if (i) written += ',';
            written += csvField(QByteArrayView(record[i].data(), qsizetype(record[i].size())), true);
        }
        written += "\r\n";
    }
    Records back;
    FUZZ_CHECK(readAll(written, back));
    FUZZ_CHECK(back == records);
    return 0;
}
