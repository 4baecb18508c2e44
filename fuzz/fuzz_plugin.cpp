// Ticket plug-ins: any bytes are a plug-in within the format's limits or an
// error with its line; what a parsed plug-in prints and codes stays well formed.
#include "FuzzSupport.h"
#include "core/formats/PlgProperties.h"
#include "core/formats/TicketPlugin.h"
#include "core/text/Codabar.h"

using namespace mirax;
using namespace mirax::ticket;

namespace {

// Parses the input as a ticket plug-in and, if it is accepted, checks its sizes and counts, the
// PlgInfo derived from it, and the barcode data it yields. valuesFor turns the input's hash into
// the values a host would pass, and four such sets are tried per plug-in. A refused input ends
// after its error message and line have been checked.
QList<QByteArray> builtSeeds() {
    return {
        QByteArray("mirax-ticket 1\nsize 100 40\nprints route barcode\nbarcode-scheme route-direction\n"
                   "route-max 9999\nstops 0 9999\ncompany \"a \\\"b\\\" \\\\\"\n"
                   "text 50 2 \"{route:5}{{x}}{company}{position:3}{number:2}\" align=right color=#0a0B0c\n"
                   "barcode 50 20 12 narrow=2 wide=5 align=center label label-size=6\n"
                   "box 0 0 100 40 width=0 fill=gray\nline 0 39 99 39 width=20 color=red\n"),
        QByteArray(
            "\xEF\xBB\xBFmirax-ticket 1\r\nsize 16 1000\r\nprints date time\r\nnotes\r\n  x\r\n\r\nend\r\n"
            "text 0 0 \"{date:yyyy/m/d yy}{time:h:n:s hh nn ss}\" font=pgothic size=200 fit=1\r\n")};
}

// Values a host passes, chosen by the input so every run is reproducible.
Values valuesFor(quint64 h) {
    // The last name holds a surrogate pair followed by a lone high surrogate, so text that is not
    // valid UTF-16 is expanded too.
    static const char16_t* const stops[] = {u"", u"本町通り", u"ﾊﾞｽﾀｰﾐﾅﾙ前", u"\U00020BB7\xD800"};
    static const char16_t* const dates[] = {u"12-24-2008", u"2008/12/24", u" 1-2-0000 ", u"2008/99/99", u"x"};
    static const char16_t* const times[] = {u"09:05:33", u"23:59:59", u"99:99:99", u"9:5"};
    Values v;
    v.stopName = QString::fromUtf16(stops[h % 4]);
    v.date = QString::fromUtf16(dates[(h >> 4) % 5]);
    v.time = QString::fromUtf16(times[(h >> 8) % 4]);
    static const qint32 routes[] = {0, 1, 10, 11, 12, 999, 1231, 99999, 100000, -1, 2147483647};
    v.route = routes[(h >> 12) % 11];
    // The cast keeps 16 bits and reads them as signed, so 65535 becomes -1 and negative ticket
    // numbers are covered; the position below works the same way.
    v.ticketNumber = static_cast<qint16>(h >> 16);
    v.position = static_cast<qint16>(h >> 32);
    // The remainder is 0 to 19, so the index runs from -2 to 17 and includes values before the
    // first company.
    v.companyIndex = static_cast<qint16>(static_cast<int>((h >> 48) % 20) - 2);
    return v;
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);
    ParseError error;
    const std::optional<Plugin> plugin = parse(in, &error);
    if (!plugin) {
        FUZZ_CHECK(!error.message.isEmpty());
        FUZZ_CHECK(error.line >= 0 && error.line <= in.count('\n') + 1);
        return 0;
    }
    const Plugin& p = *plugin;
    FUZZ_CHECK(p.width >= kMinSize && p.width <= kMaxSize && p.height >= kMinSize && p.height <= kMaxSize);
    FUZZ_CHECK(p.items.size() <= kMaxItems && p.companies.size() <= kMaxCompanies);
    FUZZ_CHECK(p.barcodeCount() <= kMaxBarcodes && p.notes.size() <= kMaxNoteChars);

    const PlgInfo info = p.info();
    FUZZ_CHECK(info.Width == p.width && info.Height == p.height);
    FUZZ_CHECK(info.CompanyCount == p.companies.size() && info.BarcodeCount == p.barcodeCount());
    // The four extra property lines appear only when CanBarcode is 1, which the next check ties to
    // having at least one barcode.
    FUZZ_CHECK(plgPropertyLines(info).size() == (info.CanBarcode == 1 ? 10 : 6));
    FUZZ_CHECK((info.BarcodeCount > 0) == (info.CanBarcode == 1));

    const quint64 h = fuzz::hashOf(in);
    for (int round = 0; round < 4; ++round) {
        // Unsigned arithmetic wraps, so the result stays reproducible. Adding the round keeps the
        // sets apart even for a hash of 0, which gives 0, 1, 2 and 3.
        const Values v = valuesFor(h * (round + 1) + round);
        for (const Item& item : p.items) {
            FUZZ_CHECK(item.line >= 1);
            // The expanded text is not compared with anything; the call is there to show up
            // crashes and failed checks inside it.
            if (item.kind == Item::Kind::Text) expand(p, item.segments, v);
        }
        const QString code = barcodeData(p, v.route, v.position);
        // Empty data is an accepted answer for a route and position; anything else must be valid
        // Codabar and must encode to something.
        if (!code.isEmpty()) {
            FUZZ_CHECK(codabar::isValid(code));
            FUZZ_CHECK(!codabar::encode(code).isEmpty());
        }
    }
    return 0;
}
