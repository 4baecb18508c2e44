/*
 * Brings routes in from a GTFS feed or a CSV file, writes the fares out as CSV, makes
 * announcements from the stop names and marks what the checks find. A feed goes through a modal
 * dialog, which reads it into a list, narrows the list by a filter and builds one route or
 * pattern; the document changes only once the dialog is accepted. Such an import leaves m_fromFeed
 * and the feed's readings behind, and autoCreateTape later speaks by them. updateFindings turns
 * the checks' results into cell marks, a label and the count that writeFiles asks about before
 * saving.
 */
#include "ui/editor/RouteEditor.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/formats/FareCsv.h"
#include "core/formats/RouteFiles.h"
#include "core/route/GtfsFeed.h"
#include "core/route/GtfsRoute.h"
#include "core/route/RouteCheck.h"
#include "core/route/TripTimes.h"
#include "core/text/FullWidth.h"
#include "ui/MessageBox.h"
#include "ui/editor/RouteEditorHost.h"

namespace mirax {
namespace {

const QString kCaption = QStringLiteral("路線データの編集");
// 64 MiB, or 67,108,864 bytes: the bound handed to the reader so that a huge file chosen by
// mistake is not loaded whole.
constexpr qint64 kMaxCsvBytes = qint64(64) << 20;

// Chooses a route and a stop pattern of a feed, with their trip and stop counts.
class GtfsImportDialog : public QDialog {
  public:
    GtfsImportDialog(RouteEditor& editor, QWidget* parent) : QDialog(parent), m_editor(editor) {
        setObjectName(QStringLiteral("gtfsDialog"));
        setWindowTitle(QStringLiteral("GTFS-JPから取り込み"));
        resize(820, 480);
        auto* layout = new QVBoxLayout(this);
        auto* pathRow = new QHBoxLayout;
        path = new QLineEdit(this);
        path->setObjectName(QStringLiteral("feedPath"));
        path->setPlaceholderText(QStringLiteral("GTFS-JPのzipファイル、または表(*.txt)のあるフォルダー"));
        auto* zip = new QPushButton(QStringLiteral("zipファイル..."), this);
        auto* folder = new QPushButton(QStringLiteral("フォルダー..."), this);
        load = new QPushButton(QStringLiteral("読み込む"), this);
        load->setObjectName(QStringLiteral("loadFeed"));
        pathRow->addWidget(path, 1);
        pathRow->addWidget(zip);
        pathRow->addWidget(folder);
        pathRow->addWidget(load);
        layout->addLayout(pathRow);

        routes = new QTreeWidget(this);
        routes->setObjectName(QStringLiteral("routes"));
        routes->setHeaderLabels({QStringLiteral("系統 (route_id)"), QStringLiteral("名前"),
                                 QStringLiteral("便数"), QStringLiteral("停留所数"),
                                 QStringLiteral("始点 → 終点"), QStringLiteral("trip_id")});
        routes->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        layout->addWidget(
            new QLabel(QStringLiteral("系統と停留所の並び(便の多い順)を選んでください:"), this));
        filter = new QLineEdit(this);
        filter->setObjectName(QStringLiteral("routeFilter"));
        filter->setPlaceholderText(QStringLiteral("絞り込み: 系統、名前、停留所名"));
        filter->setClearButtonEnabled(true);
        layout->addWidget(filter);
        layout->addWidget(routes, 1);

        auto* form = new QFormLayout;
        ticketPerStop = new QCheckBox(QStringLiteral("停留所ごとに整理券番号を振る(運賃が同じでも)"), this);
        ticketPerStop->setObjectName(QStringLiteral("ticketPerStop"));
        form->addRow(ticketPerStop);
        auto* stretch = new QHBoxLayout;
        first = new QSpinBox(this);
        first->setObjectName(QStringLiteral("firstStop"));
        last = new QSpinBox(this);
        last->setObjectName(QStringLiteral("lastStop"));
        for (QSpinBox* s : {first, last}) {
            // 0 is the minimum, so the box shows it as "-". It goes to the builder as 0 and means
            // the route's own end on that side; the stops themselves count from 1.
            s->setRange(0, 9999);
            s->setSpecialValueText(QStringLiteral("-"));
        }
        stretch->addWidget(first);
        stretch->addWidget(new QLabel(QStringLiteral("番目から"), this));
        stretch->addWidget(last);
        stretch->addWidget(new QLabel(QStringLiteral("番目の停留所まで(- は端まで)"), this));
        stretch->addStretch(1);
        form->addRow(QStringLiteral("区間:"), stretch);
        layout->addLayout(form);

        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // There is nothing to build yet. The currentItemChanged handler below turns the button on
        // once a line is current, and off again when none is.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
        layout->addWidget(buttons);

        // The choosers are the editor's functions, so a test that replaces them reaches this
        // dialog too. A chosen feed is read at once, without the load button; an empty answer
        // leaves the path and the list alone.
        connect(zip, &QPushButton::clicked, this, [this] {
            const QString p =
                m_editor.chooseOpenFile(QStringLiteral("GTFS-JPのzipファイル"), path->text(),
                                        QStringLiteral("GTFS-JP (*.zip);;すべてのファイル (*)"));
            if (!p.isEmpty()) {
                path->setText(p);
                readFeed();
            }
        });
        connect(folder, &QPushButton::clicked, this, [this] {
            const QString p =
                m_editor.chooseFolder(QStringLiteral("GTFS-JPの表のあるフォルダー"), path->text());
            if (!p.isEmpty()) {
                path->setText(p);
                readFeed();
            }
        });
        connect(load, &QPushButton::clicked, this, [this] { readFeed(); });
        connect(filter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
        connect(routes, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            buttons->button(QDialogButtonBox::Ok)->setEnabled(item != nullptr);
        });
        // Enter in the path reads the feed, and must not also take the dialog's default button.
        path->installEventFilter(this);
        connect(routes, &QTreeWidget::itemDoubleClicked, this, [this] { build(); });
        // OK is not tied to accept(): build() closes the dialog itself once everything has
        // succeeded, so after an error the user can pick another line.
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { build(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    route::BuiltRoute result;
    QByteArray stopsBytes;
    QLineEdit* path;
    QLineEdit* filter;
    QPushButton* load;
    QTreeWidget* routes;
    QCheckBox* ticketPerStop;
    QSpinBox* first;
    QSpinBox* last;
    QDialogButtonBox* buttons;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == path && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main key and Key_Enter the one on the number pad. Returning true
            // ends the event here, before the dialog sees it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                readFeed();
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

  private:
    void readFeed() {
        // The old list and feed go first, so that after a failed read no line of the earlier feed
        // is left to be built. Clearing the list also drops the current item, which disables OK.
        routes->clear();
        m_feed.reset();
        route::InputError error;
        m_feed = route::GtfsFeed::open(path->text(), error);
        if (!m_feed) return MessageBox::show(this, windowTitle(), error.text(), MessageBox::Icon::Warning);
        const route::RouteListResult listed = route::listRoutes(*m_feed);
        if (!listed.ok())
            return MessageBox::show(this, windowTitle(), listed.error->text(), MessageBox::Icon::Warning);
        for (const route::RouteListing& r : listed.routes) {
            auto* top = new QTreeWidgetItem(
                routes, {r.routeId,
                         r.shortName.isEmpty() ? r.longName : r.shortName + QLatin1Char(' ') + r.longName});
            // The lines carry their keys as user data, apart from the text shown: column 0 the
            // route id, column 1 the search text, column 5 the trip id. build() and applyFilter()
            // read these and never the labels.
            top->setData(0, Qt::UserRole, r.routeId);
            // What the filter looks in: the route's id and names and every stop of its patterns.
            QStringList words{r.routeId, r.shortName, r.longName};
            for (const route::PatternListing& p : r.patterns)
                words += p.stopNames;
            top->setData(1, Qt::UserRole, searchText(words.join(QLatin1Char('\n'))));
            if (!r.patterns.isEmpty()) {
                // The route's own line shows the pattern it is built from without a choice.
                const route::PatternListing& p = r.patterns.first();
                top->setText(2, QString::number(p.trips));
                top->setText(3, QString::number(p.stops));
                top->setText(4, p.firstStop + QStringLiteral(" → ") + p.lastStop);
                // Shown as text only. The line has no trip id in its user data, so build() leaves
                // the choice of pattern to the builder, which has just this one.
                if (r.patterns.size() == 1) top->setText(5, p.tripId);
            }
            // A route of one pattern is that pattern: one line. Several are listed under it.
            if (r.patterns.size() > 1) {
                for (const route::PatternListing& p : r.patterns) {
                    auto* item = new QTreeWidgetItem(
                        top, {QString(), QString(), QString::number(p.trips), QString::number(p.stops),
                              p.firstStop + QStringLiteral(" → ") + p.lastStop, p.tripId});
                    item->setData(0, Qt::UserRole, r.routeId);
                    // Only the lines under a route name a trip, which makes build() ask for
                    // exactly that pattern.
                    item->setData(5, Qt::UserRole, p.tripId);
                }
                top->setExpanded(true);
            }
        }
        applyFilter(); // and makes the first route shown the current one
    }

    // Matched without regard to letter case or to half-width and full-width forms.
    static QString searchText(const QString& text) { return text::toFullWidth(text).toCaseFolded(); }

    // Hides whole routes and never single patterns: a stop name found in one pattern keeps the
    // route with all of its patterns. The current line is kept while its route is shown; otherwise
    // the first route shown becomes current.
    void applyFilter() {
        const QString wanted = searchText(filter->text().trimmed());
        QTreeWidgetItem* firstShown = nullptr;
        for (int i = 0; i < routes->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = routes->topLevelItem(i);
            // An empty filter shows every route. Both sides have gone through searchText, so a
            // typed "abc" also finds "ＡＢＣ".
            const bool shown = wanted.isEmpty() || top->data(1, Qt::UserRole).toString().contains(wanted);
            top->setHidden(!shown);
            if (shown && !firstShown) firstShown = top;
        }
        QTreeWidgetItem* current = routes->currentItem();
        // A pattern's line is judged by its route, since only top lines are hidden. When nothing
        // matches, firstShown is null, no line is current and OK is disabled.
        QTreeWidgetItem* currentTop = current && current->parent() ? current->parent() : current;
        if (!currentTop || currentTop->isHidden()) routes->setCurrentItem(firstShown);
    }

    void build() {
        QTreeWidgetItem* item = routes->currentItem();
        // A double click comes here without passing the OK button, so the conditions are checked
        // again: a feed is loaded and a visible line is current.
        if (!m_feed || !item || item->isHidden()) return;
        route::BuildOptions options;
        options.routeId = item->data(0, Qt::UserRole).toString();
        options.tripId = item->data(5, Qt::UserRole).toString(); // empty on a route's own line
        options.first = first->value();
        options.last = last->value();
        options.ticketPerStop = ticketPerStop->isChecked();
        result = route::buildRoute(*m_feed, options);
        if (!result.ok())
            return MessageBox::show(this, windowTitle(), result.error->text(), MessageBox::Icon::Warning);
        // The route's stops file comes from the same feed, as the route tool writes it.
        const route::TripTimesResult times = route::readTripTimes(*m_feed, result, options);
        if (!times.ok())
            return MessageBox::show(this, windowTitle(), times.error->text(), MessageBox::Icon::Warning);
        stopsBytes = route::stopsFileBytes(result, times);
        // The warnings of both steps are joined, so the summary after the import shows them in one
        // list.
        result.warnings += times.warnings;
        accept();
    }

    // Used only for its file choosers; the dialog never changes the editor's document.
    RouteEditor& m_editor;
    // Null before the first read and after one that failed, and build() then does nothing. It has
    // to stay loaded after the listing because the build reads from it again.
    std::unique_ptr<route::GtfsFeed> m_feed;
};

} // namespace

// Replaces the content of the open document without asking about unsaved changes. m_savedFarePath
// is left alone, so the next save still compares the document's path with the file last read or
// written.
bool RouteEditor::importGtfs() {
    GtfsImportDialog dialog(*this, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    const route::BuiltRoute& built = dialog.result;
    doc.replaceRoute(built.records, dialog.stopsBytes, QStringLiteral("GTFS-JPから取り込み"));
    doc.tape.replaceAll(built.announcements, QStringLiteral("GTFS-JPから取り込み"));
    m_fromFeed = true;
    m_feedReadings.clear();
    // Stops without a reading are left out, and a later lookup gives an empty string for them.
    // Names are the keys, so when a name occurs twice with different readings the later one stays.
    for (const route::RouteStop& s : built.stops)
        if (!s.reading.isEmpty()) m_feedReadings.insert(s.name, s.reading);
    tabs->setCurrentIndex(0);
    QString summary =
        QStringLiteral("系統 %1 (trip %2) を取り込みました: 停留所 %3、整理券番号 %4、運賃 %5～%6円。")
            .arg(built.routeId, built.tripId)
            .arg(built.records.size())
            .arg(built.ticketCount)
            .arg(built.lowestFare)
            .arg(built.highestFare);
    if (!built.warnings.isEmpty())
        summary += QStringLiteral("\n\n注意:\n・") + built.warnings.join(QStringLiteral("\n・"));
    MessageBox::show(this, kCaption, summary, MessageBox::Icon::Information);
    return true;
}

// Every check comes before replaceAll, so a file that is unreadable, malformed or too long leaves
// the document untouched. Only the fares are replaced; announcements and stops stay. Warnings do
// not stop the import and are shown after it.
bool RouteEditor::importCsv(const QString& path) {
    QByteArray bytes;
    if (const auto error = route::readBoundedFile(path, kMaxCsvBytes, bytes)) {
        showWarning(error->text());
        return false;
    }
    const route::RecordsResult read = route::parseFareCsv(bytes, QFileInfo(path).fileName());
    if (!read.ok()) {
        showWarning(read.error->text());
        return false;
    }
    if (read.records.size() > FareTableModel::kMaxRows) {
        showWarning(QStringLiteral("%1 の停留所は%2あります。盤が読めるのは%3までです。")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(read.records.size())
                        .arg(FareTableModel::kMaxRows));
        return false;
    }
    doc.fares.replaceAll(read.records, QStringLiteral("CSVから取り込み"));
    tabs->setCurrentIndex(0);
    if (!read.warnings.isEmpty()) showWarning(read.warnings.join(QLatin1Char('\n')));
    return true;
}

// Writes the fares only, as they stand in the table, unsaved changes included. This does not count
// as saving: the document stays modified and m_savedFarePath keeps its value.
bool RouteEditor::exportCsv(const QString& path) {
    if (const auto error = route::writeFileAtomically(path, route::fareCsv(doc.fares.rows()))) {
        showWarning(error->text());
        return false;
    }
    statusBar()->showMessage(QStringLiteral("%1 に書き出しました").arg(QDir::toNativeSeparators(path)), 8000);
    return true;
}

void RouteEditor::autoCreateTape() {
    const QList<RouteRecord>& records = doc.fares.rows();
    if (records.size() < 2) {
        showWarning(QStringLiteral("放送データを作るには、停留所が2つ以上必要です。"));
        return;
    }
    if (!doc.tape.rows().isEmpty() &&
        !MessageBox::askYesNo(
            this, kCaption,
            QStringLiteral("いまの放送データ(%1件)を置き換えますか?").arg(doc.tape.storedRowCount())))
        return;
    // Spoken as the route tool speaks them: by the feed's readings where the route came from
    // one, else by the names as the speech's reading table reads them.
    QStringList names, readings;
    // The two lists run in step, one entry per stop. A stop without a feed reading adds an empty
    // string, which keeps the later readings at the right names.
    for (const RouteRecord& r : records) {
        names << r.StopName;
        readings << m_feedReadings.value(r.StopName);
    }
    // In English too where the stops page names a stop in English, as from-gtfs --english does;
    // a stops file of another length names other stops.
    QStringList english;
    // All or nothing: with 20 stops and 20 rows in the stops file the English names match by
    // position, but with 19 rows the list stays empty and no English is passed on. A row without
    // an English name still adds its empty string to keep the positions.
    if (doc.stops.storedRowCount() == records.size())
        for (const drive::StopRow& s : doc.stops.rows())
            english << s.stopNameEn;
    doc.tape.replaceAll(route::announcementsFor(names, readings,
                                                m_fromFeed ? ReadingTable() : m_host.readingTable(), english),
                        QStringLiteral("放送データの自動作成"));
}

// Runs the checks over the whole table and replaces all marks each time, so a corrected cell loses
// its mark without being tracked.
void RouteEditor::updateFindings() {
    const QList<RouteRecord>& records = doc.fares.rows();
    const QList<route::Finding> findings = route::checkRecords(records);
    // Keyed by row and column as the table counts them, from 0. The checks count records from 1,
    // so a finding on record 3 marks row 2.
    QHash<QPair<int, int>, QString> marks;
    QStringList whole;
    for (const route::Finding& f : findings) {
        int column = -1;
        switch (f.field) {
        // A finding about the file as a whole has no cell to mark. `continue` goes on with the
        // next finding of the loop, not just out of the switch; the finding still counts and is
        // listed in the tooltip.
        case route::Finding::Field::File:
            whole << f.reason;
            continue;
        case route::Finding::Field::Name:
            column = FareTableModel::kNameColumn;
            break;
        case route::Finding::Field::TicketNumber:
            column = FareTableModel::kTicketColumn;
            break;
        case route::Finding::Field::Column:
            column = FareTableModel::columnOf(f.column);
            break;
        }
        // One cell can have several findings. The first lookup creates an empty text, and each
        // later reason goes on a line of its own.
        QString& mark = marks[{f.record - 1, column}];
        mark += (mark.isEmpty() ? QString() : QStringLiteral("\n")) + f.reason;
    }
    doc.fares.setFindings(marks);

    // English names as `check` sees them in the stops file.
    QHash<QPair<int, int>, QString> englishMarks;
    QStringList englishLines;
    const QList<drive::StopRow>& stopRows = doc.stops.rows();
    // Each row is checked as a stops file of its own, so whatever is found belongs to row i. The
    // text for the user counts from 1: i = 0 is reported as row 1.
    for (int i = 0; i < stopRows.size(); ++i)
        for (const drive::StopsFinding& f : drive::checkEnglishNames({{}, {stopRows[i]}})) {
            englishMarks[{i, StopsTableModel::kEnglishColumn}] = f.reason;
            englishLines << QStringLiteral("停留所・時刻 %1行目: %2").arg(i + 1).arg(f.reason);
        }
    doc.stops.setFindings(englishMarks);

    // The number writeFiles shows when it asks whether to save in spite of the findings; at 0 it
    // does not ask.
    m_findingCount = static_cast<int>(findings.size() + englishLines.size());
    if (m_findingCount == 0) {
        findingsLabel->setText(QStringLiteral("確認: 指摘なし"));
        // The red style and the old list must be taken back explicitly, or they would outlast the
        // last corrected finding.
        findingsLabel->setStyleSheet(QString());
        findingsLabel->setToolTip(QString());
        return;
    }
    findingsLabel->setText(QStringLiteral("確認: 指摘 %1件").arg(m_findingCount));
    findingsLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    QStringList lines;
    for (const route::Finding& f : findings)
        lines << route::describe(f, records);
    lines += englishLines;
    // Keeps the tooltip to a readable height. 15 findings give the first 12 lines and a line with
    // "…", while the label still says 15.
    if (lines.size() > 12) {
        lines = lines.mid(0, 12);
        lines << QStringLiteral("…");
    }
    findingsLabel->setToolTip(lines.join(QLatin1Char('\n')));
}

} // namespace mirax
