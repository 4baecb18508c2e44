/*
 * Checks the seven-segment faces by comparing sets of lit pixels instead of stored pictures. A
 * character becomes a segment mask through segmentsOf, the face turns the mask into horizontal
 * spans, and pixelsOf gathers the spans into a sorted set, so overlap, containment and difference
 * become set operations. Further cases pin the style and size lookup, the cell measures and the
 * segment table. The last one draws into real images to check clipping, exact colours and other
 * pixel formats.
 */
#include <QtTest>

#include <set>

#include "TestMain.h"
#include "devices/display/SevenSegment.h"

using namespace mirax::sevenseg;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Spans are half-open, so x1 itself is not lit: x0 = 2, x1 = 5 gives the pixels 2, 3 and 4. The
// set drops duplicates, so two segments sharing a pixel go unnoticed in one combined mask; they
// have to be fetched one at a time to be compared.
Pixels pixelsOf(const Face& f, quint8 segments) {
    Pixels p;
    for (const Face::Span& s : f.spans(segments))
        for (int x = s.x0; x < s.x1; ++x)
            p.insert({x, s.y});
    return p;
}

// std::includes needs both ranges sorted by the same order, which std::set provides. An empty
// inner set counts as contained, so callers must check for emptiness separately.
bool contains(const Pixels& outer, const Pixels& inner) {
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// Each character here must light at least one segment in every face. Only the digits must look
// different from one another; letters may share a shape, as S does with 5.
const QString kGlyphs = QStringLiteral("0123456789-AbCcdEFGHhIiJLnoPqrStUuy_=");

} // namespace

class TestSevenSegment : public QObject {
    Q_OBJECT
  private slots:
    // Numbers outside the known range fall back to the first entry instead of failing: style -7
    // gives the same face name as 0, and size 7 gives class 0.
    void names() {
        QCOMPARE(faceName(styleFor(0)), QStringLiteral("Q_DegitA"));
        QCOMPARE(faceName(styleFor(1)), QStringLiteral("Q_DegitB"));
        QCOMPARE(faceName(styleFor(2)), QStringLiteral("Q_DegitC"));
        QCOMPARE(faceName(styleFor(-7)), QStringLiteral("Q_DegitA"));
        QCOMPARE(sizeClassFor(7), 0);
        QCOMPARE(sizeClassFor(2), 2);
    }

    void cellSizes_data() {
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("points");
        QTest::newRow("0") << 0 << 13 << 20 << 18;
        QTest::newRow("1") << 1 << 17 << 26 << 24;
        QTest::newRow("2") << 2 << 19 << 29 << 27;
        QTest::newRow("3") << 3 << 11 << 15 << 14;
    }
    void cellSizes() {
        QFETCH(int, sizeClass);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, points);
        const CellSize c = cellSize(sizeClass);
        QCOMPARE(c.width, width);
        QCOMPARE(c.height, height);
        QCOMPARE(c.points, points);
        // The cell measures depend on the size class alone, so changing the style must not move
        // any text.
        for (Style s : {Style::Slanted, Style::Upright, Style::Rounded}) {
            const Face& f = face(s, sizeClass, true);
            QCOMPARE(f.cellWidth(), width);
            QCOMPARE(f.cellHeight(), height);
            QCOMPARE(f.textWidth(u"1-8", 0), 3 * width);
            // The gap is added after every character, the last one included. At size 0, "1-8" is 3
            // * 13 = 39 wide without a gap and 3 * 14 = 42 with a gap of 1; the narrow "1" still
            // takes a full cell.
            QCOMPARE(f.textWidth(u"1-8", 1), 3 * (width + 1));
        }
    }

    void glyphsSitOnTheEight_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<bool>("bold");
        // Three styles, four sizes and two weights make 24 rows, so a failure names the exact
        // face.
        for (int style = 0; style < 3; ++style)
            for (int size = 0; size < 4; ++size)
                for (bool bold : {true, false})
                    QTest::addRow("%s size %d %s", qPrintable(faceName(Style(style))), size,
                                  bold ? "bold" : "normal")
                        << style << size << bold;
    }
    void glyphsSitOnTheEight() {
        QFETCH(int, style);
        QFETCH(int, sizeClass);
        QFETCH(bool, bold);
        const Face& f = face(Style(style), sizeClass, bold);

        // Seven non-empty, separate segments; the "8" is all of them.
        Pixels all;
        // Each of the seven low bits is drawn alone. insert().second is false when an earlier
        // segment already owns the pixel, which is how an overlap shows up.
        for (int s = 0; s < 7; ++s) {
            const Pixels seg = pixelsOf(f, quint8(1u << s));
            QVERIFY2(!seg.empty(), qPrintable(QString::number(s)));
            for (const auto& p : seg)
                QVERIFY2(all.insert(p).second, "segments overlap");
        }
        const Pixels eight = pixelsOf(f, segmentsOf(QLatin1Char('8')));
        QCOMPARE(eight, all);

        // Inside the cell, and clear of the row that drawing one pixel high cuts off.
        for (const auto& [x, y] : eight) {
            QVERIFY(x >= 0 && x < f.cellWidth());
            QVERIFY(y >= 1 && y < f.cellHeight());
        }

        // A set of pixel sets: two digits that looked the same would collapse into one entry and
        // leave fewer than ten.
        std::set<Pixels> digits;
        for (QChar c : kGlyphs) {
            const Pixels g = pixelsOf(f, segmentsOf(c));
            // This has to be checked apart from the containment below, which an empty glyph would
            // pass.
            QVERIFY2(!g.empty(), qPrintable(QString(c)));
            QVERIFY2(contains(eight, g), qPrintable(QString(c)));
            if (c.isDigit()) digits.insert(g);
        }
        QCOMPARE(digits.size(), size_t(10));
    }

    void segmentTable() {
        QCOMPARE(segmentsOf(QLatin1Char('8')), kAllSegments);
        QCOMPARE(segmentsOf(QLatin1Char('1')), quint8(SegB | SegC));
        QCOMPARE(segmentsOf(QLatin1Char('7')), quint8(SegA | SegB | SegC));
        QCOMPARE(segmentsOf(QLatin1Char('-')), quint8(SegG));
        QCOMPARE(segmentsOf(QLatin1Char('0')), quint8(kAllSegments & ~SegG));
        QCOMPARE(segmentsOf(QLatin1Char('S')), segmentsOf(QLatin1Char('5')));
        QCOMPARE(segmentsOf(QLatin1Char('e')), segmentsOf(QLatin1Char('E')));
        // Characters without a shape give an empty mask, not a substitute glyph. The last two are
        // a hiragana letter and the full-width digit one, so full-width digits are not folded to
        // ASCII.
        for (QChar blank : {QChar(' '), QChar('.'), QChar('x'), QChar('M'), QChar(0x3042), QChar(0xFF11)})
            QCOMPARE(segmentsOf(blank), quint8(0));
    }

    void stylesDiffer() {
        for (int size = 0; size < 4; ++size) {
            const Face& a = face(Style::Slanted, size, true);
            const Face& b = face(Style::Upright, size, true);
            const Face& c = face(Style::Rounded, size, true);
            QVERIFY(pixelsOf(a, kAllSegments) != pixelsOf(b, kAllSegments));
            // At the smallest size two-pixel bars leave no room for round ends.
            if (size != 3) QVERIFY(pixelsOf(b, kAllSegments) != pixelsOf(c, kAllSegments));
            // The slanted face leans right: its top bar starts further right than its bottom bar.
            const auto leftmost = [](const Pixels& p) {
                // A start value beyond any cell width (the widest is 19), so the first pixel
                // replaces it.
                int m = 1000;
                for (const auto& [x, y] : p)
                    m = std::min(m, x);
                return m;
            };
            QVERIFY(leftmost(pixelsOf(a, SegA)) > leftmost(pixelsOf(a, SegD)));
            QCOMPARE(leftmost(pixelsOf(b, SegA)), leftmost(pixelsOf(b, SegD)));
        }
        // Comparing addresses, not contents, shows that repeated calls hand out the same object.
        QCOMPARE(&face(Style::Slanted, 1, true), &face(Style::Slanted, 1, true)); // built once
        QVERIFY(pixelsOf(face(Style::Upright, 1, true), SegB) !=
                pixelsOf(face(Style::Upright, 1, false), SegB));
    }

    void drawTextWritesOnlyLitPixelsAndClips() {
        const Face& f = face(Style::Upright, 0, true);
        QImage img(30, 10, QImage::Format_RGB32);
        img.fill(Qt::black);
        // At size 0 the cells are 13 by 20, so the first 8 covers x -5..7 and the last one 21..33,
        // of which 30..33 is cut off. In height the text spans y -3..16, and only its rows 3..12
        // land in the image.
        f.drawText(img, -5, -3, u"8 8", qRgb(255, 0, 0), 0); // partly outside on every side
        f.drawText(img, 100, 100, u"8", qRgb(255, 0, 0), 0);
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                // Only the two exact colours may occur, so edges must not be blended with the
                // background.
                QVERIFY(p == qRgb(0, 0, 0) || p == qRgb(255, 0, 0));
                red += p == qRgb(255, 0, 0);
                // The space leaves its cell (x 8..20) untouched.
                if (x >= 8 && x < 21) QCOMPARE(p, qRgb(0, 0, 0));
            }
        QVERIFY(red > 0);

        // Other image formats take the same pixels.
        QImage rgb16(13, 20, QImage::Format_RGB16);
        // A new QImage holds undefined pixels, so both images need the same background before they
        // can be compared. Black and white survive the trip through 16 bits unchanged, where other
        // colours could be rounded.
        rgb16.fill(Qt::black);
        QImage rgb32(13, 20, QImage::Format_RGB32);
        rgb32.fill(Qt::black);
        f.drawText(rgb16, 0, 0, u"4", qRgb(255, 255, 255), 0);
        f.drawText(rgb32, 0, 0, u"4", qRgb(255, 255, 255), 0);
        QCOMPARE(rgb16.convertToFormat(QImage::Format_RGB32), rgb32);
        // A null image has no pixels to write to; the case passes if the call simply returns.
        QImage none;
        f.drawText(none, 0, 0, u"8", qRgb(1, 2, 3), 0);
    }
};

MIRAX_TEST_MAIN(TestSevenSegment)
#include "test_sevensegment.moc"
