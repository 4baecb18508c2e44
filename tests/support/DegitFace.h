#pragma once
// Reads a digit window's face back as text: which cells carry lit pixels and
// which glyph they show, checking on the way that every pixel is background,
// an unlit segment of the cell's "8" or a lit segment on that "8".
#include <QImage>
#include <QString>

#include "devices/display/ColorRef.h"
#include "devices/display/Q_Degit.h"
#include "devices/display/SevenSegment.h"

namespace mirax::test {

// The glyph mask of `segments` as the window draws it (one row above the top edge).
inline QImage cellMask(const sevenseg::Face& face, quint8 segments) {
    QImage mask(face.cellWidth(), face.cellHeight(), QImage::Format_RGB32);
    mask.fill(Qt::black);
    for (const sevenseg::Face::Span& s : face.spans(segments))
        for (int x = s.x0; x < s.x1; ++x)
            if (s.y - 1 >= 0) mask.setPixel(x, s.y - 1, 0xFFFFFFFF);
    return mask;
}

// One character per cell: the glyph lit there, ' ' for none, '?' for a pattern
// that is no glyph, '!' for a pixel that is neither background nor a segment.
inline QString decodeFace(const Q_Degit& d) {
    const sevenseg::Face& face =
        sevenseg::face(sevenseg::styleFor(d.DegitStyle()), sevenseg::sizeClassFor(d.DegitSize()), true);
    const QImage img = d.face();
    const QRgb back = fromColorRef(d.BackColor()).rgb(), base = fromColorRef(d.BaseForeColor()).rgb(),
               lit = fromColorRef(d.DegitForeColor()).rgb();
    const QImage eight = cellMask(face, sevenseg::kAllSegments);
    static const QString candidates = QStringLiteral("0123456789-AbCcdEFGHhJLnoPqrtUuy_=");
    QString out;
    for (int cell = 0; cell * face.cellWidth() < img.width(); ++cell) {
        QImage litMask(face.cellWidth(), face.cellHeight(), QImage::Format_RGB32);
        litMask.fill(Qt::black);
        bool any = false, stray = false;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < face.cellWidth(); ++x) {
                const int fx = cell * face.cellWidth() + x;
                if (fx >= img.width()) continue;
                const QRgb p = img.pixel(fx, y) | 0xFF000000;
                const bool onEight = eight.pixel(x, y) == 0xFFFFFFFF;
                if (p == lit && onEight) {
                    litMask.setPixel(x, y, 0xFFFFFFFF);
                    any = true;
                } else if (!(p == base && onEight) && !(p == back && !onEight)) {
                    stray = true;
                }
            }
        if (stray) {
            out += QLatin1Char('!');
            continue;
        }
        if (!any) {
            out += QLatin1Char(' ');
            continue;
        }
        QChar found = QLatin1Char('?');
        for (QChar c : candidates)
            if (cellMask(face, sevenseg::segmentsOf(c)) == litMask) {
                found = c;
                break;
            }
        out += found;
    }
    return out;
}

} // namespace mirax::test
