#pragma once
// The editable tables of the route editor. Every change goes through the
// model's undo stack as one command that replaces a run of rows, so undo and
// redo restore exactly what was there. Below the stored rows stands one empty
// row (while the table has room): typing or pasting into it appends rows.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>

namespace mirax {

class EditTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit EditTableModel(QObject* parent = nullptr);

    QUndoStack* undoStack() { return &m_undo; }
    const QUndoStack* undoStack() const { return &m_undo; }

    virtual int storedRowCount() const = 0;
    virtual int maxRows() const = 0;
    virtual QString cellText(int row, int column) const = 0;

    // Writes a block of cell texts with its top left at (row, column); a block of one
    // cell fills the whole rectangle up to (lastRow, lastColumn) instead. Cells past
    // lastColumn are dropped; rows past the end are appended while there is room.
    // Nothing changes and false is returned (with `why`) when a text does not fit its cell.
    virtual bool setCellTexts(int row, int column, const QList<QStringList>& block, int lastRow,
                              int lastColumn, const QString& actionText, QString* why = nullptr) = 0;
    // The texts of the stored cells in the rectangle (rows past the end are left out).
    QList<QStringList> cellTexts(int top, int left, int bottom, int right) const;

    virtual void insertBlankRows(int row, int count) = 0;
    virtual void removeRowRange(int row, int count) = 0;
    // Moves `count` rows starting at `row` by `delta` places; false when that leaves the table.
    virtual bool moveRowRange(int row, int count, int delta) = 0;

    // Findings shown on cells: background and tooltip.
    void setFindings(const QHash<QPair<int, int>, QString>& findings);
    QString findingAt(int row, int column) const { return m_findings.value({row, column}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  signals:
    // A typed or pasted text was refused; the reason for the status bar.
    void editRejected(const QString& why);
    // Rows [row, row + count) were written by a change, its undo or its redo.
    void rowsWritten(int row, int count);

  protected:
    QVariant findingData(const QModelIndex& index, int role) const;

    QUndoStack m_undo;
    QHash<QPair<int, int>, QString> m_findings;
    bool m_hadTrailing = true; // the empty row below the stored ones is shown
};

// The rows of one table, typed.
template <class Row> class RowTableModel : public EditTableModel {
  public:
    using EditTableModel::EditTableModel;

    const QList<Row>& rows() const { return m_rows; }
    int storedRowCount() const override { return static_cast<int>(m_rows.size()); }

    // Replaces the whole table as one undoable change (empty text: not undoable, clears the stack).
    void replaceAll(const QList<Row>& rows, const QString& actionText) {
        if (actionText.isEmpty()) {
            m_undo.clear();
            beginResetModel();
            m_rows = rows.mid(0, maxRows());
            m_hadTrailing = storedRowCount() < maxRows();
            endResetModel();
            return;
        }
        push(0, storedRowCount(), rows.mid(0, maxRows()), actionText);
    }

    // Applies a change without the undo stack: `count` rows at `row` become `rows`.
    void replaceRowsRaw(int row, int count, const QList<Row>& rows) {
        if (count == rows.size()) {
            for (int i = 0; i < count; ++i)
                m_rows[row + i] = rows[i];
            if (count > 0) emit dataChanged(index(row, 0), index(row + count - 1, columnCount() - 1));
        } else {
            if (count > 0) {
                beginRemoveRows({}, row, row + count - 1);
                m_rows.remove(row, count);
                endRemoveRows();
            }
            if (!rows.isEmpty()) {
                beginInsertRows({}, row, row + static_cast<int>(rows.size()) - 1);
                for (int i = 0; i < rows.size(); ++i)
                    m_rows.insert(row + i, rows[i]);
                endInsertRows();
            }
            fixTrailingRow();
        }
        emit rowsWritten(row, static_cast<int>(qMax<qsizetype>(1, rows.size())));
    }

    bool setCellTexts(int row, int column, const QList<QStringList>& block, int lastRow, int lastColumn,
                      const QString& actionText, QString* why = nullptr) override {
        if (block.isEmpty() || row < 0 || column < 0 || row > storedRowCount()) return false;
        // Nothing typed into the empty row below the table adds no row.
        if (row == storedRowCount() && std::all_of(block.begin(), block.end(), [](const QStringList& r) {
                return std::all_of(r.begin(), r.end(),
                                   [](const QString& t) { return t.trimmed().isEmpty(); });
            }))
            return true;
        const bool fillAll = block.size() == 1 && block[0].size() == 1;
        int rowsNeeded = fillAll ? qMax(1, lastRow - row + 1) : static_cast<int>(block.size());
        int columnsWanted = 0;
        for (const QStringList& r : block)
            columnsWanted = qMax(columnsWanted, static_cast<int>(r.size()));
        if (fillAll) columnsWanted = qMax(1, lastColumn - column + 1);
        const int columns = qMin(columnsWanted, lastColumn - column + 1);
        if (columns <= 0) return false;
        const int end = qMin(row + rowsNeeded, maxRows());
        if (end <= row) return false;

        QList<Row> before = m_rows.mid(row, qMin(end, storedRowCount()) - row);
        QList<Row> after = before;
        while (after.size() < end - row)
            after.append(Row{});
        for (int r = 0; r < end - row; ++r) {
            const QStringList& source = fillAll ? block[0] : block[r];
            for (int c = 0; c < columns; ++c) {
                const QString text = fillAll ? source[0] : (c < source.size() ? source[c] : QString());
                QString reason;
                if (!setCell(after[r], column + c, text.trimmed(), &reason)) {
                    const QString message =
                        QStringLiteral("%1行目「%2」: %3")
                            .arg(row + r + 1)
                            .arg(headerData(column + c, Qt::Horizontal, Qt::DisplayRole).toString(), reason);
                    if (why) *why = message;
                    emit editRejected(message);
                    return false;
                }
            }
        }
        if (before == after) return true;
        push(row, static_cast<int>(before.size()), after, actionText);
        return true;
    }

    void insertBlankRows(int row, int count) override {
        count = qMin(count, maxRows() - storedRowCount());
        row = qBound(0, row, storedRowCount());
        if (count <= 0) return;
        push(row, 0, QList<Row>(count), QStringLiteral("行の挿入"));
    }

    void removeRowRange(int row, int count) override {
        count = qMin(count, storedRowCount() - row);
        if (row < 0 || count <= 0) return;
        push(row, count, {}, QStringLiteral("行の削除"));
    }

    bool moveRowRange(int row, int count, int delta) override {
        count = qMin(count, storedRowCount() - row);
        if (row < 0 || count <= 0 || delta == 0) return false;
        if (row + delta < 0 || row + count + delta > storedRowCount()) return false;
        const int first = qMin(row, row + delta);
        const int span = count + qAbs(delta);
        QList<Row> moved = m_rows.mid(first, span);
        // Rotate the span so that the moved rows land `delta` places away.
        if (delta > 0)
            std::rotate(moved.begin(), moved.begin() + count, moved.end());
        else
            std::rotate(moved.begin(), moved.begin() + qAbs(delta), moved.end());
        push(first, span, moved, delta < 0 ? QStringLiteral("行を上へ") : QStringLiteral("行を下へ"));
        return true;
    }

    // One cell of a row from its text; false with the reason when the text does not fit.
    virtual bool setCell(Row& row, int column, const QString& text, QString* why) const = 0;

  protected:
    void push(int row, int count, const QList<Row>& rows, const QString& text);

    // The trailing empty row comes and goes with the room left; the stored rows
    // were announced already, so only its own appearance is left.
    void fixTrailingRow() {
        const bool hasTrailing = storedRowCount() < maxRows();
        if (hasTrailing != m_hadTrailing) {
            if (hasTrailing) {
                beginInsertRows({}, storedRowCount(), storedRowCount());
                m_hadTrailing = true;
                endInsertRows();
            } else {
                beginRemoveRows({}, storedRowCount(), storedRowCount());
                m_hadTrailing = false;
                endRemoveRows();
            }
        }
    }

    QList<Row> m_rows;
};

// One change of a table: `before` rows at `row` become `after`, and back.
template <class Row> class ReplaceRowsCommand : public QUndoCommand {
  public:
    ReplaceRowsCommand(RowTableModel<Row>* model, int row, QList<Row> before, QList<Row> after,
                       const QString& text)
        : QUndoCommand(text), m_model(model), m_row(row), m_before(std::move(before)),
          m_after(std::move(after)) {}
    void redo() override { m_model->replaceRowsRaw(m_row, static_cast<int>(m_before.size()), m_after); }
    void undo() override { m_model->replaceRowsRaw(m_row, static_cast<int>(m_after.size()), m_before); }

  private:
    RowTableModel<Row>* m_model;
    int m_row;
    QList<Row> m_before;
    QList<Row> m_after;
};

template <class Row>
void RowTableModel<Row>::push(int row, int count, const QList<Row>& rows, const QString& text) {
    m_undo.push(new ReplaceRowsCommand<Row>(this, row, m_rows.mid(row, count), rows, text));
}

} // namespace mirax
