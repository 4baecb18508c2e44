// What the ticket preview costs on every displayed stop: reading and parsing
// the plug-in file, then drawing the ticket.
#include "BenchMain.h"
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "core/formats/TicketPlugin.h"
#include "core/text/Cp932.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;

namespace {

QString example(const char* name) {
    return QDir(QStringLiteral(MIRAX_SOURCE_DIR)).filePath(QStringLiteral("examples/") + QLatin1String(name));
}

// The plug-in file read from disk and parsed, as every draw call did it.
void BM_ReadAndParsePlugin(benchmark::State& state) {
    const QString path = example("barcode.4SP");
    for (auto _ : state)
        benchmark::DoNotOptimize(ticket::load(path));
}
BENCHMARK(BM_ReadAndParsePlugin)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole draw call of one stop, as the display makes it.
void BM_DrawSeiriken(benchmark::State& state) {
    const QString path = example(state.range(0) ? "barcode.4SP" : "plain.4SP");
    QtCompanion companion;
    QImage image(228, 112, QImage::Format_RGB32);
    int ticket = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QByteArray stop = cp932::encode(QStringLiteral("みらくす中央バスターミナル前"));
        QByteArray date("12-24-2008");
        companion.KZ4_DrawSeiriken(path, &painter, stop, date, QStringLiteral("09:05:33"), 123,
                                   static_cast<qint16>(++ticket % 30), 5, 0);
    }
}
BENCHMARK(BM_DrawSeiriken)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return mirax::bench::headlessMain(argc, argv);
}
