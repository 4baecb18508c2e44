// The route editor on a full route: opening a 301-stop route with its announcements,
// and pasting a 301 x 30 block of fares from the clipboard.
#include "BenchMain.h"
#include "BenchTiming.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

#include "core/formats/FareFile.h"
#include "core/formats/RouteFiles.h"
#include "core/text/Cp932.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/editor/RouteEditor.h"

using namespace mirax;
using mirax::bench::median;
using mirax::bench::recordIteration;
using mirax::bench::reportSpread;
using mirax::bench::Steady;

namespace {

QList<RouteRecord> fullRoute() {
    QList<RouteRecord> records;
    for (int r = 1; r <= RouteTable::kRows; ++r) {
        RouteRecord rec;
        rec.StopName = QStringLiteral("停留所%1丁目").arg(r);
        rec.TicketNumber = static_cast<qint16>(qMin(r, 30));
        for (int c = 1; c <= 150; ++c)
            rec.Column[static_cast<size_t>(c)] = static_cast<qint16>(170 + 10 * ((r + c) % 60));
        records.append(rec);
    }
    return records;
}

QList<TapeEntry> fullAnnouncements() {
    QList<TapeEntry> entries;
    for (int r = 2; r <= RouteTable::kRows; ++r)
        entries << TapeEntry{QStringLiteral("次は、停留所%1丁目です。お降りの方はお知らせください。").arg(r),
                             1, 1};
    return entries;
}

// The editor as the user opens it from the board, shown.
struct Editor {
    test::BoardFixture fixture;
    RouteEditor* editor = nullptr;
    Editor() {
        fixture.start();
        fixture.app->openRouteEditor();
        editor = fixture.app->routeEditor;
        QApplication::processEvents();
    }
};

// The file chosen to the table on screen: both files read, the models filled, the
// checks run and the window repainted once. The file choice itself is left out.
void BM_OpenRoute301WithAnnouncements(benchmark::State& state) {
    Editor e;
    QTemporaryDir dir;
    route::writeRouteFiles(dir.path(), 7, fullRoute(), fullAnnouncements());
    const QString path = dir.filePath(QStringLiteral("7.hy3"));
    std::vector<double> us;
    for (auto _ : state) {
        const auto start = Steady::now();
        const bool opened = e.editor->openFile(path);
        QApplication::processEvents();
        const auto end = Steady::now();
        if (!opened || e.editor->doc.tape.storedRowCount() != RouteTable::kRows - 1)
            state.SkipWithError("the route did not open");
        recordIteration(state, us, start, end);
    }
    reportSpread(state, us);
}
BENCHMARK(BM_OpenRoute301WithAnnouncements)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// 301 rows of 30 fares as tab-separated text on the clipboard, pasted at fare 1 of the
// first stop: parsed, checked against the cells, one undo step, the checks run again and
// the window repainted once. Putting the text on the clipboard is left out.
void BM_Paste301x30(benchmark::State& state) {
    Editor e;
    QList<RouteRecord> blank = fullRoute();
    for (RouteRecord& r : blank)
        std::fill(r.Column.begin(), r.Column.end(), qint16(0));
    QString block;
    for (int r = 0; r < RouteTable::kRows; ++r) {
        QStringList row;
        for (int k = 1; k <= 30; ++k)
            row << QString::number(k <= (r < 30 ? r : 30) ? 170 + 10 * (r - k + 1) : 0);
        block += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(block);
    EditorTableView* fareView = test::control<EditorTableView>(e.editor, "fareView");
    std::vector<double> us;
    for (auto _ : state) {
        e.editor->doc.fares.replaceAll(blank, {});
        fareView->setCurrentIndex(e.editor->doc.fares.index(0, FareTableModel::columnOf(1)));
        QApplication::processEvents();
        const auto start = Steady::now();
        e.editor->paste();
        QApplication::processEvents();
        const auto end = Steady::now();
        if (e.editor->doc.fares.rows()[300].Column[30] == 0) state.SkipWithError("nothing pasted");
        recordIteration(state, us, start, end);
    }
    reportSpread(state, us);
}
BENCHMARK(BM_Paste301x30)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    mirax::MessageBox::setTestMode(true);
    return mirax::bench::headlessMain(argc, argv);
}
