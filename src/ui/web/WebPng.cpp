/*
 * Encodes a piece of the board as PNG, clears what lies outside its shape, and strips the colour
 * chunks from the result.
 */
#include "ui/web/WebPng.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QtEndian>

namespace mirax::web {

// Copies chunk by chunk. Each has 12 bytes around its data (length, type, checksum), so a gAMA
// chunk with 4 data bytes skips 16. A cut-off or overlong chunk returns the input unchanged.
QByteArray withoutColourChunks(const QByteArray& png) {
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(kSignature)) return png;
    QByteArray out = kSignature;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > static_cast<quint32>(png.size() - at - 12)) return png;
        const QByteArray type = png.mid(at + 4, 4);
        const qsizetype whole = 12 + static_cast<qsizetype>(length);
        if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP")
            out.append(png.mid(at, whole));
        at += whole;
    }
    return at == png.size() ? out : png;
}

QByteArray encodeBoardPng(const QImage& board, const QRegion& shape, const QRect& area) {
    const QRect r = area & board.rect();
    QImage part = board.copy(r);
    const QRegion outside = QRegion(r) - shape;
    if (!outside.isEmpty()) {
        // RGB32 has no alpha; in ARGB32 a pixel of 0 is fully transparent.
        part = part.convertToFormat(QImage::Format_ARGB32);
        // The region is in board coordinates, while part starts at 0,0, hence the shift.
        for (const QRect& o : outside.translated(-r.topLeft()))
            for (int y = o.top(); y <= o.bottom(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = o.left(); x <= o.right(); ++x)
                    line[x] = 0;
            }
    }
    part.setColorSpace(QColorSpace());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Fast compression: frames go out as the board paints them.
    writer.setQuality(75);
    writer.write(part);
    return withoutColourChunks(png);
}

} // namespace mirax::web
