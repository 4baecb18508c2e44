/*
 * Paints the face of the board into a new image, from the back to the front: body, plate,
 * stop-name window, fare rows, screws. Later shapes cover the edges of earlier ones, so the order
 * of the steps is part of the picture. The windows are left dark and empty, and the lit form
 * differs only in the colours of captions and strips. Drawing text needs a running
 * QGuiApplication.
 */
#include "widgets/PanelPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "widgets/Fonts.h"

namespace mirax {
namespace {

// Draws a one-pixel frame inside r, its top and left in the first colour and its bottom and right
// in the second. Dark first makes the area look sunken; passing the lighter colour first makes it
// look raised.
void bevel(QPainter& p, const QRect& r, const QColor& dark, const QColor& light) {
    p.setPen(dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

QImage builtInPanelPicture(bool lit) {
    QImage img(621, 269, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Body: a dark enamelled face with a soft top highlight.
    QLinearGradient body(0, 0, 0, 269);
    body.setColorAt(0.0, QColor(0x3A, 0x3C, 0x40));
    // The highlight ends at 0.08 of the height, about 21 of the 269 rows; below that the face
    // darkens slowly to the bottom.
    body.setColorAt(0.08, QColor(0x26, 0x28, 0x2B));
    body.setColorAt(1.0, QColor(0x16, 0x17, 0x19));
    p.fillRect(img.rect(), body);
    // Raised outside and sunken three pixels further in, the two frames together read as a rim.
    bevel(p, img.rect().adjusted(0, 0, -1, -1), QColor(0x60, 0x62, 0x66), QColor(0x08, 0x08, 0x08));
    bevel(p, img.rect().adjusted(3, 3, -4, -4), QColor(0x0C, 0x0C, 0x0D), QColor(0x48, 0x4A, 0x4E));

    const QColor caption = lit ? QColor(0xF0, 0xF0, 0xE8) : QColor(0xB8, 0xB8, 0xB0);
    const QColor subCaption = lit ? QColor(0xC8, 0xC8, 0xC0) : QColor(0x88, 0x88, 0x84);

    // Maker's plate.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont brand = fonts::font(fonts::kPGothic, 9, true);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(brand);
    p.setPen(QColor(0xC8, 0xCA, 0xCE));
    p.drawText(QRect(14, 8, 110, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MIRAX"));
    p.setFont(fonts::font(fonts::kPGothic, 7));
    p.setPen(subCaption);
    p.drawText(QRect(14, 20, 110, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("運賃表示器"));

    // Stop-name window: a deep recess around the dot-matrix line (131, 29, 432 x 56).
    const QRect nameWell(125, 23, 444, 68);
    p.fillRect(nameWell, QColor(0x05, 0x05, 0x06));
    bevel(p, nameWell, QColor(0x00, 0x00, 0x00), QColor(0x50, 0x52, 0x56));
    bevel(p, nameWell.adjusted(2, 2, -2, -2), QColor(0x2A, 0x2A, 0x2C), QColor(0x0A, 0x0A, 0x0A));
    p.setFont(fonts::font(fonts::kPGothic, 9, true));
    p.setPen(caption);
    p.drawText(QRect(22, 36, 96, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("次の停留所"));
    p.setFont(fonts::font(fonts::kPGothic, 7));
    p.setPen(subCaption);
    p.drawText(QRect(22, 54, 96, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("NEXT STOP"));

    // Fare section title and unit.
    p.setFont(fonts::font(fonts::kPGothic, 9, true));
    p.setPen(caption);
    p.drawText(QRect(71, 97, 300, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("運　賃　表"));
    p.setFont(fonts::font(fonts::kPGothic, 8));
    p.setPen(subCaption);
    p.drawText(QRect(400, 97, 199, 16), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("整理券番号の下が運賃です（単位：円）"));

    // Three rows of number strips and fare windows.
    static const int stripY[3] = {116, 160, 205};
    static const int fareY[3] = {133, 178, 223};
    const QColor strip = lit ? QColor(0x1C, 0x24, 0x1C) : QColor(0x0A, 0x0C, 0x0A);
    // Neighbouring wells overlap: they are 55 wide at a step of 53, so well 0 covers x 69 to 123
    // and well 1 starts at 122, over its right edge. In the same way the strip of the next row,
    // from y 159, covers the last two lines of the wells above, which end at 160.
    for (int row = 0; row < 3; ++row) {
        const QRect stripRect(69, stripY[row] - 1, 53 * 10, 17);
        p.fillRect(stripRect, strip);
        bevel(p, stripRect, QColor(0x00, 0x00, 0x00), QColor(0x3A, 0x3C, 0x40));
        for (int k = 0; k < 10; ++k) {
            const int x = 71 + 53 * k;
            const QRect well(x - 2, fareY[row] - 2, 55, 30);
            p.fillRect(well, QColor(0x08, 0x08, 0x09));
            bevel(p, well, QColor(0x00, 0x00, 0x00), QColor(0x4A, 0x4C, 0x50));
            // Divides the strip into cells and stays clear of its frame above and below. Cell 0
            // needs no line, as x - 2 = 69 is the strip's own left edge.
            if (k > 0) {
                p.setPen(QColor(0x1E, 0x1F, 0x22));
                p.drawLine(x - 2, stripY[row], x - 2, stripY[row] + 14);
            }
        }
        p.setFont(fonts::font(fonts::kPGothic, 7.5));
        p.setPen(subCaption);
        p.drawText(QRect(8, stripY[row] - 1, 58, 17), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("整理券"));
        p.setFont(fonts::font(fonts::kPGothic, 9, true));
        p.setPen(caption);
        p.drawText(QRect(8, fareY[row], 58, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("運賃"));
    }

    // Four screw heads.
    for (const QPoint c : {QPoint(8, 8), QPoint(612, 8), QPoint(8, 260), QPoint(612, 260)}) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QColor(0x10, 0x10, 0x10));
        p.setBrush(QColor(0x70, 0x72, 0x76));
        p.drawEllipse(c, 3, 3);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawLine(c + QPoint(-2, 0), c + QPoint(2, 0));
    }
    p.end();
    return img;
}

} // namespace mirax
