/*
 * Turns route records, announcement entries and stop rows into table cells, and typed text back
 * into their fields. In each model data() answers the finding roles first, gives up on rows
 * without a stored record, and takes display and edit text from cellText(). setCell() works on the
 * row it is handed instead of m_rows, and reports a refusal by returning false with a reason in
 * why, which may be null. Number cells of the fare and announcement tables go through
 * parseCellNumber(), so they share one set of input rules.
 */
#include "ui/editor/RouteModels.h"

#include <QBrush>
#include <QColor>

namespace mirax {

// Writes value only on success, so a caller's number survives a refused text. Commas are dropped
// wherever they stand: "1,234" and "12,34" both read as 1234.
bool parseCellNumber(const QString& text, qint16& value) {
    // Compatibility normalisation turns full-width digits, commas and the full-width hyphen into
    // ASCII, so it has to run before the comma removal and toInt(). U+2212 has no such mapping and
    // is replaced by hand.
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    t.replace(QChar(0x2212), QLatin1Char('-')); // the minus sign
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    // The range is tested on the int, before narrowing: 40000 is refused here, where a bare cast
    // would wrap it to -25536.
    if (!ok || v < -32768 || v > 32767) return false;
    value = static_cast<qint16>(v);
    return true;
}

namespace {
// Shown for ticket numbers, fares and both announcement flags; its bounds have to match the range
// test in parseCellNumber().
const QString kNotANumber = QStringLiteral("-32768～32767の整数を入力してください。");
}

QVariant FareTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Findings and alignment are answered before the row check, so they also work for rows at or
    // past storedRowCount(), which have no record.
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) return findingData(index, role);
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column == kNameColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                     : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (row >= storedRowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return cellText(row, column);
    // A fare of 0 is drawn grey. Column is indexed by data column, counted from 1: table column 2
    // gives dataColumnOf(2) = 2 - 2 + 1 = 1.
    if (role == Qt::ForegroundRole && column >= kFirstFareColumn &&
        m_rows[row].Column[static_cast<size_t>(dataColumnOf(column))] == 0)
        return QBrush(QColor(170, 170, 170));
    return {};
}

QVariant FareTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == kNameColumn) return QStringLiteral("停留所名");
        if (section == kTicketColumn) return QStringLiteral("整理券番号");
        // Fare headings carry the data column number: table column 2 reads "1" and column 151
        // reads "150".
        return QString::number(dataColumnOf(section));
    }
    return EditTableModel::headerData(section, orientation, role);
}

QString FareTableModel::cellText(int row, int column) const {
    if (row < 0 || row >= storedRowCount()) return {};
    const RouteRecord& r = m_rows[row];
    if (column == kNameColumn) return r.StopName;
    if (column == kTicketColumn) return QString::number(r.TicketNumber);
    return QString::number(r.Column[static_cast<size_t>(dataColumnOf(column))]);
}

// The text is parsed before any number field is written, so a refused number leaves the row as it
// was. An empty number cell is accepted and stores 0.
bool FareTableModel::setCell(RouteRecord& row, int column, const QString& text, QString* why) const {
    if (column == kNameColumn) {
        row.StopName = text;
        return true;
    }
    qint16 value = 0;
    if (!parseCellNumber(text, value)) {
        if (why) *why = kNotANumber;
        return false;
    }
    if (column == kTicketColumn)
        row.TicketNumber = value;
    else
        row.Column[static_cast<size_t>(dataColumnOf(column))] = value;
    return true;
}

QVariant TapeTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) return findingData(index, role);
    if (role == Qt::TextAlignmentRole)
        return index.column() == kTextColumn || index.column() == kEnglishColumn
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (index.row() >= storedRowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return cellText(index.row(), index.column());
    return {};
}

QVariant TapeTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case kTextColumn:
            return QStringLiteral("放送する文");
        case kStepColumn:
            return QStringLiteral("送り(1で1停留所進む)");
        case kSoundColumn:
            return QStringLiteral("サウンド(1～3)");
        case kEnglishColumn:
            return QStringLiteral("英語の放送");
        }
    }
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section == kEnglishColumn)
        return QStringLiteral(
            "放送する文のあとに英語の声で話す文(ファイルでは4つ目の欄 en:…)。空なら日本語だけです");
    return EditTableModel::headerData(section, orientation, role);
}

QString TapeTableModel::cellText(int row, int column) const {
    if (row < 0 || row >= storedRowCount()) return {};
    const TapeEntry& e = m_rows[row];
    if (column == kTextColumn) return e.Text;
    if (column == kEnglishColumn) return e.TextEn;
    return QString::number(column == kStepColumn ? e.StepFlag : e.SoundFlag);
}

bool TapeTableModel::setCell(TapeEntry& row, int column, const QString& text, QString* why) const {
    if (column == kTextColumn || column == kEnglishColumn) {
        // The file quotes a text with double quotes and holds one entry per line.
        if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r'))) {
            if (why)
                *why = column == kTextColumn ? QStringLiteral("放送する文に「\"」と改行は使えません。")
                                             : QStringLiteral("英語の放送に「\"」と改行は使えません。");
            return false;
        }
        (column == kTextColumn ? row.Text : row.TextEn) = text;
        return true;
    }
    qint16 value = 0;
    if (!parseCellNumber(text, value)) {
        if (why) *why = kNotANumber;
        return false;
    }
    (column == kStepColumn ? row.StepFlag : row.SoundFlag) = value;
    return true;
}

// The column count follows m_trips, so the trips change inside a model reset; the rows then go in
// through replaceAll(). The row limit is set first, so maxRows() already answers for the new table
// when replaceAll() runs.
void StopsTableModel::setTable(const drive::StopsTable& table) {
    beginResetModel();
    m_trips = table.trips;
    m_rowLimit = static_cast<int>(table.rows.size());
    endResetModel();
    replaceAll(table.rows, {});
}

// Leaves out the editable flag for all but the English column; the other cells can still be
// selected.
Qt::ItemFlags StopsTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == kEnglishColumn) return EditTableModel::flags(index);
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant StopsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) return findingData(index, role);
    if (index.row() >= storedRowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return cellText(index.row(), index.column());
    // What cannot be changed here is shown grey, as read-only fields are.
    if (role == Qt::ForegroundRole && index.column() != kEnglishColumn) return QBrush(QColor(90, 90, 90));
    return {};
}

QVariant StopsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // Indexed by section, so the order must match kRecordColumn to kEnglishColumn (0 to 5).
        static const char* const fixed[] = {"record", "stop_id", "stop_name", "lat", "lon", "stop_name_en"};
        if (section >= 0 && section < kFirstTripColumn) return QString::fromLatin1(fixed[section]);
        return m_trips.value(section - kFirstTripColumn);
    }
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        if (section == kEnglishColumn)
            return QStringLiteral("英語の停留所名(盤の英語表記と英語の放送に使います)。この列は編集できます");
        if (section >= kFirstTripColumn)
            return QStringLiteral("便 %1 の発車時刻").arg(m_trips.value(section - kFirstTripColumn));
    }
    return EditTableModel::headerData(section, orientation, role);
}

QString StopsTableModel::textOf(const drive::StopRow& r, int column) {
    switch (column) {
    case kRecordColumn:
        return QString::number(r.record);
    case kStopIdColumn:
        return r.stopId;
    case kNameColumn:
        return r.stopName;
    case kLatColumn:
        // Without a position the cell stays empty, so a missing place is not shown as 0.000000.
        return r.hasPosition ? QString::number(r.lat, 'f', 6) : QString();
    case kLonColumn:
        return r.hasPosition ? QString::number(r.lon, 'f', 6) : QString();
    case kEnglishColumn:
        return r.stopNameEn;
    }
    // A row may hold fewer times than there are trips; a missing one is formatted from -1.
    const int trip = column - kFirstTripColumn;
    return drive::formatTripTime(trip >= 0 && trip < r.times.size() ? r.times[trip] : -1);
}

QString StopsTableModel::cellText(int row, int column) const {
    if (row < 0 || row >= storedRowCount()) return {};
    return textOf(m_rows[row], column);
}

// Outside the English column, text is accepted only when it equals what the cell already shows.
// The shown text is trimmed for that, so a name stored with spaces at its ends still matches input
// that has lost them.
bool StopsTableModel::setCell(drive::StopRow& row, int column, const QString& text, QString* why) const {
    if (column == kEnglishColumn) {
        row.stopNameEn = text;
        return true;
    }
    // A paste of the whole table back onto itself changes nothing, and is no error.
    if (text == textOf(row, column).trimmed()) return true;
    if (why)
        *why = QStringLiteral(
            "この列は変えられません(停留所・時刻で編集できるのは英語名 stop_name_en だけです)。");
    return false;
}

} // namespace mirax
