// Ticket plug-ins drawn: every plug-in the parser accepts draws into an image of
// its size, with any values a host passes, and leaves the painter as it was.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "FuzzSupport.h"
#include "core/formats/TicketPlugin.h"
#include "devices/ticket/TicketRenderer.h"

using namespace mirax;
using namespace mirax::ticket;

namespace {

QList<QByteArray> builtSeeds() {
    return {QByteArray("mirax-ticket 1\nsize 60 30\nprints stop route barcode\nbarcode-scheme serial\n"
                       "route-max 9\nstops 1 9\ncompany \"x\"\n"
                       "text 59 0 \"{stop}{company}{route}\" align=right size=4 bold fit=1 color=white\n"
                       "barcode 30 10 15 align=center narrow=10 wide=30 label label-size=200\n"
                       "box 59 29 1000 1000 width=20 fill=#123456\nline -5 -5 2000 2000 width=20\n")};
}

Values valuesFor(quint64 h) {
    Values v;
    static const char16_t* const stops[] = {u"", u"本町通り", u"ﾊﾞｽﾀｰﾐﾅﾙ前", u"\U00020BB7\xD800"};
    v.stopName = QString::fromUtf16(stops[h % 4]);
    v.date = (h >> 4) % 2 ? QStringLiteral("12-24-2008") : QStringLiteral("2008/12/24");
    v.time = QStringLiteral("09:05:33");
    v.route = static_cast<qint32>((h >> 8) % 12);
    v.ticketNumber = static_cast<qint16>(h >> 16);
    v.position = static_cast<qint16>((h >> 32) % 12);
    v.companyIndex = static_cast<qint16>(static_cast<int>((h >> 48) % 4) - 1);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::writeSeedsIfAsked(builtSeeds());
    // Fonts need a GUI application; the offscreen platform has them without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    // The font caches fill at the first drawing: fill them before the first input is timed.
    QImage warm(64, 32, QImage::Format_RGB32);
    QPainter painter(&warm);
    for (const char* face : {"gothic", "pgothic", "mincho"}) {
        const QByteArray text =
            "mirax-ticket 1\nsize 64 32\ntext 0 0 \"あA1\" font=" + QByteArray(face) + "\n";
        draw(painter, *parse(text), {});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);
    const std::optional<Plugin> plugin = parse(in);
    if (!plugin) return 0;
    QImage image(plugin->width, plugin->height, QImage::Format_RGB32);
    FUZZ_CHECK(!image.isNull());
    image.fill(Qt::white);
    QPainter painter(&image);
    const QTransform before = painter.transform();
    draw(painter, *plugin, valuesFor(fuzz::hashOf(in)));
    FUZZ_CHECK(painter.transform() == before);
    FUZZ_CHECK(painter.isActive());
    return 0;
}
