/*
 * Paints the fare board's background in code, at one of three backlight levels, and separately
 * loads a panel picture from a file. The painted version works from back to front on a single
 * painter: housing, captions, name window, fare table, notice, screw heads, so a later fill or
 * line covers what lies beneath it. The column and row constants tie the painting to the controls
 * laid over it and must change together with that layout. The loader hands back either a decoded
 * image with code 0 or a null image with an error number. The two paths share no state.
 */
#include "devices/display/PanelPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "core/platform/RegularFile.h"
#include "core/text/SeirikenLabels.h"
#include "devices/display/Fonts.h"

namespace mirax {
namespace {

constexpr int kWidth = 621;
constexpr int kHeight = 269;
// Where the board lays its controls (the picture is drawn around them).
constexpr int kColumnX = 71;
// Column k starts at 71 + 53k, so the tenth (k = 9) starts at x = 548.
constexpr int kColumnPitch = 53;
constexpr int kStripY[3] = {116, 160, 205};
constexpr int kFareY[3] = {133, 178, 223};
const QRect kNameWindow(131, 29, 432, 56);

// QRect's right() and bottom() are inclusive, so all four lines fall on the outermost pixels
// inside r. The light pair is drawn last and therefore owns the top-right and bottom-left corners.
void bevel(QPainter& p, const QRect& r, const QColor& dark, const QColor& light) {
    p.setPen(dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// A recess: dark upper-left inner edge, light lower-right lip.
void recess(QPainter& p, const QRect& r, const QColor& fill) {
    // The fill comes first because both bevels are drawn inside r; they use up two pixels on each
    // side of the filled area.
    p.fillRect(r, fill);
    bevel(p, r, QColor(0x00, 0x00, 0x00), QColor(0x56, 0x58, 0x5C));
    bevel(p, r.adjusted(1, 1, -1, -1), QColor(0x08, 0x08, 0x09), QColor(0x2C, 0x2D, 0x30));
}

void text(QPainter& p, const QRect& r, int flags, const QString& s, const QFont& f, const QColor& c) {
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
}

// Printed captions on a backlit film glow faintly when the light is on.
void litText(QPainter& p, const QRect& r, int flags, const QString& s, const QFont& f, const QColor& c,
             int glow) {
    // The glow value is the alpha of four copies shifted by one pixel; the sharp text goes on top
    // of them. At 0 the halo is skipped altogether.
    if (glow > 0) {
        QColor halo = c;
        halo.setAlpha(glow);
        p.setFont(f);
        p.setPen(halo);
        for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            p.drawText(r.translated(d), flags, s);
    }
    text(p, r, flags, s, f, c);
}

} // namespace

// Levels outside 0 to 2 are clamped, so -1 paints as 0 and 5 as 2. The size is the same at each
// level; what changes is caption colours, halos, grid lines and number strips. Drawing text needs
// a running QGuiApplication.
QImage builtInPanelPicture(int backlight) {
    const int level = backlight < 0 ? 0 : (backlight > 2 ? 2 : backlight);
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and this grey stays visible in the corners outside
    // the rounded rim.
    img.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Housing: a brushed aluminium rim around a black enamelled face.
    QLinearGradient rim(0, 0, 0, kHeight);
    rim.setColorAt(0.0, QColor(0xC4, 0xC7, 0xCC));
    rim.setColorAt(0.5, QColor(0x8A, 0x8D, 0x92));
    rim.setColorAt(1.0, QColor(0x5C, 0x5E, 0x62));
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawRoundedRect(QRectF(0, 0, kWidth, kHeight), 7, 7);
    p.setBrush(QColor(0x2A, 0x2B, 0x2E));
    p.drawRoundedRect(QRectF(3, 3, kWidth - 6, kHeight - 6), 5, 5);
    QLinearGradient face(0, 4, 0, kHeight - 4);
    face.setColorAt(0.0, QColor(0x2E, 0x30, 0x34));
    face.setColorAt(0.06, QColor(0x1D, 0x1E, 0x21));
    face.setColorAt(1.0, QColor(0x11, 0x12, 0x14));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(4, 4, kWidth - 8, kHeight - 8), 4, 4);
    // From here on, lines must land on whole pixels or the one-pixel bevels and grid would blur.
    // Text keeps its own smoothing hint.
    p.setRenderHint(QPainter::Antialiasing, false);

    const int glow = level == 0 ? 0 : (level == 1 ? 40 : 70);
    const QColor caption = level == 0 ? QColor(0xB4, 0xB5, 0xB0)
                                      : (level == 1 ? QColor(0xEE, 0xEE, 0xE6) : QColor(0xFF, 0xFF, 0xF6));
    const QColor subCaption = level == 0 ? QColor(0x80, 0x81, 0x7E)
                                         : (level == 1 ? QColor(0xBC, 0xBC, 0xB4) : QColor(0xD8, 0xD8, 0xD0));

    // Maker's plate, top left.
    QFont brand = fonts::font(fonts::kPGothic, 9, true);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    text(p, QRect(20, 7, 100, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MIRAX"), brand,
         QColor(0xD0, 0xD2, 0xD6));
    text(p, QRect(20, 19, 100, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("運賃表示器"),
         fonts::font(fonts::kPGothic, 7), QColor(0x8C, 0x8D, 0x90));

    // Stop-name window: a deep recess around the dot-matrix line.
    recess(p, kNameWindow.adjusted(-6, -6, 6, 6), QColor(0x06, 0x06, 0x07));
    bevel(p, kNameWindow.adjusted(-1, -1, 1, 1), QColor(0x00, 0x00, 0x00), QColor(0x20, 0x20, 0x22));
    litText(p, QRect(22, 35, 98, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("次の停留所"),
            fonts::font(fonts::kPGothic, 9.75, true), caption, glow);
    text(p, QRect(22, 53, 98, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("NEXT STOP"),
         fonts::font(fonts::kPGothic, 7), subCaption);
    // A small louvre beside the name window, as over the board's speaker.
    p.setPen(QColor(0x08, 0x08, 0x09));
    for (int y = 34; y <= 80; y += 5)
        p.drawLine(580, y, 606, y);
    p.setPen(QColor(0x34, 0x35, 0x38));
    // Each light line sits one pixel below a dark one (34 and 35, 39 and 40, and so on), which
    // makes the pair read as a slot.
    for (int y = 35; y <= 81; y += 5)
        p.drawLine(580, y, 606, y);

    // Fare table title and unit.
    litText(p, QRect(71, 96, 200, 17), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("運　賃　表"),
            fonts::font(fonts::kPGothic, 9.75, true), caption, glow);
    text(p, QRect(330, 96, 272, 17), Qt::AlignRight | Qt::AlignVCenter,
         QStringLiteral("整理券番号の下が運賃です（単位：円）"), fonts::font(fonts::kPGothic, 7.5),
         subCaption);

    // The table: a black panel, per row a backlit number strip over ten fare windows.
    const QRect table(66, 112, 10 * kColumnPitch + 6, 142);
    // The panel spans x 66 to 601, ending just short of the unit captions that start at 602.
    recess(p, table, QColor(0x0B, 0x0B, 0x0C));
    const QColor gridLine = level == 0 ? QColor(0x3E, 0x40, 0x44) : QColor(0x56, 0x58, 0x5C);
    for (int row = 0; row < 3; ++row) {
        const QRect strip(kColumnX - 2, kStripY[row], 10 * kColumnPitch, 16);
        if (level == 0) {
            p.fillRect(strip, QColor(0x14, 0x15, 0x14));
        } else {
            // A lamp behind smoked film in every cell: brightest at the cell's middle.
            const int c = level == 1 ? 0x30 : 0x48;
            for (int k = 0; k < 10; ++k) {
                const QRect cell(strip.left() + kColumnPitch * k, strip.top(), kColumnPitch, strip.height());
                // QRect::center() rounds down to a whole pixel; adding 0.5 hits the true middle of
                // a 53-pixel-wide cell, 26.5 from its left. The radius of 30 exceeds the distance
                // to the corners (about 28), so the shading doesn't flatten out inside the cell.
                QRadialGradient lamp(QPointF(cell.center()) + QPointF(0.5, 0.5), 30);
                // At level 1, c is 48: the middle is (54, 60, 50) and the outer stop (32, 36, 30).
                // A base below 18 would make the blue part of the outer stop negative.
                lamp.setColorAt(0.0, QColor(c + 6, c + 12, c + 2));
                lamp.setColorAt(1.0, QColor(c - 16, c - 12, c - 18));
                p.fillRect(cell, lamp);
            }
        }
        p.setPen(gridLine);
        // For the second and third rows this line (y = 159 and 204) overwrites the bottom lip of
        // the fare windows above, so rows must be painted top to bottom.
        p.drawLine(strip.left(), strip.top() - 1, strip.right(), strip.top() - 1);
        for (int k = 0; k < 10; ++k) {
            const int x = kColumnX + kColumnPitch * k;
            if (k > 0) {
                p.setPen(gridLine);
                p.drawLine(x - 2, strip.top(), x - 2, strip.bottom());
            }
            // Windows are 55 wide at a pitch of 53, so each overlaps the one before by two pixels
            // and its dark left edge replaces that one's light right lip. The last ends at x =
            // 600, inside the panel.
            recess(p, QRect(x - 2, kFareY[row] - 1, 55, 28), QColor(0x04, 0x04, 0x05));
        }
        // Row captions on the left, the unit on the right.
        litText(p, QRect(8, kStripY[row], 57, 16), Qt::AlignRight | Qt::AlignVCenter,
                QStringLiteral("整理券番号"), fonts::font(fonts::kPGothic, 7), subCaption, glow / 2);
        litText(p, QRect(8, kFareY[row], 57, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("運　賃"),
                fonts::font(fonts::kPGothic, 9.75, true), caption, glow);
        litText(p, QRect(602, kFareY[row], 16, 26), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("円"),
                fonts::font(fonts::kPGothic, 7.5, true), caption, glow / 2);
    }

    // Notice along the bottom edge.
    text(p, QRect(20, 254, 581, 12), Qt::AlignCenter,
         QStringLiteral(
             "整理券をお取りください　　両替は停車中にお願いします　　運賃は降車時にお支払いください"),
         fonts::font(fonts::kPGothic, 6.75), QColor(0x6C, 0x6D, 0x70));

    // Four screw heads in the rim's corners.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const QPoint c : {QPoint(11, 11), QPoint(609, 11), QPoint(11, 257), QPoint(609, 257)}) {
        // The gradient's centre is shifted up and left, so the heads look lit from the same side
        // as the bevels.
        QRadialGradient head(c - QPoint(1, 1), 4);
        head.setColorAt(0.0, QColor(0xB0, 0xB2, 0xB6));
        head.setColorAt(1.0, QColor(0x4A, 0x4C, 0x50));
        p.setPen(QColor(0x0A, 0x0A, 0x0A));
        p.setBrush(head);
        p.drawEllipse(c, 3, 3);
        p.setPen(QColor(0x26, 0x26, 0x28));
        p.drawLine(c + QPoint(-2, 1), c + QPoint(2, -1));
    }
    // The painter has to let go of the image before it is returned; its destructor would run only
    // after the return value is set up.
    p.end();
    return img;
}

PanelPictureLoad loadPanelPicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        // A missing file in an existing folder and a missing folder give different error numbers.
        const bool folderThere = info.dir().exists();
        return {{}, folderThere ? errnum::FileNotFound : errnum::PathNotFound};
    }
    // A panel picture is well under a megabyte; a file far past that is no picture for the board.
    constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;
    RegularFileRead read = readRegularFile(path, kMaxPictureBytes);
    switch (read.status) {
    case RegularFileRead::Status::Ok:
        break;
    // The file can vanish between the check above and the read, so this case gets the same number
    // as a file that was never there.
    case RegularFileRead::Status::Missing:
        return {{}, errnum::FileNotFound};
    case RegularFileRead::Status::TooLarge:
        return {{}, errnum::OutOfMemory};
    case RegularFileRead::Status::NotRegular:
    case RegularFileRead::Status::Unreadable:
        return {{}, errnum::PathFileAccess};
    }
    // The buffer points at read.bytes without copying, so `read` must outlive both buffer and
    // reader.
    QBuffer file(&read.bytes);
    file.open(QIODevice::ReadOnly);
    QImageReader reader(&file);
    // The format comes from the data, so a PNG named .bmp still decodes.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // Estimates four bytes per pixel against the reader's limit in MiB, where 0 means no limit.
    // With a limit of 256, a 10000 x 10000 picture needs 400,000,000 bytes against 268,435,456 and
    // is reported as out of memory before decoding starts. Widening to qint64 first keeps the
    // product from overflowing int.
    if (size.isValid() && reader.allocationLimit() > 0 &&
        qint64(size.width()) * size.height() * 4 > qint64(reader.allocationLimit()) * 1024 * 1024)
        return {{}, errnum::OutOfMemory};
    QImage image = reader.read();
    if (image.isNull())
        return {{}, reader.error() == QImageReader::DeviceError ? errnum::DeviceIO : errnum::InvalidPicture};
    return {std::move(image), 0};
}

} // namespace mirax
