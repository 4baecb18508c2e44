/*
 * Reads and writes tab-separated blocks of cells. parse() walks the text and gathers characters
 * into a cell, cells into a row and rows into the result, while format() goes the other way. Both
 * must keep to the same quoting rule, or a cell holding a tab or line break would come back split.
 */
#include "core/formats/TableText.h"

namespace mirax::tabletext {

QList<QStringList> parse(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // True once the current row holds anything, even an empty cell. For `a` and a tab at the end
    // of the text, `cell` is empty, yet the row must still come out as `a` plus an empty cell.
    bool rowOpen = false;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') && cell.isEmpty()) {
            // A quoted cell: runs to a quote that is not doubled.
            qsizetype j = i + 1;
            QString quoted;
            bool closed = false;
            while (j < n) {
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        quoted += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted += text[j++];
            }
            if (closed) {
                // Characters between the closing quote and the next tab or line end are appended
                // to this cell.
                cell = quoted;
                i = j;
                rowOpen = true;
                continue;
            }
            // An unclosed quote is taken as plain text.
        }
        if (c == QLatin1Char('\t')) {
            row << cell;
            cell.clear();
            rowOpen = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            row << cell;
            cell.clear();
            rows << row;
            row.clear();
            rowOpen = false;
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            cell += c;
            rowOpen = true;
        }
        ++i;
    }
    if (rowOpen || !cell.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

namespace {
// A quote inside a cell needs no quoting, as parse() takes it as an opening one only while the
// cell is empty: 5" stays as it is, but "a" becomes """a""".
QString quoted(const QString& cell) {
    if (!cell.contains(QLatin1Char('\t')) && !cell.contains(QLatin1Char('\n')) &&
        !cell.contains(QLatin1Char('\r')) && !cell.startsWith(QLatin1Char('"')))
        return cell;
    QString out = cell;
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}
} // namespace

QString format(const QList<QStringList>& rows) {
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0) out += QLatin1Char('\t');
            out += quoted(row[c]);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace mirax::tabletext
