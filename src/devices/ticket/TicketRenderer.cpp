/*
 * Paints a ticket layout item by item in the plug-in's order, so later items cover earlier ones.
 * Text is filled in from the stop's values and squeezed to its width, and a barcode is computed
 * from the route and position, then painted as black columns with an optional caption. Text and
 * barcodes share one alignment rule, in which x is an anchor and not always the left edge.
 */
#include "devices/ticket/TicketRenderer.h"

#include <QFontMetrics>
#include <QPainter>

#include "core/text/Codabar.h"
#include "devices/display/Fonts.h"

namespace mirax::ticket {
namespace {

// Takes the color as 0xRRGGBB: 0xFF8000 becomes 255, 128, 0. The top byte is ignored and the
// result is opaque.
QColor rgb(quint32 c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Any face name other than "mincho" or "pgothic" falls back to gothic.
QFont faceFont(const QString& face, int pixels, bool bold) {
    const QString windowsName = face == QStringLiteral("mincho")    ? fonts::kMincho
                                : face == QStringLiteral("pgothic") ? fonts::kPGothic
                                                                    : fonts::kGothic;
    QFont f(fonts::family(windowsName));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// With x 100 and width 41, Center starts at 80 (the half is rounded down) and Right at 59.
int alignedLeft(Align align, int x, int width) {
    switch (align) {
    case Align::Center:
        return x - width / 2;
    case Align::Right:
        return x - width;
    default:
        return x;
    }
}

// `y` is the top of the text's em box; texts wider than `fit` are squeezed sideways.
void drawText(QPainter& p, const QString& text, const QFont& font, quint32 color, Align align, int x, int y,
              int fit) {
    if (text.isEmpty()) return;
    const QFontMetrics fm(font);
    const int advance = fm.horizontalAdvance(text);
    // A text 200 wide with a fit of 150 gets scale 0.75 and is aligned as 150 wide. A fit of 0
    // sets no limit, and narrower texts are not stretched.
    const double scale = fit > 0 && advance > fit ? double(fit) / advance : 1.0;
    const int shown = qRound(advance * scale);
    const int left = alignedLeft(align, x, shown);
    p.save();
    p.setFont(font);
    p.setPen(rgb(color));
    // Painter text starts at the baseline, hence the ascent. Moving before scaling keeps the
    // squeeze from shifting the left edge.
    p.translate(left, y + fm.ascent());
    p.scale(scale, 1.0);
    p.drawText(0, 0, text);
    p.restore();
}

void drawBox(QPainter& p, const Item& item) {
    // For a box x2 and y2 are its width and height, whereas a line uses them as its end point.
    const QRect r(item.x, item.y, item.x2, item.y2);
    if (item.filled) p.fillRect(r, rgb(item.fillColor));
    // Limits the border to the shorter side, so it stays inside the rectangle; a width of 0 leaves
    // just the fill.
    const int w = qMin(item.penWidth, qMin(r.width(), r.height()));
    if (w <= 0) return;
    const QColor c = rgb(item.color);
    p.fillRect(r.x(), r.y(), r.width(), w, c);
    // QRect's bottom() is the last row inside: y 10 and height 20 give 29, so a border of 2 starts
    // at row 28.
    p.fillRect(r.x(), r.bottom() - w + 1, r.width(), w, c);
    p.fillRect(r.x(), r.y(), w, r.height(), c);
    p.fillRect(r.right() - w + 1, r.y(), w, r.height(), c);
}

void drawBarcode(QPainter& p, const Plugin& plugin, const Item& item, const Values& values) {
    const QString data = barcodeData(plugin, values.route, values.position);
    if (data.isEmpty()) return; // outside what the barcode can represent: none printed
    // One character per pixel column, '1' for black, so the string's length is also the width to
    // align.
    const QString columns = codabar::modules(codabar::encode(data), item.narrow, item.wide);
    const int left = alignedLeft(item.align, item.x, static_cast<int>(columns.size()));
    for (qsizetype i = 0; i < columns.size();) {
        if (columns[i] != QLatin1Char('1')) {
            ++i;
            continue;
        }
        // Joins neighboring black columns into one rectangle: "110100" is painted as 2 columns at
        // 0 and 1 column at 3.
        qsizetype run = 1;
        while (i + run < columns.size() && columns[i + run] == QLatin1Char('1'))
            ++run;
        p.fillRect(left + static_cast<int>(i), item.y, static_cast<int>(run), item.height, Qt::black);
        i += run;
    }
    if (item.label) {
        const int middle = left + static_cast<int>(columns.size()) / 2;
        // The caption leaves out the first and last characters of the data, so "A123A" would read
        // "123".
        drawText(p, data.mid(1, data.size() - 2), faceFont(QStringLiteral("gothic"), item.pixelSize, false),
                 0, Align::Center, middle, item.y + item.height + 1, 0);
    }
}

} // namespace

void draw(QPainter& painter, const Plugin& plugin, const Values& values) {
    painter.save();
    // Shapes are left unsmoothed to keep bar edges sharp for scanning; only the lettering is
    // smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Item& item : plugin.items) {
        switch (item.kind) {
        case Item::Kind::Text:
            drawText(painter, expand(plugin, item.segments, values),
                     faceFont(item.face, item.pixelSize, item.bold), item.color, item.align, item.x, item.y,
                     item.fitWidth);
            break;
        case Item::Kind::Line: {
            // A flat cap ends the line at its end points instead of half a pen width beyond them.
            QPen pen(rgb(item.color), item.penWidth, Qt::SolidLine, Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(item.x, item.y, item.x2, item.y2);
            break;
        }
        case Item::Kind::Box:
            drawBox(painter, item);
            break;
        case Item::Kind::Barcode:
            drawBarcode(painter, plugin, item, values);
            break;
        }
    }
    painter.restore();
}

} // namespace mirax::ticket
