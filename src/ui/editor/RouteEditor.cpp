/*
 * Builds the route editor's window around one RouteDocument and keeps title, tabs and commands in
 * step with it. The constructor creates the actions first, then the widgets whose buttons trigger
 * them, then connects the document's signals, and only after that starts a new route. Edits go
 * from the table views into the document's models, and the document's signals come back to refresh
 * the title, the findings and the stops tab. The tab in front decides the current view and model,
 * the stack that undo works on and which actions are enabled.
 */
#include "ui/editor/RouteEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

#include "ui/MessageBox.h"
#include "ui/editor/RouteEditorHost.h"

namespace mirax {

// Qt's own delegates send SubmitModelCache when Enter ends an edit, so Enter moves down one row
// for quick entry along a column. Tab and Escape send other hints and keep their usual effect.
void EditorTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        const QModelIndex next = model()->index(currentIndex().row() + 1, currentIndex().column());
        // In the last row there is no cell below: with 10 rows, index 10 is invalid and the
        // current cell stays.
        if (next.isValid()) setCurrentIndex(next);
    }
}

namespace {
const QString kCaption = QStringLiteral("路線データの編集");

// The action belongs to `parent` and the menu only shows it, so buttons can share it. An empty
// key, passed as {}, sets no shortcut.
QAction* menuAction(QMenu* menu, const QString& text, const QKeySequence& key, QObject* parent) {
    auto* action = new QAction(text, parent);
    if (!key.isEmpty()) action->setShortcut(key);
    menu->addAction(action);
    return action;
}

// The action stays the one place that holds the state: a click triggers it, and the button follows
// its enabled state. The label loses the mnemonic sign and the dots, so "開く(&O)..." would become
// "開く(O)".
QPushButton* buttonFor(QAction* action, QWidget* parent) {
    auto* button =
        new QPushButton(action->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")), parent);
    button->setToolTip(action->text());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    // enabledChanged tells only of later changes, so the state at this moment is copied by hand.
    button->setEnabled(action->isEnabled());
    return button;
}
} // namespace

RouteEditor::RouteEditor(RouteEditorHost& host, QWidget* parent) : QMainWindow(parent), m_host(host) {
    setObjectName(QStringLiteral("RouteEditor"));
    // Closing only hides the window; the object and its document live on and can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1000, 640);
    // The file dialogs are called through replaceable members, so other code can supply the answer
    // without a dialog. An empty string means the user cancelled, and the handlers below then do
    // nothing.
    chooseOpenFile = [this](const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, caption, folder, filter);
    };
    chooseSaveFile = [this](const QString& caption, const QString& path, const QString& filter) {
        return QFileDialog::getSaveFileName(this, caption, path, filter);
    };
    chooseFolder = [this](const QString& caption, const QString& folder) {
        return QFileDialog::getExistingDirectory(this, caption, folder);
    };
    // The actions have to exist before createWidgets(), which makes buttons from them and sets
    // their enabled state.
    createActions();
    createWidgets();
    connect(&doc, &RouteDocument::modifiedChanged, this, &RouteEditor::updateTitle);
    connect(&doc, &RouteDocument::pathsChanged, this, &RouteEditor::updateTitle);
    connect(&doc, &RouteDocument::contentChanged, this, &RouteEditor::updateFindings);
    connect(&doc, &RouteDocument::pathsChanged, this, &RouteEditor::showStops);
    // Runs after the connections, because the signals it sends fill the title, the findings and
    // the stops tab for the first time.
    doc.newRoute(firstFreeRouteNumber(), optionFareFolder(), optionTapeFolder());
    updateTitle();
}

// Needs only the menu bar and the document's undo group, not the tabs. Which actions start out
// disabled is decided at the end of createWidgets().
void RouteEditor::createActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    actNew = menuAction(file, QStringLiteral("新しい路線(&N)"), QKeySequence::New, this);
    actOpen = menuAction(file, QStringLiteral("開く(&O)..."), QKeySequence::Open, this);
    actSave = menuAction(file, QStringLiteral("保存(&S)"), QKeySequence::Save, this);
    actSaveAs = menuAction(file, QStringLiteral("名前を付けて保存(&A)..."), QKeySequence::SaveAs, this);
    file->addSeparator();
    actImportGtfs = menuAction(file, QStringLiteral("GTFS-JPから取り込み(&G)..."), {}, this);
    actImportCsv = menuAction(file, QStringLiteral("CSVから取り込み(&I)..."), {}, this);
    actExportCsv = menuAction(file, QStringLiteral("CSVへ書き出し(&E)..."), {}, this);
    file->addSeparator();
    actClose = menuAction(file, QStringLiteral("閉じる(&C)"), QKeySequence::Close, this);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    // Undo and redo come from the group and not from one model, so they act on whichever stack is
    // active and are enabled by what that stack holds.
    actUndo = doc.undoGroup.createUndoAction(this, QStringLiteral("元に戻す"));
    actUndo->setShortcut(QKeySequence::Undo);
    actRedo = doc.undoGroup.createRedoAction(this, QStringLiteral("やり直し"));
    actRedo->setShortcut(QKeySequence::Redo);
    edit->addAction(actUndo);
    edit->addAction(actRedo);
    edit->addSeparator();
    actCut = menuAction(edit, QStringLiteral("切り取り(&T)"), QKeySequence::Cut, this);
    actCopy = menuAction(edit, QStringLiteral("コピー(&C)"), QKeySequence::Copy, this);
    actPaste = menuAction(edit, QStringLiteral("貼り付け(&P)"), QKeySequence::Paste, this);
    actClear = menuAction(edit, QStringLiteral("セルを空にする"), QKeySequence::Delete, this);
    edit->addSeparator();
    actInsertRows = menuAction(edit, QStringLiteral("行の挿入"), QKeySequence(Qt::CTRL | Qt::Key_Plus), this);
    actRemoveRows =
        menuAction(edit, QStringLiteral("行の削除"), QKeySequence(Qt::CTRL | Qt::Key_Minus), this);
    actMoveUp = menuAction(edit, QStringLiteral("行を上へ"), QKeySequence(Qt::ALT | Qt::Key_Up), this);
    actMoveDown = menuAction(edit, QStringLiteral("行を下へ"), QKeySequence(Qt::ALT | Qt::Key_Down), this);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
    actFill = menuAction(tools, QStringLiteral("運賃表から入力..."), {}, this);
    actAutoTape = menuAction(tools, QStringLiteral("放送データの自動作成"), {}, this);
    actListen = menuAction(tools, QStringLiteral("試聴"), QKeySequence(Qt::Key_F5), this);
    actStopListening =
        menuAction(tools, QStringLiteral("試聴の停止"), QKeySequence(Qt::SHIFT | Qt::Key_F5), this);
    tools->addSeparator();
    actShowOnBoard = menuAction(tools, QStringLiteral("盤に表示"), QKeySequence(Qt::Key_F9), this);

    // Actions are found by their names, as the controls are.
    const std::pair<QAction*, const char*> named[] = {
        {actNew, "actNew"},
        {actOpen, "actOpen"},
        {actSave, "actSave"},
        {actSaveAs, "actSaveAs"},
        {actImportGtfs, "actImportGtfs"},
        {actImportCsv, "actImportCsv"},
        {actExportCsv, "actExportCsv"},
        {actClose, "actClose"},
        {actUndo, "actUndo"},
        {actRedo, "actRedo"},
        {actCut, "actCut"},
        {actCopy, "actCopy"},
        {actPaste, "actPaste"},
        {actClear, "actClear"},
        {actInsertRows, "actInsertRows"},
        {actRemoveRows, "actRemoveRows"},
        {actMoveUp, "actMoveUp"},
        {actMoveDown, "actMoveDown"},
        {actFill, "actFill"},
        {actAutoTape, "actAutoTape"},
        {actListen, "actListen"},
        {actStopListening, "actStopListening"},
        {actShowOnBoard, "actShowOnBoard"},
    };
    // Each action has this window as its parent, so findChild() on the window reaches it by this
    // name.
    for (const auto& [action, name] : named)
        action->setObjectName(QLatin1String(name));

    connect(actNew, &QAction::triggered, this, &RouteEditor::newRoute);
    connect(actOpen, &QAction::triggered, this, [this] {
        // Asked before the file dialog opens, so that cancelling here leaves the document as it is
        // and no file has to be picked in vain.
        if (!maybeSave()) return;
        const QString path = chooseOpenFile(QStringLiteral("運賃データを開く"), doc.fareFolder(),
                                            QStringLiteral("運賃データ (*.hy3 *.HY3);;すべてのファイル (*)"));
        if (!path.isEmpty()) openFile(path);
    });
    connect(actSave, &QAction::triggered, this, &RouteEditor::save);
    connect(actSaveAs, &QAction::triggered, this, &RouteEditor::saveAs);
    // Goes through closeEvent(), which asks about unsaved changes.
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    connect(actImportGtfs, &QAction::triggered, this, &RouteEditor::importGtfs);
    connect(actImportCsv, &QAction::triggered, this, [this] {
        const QString path = chooseOpenFile(QStringLiteral("CSVから取り込み"), doc.fareFolder(),
                                            QStringLiteral("CSV (*.csv *.CSV);;すべてのファイル (*)"));
        if (!path.isEmpty()) importCsv(path);
    });
    connect(actExportCsv, &QAction::triggered, this, [this] {
        // Suggests a name from the route number in the fare folder, such as 57.csv for route 57.
        const QString path =
            chooseSaveFile(QStringLiteral("CSVへ書き出し"),
                           QDir(doc.fareFolder()).filePath(QStringLiteral("%1.csv").arg(doc.routeNumber())),
                           QStringLiteral("CSV (*.csv)"));
        if (!path.isEmpty()) exportCsv(path);
    });
    connect(actCut, &QAction::triggered, this, &RouteEditor::cut);
    connect(actCopy, &QAction::triggered, this, &RouteEditor::copy);
    connect(actPaste, &QAction::triggered, this, &RouteEditor::paste);
    connect(actClear, &QAction::triggered, this, &RouteEditor::clearSelection);
    connect(actInsertRows, &QAction::triggered, this, &RouteEditor::insertRows);
    connect(actRemoveRows, &QAction::triggered, this, &RouteEditor::removeRows);
    // The step is -1 for up and 1 for down; triggered cannot supply it, so a lambda does.
    connect(actMoveUp, &QAction::triggered, this, [this] { moveRows(-1); });
    connect(actMoveDown, &QAction::triggered, this, [this] { moveRows(1); });
    connect(actFill, &QAction::triggered, this, &RouteEditor::showFillDialog);
    connect(actAutoTape, &QAction::triggered, this, &RouteEditor::autoCreateTape);
    connect(actListen, &QAction::triggered, this, &RouteEditor::listen);
    connect(actStopListening, &QAction::triggered, this, &RouteEditor::stopListening);
    connect(actShowOnBoard, &QAction::triggered, this, &RouteEditor::showOnBoard);
}

void RouteEditor::createWidgets() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("系統番号:"), central));
    routeNumber = new QSpinBox(central);
    routeNumber->setObjectName(QStringLiteral("routeNumber"));
    routeNumber->setRange(1, RouteDocument::kMaxRouteNumber);
    routeNumber->setToolTip(QStringLiteral("保存するファイルの名前(系統番号.hy3、系統番号tp.csv)"));
    top->addWidget(routeNumber);
    top->addStretch(1);
    top->addWidget(buttonFor(actShowOnBoard, central));
    layout->addLayout(top);

    // The order in which the tabs are added fixes their indexes: 0 for the fares, 1 for the
    // announcements, 2 for the stops. currentView(), currentModel(), showStops() and the tab
    // handler below use these numbers, so a new or moved tab means changing all of them.
    tabs = new QTabWidget(central);
    tabs->setObjectName(QStringLiteral("tabs"));

    auto* farePage = new QWidget(tabs);
    auto* fareLayout = new QVBoxLayout(farePage);
    auto* fareButtons = new QHBoxLayout;
    for (QAction* a : {actInsertRows, actRemoveRows, actMoveUp, actMoveDown, actFill})
        fareButtons->addWidget(buttonFor(a, farePage));
    fareButtons->addStretch(1);
    allColumns = new QCheckBox(QStringLiteral("すべての列"), farePage);
    allColumns->setObjectName(QStringLiteral("allColumns"));
    allColumns->setToolTip(
        QStringLiteral("運賃(1～30)のほかに、情報表示やサウンドの選択に使う列31～150も表示します"));
    fareButtons->addWidget(allColumns);
    fareLayout->addLayout(fareButtons);
    fareView = new EditorTableView(farePage);
    fareView->setObjectName(QStringLiteral("fareView"));
    fareView->setModel(&doc.fares);
    fareLayout->addWidget(fareView);
    tabs->addTab(farePage, QStringLiteral("運賃データ"));

    auto* tapePage = new QWidget(tabs);
    auto* tapeLayout = new QVBoxLayout(tapePage);
    auto* tapeButtons = new QHBoxLayout;
    // The row actions get a second set of buttons here. Both sets follow the same actions, so they
    // are enabled and disabled together.
    for (QAction* a :
         {actInsertRows, actRemoveRows, actMoveUp, actMoveDown, actListen, actStopListening, actAutoTape})
        tapeButtons->addWidget(buttonFor(a, tapePage));
    tapeButtons->addStretch(1);
    tapeLayout->addLayout(tapeButtons);
    tapeView = new EditorTableView(tapePage);
    tapeView->setObjectName(QStringLiteral("tapeView"));
    tapeView->setModel(&doc.tape);
    tapeLayout->addWidget(tapeView);
    tabs->addTab(tapePage, QStringLiteral("放送データ"));
    stopsView = new EditorTableView(tabs);
    stopsView->setObjectName(QStringLiteral("stopsView"));
    stopsView->verticalHeader()->hide(); // the record column numbers the rows
    stopsView->setModel(&doc.stops);
    tabs->addTab(stopsView, QStringLiteral("停留所・時刻"));
    layout->addWidget(tabs, 1);
    setCentralWidget(central);

    for (EditorTableView* view : {fareView, tapeView, stopsView}) {
        // A single click only selects; typing on a selected cell starts an edit straight away.
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        view->setSelectionMode(QAbstractItemView::ContiguousSelection);
        // The row height follows the font: a font 15 pixels high gives rows of 21.
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    }
    // The default width comes first because setting it also resizes the columns that are already
    // there; set later, it would undo the two wider ones below.
    fareView->horizontalHeader()->setDefaultSectionSize(48);
    fareView->setColumnWidth(FareTableModel::kNameColumn, 180);
    fareView->setColumnWidth(FareTableModel::kTicketColumn, 72);
    tapeView->setColumnWidth(TapeTableModel::kTextColumn, 430);
    tapeView->setColumnWidth(TapeTableModel::kStepColumn, 140);
    tapeView->setColumnWidth(TapeTableModel::kSoundColumn, 110);
    tapeView->setColumnWidth(TapeTableModel::kEnglishColumn, 280);
    // The check box starts unchecked and sends no signal for that, so the extra columns have to be
    // hidden by hand once.
    setAllColumnsShown(false);

    findingsLabel = new QLabel(this);
    findingsLabel->setObjectName(QStringLiteral("findingsLabel"));
    // A permanent widget stays in view while showMessage() shows why an edit was rejected.
    statusBar()->addPermanentWidget(findingsLabel);

    connect(allColumns, &QCheckBox::toggled, this, &RouteEditor::setAllColumnsShown);
    // Connected only after the range was set: setRange() moves the box from 0 to 1, and that must
    // not reach the document as a new route number.
    connect(routeNumber, &QSpinBox::valueChanged, this, [this](int n) { doc.setRouteNumber(n); });
    // The tab widget has already switched when this signal comes, so currentModel() gives the
    // model of the new tab. Undo then works on that tab's edits alone; an import through
    // replaceRoute() sits on the fares' stack and is undone from the fares tab.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        doc.undoGroup.setActiveStack(currentModel()->undoStack());
        actListen->setEnabled(index == 1);
        actStopListening->setEnabled(index == 1);
        actAutoTape->setEnabled(index == 1);
        actFill->setEnabled(index == 0);
        // The stops file's rows follow the fare file's records: none are added, removed or moved here.
        for (QAction* a : {actInsertRows, actRemoveRows, actMoveUp, actMoveDown})
            a->setEnabled(index != 2);
    });
    // The first tab was added before the handler was connected, so the state for index 0 is set by
    // hand here. It has to agree with what the handler would do for that index.
    doc.undoGroup.setActiveStack(doc.fares.undoStack());
    actListen->setEnabled(false);
    actStopListening->setEnabled(false);
    actAutoTape->setEnabled(false);
    // A rejected edit changes nothing in the table, so the reason is shown in the status bar for 8
    // seconds.
    for (EditTableModel* model :
         {static_cast<EditTableModel*>(&doc.fares), static_cast<EditTableModel*>(&doc.tape),
          static_cast<EditTableModel*>(&doc.stops)})
        connect(model, &EditTableModel::editRejected, this,
                [this](const QString& why) { statusBar()->showMessage(why, 8000); });
}

// Runs on pathsChanged, which newRoute(), open() and setStops() send after they have filled the
// stops table, so the widths are measured on the new rows. A change of number or folder comes here
// too and refreshes the tool tip. The English column gets at least 260 pixels: a measured 180
// becomes 260, while 300 stays.
void RouteEditor::showStops() {
    stopsView->resizeColumnsToContents();
    // Room to type a longer English name than the feed's.
    stopsView->setColumnWidth(StopsTableModel::kEnglishColumn,
                              qMax(stopsView->columnWidth(StopsTableModel::kEnglishColumn), 260));
    tabs->setTabToolTip(2, doc.hasStopsFile()
                               ? QDir::toNativeSeparators(doc.stopsPath())
                               : QStringLiteral("この系統には停留所データ(系統番号stops.csv)がありません"));
}

// Serves both as the check box's slot and as a direct call. Only the columns from number 31 to the
// last are touched; those before stay visible.
void RouteEditor::setAllColumnsShown(bool on) {
    for (int c = FareTableModel::columnOf(31); c < FareTableModel::kColumns; ++c)
        fareView->setColumnHidden(c, !on);
    // After a direct call the box has to follow. setChecked() then calls this method once more
    // through toggled, but by then the box agrees with `on` and the calls end.
    if (allColumns->isChecked() != on) allColumns->setChecked(on);
}

// Index 0 and also -1, when no tab is current, fall through to the fares, so the result is not
// null once the widgets exist.
EditorTableView* RouteEditor::currentView() const {
    switch (tabs->currentIndex()) {
    case 1:
        return tapeView;
    case 2:
        return stopsView;
    }
    return fareView;
}

EditTableModel* RouteEditor::currentModel() const {
    // In a const method `doc` is const too, but callers need a model they can change, so the const
    // is taken off here. The cases have to stay the same as in currentView(), or a command would
    // mix one tab's selection with another tab's data.
    auto* self = const_cast<RouteEditor*>(this);
    switch (tabs->currentIndex()) {
    case 1:
        return &self->doc.tape;
    case 2:
        return &self->doc.stops;
    }
    return &self->doc.fares;
}

// Asked of the host on each call and not kept, so a folder changed in the options counts from the
// next call on.
QString RouteEditor::optionFareFolder() const {
    return m_host.fareFolder();
}

QString RouteEditor::optionTapeFolder() const {
    return m_host.tapeFolder();
}

void RouteEditor::updateTitle() {
    // Without the blocker setValue() would send valueChanged and push the number straight back
    // into the document. Here the box only shows what the document already holds.
    const QSignalBlocker block(routeNumber);
    routeNumber->setValue(doc.routeNumber());
    // A route not yet saved names the file it will be saved as.
    const QString file = QDir::toNativeSeparators(QFileInfo(doc.farePath()).absoluteFilePath());
    // The file on disk decides the wording: an opened route 57 changed to 58 is titled as a new
    // route as long as no 58.hy3 exists. Qt shows the [*] as an asterisk while the window is
    // marked modified, and setWindowModified() needs that mark in the title.
    setWindowTitle(QFileInfo::exists(doc.farePath())
                       ? QStringLiteral("%1 - %2[*]").arg(kCaption, file)
                       : QStringLiteral("%1 - 新しい路線 (%2)[*]").arg(kCaption, file));
    setWindowModified(doc.isModified());
}

void RouteEditor::showWarning(const QString& text) {
    MessageBox::show(this, kCaption, text, MessageBox::Icon::Warning);
}

// Listening stops only once the close is certain; if maybeSave() says no, the window stays open
// and goes on as before. The stop has to be explicit, since closing does not delete the window.
void RouteEditor::closeEvent(QCloseEvent* event) {
    if (maybeSave()) {
        stopListening();
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace mirax
