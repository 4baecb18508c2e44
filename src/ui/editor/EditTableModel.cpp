/*
 * Supplies the parts of the editable table that don't depend on the row type: row count, headers,
 * editing entry point, block reading and cell findings. An edit from a view arrives in setData()
 * and is passed on to setCellTexts(), which checks and stores it. Row numbers at or past
 * storedRowCount() belong to the empty trailing row, which counts as a row but holds no data.
 */
#include "ui/editor/EditTableModel.h"

#include <QBrush>
#include <QColor>

namespace mirax {

EditTableModel::EditTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int EditTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return storedRowCount() + (m_hadTrailing ? 1 : 0);
}

Qt::ItemFlags EditTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool EditTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // Ending the rectangle at the cell itself keeps the one-cell block from filling its
    // neighbours.
    return setCellTexts(index.row(), index.column(), {{value.toString()}}, index.row(), index.column(),
                        QStringLiteral("入力"));
}

QVariant EditTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section < storedRowCount() ? QVariant(section + 1) : QVariant(QStringLiteral("*"));
    return QAbstractTableModel::headerData(section, orientation, role);
}

QList<QStringList> EditTableModel::cellTexts(int top, int left, int bottom, int right) const {
    QList<QStringList> out;
    for (int r = top; r <= qMin(bottom, storedRowCount() - 1); ++r) {
        QStringList row;
        for (int c = left; c <= right; ++c)
            row << cellText(r, c);
        out << row;
    }
    return out;
}

void EditTableModel::setFindings(const QHash<QPair<int, int>, QString>& findings) {
    if (findings == m_findings) return;
    // Old and new positions are both announced, since a cell that lost its finding must be
    // repainted too. Positions outside the present table are skipped, as rows may have gone since.
    QList<QPair<int, int>> touched = m_findings.keys();
    touched += findings.keys();
    m_findings = findings;
    for (const auto& [row, column] : touched)
        if (row < rowCount() && column < columnCount()) {
            const QModelIndex i = index(row, column);
            emit dataChanged(i, i, {Qt::BackgroundRole, Qt::ToolTipRole});
        }
}

QVariant EditTableModel::findingData(const QModelIndex& index, int role) const {
    const auto it = m_findings.constFind({index.row(), index.column()});
    if (it == m_findings.constEnd()) return {};
    if (role == Qt::BackgroundRole) return QBrush(QColor(255, 200, 200));
    if (role == Qt::ToolTipRole) return *it;
    return {};
}

} // namespace mirax
