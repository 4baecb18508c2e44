#pragma once
// The two tables of the route editor: the fare file's records and the
// announcement file's entries.
#include "core/drive/StopsFile.h"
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

// Columns: 0 text, 1 step flag, 2 sound flag, 3 the English announcement spoken after the text.
class TapeTableModel final : public RowTableModel<TapeEntry> {
    Q_OBJECT
  public:
    static constexpr int kTextColumn = 0;
    static constexpr int kStepColumn = 1;
    static constexpr int kSoundColumn = 2;
    static constexpr int kEnglishColumn = 3;
    static constexpr int kMaxRows = 9999;

    using RowTableModel::RowTableModel;

    int maxRows() const override { return kMaxRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString cellText(int row, int column) const override;
    bool setCell(TapeEntry& row, int column, const QString& text, QString* why) const override;
};

// The stops file's rows: record, stop_id, stop_name, lat, lon, stop_name_en, then one
// column per trip. Only the English names are edited here; the rest comes from the feed
// and is shown as it is. Rows are neither added nor removed: they follow the fare file.
class StopsTableModel final : public RowTableModel<drive::StopRow> {
    Q_OBJECT
  public:
    static constexpr int kRecordColumn = 0;
    static constexpr int kStopIdColumn = 1;
    static constexpr int kNameColumn = 2;
    static constexpr int kLatColumn = 3;
    static constexpr int kLonColumn = 4;
    static constexpr int kEnglishColumn = 5;
    static constexpr int kFirstTripColumn = 6;

    using RowTableModel::RowTableModel;

    // A new table, not undoable (clears the undo stack).
    void setTable(const drive::StopsTable& table);
    drive::StopsTable table() const { return {m_trips, m_rows}; }
    const QStringList& trips() const { return m_trips; }

    int maxRows() const override { return m_rowLimit; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kFirstTripColumn + static_cast<int>(m_trips.size());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString cellText(int row, int column) const override;
    bool setCell(drive::StopRow& row, int column, const QString& text, QString* why) const override;
    void removeRowRange(int, int) override {}
    bool moveRowRange(int, int, int) override { return false; }

  private:
    static QString textOf(const drive::StopRow& row, int column);
    QStringList m_trips;
    int m_rowLimit = 0;
};

// A 16-bit number as typed or pasted: full-width digits and minus, and thousands
// separators, are read too; an empty text is 0.
bool parseCellNumber(const QString& text, qint16& value);

} // namespace mirax
