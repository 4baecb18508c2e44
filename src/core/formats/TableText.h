#pragma once
// Rectangular blocks of cells as tab-separated text, the way spreadsheets put
// them on the clipboard: rows end in LF (CR LF read too), cells are split by
// tabs, and a cell holding a tab, a line break or a quote is quoted with "..."
// and doubled quotes.
#include <QList>
#include <QString>
#include <QStringList>

namespace mirax::tabletext {

// The rows of `text`; a final line ending adds no empty row. Rows may differ in length.
QList<QStringList> parse(const QString& text);

// `rows` as text, each row ended by LF.
QString format(const QList<QStringList>& rows);

} // namespace mirax::tabletext
