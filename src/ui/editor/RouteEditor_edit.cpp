/*
 * Carries out the editing commands on the table of the tab in front: clipboard, rows, the fare
 * chart and trying an announcement. The table commands first turn the view's selection into one
 * rectangle of rows and columns, and then hand it to the current model, clipped where it would
 * reach past what is stored or shown. After a paste of several cells, an insertion or a move, the
 * affected cells are selected again so that the next command acts on them. fillFares goes past the
 * view and replaces the fares as a whole, with showFillDialog as its front. Speech goes to the
 * host's engine, which may be absent.
 */
#include "ui/editor/RouteEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/formats/TableText.h"
#include "core/route/FareFill.h"
#include "devices/sound/SpeechEngine.h"
#include "ui/MessageBox.h"
#include "ui/editor/RouteEditorHost.h"

namespace mirax {
namespace {

// The bounding rectangle of a view's selection, or its current cell.
struct CellRange {
    // The edges are inclusive. The defaults make an empty range: bottom -1 lies above top 0, so
    // valid() is false until a cell is put in.
    int top = 0, left = 0, bottom = -1, right = -1;
    bool valid() const { return bottom >= top && right >= left; }
};

// The result is one rectangle even where the selection has gaps: cells (1, 0) and (3, 2) give rows
// 1 to 3 and columns 0 to 2, unselected cells included. The indexes come from the selection model,
// which also counts cells in hidden columns, so callers that must not reach those clip the right
// edge themselves.
CellRange selectedRange(const QTableView* view) {
    CellRange r;
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        const QModelIndex current = view->currentIndex();
        if (!current.isValid()) return r;
        return {current.row(), current.column(), current.row(), current.column()};
    }
    r = {selected[0].row(), selected[0].column(), selected[0].row(), selected[0].column()};
    for (const QModelIndex& i : selected) {
        r.top = qMin(r.top, i.row());
        r.bottom = qMax(r.bottom, i.row());
        r.left = qMin(r.left, i.column());
        r.right = qMax(r.right, i.column());
    }
    return r;
}

// Skips only the hidden columns at the right end; one hidden between visible columns does not stop
// the count. With 40 columns and the last six hidden the result is 33. It never goes below 0.
int lastVisibleColumn(const QTableView* view) {
    int last = view->model()->columnCount() - 1;
    while (last > 0 && view->isColumnHidden(last))
        --last;
    return last;
}

void selectRange(QTableView* view, int top, int left, int bottom, int right) {
    QAbstractItemModel* model = view->model();
    bottom = qMin(bottom, model->rowCount() - 1);
    right = qMin(right, model->columnCount() - 1);
    if (bottom < top || right < left) return;
    // Making a cell current can change the selection by itself, so the rectangle is selected
    // afterwards, with ClearAndSelect replacing whatever that step left.
    view->setCurrentIndex(model->index(top, left));
    view->selectionModel()->select(QItemSelection(model->index(top, left), model->index(bottom, right)),
                                   QItemSelectionModel::ClearAndSelect);
}

} // namespace

void RouteEditor::copy() {
    const EditorTableView* view = currentView();
    const CellRange r = selectedRange(view);
    if (!r.valid()) return;
    // A selection of whole rows also holds the hidden columns at the right; the clip keeps them
    // off the clipboard.
    QList<QStringList> rows =
        currentModel()->cellTexts(r.top, r.left, r.bottom, qMin(r.right, lastVisibleColumn(view)));
    // Where the model gives no rows, one empty cell is copied, so the clipboard does not keep its
    // earlier text.
    if (rows.isEmpty()) rows << QStringList(QString());
    QApplication::clipboard()->setText(tabletext::format(rows));
}

// The copy must come first, since clearing empties the same range. On the stops tab the whole
// selection is copied but only the English names are emptied.
void RouteEditor::cut() {
    copy();
    clearSelection();
}

void RouteEditor::clearSelection() {
    EditorTableView* view = currentView();
    CellRange r = selectedRange(view);
    if (view == stopsView) {
        // Only the English names can be emptied; the feed's columns beside them stay.
        if (r.left > StopsTableModel::kEnglishColumn || r.right < StopsTableModel::kEnglishColumn) return;
        r.left = r.right = StopsTableModel::kEnglishColumn;
    }
    // Rows below the stored ones hold nothing to empty. With 10 stored rows, a selection of rows 7
    // to 12 is cut down to 7 to 9, and one that starts at row 10 does nothing.
    if (!r.valid() || r.top >= currentModel()->storedRowCount()) return;
    const int bottom = qMin(r.bottom, currentModel()->storedRowCount() - 1);
    currentModel()->setCellTexts(r.top, r.left, {{QString()}}, bottom, r.right,
                                 QStringLiteral("セルを空にする"));
}

void RouteEditor::paste() {
    EditorTableView* view = currentView();
    EditTableModel* model = currentModel();
    const QList<QStringList> block = tabletext::parse(QApplication::clipboard()->text());
    if (block.isEmpty()) return;
    CellRange r = selectedRange(view);
    if (!r.valid()) r = {0, 0, 0, 0};
    // A paste that starts below the stored rows is pulled up to follow them directly: with 5
    // stored rows and the cursor on row 9 it begins at row 5, leaving no gap.
    r.top = qMin(r.top, model->storedRowCount());
    QString why;
    if (!model->setCellTexts(r.top, r.left, block, r.bottom, lastVisibleColumn(view),
                             QStringLiteral("貼り付け"), &why)) {
        if (!why.isEmpty()) showWarning(QStringLiteral("貼り付けできません。\n%1").arg(why));
        return;
    }
    // After a single value the selection stays as it was. A larger block is selected by its widest
    // row: 3 rows of at most 4 cells pasted at row 2, column 1 select rows 2 to 4 and columns 1 to
    // 4.
    const bool single = block.size() == 1 && block[0].size() == 1;
    if (!single) {
        int width = 0;
        for (const QStringList& row : block)
            width = qMax(width, static_cast<int>(row.size()));
        selectRange(view, r.top, r.left, r.top + static_cast<int>(block.size()) - 1, r.left + width - 1);
    }
}

void RouteEditor::insertRows() {
    EditorTableView* view = currentView();
    const CellRange r = selectedRange(view);
    // As many blank rows go in as are selected, above the first of them: rows 3 to 5 selected give
    // three new rows at row 3. Without a selection or current cell, one row is added at the end.
    const int row = r.valid() ? r.top : currentModel()->storedRowCount();
    const int count = r.valid() ? r.bottom - r.top + 1 : 1;
    if (currentModel()->storedRowCount() >= currentModel()->maxRows()) {
        statusBar()->showMessage(
            QStringLiteral("これ以上行を増やせません(最大%1行)").arg(currentModel()->maxRows()), 8000);
        return;
    }
    currentModel()->insertBlankRows(row, count);
    selectRange(view, row, 0, row + count - 1, currentModel()->columnCount() - 1);
}

void RouteEditor::removeRows() {
    EditorTableView* view = currentView();
    const CellRange r = selectedRange(view);
    if (!r.valid() || r.top >= currentModel()->storedRowCount()) return;
    const int bottom = qMin(r.bottom, currentModel()->storedRowCount() - 1);
    currentModel()->removeRowRange(r.top, bottom - r.top + 1);
    // The cursor lands on the row that moved up into the gap, or on the last row when the end of
    // the table was removed.
    view->setCurrentIndex(currentModel()->index(qMin(r.top, currentModel()->rowCount() - 1), r.left));
}

void RouteEditor::moveRows(int delta) {
    EditorTableView* view = currentView();
    const CellRange r = selectedRange(view);
    // A range that reaches past the stored rows is refused whole, not clipped as in removeRows.
    if (!r.valid() || r.bottom >= currentModel()->storedRowCount()) return;
    if (!currentModel()->moveRowRange(r.top, r.bottom - r.top + 1, delta)) return;
    // The selection travels with the rows, so repeated moves carry the same ones: rows 4 and 5
    // moved by -1 are selected as 3 and 4.
    selectRange(view, r.top + delta, r.left, r.bottom + delta, r.right);
}

bool RouteEditor::fillFares(const QString& text, bool numberTickets) {
    QList<qint16> fares;
    QString why;
    if (!farefill::parseFares(text, fares, &why)) {
        showWarning(why);
        return false;
    }
    if (doc.fares.storedRowCount() < 2) {
        showWarning(
            QStringLiteral("運賃を入れるには、停留所が2つ以上必要です。先に停留所名を入力してください。"));
        return false;
    }
    // Works on a copy, so the numbering and the fares reach the model together in one replaceAll.
    // The numbering comes first because the fares depend on the distance between ticket numbers:
    // with 170, 190, 210, a ride from ticket 2 to ticket 4 costs 190.
    QList<RouteRecord> records = doc.fares.rows();
    if (numberTickets) farefill::numberTicketsPerStop(records);
    farefill::fill(records, fares);
    doc.fares.replaceAll(records, QStringLiteral("運賃表から入力"));
    return true;
}

void RouteEditor::showFillDialog() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("fillDialog"));
    dialog.setWindowTitle(QStringLiteral("運賃表から入力"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* note =
        new QLabel(QStringLiteral("乗った停留所の整理券番号から、降りる停留所の整理券番号まで進んだ区間の数"
                                  "(1, 2, 3, …)ごとの運賃を、順に入力してください。\n"
                                  "例: 170, 190, 210, 230 — 1区間170円、2区間190円、…。"
                                  "一覧より長い区間は最後の運賃になります。\n"
                                  "運賃1～30の欄はすべて書き換わります(元に戻すで戻せます)。"),
                   &dialog);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("fareChart"));
    edit->setPlaceholderText(QStringLiteral("170, 190, 210, 230"));
    layout->addWidget(edit);
    auto* number = new QCheckBox(QStringLiteral("停留所ごとに整理券番号を振り直す(1, 2, 3, …)"), &dialog);
    number->setObjectName(QStringLiteral("numberTickets"));
    // The box starts checked only when no stop has a ticket number, an empty table included, so
    // numbers already entered are not replaced unless the user asks.
    bool noTickets = true;
    for (const RouteRecord& r : doc.fares.rows())
        noTickets = noTickets && r.TicketNumber == 0;
    number->setChecked(noTickets);
    layout->addWidget(number);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    // A refused list leaves the dialog open with its text, to be corrected. Capturing the locals
    // by reference works because exec() below does not return before the dialog has ended.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (fillFares(edit->text(), number->isChecked())) dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}

void RouteEditor::listen() {
    SpeechEngine* engine = m_host.speechEngine();
    if (!engine || !engine->available()) {
        statusBar()->showMessage(QStringLiteral("音声合成を使えません(Open JTalkと辞書、声が要ります)"),
                                 8000);
        return;
    }
    // Goes by the current cell, not the selection. Without one the row is -1, which the next check
    // refuses together with rows below the stored ones.
    const int row = tapeView->currentIndex().row();
    if (row < 0 || row >= doc.tape.storedRowCount()) {
        statusBar()->showMessage(QStringLiteral("試聴する行を選んでください"), 8000);
        return;
    }
    engine->stop();
    const TapeEntry& entry = doc.tape.rows()[row];
    // As the board speaks it: the English announcement after the Japanese, where there is one.
    if (entry.TextEn.isEmpty())
        engine->speak(entry.Text);
    else
        engine->speak(entry.Text, entry.TextEn);
}

void RouteEditor::stopListening() {
    SpeechEngine* engine = m_host.speechEngine();
    if (engine && engine->available()) engine->stop();
}

} // namespace mirax
