/*
 * Opens, creates and saves the route's files and hands the route to the board. The document
 * derives its paths from its folders and route number, while m_savedFarePath remembers the fare
 * file last read or written; where the two differ, writeFiles asks before it replaces anything.
 * save, saveAs and showOnBoard all write through writeFiles, the latter two after pointing the
 * document at its new place. maybeSave guards the steps that would drop unsaved changes.
 */
#include "ui/editor/RouteEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

#include "core/BoardOperations.h"
#include "ui/MessageBox.h"
#include "ui/editor/RouteEditorHost.h"

namespace mirax {
namespace {
const QString kCaption = QStringLiteral("路線データの編集");

// A folder as the board reads it: empty is the current folder.
QString absoluteFolder(const QString& folder) {
    const QFileInfo info(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The canonical path resolves links and "..", so two spellings of one existing folder compare
    // equal. It is empty for a path that does not exist, such as a file not saved yet; then the
    // cleaned absolute path stands in.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Also for two file paths.
bool sameFolder(const QString& a, const QString& b) {
    return absoluteFolder(a) == absoluteFolder(b);
}
} // namespace

int RouteEditor::firstFreeRouteNumber() const {
    // The first number that no fare file in the options' folder uses yet.
    const QString folder = optionFareFolder();
    int number = 1;
    // With 1.hy3 and 2.hy3 present the result is 3. The search ends at kMaxRouteNumber, which is
    // returned without a look at its file; writeFiles still asks before replacing one.
    while (number < RouteDocument::kMaxRouteNumber &&
           !findFileNoCase(folder, QStringLiteral("%1.hy3").arg(number)).isEmpty())
        ++number;
    return number;
}

bool RouteEditor::newRoute() {
    if (!maybeSave()) return false;
    doc.newRoute(firstFreeRouteNumber(), optionFareFolder(), optionTapeFolder());
    // With no saved path, writeFiles treats any file already at the new route's paths as another
    // route's and asks. The feed's readings go too, or they would be spoken for stops of the new
    // route with the same names.
    m_savedFarePath.clear();
    m_fromFeed = false;
    m_feedReadings.clear();
    tabs->setCurrentIndex(0);
    fareView->setCurrentIndex(doc.fares.index(0, FareTableModel::kNameColumn));
    return true;
}

bool RouteEditor::openBoardRoute(int routeNumber) {
    // openFile does not ask about unsaved changes itself, so the question has to come before it.
    if (!maybeSave()) return false;
    const QString path = routeNumber > 0
                             ? findFileNoCase(optionFareFolder(), QStringLiteral("%1.hy3").arg(routeNumber))
                             : QString();
    // A file that is found but cannot be read has been reported by openFile, and a new route
    // follows as if it were missing.
    if (!path.isEmpty() && openFile(path)) return true;
    return newRoute();
}

bool RouteEditor::openFile(const QString& path) {
    const RouteDocument::OpenResult result = doc.open(path, optionTapeFolder());
    // On failure the saved path and the feed's readings stay as they were. A warning, unlike an
    // error, comes with a file that did open, so it is shown further down and the result is still
    // true.
    if (!result.ok()) {
        showWarning(result.error);
        return false;
    }
    // The file read, which is not where a file without the route number in its name is saved.
    m_savedFarePath = QFileInfo(path).absoluteFilePath();
    m_fromFeed = false;
    m_feedReadings.clear();
    if (!result.warning.isEmpty()) showWarning(result.warning);
    statusBar()->showMessage(QStringLiteral("%1 を開きました(停留所 %2、放送 %3件)")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(doc.fares.storedRowCount())
                                 .arg(doc.tape.storedRowCount()),
                             8000);
    return true;
}

// Both questions come before the first write, so a refusal leaves the files on disk as they were.
// False covers a refusal as well as a failed write.
bool RouteEditor::writeFiles(bool askAboutFindings) {
    if (askAboutFindings && m_findingCount > 0 &&
        !MessageBox::askYesNo(
            this, kCaption,
            QStringLiteral("確認で%1件の指摘があります(赤い欄にマウスを置くと理由が出ます)。\n"
                           "このまま保存しますか?")
                .arg(m_findingCount)))
        return false;
    // Another route's files are never replaced without asking.
    if (!sameFolder(QFileInfo(doc.farePath()).absoluteFilePath(), m_savedFarePath)) {
        // Only files this save has content for are named: announcements when there are any, and
        // the stops file when the document has one.
        QStringList existing;
        if (QFileInfo::exists(doc.farePath())) existing << QDir::toNativeSeparators(doc.farePath());
        if (!doc.tape.rows().isEmpty() && QFileInfo::exists(doc.tapePath()))
            existing << QDir::toNativeSeparators(doc.tapePath());
        if (doc.hasStopsFile() && QFileInfo::exists(doc.stopsPath()))
            existing << QDir::toNativeSeparators(doc.stopsPath());
        if (!existing.isEmpty() && !MessageBox::askYesNo(this, kCaption,
                                                         QStringLiteral("%1 は既にあります。置き換えますか?")
                                                             .arg(existing.join(QStringLiteral("、")))))
            return false;
    }
    const QString error = doc.save();
    if (!error.isEmpty()) {
        showWarning(error);
        return false;
    }
    // Set only after a successful write, so later saves to the same place no longer ask about
    // replacing, while a failed one leaves the question in force.
    m_savedFarePath = QFileInfo(doc.farePath()).absoluteFilePath();
    statusBar()->showMessage(
        QStringLiteral("%1 に保存しました").arg(QDir::toNativeSeparators(m_savedFarePath)), 8000);
    return true;
}

bool RouteEditor::save() {
    return writeFiles(true);
}

bool RouteEditor::saveAs() {
    const QString path = chooseSaveFile(QStringLiteral("名前を付けて保存"), doc.farePath(),
                                        QStringLiteral("運賃データ (*.hy3)"));
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // The route number comes from the name alone: 57.hy3 gives 57. A result of 0 means there is
    // none, and the document is left unchanged.
    const int number = routeNumberFromFileName(info.fileName());
    if (number == 0) {
        showWarning(QStringLiteral("ファイル名は「系統番号.hy3」(例: 57.hy3)にしてください。"
                                   "盤は系統番号でファイルを探します。"));
        return false;
    }
    const QString folder = info.absolutePath();
    // Beside the options' fare folder lives the options' broadcast folder; elsewhere both files go together.
    doc.setFolders(folder, sameFolder(folder, optionFareFolder()) ? optionTapeFolder() : folder);
    // The folders and the number must both be set before writeFiles, which takes its paths from
    // the document.
    doc.setRouteNumber(number);
    return writeFiles(true);
}

bool RouteEditor::maybeSave() {
    if (!doc.isModified()) return true;
    switch (MessageBox::askYesNoCancel(
        this, kCaption,
        QStringLiteral("系統%1の路線データは変更されています。保存しますか?").arg(doc.routeNumber()))) {
    case MessageBox::Choice::Yes:
        // A save that is refused or fails counts as a cancel, so the caller does not go on to drop
        // the changes.
        return save();
    case MessageBox::Choice::No:
        return true;
    case MessageBox::Choice::Cancel:
        break;
    }
    return false;
}

bool RouteEditor::showOnBoard() {
    if (doc.fares.storedRowCount() < 2) {
        showWarning(QStringLiteral("盤に表示するには、停留所が2つ以上必要です。"));
        return false;
    }
    // Route set reads the options' folders: the files must be there.
    const QString fareFolder = optionFareFolder();
    const QString tapeFolder = optionTapeFolder();
    const bool tapeElsewhere = !doc.tape.rows().isEmpty() && !sameFolder(doc.tapeFolder(), tapeFolder);
    // An unchanged route whose file already lies in the options' folders goes to the board without
    // being written again. Announcements in another folder matter only when there are any.
    bool mustSave = doc.isModified() || !QFileInfo::exists(doc.farePath());
    if (!sameFolder(doc.fareFolder(), fareFolder) || tapeElsewhere) {
        if (!MessageBox::askYesNo(
                this, kCaption,
                QStringLiteral("盤は運賃データを「%1」から、放送データを「%2」から読みます"
                               "(設定...の最初のページ)。\nそこに系統%3として保存して盤に表示しますか?")
                    .arg(QDir::toNativeSeparators(absoluteFolder(fareFolder)),
                         QDir::toNativeSeparators(absoluteFolder(tapeFolder)))
                    .arg(doc.routeNumber())))
            return false;
        doc.setFolders(fareFolder, tapeFolder);
        mustSave = true;
    }
    // The files must be on disk before setRoute, since the board reads the route from them and not
    // from the editor.
    if (mustSave && !writeFiles(true)) return false;
    // Without a board the files are still saved and the result is true.
    if (BoardOperations* board = m_host.board()) {
        board->setRoute(doc.routeNumber(), 1);
        m_host.raiseBoard();
    }
    return true;
}

} // namespace mirax
