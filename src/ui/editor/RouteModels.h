#pragma once
// The two tables of the route editor: the fare file's records and the
// announcement file's entries.
#include "core/formats/RouteTable.h"
#include "core/formats/TapeFile.h"
#include "ui/editor/EditTableModel.h"

namespace mirax {

// Columns: 0 stop name, 1 ticket number, 2 + k - 1 for Column(k), k = 1..150.
class FareTableModel final : public RowTableModel<RouteRecord> {
    Q_OBJECT
  public:
    static constexpr int kNameColumn = 0;
    static constexpr int kTicketColumn = 1;
    static constexpr int kFirstFareColumn = 2;
    static constexpr int kColumns = 152;
    static constexpr int kMaxRows = RouteTable::kRows;
    // The model column of data column k (1..150), and back.
    static constexpr int columnOf(int k) { return kFirstFareColumn + k - 1; }
    static constexpr int dataColumnOf(int column) { return column - kFirstFareColumn + 1; }

    using RowTableModel::RowTableModel;

    int maxRows() const override { return kMaxRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString cellText(int row, int column) const override;
    bool setCell(RouteRecord& row, int column, const QString& text, QString* why) const override;
};

// Columns: 0 text, 1 step flag, 2 sound flag.
class TapeTableModel final : public RowTableModel<TapeEntry> {
    Q_OBJECT
  public:
    static constexpr int kTextColumn = 0;
    static constexpr int kStepColumn = 1;
    static constexpr int kSoundColumn = 2;
    static constexpr int kMaxRows = 9999;

    using RowTableModel::RowTableModel;

    int maxRows() const override { return kMaxRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString cellText(int row, int column) const override;
    bool setCell(TapeEntry& row, int column, const QString& text, QString* why) const override;
};

// A 16-bit number as typed or pasted: full-width digits and minus, and thousands
// separators, are read too; an empty text is 0.
bool parseCellNumber(const QString& text, qint16& value);

} // namespace mirax
