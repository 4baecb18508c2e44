#include "ui/editor/RouteModels.h"

#include <QBrush>
#include <QColor>

namespace mirax {

bool parseCellNumber(const QString& text, qint16& value) {
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    t.replace(QChar(0x2212), QLatin1Char('-')); // the minus sign
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || v < -32768 || v > 32767) return false;
    value = static_cast<qint16>(v);
    return true;
}

namespace {
const QString kNotANumber = QStringLiteral("-32768～32767の整数を入力してください。");
}

QVariant FareTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) return findingData(index, role);
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column == kNameColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                     : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (row >= storedRowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return cellText(row, column);
    if (role == Qt::ForegroundRole && column >= kFirstFareColumn &&
        m_rows[row].Column[static_cast<size_t>(dataColumnOf(column))] == 0)
        return QBrush(QColor(170, 170, 170));
    return {};
}

QVariant FareTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == kNameColumn) return QStringLiteral("停留所名");
        if (section == kTicketColumn) return QStringLiteral("整理券番号");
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
        return index.column() == kTextColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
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
        }
    }
    return EditTableModel::headerData(section, orientation, role);
}

QString TapeTableModel::cellText(int row, int column) const {
    if (row < 0 || row >= storedRowCount()) return {};
    const TapeEntry& e = m_rows[row];
    if (column == kTextColumn) return e.Text;
    return QString::number(column == kStepColumn ? e.StepFlag : e.SoundFlag);
}

bool TapeTableModel::setCell(TapeEntry& row, int column, const QString& text, QString* why) const {
    if (column == kTextColumn) {
        // The file quotes a text with double quotes and holds one entry per line.
        if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r'))) {
            if (why) *why = QStringLiteral("放送する文に「\"」と改行は使えません。");
            return false;
        }
        row.Text = text;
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

} // namespace mirax
