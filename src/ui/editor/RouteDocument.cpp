/*
 * Loads, holds and saves one route as up to three files tied together by the route number: fares,
 * announcements and stops. Opening parses into local variables first, then fills the three models
 * and marks the result clean; saving turns the models back into bytes and hands them over in one
 * joint write. Whether the route is modified follows from the three undo stacks plus a flag for a
 * changed number, so marking it clean has to reset all four. An import is recorded on the fares'
 * undo stack, which lets one undo bring back both the fares and the stops bytes.
 */
#include "ui/editor/RouteDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/formats/FareFile.h"
#include "core/formats/RouteFiles.h"
#include "core/platform/RegularFile.h"
#include "core/text/Cp932.h"

namespace mirax {

// The whole name has to match, in any letter case, so "57.csv" and "123456.hy3" both give 0.
// "0.hy3" gives 0 too, which callers take as no number.
int routeNumberFromFileName(const QString& fileName) {
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,5})(?:tp\\.csv|\\.hy3)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = digits.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

RouteDocument::RouteDocument(QObject* parent) : QObject(parent) {
    undoGroup.addStack(fares.undoStack());
    undoGroup.addStack(tape.undoStack());
    undoGroup.addStack(stops.undoStack());
    // The casts give the braced list a single element type; three different pointer types would
    // not compile here.
    for (EditTableModel* model : {static_cast<EditTableModel*>(&fares), static_cast<EditTableModel*>(&tape),
                                  static_cast<EditTableModel*>(&stops)}) {
        connect(model->undoStack(), &QUndoStack::cleanChanged, this, &RouteDocument::emitModified);
        connect(model->undoStack(), &QUndoStack::indexChanged, this, &RouteDocument::contentChanged);
        // A model can be reset without its undo stack moving, so the index signal alone would miss
        // that change.
        connect(model, &QAbstractItemModel::modelReset, this, &RouteDocument::contentChanged);
    }
}

// The members are destroyed after this body has run, so the links from the stacks are cut here,
// while the object is still a whole RouteDocument.
RouteDocument::~RouteDocument() {
    // The models' undo stacks signal as they go; nobody is listening by then.
    for (QUndoStack* stack : {fares.undoStack(), tape.undoStack(), stops.undoStack()})
        disconnect(stack, nullptr, this, nullptr);
    disconnect(this, nullptr, nullptr, nullptr);
}

// Each stack reports its own clean state, but listeners want the joint one. When the tape turns
// dirty while the fares already are, now equals m_lastModified and nothing is emitted.
void RouteDocument::emitModified() {
    const bool now = isModified();
    if (now != m_lastModified) {
        m_lastModified = now;
        emit modifiedChanged(now);
    }
}

// A changed number is on no undo stack, so undo cannot take it back: going from 57 to 58 and back
// to 57 still counts as modified until setClean().
bool RouteDocument::isModified() const {
    return m_numberChanged || !fares.undoStack()->isClean() || !tape.undoStack()->isClean() ||
           !stops.undoStack()->isClean();
}

void RouteDocument::setClean() {
    // Cleared before the stacks, because each stack that turns clean calls emitModified() at once
    // and would otherwise still find the route modified. The call at the end covers the case where
    // only the number had changed and no stack sends a signal.
    m_numberChanged = false;
    fares.undoStack()->setClean();
    tape.undoStack()->setClean();
    stops.undoStack()->setClean();
    emitModified();
}

// The tables are emptied before setClean(), so the empty route counts as the saved state and
// closing it asks for nothing.
void RouteDocument::newRoute(int number, const QString& fareFolder, const QString& tapeFolder) {
    fares.replaceAll({}, {});
    tape.replaceAll({}, {});
    m_number = qBound(1, number, kMaxRouteNumber);
    m_fareFolder = fareFolder;
    m_tapeFolder = tapeFolder;
    // With this flag down, saving an empty announcement table removes no file from the folder.
    m_tapeFileExisted = false;
    m_tapeFileName.clear();
    m_fareFileName.clear();
    m_stopsBytes.clear();
    m_stopsFileName.clear();
    stops.setTable({});
    setClean();
    emit pathsChanged();
    emit contentChanged();
}

namespace {

// Where the declared records end; -1 when the bytes end before.
qint64 recordsEnd(const QByteArray& bytes, int count) {
    // Starts behind the two bytes of the record count.
    qint64 pos = 2;
    for (int k = 0; k < count; ++k) {
        if (pos + 2 > bytes.size()) return -1;
        const auto lo = static_cast<quint8>(bytes[pos]);
        const auto hi = static_cast<quint8>(bytes[pos + 1]);
        // A record is a two-byte length, low byte first, that many bytes, then 2 and 300 more.
        // With a length of 6 the first record takes 2 + 6 + 2 + 300 = 310 bytes and ends at 312.
        // The jump may pass the end of the data, which the check at the top of the loop or the one
        // at the return catches.
        pos += 2 + (lo | (hi << 8)) + 2 + 300;
    }
    return pos <= bytes.size() ? pos : -1;
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

// A fare file that cannot be used ends in an error. Trouble with the announcements or the stops
// file adds at most a warning and leaves that table empty, so the fares still open.
RouteDocument::OpenResult RouteDocument::open(const QString& farePath, const QString& tapeFolder) {
    OpenResult result;
    const QFileInfo info(farePath);
    const QString shown = QDir::toNativeSeparators(farePath);
    if (!info.exists()) {
        result.error = QStringLiteral("%1 が見つかりません。").arg(shown);
        return result;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("%1 は運賃データのファイルではありません。").arg(shown);
        return result;
    }
    QByteArray bytes;
    if (!farefile::readFile(farePath, bytes)) {
        result.error = QStringLiteral("%1 を読み込めません。").arg(shown);
        return result;
    }
    const qint16 count = farefile::recordCount(bytes);
    // The count is a signed 16-bit value, so a negative one has to be refused along with one above
    // the row limit.
    if (bytes.size() < 2 || count < 0 || count > FareTableModel::kMaxRows) {
        result.error =
            QStringLiteral("%1 は運賃データとして読めません(データの数 %2、読み込めるのは0～%3件)。")
                .arg(shown)
                .arg(bytes.size() < 2 ? QStringLiteral("なし") : QString::number(count))
                .arg(FareTableModel::kMaxRows);
        return result;
    }
    QStringList warnings;
    if (recordsEnd(bytes, count) < 0)
        warnings << QStringLiteral(
            "ファイルが途中で終わっています。足りない部分は空の名前と0で読み込みました。");
    const QList<RouteRecord> records = farefile::readRecords(bytes, count);

    // The announcements: beside the fare file first, then in the broadcast folder.
    const int number = routeNumberFromFileName(info.fileName());
    // 057.hy3 looks for 57tp.csv, without the leading zero. A name that gives no number, such as
    // test.hy3, looks under the number the document already has.
    const QString tapeName = QStringLiteral("%1tp.csv").arg(number > 0 ? number : m_number);
    QString tapeFile = findFileNoCase(info.absolutePath(), tapeName);
    if (tapeFile.isEmpty() && !tapeFolder.isEmpty()) tapeFile = findFileNoCase(tapeFolder, tapeName);
    QList<TapeEntry> entries;
    bool tapeExisted = false;
    if (!tapeFile.isEmpty()) {
        // Set even if reading fails below: it records that the file is there, not that it was
        // understood. save() then leaves such a file alone while the tape's undo stack is clean.
        tapeExisted = true;
        const RegularFileRead read = readRegularFile(tapeFile, kMaxTapeBytes);
        if (!read.ok()) {
            warnings
                << QStringLiteral("放送データ %1 を読み込めません。").arg(QDir::toNativeSeparators(tapeFile));
        } else {
            const TapeFileResult parsed = parseTapeFile(read.bytes);
            if (parsed.ok())
                entries = parsed.entries;
            else if (parsed.errorLine > 0)
                warnings << QStringLiteral(
                                "放送データ %1 の%2行目が読めません(%3)。放送データは読み込んでいません。")
                                .arg(QDir::toNativeSeparators(tapeFile))
                                .arg(parsed.errorLine)
                                .arg(parsed.error);
        }
    }

    // The stops file beside the fare file.
    QByteArray stopsBytes;
    drive::StopsTable stopsTable;
    const QString stopsFile =
        findFileNoCase(info.absolutePath(), drive::stopsFileName(number > 0 ? number : m_number));
    if (!stopsFile.isEmpty()) {
        const RegularFileRead read = readRegularFile(stopsFile, drive::kMaxStopsFileBytes);
        if (!read.ok()) {
            warnings << QStringLiteral("停留所データ %1 を読み込めません。")
                            .arg(QDir::toNativeSeparators(stopsFile));
        } else {
            // The raw bytes are kept before the parse result is known, so save() can write back
            // even a file that did not parse.
            stopsBytes = read.bytes;
            const drive::StopsFileResult parsed =
                drive::readStopsFile(read.bytes, QFileInfo(stopsFile).fileName());
            if (parsed.ok())
                stopsTable = parsed.table;
            else
                warnings << QStringLiteral("停留所データ %1 が読めません(%2)。保存してもそのまま残します。")
                                .arg(QDir::toNativeSeparators(stopsFile), parsed.error->text());
        }
    }
    // The members change only from here on; the returns with an error all lie above.
    m_stopsBytes = stopsBytes;
    m_stopsFileName = stopsFile.isEmpty() ? QString() : QFileInfo(stopsFile).fileName();
    this->stops.setTable(stopsTable);

    fares.replaceAll(records, {});
    tape.replaceAll(entries, {});
    if (number > 0) m_number = number;
    m_fareFolder = info.absolutePath();
    // The folder of the file that was found wins, so it is saved back where it came from; next
    // comes the folder passed in, and last the fare file's own.
    m_tapeFolder =
        tapeFile.isEmpty() ? (tapeFolder.isEmpty() ? m_fareFolder : tapeFolder) : folderOf(tapeFile);
    m_tapeFileExisted = tapeExisted;
    m_tapeFileName = tapeFile.isEmpty() ? QString() : QFileInfo(tapeFile).fileName();
    // A name without a number is not kept: test.hy3 opened under number 5 is saved as 5.hy3.
    m_fareFileName = number > 0 ? info.fileName() : QString();
    setClean();
    emit pathsChanged();
    emit contentChanged();
    result.warning = warnings.join(QLatin1Char('\n'));
    return result;
}

void RouteDocument::setRouteNumber(int number) {
    number = qBound(1, number, kMaxRouteNumber);
    // Setting the same number again must not drop the opened files' own names, which the lines
    // below clear so that the paths are built from the new number.
    if (number == m_number) return;
    m_number = number;
    m_tapeFileName.clear();
    m_fareFileName.clear();
    m_stopsFileName.clear();
    m_numberChanged = true;
    emitModified();
    emit pathsChanged();
}

// New folders alone do not mark the route as modified.
void RouteDocument::setFolders(const QString& fareFolder, const QString& tapeFolder) {
    m_fareFolder = fareFolder;
    m_tapeFolder = tapeFolder;
    m_tapeFileName.clear();
    m_fareFileName.clear();
    emit pathsChanged();
}

QString RouteDocument::farePath() const {
    // An opened file keeps its own name (57.HY3).
    const QString name = m_fareFileName.isEmpty() ? QStringLiteral("%1.hy3").arg(m_number) : m_fareFileName;
    // An empty folder stands for the current directory.
    return QDir(m_fareFolder.isEmpty() ? QStringLiteral(".") : m_fareFolder).filePath(name);
}

QString RouteDocument::tapePath() const {
    // An existing file keeps its own letter case (123Tp.csv).
    const QString name = m_tapeFileName.isEmpty() ? QStringLiteral("%1tp.csv").arg(m_number) : m_tapeFileName;
    return QDir(m_tapeFolder.isEmpty() ? QStringLiteral(".") : m_tapeFolder).filePath(name);
}

// Puts the stops file of the route being imported in place of the one before, and back.
class StopsSwap final : public QUndoCommand {
  public:
    // Takes the old bytes and name from the document when it is built, so it has to be built
    // before the stops change. Pushing it then runs redo() at once.
    StopsSwap(RouteDocument& doc, QByteArray bytes)
        : m_doc(doc), m_bytes(std::move(bytes)), m_oldBytes(doc.m_stopsBytes),
          m_oldFileName(doc.m_stopsFileName) {}
    // Imported bytes come without a file name, so stopsPath() makes one from the route number.
    void redo() override { m_doc.setStops(m_bytes, {}); }
    void undo() override { m_doc.setStops(m_oldBytes, m_oldFileName); }

  private:
    RouteDocument& m_doc;
    QByteArray m_bytes;
    QByteArray m_oldBytes;
    QString m_oldFileName;
};

// Parses the bytes anew on each undo and redo instead of keeping a table. If they do not parse,
// the table stays empty but the bytes are still kept for saving; empty bytes mean the route has no
// stops file.
void RouteDocument::setStops(const QByteArray& bytes, const QString& fileName) {
    drive::StopsTable table;
    if (!bytes.isEmpty()) {
        const drive::StopsFileResult parsed =
            drive::readStopsFile(bytes, fileName.isEmpty() ? drive::stopsFileName(m_number) : fileName);
        if (parsed.ok()) table = parsed.table;
    }
    m_stopsBytes = bytes;
    m_stopsFileName = fileName;
    stops.setTable(table);
    emit pathsChanged();
    emit contentChanged();
}

void RouteDocument::replaceRoute(const QList<RouteRecord>& records, const QByteArray& stopsBytes,
                                 const QString& actionText) {
    QUndoStack* stack = fares.undoStack();
    // The macro makes one step of the two commands. Undo runs them backwards, the stops first and
    // then the fares.
    stack->beginMacro(actionText);
    fares.replaceAll(records, actionText);
    stack->push(new StopsSwap(*this, stopsBytes));
    stack->endMacro();
}

QString RouteDocument::stopsPath() const {
    const QString name = m_stopsFileName.isEmpty() ? drive::stopsFileName(m_number) : m_stopsFileName;
    return QDir(m_fareFolder.isEmpty() ? QStringLiteral(".") : m_fareFolder).filePath(name);
}

// The document's own state changes only after the joint write has gone through, so a failed save
// leaves the route modified and can be tried again.
QString RouteDocument::save() {
    QList<std::pair<QString, QByteArray>> files{{farePath(), farefile::write(fares.rows())}};
    if (!tape.rows().isEmpty()) files.append({tapePath(), route::writeTapeFile(tape.rows())});
    // The stops file goes with the route, in the same all-or-nothing write.
    QByteArray stopsBytes = m_stopsBytes;
    // Without stored rows there are no names to merge, and the bytes go out as they were read.
    if (!m_stopsBytes.isEmpty() && stops.storedRowCount() > 0) {
        QStringList names;
        for (const drive::StopRow& r : stops.rows())
            names << r.stopNameEn;
        // The names go in by row order, one for each row. A refusal here returns before any file
        // has been written.
        const std::optional<QByteArray> edited = drive::withEnglishNames(m_stopsBytes, names);
        if (!edited)
            return QStringLiteral(
                       "停留所データ %1 に英語名を書き込めません(ファイルの形が読み込んだ時と違います)。")
                .arg(QDir::toNativeSeparators(stopsPath()));
        stopsBytes = *edited;
    }
    if (!stopsBytes.isEmpty()) files.append({stopsPath(), stopsBytes});
    if (const auto error = route::writeFilesTogether(files))
        return QStringLiteral("%1 に書き込めません: %2")
            .arg(QDir::toNativeSeparators(error->file), error->message);
    // Removing the old announcement file waits for the joint write, so a failed save does not cost
    // it. A clean tape stack means the entries were not deleted here, and the file stays.
    if (!tape.rows().isEmpty()) {
        m_tapeFileExisted = true;
    } else if (m_tapeFileExisted && !tape.undoStack()->isClean()) {
        // Every entry was deleted: no file is what the board reads as no announcements.
        QFile::remove(tapePath());
        m_tapeFileExisted = false;
    }
    // The merged bytes are now what is on disk, so the next save has to start from them.
    m_stopsBytes = stopsBytes;
    setClean();
    return {};
}

} // namespace mirax
