/*
 * Tests a control that draws a stop name as 54-pixel cells of dots and scrolls the name when it is
 * too wide. Many checks compare whole images: one control is driven through SetChimei, another is
 * drawn cell by cell or set up afresh, and the two surfaces must be equal. SetChimei does not
 * return while a name scrolls but keeps yielding to the event loop, so a scroll test starts a
 * Ticker first, watches the control from its callback and ends the scroll there, usually by
 * setting a short name. Time comes from a shared virtual clock, and the companion library is
 * global too; init and cleanup reset them between tests.
 */
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "TestMain.h"
#include "core/platform/Clock.h"
#include "core/text/ChimeiLayout.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/ColorRef.h"
#include "devices/platform/Services.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;

namespace {

// Ten cells of 54 pixels make 540, wider than the 432-pixel control, so this name scrolls.
const QString kLong10 = QStringLiteral("東京駅八重洲北口行き");
const QString kLongB = QStringLiteral("中央公園西口バス停"); // 9 cells, the shortest that scrolls
const QString kShort = QStringLiteral("駅前");

// The cast is unchecked, so Clock::instance() must already be a VirtualClock when a test first
// calls this.
VirtualClock& virtualClock() {
    return static_cast<VirtualClock&>(Clock::instance());
}

// The control's colour properties are plain numbers while image pixels are QRgb, so expected
// colours pass through here before they are compared.
QRgb rgb(quint32 colorRef) {
    return fromColorRef(colorRef).rgb();
}

// The cell at (x, y) read back from its dots: 18 rows of '#' (a dot in `color`) and '.'.
QStringList dotPattern(const QImage& surface, int x, int y, QRgb color) {
    QStringList rows;
    for (int b = 0; b < 18; ++b) {
        QString row;
        for (int a = 0; a < 18; ++a) {
            const QPoint p(x + 3 * a, y + 3 * b);
            // Only the top left pixel of each 3-pixel step is read. Positions outside the surface
            // count as unlit, which keeps QImage::pixel from being called with invalid
            // coordinates.
            row += (surface.rect().contains(p) && surface.pixel(p) == color) ? u'#' : u'.';
        }
        rows << row;
    }
    return rows;
}

// The area is cropped to the image first, so a rectangle that reaches past the edge is allowed and
// one wholly outside counts 0.
int countPixels(const QImage& image, const QRect& area, QRgb color) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) == color;
    return n;
}

// This does not ask that each allowed colour occurs, and an empty area passes, so tests that need
// something drawn also count pixels.
bool onlyColors(const QImage& image, const QRect& area, const QList<QRgb>& allowed) {
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!allowed.contains(image.pixel(x, y))) return false;
    return true;
}

// Runs `step` on every pass of the event loop, that is at every yield of a scroll.
class Ticker {
  public:
    explicit Ticker(std::function<void()> step) : m_step(std::move(step)) {
        // With interval 0 the timer fires whenever the event loop has dealt with its pending
        // events. A Ticker must exist before the SetChimei it watches, since that call blocks for
        // the whole scroll.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_step(); });
        m_timer.start();
    }

  private:
    // Declared before the timer, so it is destroyed after it and the callback cannot outlive its
    // function.
    std::function<void()> m_step;
    QTimer m_timer;
};

// The line as SetChimei should draw it: the prefix, then each cell where the layout puts it.
QImage expectedLine(const QString& text, qint16 tsugiwaMode) {
    // The reference keeps a new control's colours and fonts, so it only matches a tested control
    // that kept them too.
    ChimeiCtl_C2 ref;
    ref.setTsugiwaMode(tsugiwaMode);
    // Two bytes are counted per character, so the text must be all full-width. The layout only
    // asks whether there is a prefix, not which of its sizes.
    const chimei::Layout l = chimei::layoutFor(static_cast<qint32>(text.size()) * 2, tsugiwaMode != 0);
    if (tsugiwaMode != 0) ref.DrawTsugiwa();
    for (int i = 0; i < text.size(); ++i) {
        // Position and cell are named variables made anew on each pass because DrawDot54 can write
        // back to the cell it is given.
        qint32 x = l.firstX + l.pitch * i, y = 0;
        QString cell = text.mid(i, 1);
        ref.DrawDot54(x, y, cell);
    }
    return ref.surface();
}

// Notes what the control asks for and then forwards to the real library, so drawing goes on as
// usual while the calls are recorded.
class RecordingCompanion : public QtCompanion {
  public:
    QList<qint32> positions;
    bool failLength = false;
    qint32 LenB_ASCII(const QString& text) override {
        if (failLength) throw CompanionError("LenB_ASCII is not available");
        return QtCompanion::LenB_ASCII(text);
    }
    QString MidB_ASCII(const QString& text, qint32 position, qint32 count) override {
        positions << position;
        // A cut of any length other than 2 adds a negative entry, so a plain list of expected
        // positions also proves that each count was 2.
        if (count != 2) positions << -count;
        return QtCompanion::MidB_ASCII(text, position, count);
    }
};

} // namespace

class TestChimei : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test and each data row. Scroll tests then set their own yield
    // step, and the emptied sleep list lets a test compare the waits exactly.
    void init() {
        virtualClock().setYieldStepMs(0);
        virtualClock().clearSleeps();
    }
    void cleanup() {
        virtualClock().setYieldStepMs(0);
        // Runs even when a check has ended the test early, so the global pointer to a test's local
        // companion does not reach the next test.
        setCompanion(nullptr);
    }

    void initialAndStoredProperties() {
        ChimeiCtl_C2 c;
        QCOMPARE(c.size(), QSize(432, 56));
        QCOMPARE(c.BackColor(), 0x808080u);
        QCOMPARE(c.ForeColor(), 0x80C0FFu);
        QCOMPARE(c.Speed(), qint16(5));
        QCOMPARE(c.ScrollStartWait(), 1500);
        QCOMPARE(c.Mode(), qint16(0));
        QCOMPARE(c.Appearance(), qint16(1));
        QCOMPARE(c.FontMode(), qint16(0));
        QCOMPARE(c.FontBold(), false);
        QCOMPARE(c.TsugiwaMode(), qint16(0));
        QCOMPARE(c.TsugiwaColor(), 0x79B9FFu);
        QCOMPARE(c.TsugiwaFontMode(), qint16(0));
        QCOMPARE(c.TsugiwaBold(), false);

        // Missing keys take the stored defaults (the foreground's differs from a new control's);
        // the stored prefix mode skips the setter's range check.
        c.readProperties({{QStringLiteral("TsugiwaMode"), 5}, {QStringLiteral("Speed"), 40}});
        // A new control starts with 0x80C0FF, so this value shows that reading put in the stored
        // default instead of keeping the current colour.
        QCOMPARE(c.ForeColor(), 0x00BEFFu);
        QCOMPARE(c.BackColor(), 0x808080u);
        QCOMPARE(c.TsugiwaColor(), 0x79B9FFu);
        // The setter would have turned 5 into 0.
        QCOMPARE(c.TsugiwaMode(), qint16(5));
        QCOMPARE(c.Speed(), qint16(40));
        QCOMPARE(c.ScrollStartWait(), 1500);

        ChimeiCtl_C2 source;
        // Each of the twelve values differs from its default, so a property left out of writing or
        // reading shows up in the round trip.
        source.setBackColor(0x102030);
        source.setForeColor(0x00FFFF);
        source.setSpeed(77);
        source.setScrollStartWait(900);
        source.setMode(3);
        source.setAppearance(0);
        source.setFontMode(2);
        source.setFontBold(true);
        source.setTsugiwaMode(2);
        source.setTsugiwaColor(0x0000FF);
        source.setTsugiwaFontMode(3);
        source.setTsugiwaBold(true);
        const QVariantMap stored = source.writeProperties();
        QCOMPARE(stored.size(), 12);
        ChimeiCtl_C2 loaded;
        loaded.readProperties(stored);
        QCOMPARE(loaded.writeProperties(), stored);
        // No name was set on this control, so the pixel shows that reading the properties also
        // repaints the surface in the stored background.
        QCOMPARE(loaded.surface().pixel(10, 10), rgb(0x102030));
    }

    void settersTellTheHost() {
        ChimeiCtl_C2 c;
        QSignalSpy spy(&c, &ChimeiCtl_C2::propertyChanged);
        c.setBackColor(1);
        c.setForeColor(2);
        c.setSpeed(3);
        c.setScrollStartWait(4);
        c.setMode(5);
        c.setAppearance(0);
        c.setFontMode(1);
        c.setFontBold(true);
        c.setTsugiwaMode(1);
        c.setTsugiwaColor(6);
        c.setTsugiwaFontMode(2);
        c.setTsugiwaBold(true);
        // The names are gathered in signal order, so a setter that stays silent, signals twice or
        // signals under another name makes the list differ.
        QStringList names;
        for (const auto& args : spy)
            names << args.at(0).toString();
        QCOMPARE(names, QStringList({"BackColor", "ForeColor", "Speed", "ScrollStartWait", "Mode",
                                     "Appearance", "FontMode", "FontBold", "TsugiwaMode", "TsugiwaColor",
                                     "TsugiwaFontMode", "TsugiwaBold"}));
    }

    void tsugiwaModeRange() {
        ChimeiCtl_C2 c;
        for (qint16 v : {qint16(3), qint16(-1), qint16(100)}) {
            // Starting from 1 shows that an out-of-range value sets 0; had the setter merely
            // ignored it, 1 would remain.
            c.setTsugiwaMode(1);
            c.setTsugiwaMode(v);
            QCOMPARE(c.TsugiwaMode(), qint16(0));
        }
        c.setTsugiwaMode(2);
        QCOMPARE(c.TsugiwaMode(), qint16(2));
    }

    void backColorBlanksButForeColorWaits() {
        ChimeiCtl_C2 c;
        c.SetChimei(kShort);
        QVERIFY(countPixels(c.surface(), c.surface().rect(), rgb(0x80C0FF)) > 0);
        // A new foreground leaves the pixels already drawn as they are; it shows from the next
        // SetChimei on.
        c.setForeColor(0x00FF00);
        QVERIFY(countPixels(c.surface(), c.surface().rect(), rgb(0x80C0FF)) > 0);
        c.setBackColor(0x000000);
        QVERIFY(onlyColors(c.surface(), c.surface().rect(), {rgb(0)}));
        c.SetChimei(kShort);
        QVERIFY(countPixels(c.surface(), c.surface().rect(), rgb(0x00FF00)) > 0);
        // Changing the appearance wipes the line at once too: the green name drawn just above must
        // be gone.
        c.setAppearance(0);
        QVERIFY(onlyColors(c.surface(), c.surface().rect(), {rgb(0)}));
    }

    void glyphDots() {
        // One glyph against its fixture: 14 pt (19 px) Gothic placed from the em box, no
        // anti-aliasing, each black pixel a 2 × 2 dot on a pitch of 3.
        ChimeiCtl_C2 c;
        c.setBackColor(0x000000);
        c.setForeColor(0xFFFFFF);
        // The second cell is used so that stray pixels could show on either side of it.
        qint32 x = 54, y = 0;
        QString cell = QStringLiteral("駅");
        c.DrawDot54(x, y, cell);
        const QImage s = c.surface();
        const QRgb dot = rgb(0xFFFFFF);

        QFile f(qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") +
                QStringLiteral("/tests/devices/fixtures/chimei_eki.txt"));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        // Skipping empty parts drops the piece after the final newline; an unlit row is still 18
        // dots long and is kept.
        const QStringList expected = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        const QStringList actual = dotPattern(s, x, y, dot);
        // Comparing string lists reports only the first row that differs, so the whole drawing is
        // printed for a look at the shape.
        if (actual != expected) qWarning().noquote() << "drawn:\n" + actual.join(u'\n');
        QCOMPARE(actual, expected);

        // Every lit pixel belongs to a whole 2 × 2 dot, and nothing lies outside the cell.
        for (int py = 0; py < s.height(); ++py) {
            for (int px = 0; px < s.width(); ++px) {
                if (s.pixel(px, py) != dot) continue;
                // Division rounds toward zero, so a pixel just left of the cell would also get
                // column 0; the range check next must come before these are used as indices.
                const int a = (px - x) / 3, b = (py - y) / 3;
                QVERIFY(px >= x && px < x + 54 && py < 54);
                // Within a step of 3, offsets 0 and 1 belong to the dot and 2 is the gap: with x =
                // 54, pixels 54 and 55 may be lit and 56 may not.
                QVERIFY2((px - x) % 3 != 2 && (py - y) % 3 != 2, "a dot is 2 pixels wide");
                QCOMPARE(actual[b][a], QChar(u'#'));
            }
        }
    }

    // A control that has drawn names before (its glyphs kept) draws exactly what a new
    // control draws, whatever changed in between: face, weight, the prefix's size.
    void redrawnNamesMatchAFreshControl_data() {
        QTest::addColumn<int>("fontMode");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("tsugiwaMode");
        QTest::addColumn<int>("tsugiwaFontMode");
        QTest::addColumn<bool>("tsugiwaBold");
        QTest::newRow("plain") << 0 << false << 0 << 0 << false;
        QTest::newRow("mincho") << 1 << false << 0 << 0 << false;
        QTest::newRow("kanji gothic, kana mincho") << 2 << false << 1 << 1 << false;
        QTest::newRow("bold") << 0 << true << 0 << 0 << false;
        QTest::newRow("small は") << 3 << false << 1 << 2 << false;
        QTest::newRow("large は, bold prefix") << 3 << false << 2 << 2 << true;
    }
    void redrawnNamesMatchAFreshControl() {
        QFETCH(int, fontMode);
        QFETCH(bool, bold);
        QFETCH(int, tsugiwaMode);
        QFETCH(int, tsugiwaFontMode);
        QFETCH(bool, tsugiwaBold);
        // Six characters still fit beside the prefix, so SetChimei returns without scrolling and
        // no Ticker is needed. The name mixes kana, a full-width letter and kanji because FontMode
        // can pick a different face for each.
        const QString name = QStringLiteral("はＡ駅前ゆき");
        const auto configure = [&](ChimeiCtl_C2& c) {
            c.setFontMode(static_cast<qint16>(fontMode));
            c.setFontBold(bold);
            c.setTsugiwaMode(static_cast<qint16>(tsugiwaMode));
            c.setTsugiwaFontMode(static_cast<qint16>(tsugiwaFontMode));
            c.setTsugiwaBold(tsugiwaBold);
        };
        // The same characters in every other look first.
        ChimeiCtl_C2 used;
        // Thirty looks are drawn: five font modes, two weights and three prefix modes. A kept
        // glyph that was looked up without one of these would then show in the final comparison.
        for (int mode : {0, 1, 2, 3, 4})
            for (bool b : {false, true})
                for (int t : {0, 1, 2}) {
                    used.setFontMode(static_cast<qint16>(mode));
                    used.setFontBold(b);
                    used.setTsugiwaMode(static_cast<qint16>(t));
                    // The remainder keeps the prefix's font mode within 0 to 3, so mode 4 pairs
                    // with 0.
                    used.setTsugiwaFontMode(static_cast<qint16>(mode % 4));
                    used.setTsugiwaBold(b);
                    used.SetChimei(name);
                }
        configure(used);
        used.SetChimei(name);
        ChimeiCtl_C2 fresh;
        configure(fresh);
        fresh.SetChimei(name);
        QCOMPARE(used.surface(), fresh.surface());
    }

    // Glyphs drawn ahead of time (at start-up, at route set) change nothing the line then
    // shows, also where the prefix takes the face of the last character drawn before it.
    void preparedGlyphsDrawAsAColdControl_data() {
        // Calling the other data function also declares the columns, so it has to come before the
        // rows added here.
        redrawnNamesMatchAFreshControl_data();
        // The prefix font modes -1 and 7 pick no face of their own, so the prefix depends on what
        // was drawn before it.
        QTest::newRow("prefix in the last character's face") << 2 << false << 1 << -1 << false;
        QTest::newRow("prefix in that face, bold names") << 2 << true << 2 << 7 << false;
    }
    void preparedGlyphsDrawAsAColdControl() {
        QFETCH(int, fontMode);
        QFETCH(bool, bold);
        QFETCH(int, tsugiwaMode);
        QFETCH(int, tsugiwaFontMode);
        QFETCH(bool, tsugiwaBold);
        // The first name ends in a kana (drawn in Mincho by FontMode 2), the prepared ones in kanji.
        const QString before = QStringLiteral("駅前ゆき"), name = QStringLiteral("はＡ駅前ゆき");
        const QStringList prepared{name, QStringLiteral("市役所前"), QStringLiteral("丨｜↓↑AB駅")};
        const auto show = [&](bool prepare) {
            ChimeiCtl_C2 c;
            // Prepared once here while the control still has its starting look, so glyphs made
            // ready for one look must not leak into another.
            if (prepare) c.prepareGlyphs(prepared);
            c.setFontMode(static_cast<qint16>(fontMode));
            c.setFontBold(bold);
            c.setTsugiwaFontMode(static_cast<qint16>(tsugiwaFontMode));
            c.setTsugiwaBold(tsugiwaBold);
            c.SetChimei(before);
            // Prepared again between the two names. The last prepared character is a kanji while
            // the last one shown was a kana, so if preparing counted as drawing, the prefix below
            // would change face.
            if (prepare) c.prepareGlyphs(prepared);
            c.setTsugiwaMode(static_cast<qint16>(tsugiwaMode));
            c.SetChimei(name);
            // QImage copies are independent once either is changed, so the next SetChimei does not
            // alter this one.
            const QImage first = c.surface();
            // The last prepared name holds the four characters that DrawDot54 replaces, and a
            // half-width pair, so those paths are compared as well.
            c.SetChimei(prepared.last());
            return QList<QImage>{first, c.surface()};
        };
        QCOMPARE(show(true), show(false));
    }

    void boldWeight() {
        // The prefix follows FontBold when TsugiwaBold is off.
        const auto prefixDots = [](bool fontBold, bool tsugiwaBold) {
            ChimeiCtl_C2 c;
            c.setTsugiwaMode(2);
            c.setFontBold(fontBold);
            c.setTsugiwaBold(tsugiwaBold);
            c.DrawTsugiwa();
            // The prefix fills two cells of 54 pixels, hence a width of 108.
            return countPixels(c.surface(), QRect(0, 0, 108, 56), rgb(c.TsugiwaColor()));
        };
        const int plain = prefixDots(false, false);
        QVERIFY(plain > 0);
        QVERIFY(prefixDots(true, false) > plain);
        // Either switch alone must give the same weight, so equal dot counts are expected
        // whichever one is on.
        QCOMPARE(prefixDots(true, false), prefixDots(false, true));

        ChimeiCtl_C2 c;
        c.setFontBold(true);
        qint32 x = 0, y = 0;
        QString cell = QStringLiteral("駅");
        c.DrawDot54(x, y, cell);
        ChimeiCtl_C2 thin;
        thin.DrawDot54(x, y, cell);
        QVERIFY(countPixels(c.surface(), c.surface().rect(), rgb(c.ForeColor())) >
                countPixels(thin.surface(), thin.surface().rect(), rgb(thin.ForeColor())));
    }

    void boldWidensStrokesSideways_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("tsugiwaMode"); // 0: a stop-name cell; 1: the small prefix 「は」
        QTest::newRow("駅") << QStringLiteral("駅") << 0;
        QTest::newRow("東") << QStringLiteral("東") << 0;
        // The cell text stays empty because the prefix branch does not read it.
        QTest::newRow("は 12 pt") << QString() << 1;
    }
    void boldWidensStrokesSideways() {
        // A bold character keeps the rows of the regular one, each stroke one dot wider to
        // the right; emboldening up and down as well fills the gaps of a 19 px kanji.
        QFETCH(QString, cell);
        QFETCH(int, tsugiwaMode);
        const auto pattern = [&](bool bold) {
            ChimeiCtl_C2 c;
            c.setFontBold(bold);
            c.setTsugiwaMode(static_cast<qint16>(tsugiwaMode));
            if (tsugiwaMode != 0) {
                c.DrawTsugiwa();
                // The prefix's second character stands in the second cell, which starts at pixel
                // 54.
                return dotPattern(c.surface(), 54, 0, rgb(c.TsugiwaColor()));
            }
            qint32 x = 0, y = 0;
            QString text = cell;
            c.DrawDot54(x, y, text);
            return dotPattern(c.surface(), 0, 0, rgb(c.ForeColor()));
        };
        const QStringList regular = pattern(false), bold = pattern(true);
        QStringList widened;
        for (const QString& row : regular) {
            // Dots are read from the regular row and added to a copy, so each stroke grows by
            // exactly one: "#.#.." becomes "####.". Reading from the copy would let a single dot
            // run on to the end of the row. A dot in the last column has nowhere to grow.
            QString w = row;
            for (int a = 1; a < row.size(); ++a)
                if (row[a - 1] == u'#') w[a] = u'#';
            widened << w;
        }
        if (bold != widened) qWarning().noquote() << "bold:\n" + bold.join(u'\n');
        QCOMPARE(bold, widened);
    }

    void substitutionsAreWrittenBack_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("丨") << QStringLiteral("丨") << QStringLiteral("ー");
        QTest::newRow("｜") << QStringLiteral("｜") << QStringLiteral("－");
        QTest::newRow("↓") << QStringLiteral("↓") << QStringLiteral("→");
        QTest::newRow("↑") << QStringLiteral("↑") << QStringLiteral("←");
    }
    void substitutionsAreWrittenBack() {
        QFETCH(QString, cell);
        QFETCH(QString, drawn);
        ChimeiCtl_C2 c, ref;
        qint32 x = 27, y = 0;
        c.DrawDot54(x, y, cell);
        // DrawDot54 takes the cell by reference and leaves in it the character it really drew.
        QCOMPARE(cell, drawn);
        QString plain = drawn;
        ref.DrawDot54(x, y, plain);
        QCOMPARE(c.surface(), ref.surface());
        // Equal surfaces would also pass if both were blank, so something must have been drawn.
        QVERIFY(countPixels(c.surface(), c.surface().rect(), rgb(c.ForeColor())) > 0);
    }

    void faceFollowsFontMode() {
        const auto dots = [](qint16 mode, const QString& text) {
            ChimeiCtl_C2 c;
            c.setFontMode(mode);
            qint32 x = 0, y = 0;
            QString cell = text;
            c.DrawDot54(x, y, cell);
            return c.surface();
        };
        const QString kana = QStringLiteral("あ"), letter = QStringLiteral("Ａ"),
                      kanji = QStringLiteral("駅");
        QVERIFY(dots(0, kana) != dots(1, kana)); // the two faces really differ
        // Mode 0 and mode 1 serve as the references for the two faces. Mode 4 draws the letter as
        // mode 0 does and the kana as mode 1 does, mode 2 splits kanji and kana in the same way,
        // and -1 behaves as 0. If both faces looked the same, these checks would prove nothing,
        // hence the one above.
        QCOMPARE(dots(4, letter), dots(0, letter));
        QCOMPARE(dots(4, kana), dots(1, kana));
        QCOMPARE(dots(2, kanji), dots(0, kanji));
        QCOMPARE(dots(2, kana), dots(1, kana));
        QCOMPARE(dots(-1, kana), dots(0, kana));
    }

    void layoutOnTheSurface_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tsugiwaMode");
        const QString name = QStringLiteral("中央公園西口行き");
        // Eight cells of 54 pixels fill the 432-pixel surface exactly, so eight is the longest
        // name that stands still. The prefix takes two of them, which leaves six.
        for (int n = 1; n <= 8; ++n)
            QTest::addRow("%d cells", n) << name.left(n) << 0;
        for (int n = 1; n <= 6; ++n)
            QTest::addRow("prefix %d cells", n) << name.left(n) << 1;
        QTest::addRow("same-size prefix") << name.left(3) << 2;
    }
    void layoutOnTheSurface() {
        QFETCH(QString, text);
        QFETCH(int, tsugiwaMode);
        ChimeiCtl_C2 c;
        c.setTsugiwaMode(static_cast<qint16>(tsugiwaMode));
        c.SetChimei(text);
        // No Ticker runs in this test, so SetChimei must come back by itself with the line at
        // rest.
        QVERIFY(!c.isScrolling());
        QCOMPARE(c.surfaceLeft(), 0);
        QCOMPARE(c.surface().width(), 432);
        QCOMPARE(c.surface(), expectedLine(text, static_cast<qint16>(tsugiwaMode)));
    }

    // A half-width character in a name takes a cell of its own and splits nothing after it.
    void mixedWidthNamesKeepEveryCharacterWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("tsugiwaMode");
        // The bar marks where one cell ends, so "12|番" means that both digits are drawn together
        // in the first cell.
        const auto list = [](const char* cells) { return QString::fromUtf8(cells).split(QLatin1Char('|')); };
        QTest::newRow("digit before kanji") << "寿町3丁目" << list("寿|町|3|丁|目") << 0;
        QTest::newRow("digit before kanji, prefix") << "寿町3丁目" << list("寿|町|3|丁|目") << 1;
        QTest::newRow("digit first") << "5条通" << list("5|条|通") << 0;
        QTest::newRow("two digits share a cell") << "12番のりば" << list("12|番|の|り|ば") << 0;
    }
    void mixedWidthNamesKeepEveryCharacterWhole() {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        QFETCH(int, tsugiwaMode);
        ChimeiCtl_C2 c;
        c.setTsugiwaMode(static_cast<qint16>(tsugiwaMode));
        c.SetChimei(text);
        QVERIFY(!c.isScrolling());

        // Each character drawn alone in its cell, the cells placed as for a name of as many characters.
        ChimeiCtl_C2 ref;
        ref.setTsugiwaMode(static_cast<qint16>(tsugiwaMode));
        // The layout is asked for by cells, not by the name's own bytes: 寿町3丁目 has five cells and
        // counts as 10, although its half-width digit takes a single byte.
        const chimei::Layout l = chimei::layoutFor(static_cast<qint32>(cells.size()) * 2, tsugiwaMode != 0);
        if (tsugiwaMode != 0) ref.DrawTsugiwa();
        for (int i = 0; i < cells.size(); ++i) {
            qint32 x = l.firstX + l.pitch * i, y = 0;
            QString cell = cells[i];
            ref.DrawDot54(x, y, cell);
        }
        QCOMPARE(c.surface(), ref.surface());
    }

    void cutsThroughTheCompanion() {
        RecordingCompanion lib;
        // The control now calls this local object through the global companion; cleanup takes it
        // out again.
        setCompanion(&lib);
        ChimeiCtl_C2 c;
        c.SetChimei(kShort);
        // The loop runs over the byte count: pairs past the end come back empty.
        QCOMPARE(lib.positions, QList<qint32>({1, 3, 5, 7}));
        lib.positions.clear();
        c.setTsugiwaMode(1);
        c.SetChimei(kShort);
        // The same two-character name now needs eight cuts instead of four, still at odd positions
        // that start from 1.
        QCOMPARE(lib.positions, QList<qint32>({1, 3, 5, 7, 9, 11, 13, 15}));

        // A failing entry reaches the caller; the line is already blank.
        lib.failLength = true;
        // The exception must pass through SetChimei unchanged, not be swallowed there.
        QVERIFY_THROWS_EXCEPTION(CompanionError, c.SetChimei(kShort));
        QVERIFY(onlyColors(c.surface(), c.surface().rect(), {rgb(c.BackColor())}));
    }

    void prefixColours() {
        ChimeiCtl_C2 c;
        c.setBackColor(0x000000);
        c.setForeColor(0x00FF00);
        c.setTsugiwaColor(0x0000FF);
        c.setTsugiwaMode(1);
        c.SetChimei(kShort);
        const QImage s = c.surface();
        const QRgb back = rgb(0), fore = rgb(0x00FF00), prefix = rgb(0x0000FF);
        // The first 108 pixels are the two prefix cells and the other 324 the name, so a colour
        // from one part showing up in the other fails here. The counts below then show that both
        // prefix cells are really drawn.
        QVERIFY(onlyColors(s, QRect(0, 0, 108, 56), {back, prefix}));
        QVERIFY(onlyColors(s, QRect(108, 0, 324, 56), {back, fore}));
        QVERIFY(countPixels(s, QRect(0, 0, 54, 56), prefix) > 0);
        QVERIFY(countPixels(s, QRect(54, 0, 54, 56), prefix) > 0);

        // The small 「は」 stands lower and is smaller than the same-size one; 「次」 is the same.
        const auto haCell = [](qint16 mode) {
            ChimeiCtl_C2 p;
            p.setTsugiwaMode(mode);
            p.DrawTsugiwa();
            return p.surface();
        };
        const QImage small = haCell(1), large = haCell(2);
        // The controls made in haCell keep the default prefix colour, unlike the one above.
        const QRgb tsugi = rgb(0x79B9FF);
        QCOMPARE(small.copy(0, 0, 54, 56), large.copy(0, 0, 54, 56));
        const QStringList smallHa = dotPattern(small, 54, 0, tsugi),
                          largeHa = dotPattern(large, 54, 0, tsugi);
        const auto firstRow = [](const QStringList& rows) {
            for (int b = 0; b < rows.size(); ++b)
                if (rows[b].contains(u'#')) return b;
            // A blank cell gives -1, so a missing small glyph fails the row comparison; a missing
            // large one fails the pixel count after it.
            return -1;
        };
        QVERIFY(firstRow(smallHa) > firstRow(largeHa));
        QVERIFY(countPixels(small, QRect(54, 0, 54, 56), tsugi) <
                countPixels(large, QRect(54, 0, 54, 56), tsugi));

        // A lone single byte lands on top of 「次」.
        c.SetChimei(QStringLiteral("A"));
        // The control still has the prefix mode and colours set above, so both colours must be
        // found in the first cell.
        QVERIFY(countPixels(c.surface(), QRect(0, 0, 54, 56), fore) > 0);
        QVERIFY(countPixels(c.surface(), QRect(0, 0, 54, 56), prefix) > 0);
    }

    void emptyTextBlanks() {
        ChimeiCtl_C2 c;
        c.SetChimei(kShort);
        c.SetChimei(QString());
        QVERIFY(onlyColors(c.surface(), c.surface().rect(), {rgb(c.BackColor())}));
        QVERIFY(!c.isScrolling());
    }

    void longNameScrollsPassAfterPass() {
        virtualClock().setYieldStepMs(20);
        ChimeiCtl_C2 c;
        c.setSpeed(200); // 4000 px/s: a pass of 486 + 432 px takes about 230 ms
        int passes = 0, minLeft = 0, widthSeen = 0;
        bool wasFar = false, waitChanged = false;
        const qint64 start = virtualClock().monotonicMs();
        Ticker ticker([&] {
            if (!c.isScrolling()) return;
            minLeft = qMin(minLeft, c.surfaceLeft());
            widthSeen = c.surface().width();
            // At 4000 pixels a second and 20 ms a step, frames are about 80 pixels apart, so one
            // must land between -800 and the end of the pass at -918. Seeing 0 after that counts
            // as one finished pass.
            if (c.surfaceLeft() < -800) wasFar = true;
            if (wasFar && c.surfaceLeft() == 0) {
                wasFar = false;
                ++passes;
            }
            // Changed in the middle of the second pass, after its wait is over, so the new value
            // can first show in the third wait.
            if (passes == 1 && !waitChanged && c.surfaceLeft() < -400) {
                waitChanged = true;
                c.setScrollStartWait(700); // read again at the next pass
            }
            // The limit is in virtual time. Past it, the short name ends a scroll that would
            // otherwise go on, and the pass count then fails the test.
            if (passes == 2 || virtualClock().monotonicMs() - start > 60000) c.SetChimei(kShort);
        });
        c.SetChimei(kLongB);
        QCOMPARE(passes, 2);
        QCOMPARE(widthSeen, 486);
        QVERIFY(minLeft <= -800 && minLeft > -918);
        // One wait comes before each pass: 1500 for the first two, then 700 before the third,
        // which the short name cuts off at its start.
        QCOMPARE(virtualClock().sleeps(), QList<qint64>({1500, 1500, 700}));
        QVERIFY(!c.isScrolling());
        QCOMPARE(c.surfaceLeft(), 0);
        QCOMPARE(c.surface(), expectedLine(kShort, 0));
    }

    void scrollIsPacedByTime_data() {
        QTest::addColumn<int>("yieldStepMs");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("expectedPixels");
        // However fast the loop goes round, Speed 5 moves 100 px a second.
        QTest::newRow("fast loop") << 17 << 5 << 4000 << 400;
        QTest::newRow("slow loop") << 60 << 5 << 4000 << 400;
        // 800 pixels is still less than the 972 of a full pass (540 of text and 432 of control),
        // so the position has not wrapped when it is measured.
        QTest::newRow("speed 40") << 20 << 40 << 1000 << 800;
    }
    void scrollIsPacedByTime() {
        QFETCH(int, yieldStepMs);
        QFETCH(int, speed);
        QFETCH(int, afterMs);
        QFETCH(int, expectedPixels);
        virtualClock().setYieldStepMs(yieldStepMs);
        ChimeiCtl_C2 c;
        c.setSpeed(static_cast<qint16>(speed));
        qint64 scrollStart = -1;
        // Positions during a scroll are 0 or less, so the starting value 1 means not yet measured,
        // and any real reading keeps the ticker from measuring again.
        int left = 1, expectedLeft = 0;
        Ticker ticker([&] {
            if (!c.isScrolling() || left <= 0) return;
            const qint64 now = virtualClock().monotonicMs();
            if (scrollStart < 0) scrollStart = now;
            if (now - scrollStart >= afterMs) {
                // The frame drawn before this yield.
                left = c.surfaceLeft();
                // The clock has already moved on by one step since that frame, so one step is
                // taken off. With 60 ms steps, a reading at 4020 ms belongs to the frame of 3960
                // ms, which is 396 pixels along.
                expectedLeft = -qRound(double(now - scrollStart - yieldStepMs) * expectedPixels / afterMs);
                c.SetChimei(kShort);
            }
        });
        c.SetChimei(kLong10);
        QVERIFY(qAbs(left - expectedLeft) <= 2);
        // Compares the computed position with the table, within a tenth. It also fails if no
        // measurement was taken, because expectedLeft would still be 0.
        QVERIFY(qAbs(expectedLeft + expectedPixels) <= expectedPixels / 10);
        QCOMPARE(c.surfaceLeft(), 0);
    }

    void lateFramesCatchUpLongStallsResume() {
        // A busy machine delays frames: the pace holds. A handler that holds the thread for
        // seconds (a modal dialog) does not make the name jump when it returns.
        virtualClock().setYieldStepMs(20);
        ChimeiCtl_C2 c;
        int phase = 0, beforeShort = 0, afterShort = 0, afterLong = 0;
        Ticker ticker([&] {
            // The first 40 pixels are let pass so that the stalls fall in the middle of a steady
            // scroll.
            if (!c.isScrolling() || c.surfaceLeft() > -40) return;
            // The phase moves on with each call, so the three cases run on three passes in a row
            // and each reads the effect of the stall before it.
            switch (phase++) {
            case 0:
                beforeShort = c.surfaceLeft();
                virtualClock().advance(400);
                break;
            case 1:
                afterShort = c.surfaceLeft();
                virtualClock().advance(5000);
                break;
            case 2:
                afterLong = c.surfaceLeft();
                c.SetChimei(kShort);
                break;
            }
        });
        c.SetChimei(kLong10);
        QCOMPARE(phase, 3);
        // Speed 5 moves 100 pixels a second: the 400 ms stall and the usual 20 ms step make 420
        // ms, or 42 pixels.
        QVERIFY2(qAbs(afterShort - beforeShort + 42) <= 2,
                 qPrintable(QString::number(afterShort - beforeShort)));
        // The 5 seconds are left out altogether: only one 20 ms step counts, which is 2 pixels,
        // where catching up would have given about 502.
        QVERIFY2(qAbs(afterLong - afterShort + 2) <= 2, qPrintable(QString::number(afterLong - afterShort)));
    }

    void emptyTextDoesNotStopTheScroll() {
        virtualClock().setYieldStepMs(20);
        ChimeiCtl_C2 c;
        int phase = 0, leftAtBlank = 0;
        bool blankWhileScrolling = false, movedAfter = false;
        const qint64 giveUp = virtualClock().monotonicMs() + 120000;
        Ticker ticker([&] {
            if (!c.isScrolling()) return;
            if (phase == 0 && c.surfaceLeft() < -50) {
                phase = 1;
                // Called from inside the running scroll: the text is wiped, but the outer
                // SetChimei goes on moving the blank line.
                c.SetChimei(QString());
                leftAtBlank = c.surfaceLeft();
                blankWhileScrolling = onlyColors(c.surface(), c.surface().rect(), {rgb(c.BackColor())});
            } else if (phase == 1 && c.surfaceLeft() < leftAtBlank - 20) {
                phase = 2;
                // Another 20 pixels on, the line must still count as scrolling; only then does the
                // short name end it.
                movedAfter = c.isScrolling();
                c.SetChimei(kShort);
            } else if (phase < 2 && virtualClock().monotonicMs() > giveUp) {
                // 9 marks a timeout, so the phase check after the scroll fails instead of the test
                // running on.
                phase = 9;
                c.SetChimei(kShort);
            }
        });
        c.SetChimei(kLong10);
        QCOMPARE(phase, 2);
        QVERIFY(blankWhileScrolling);
        QVERIFY(movedAfter);
        QVERIFY(!c.isScrolling());
        QCOMPARE(c.surfaceLeft(), 0);
        QCOMPARE(c.surface(), expectedLine(kShort, 0));
    }

    void nestedScrollsEndInnermostFirst() {
        virtualClock().setYieldStepMs(20);
        ChimeiCtl_C2 c;
        int phase = 0, depthSeen = 0;
        QStringList returns;
        const qint64 giveUp = virtualClock().monotonicMs() + 120000;
        // A timer does not fire inside its own handler, so each level has its own.
        Ticker outerStep([&] {
            if (phase == 0 && c.scrollDepth() == 1 && c.surfaceLeft() < -30) {
                phase = 1;
                // This call blocks inside the handler until the inner scroll is over, so the next
                // line runs only then.
                c.SetChimei(kLongB); // a step pressed during the scroll: its name scrolls too
                returns << QStringLiteral("inner");
            }
        });
        Ticker innerStep([&] {
            depthSeen = qMax(depthSeen, c.scrollDepth());
            // Both conditions are needed: the phase says that the inner name was asked for, and a
            // depth of 2 that its scroll has begun, so the position read belongs to it.
            if (phase == 1 && c.scrollDepth() == 2 && c.surfaceLeft() < -30) {
                phase = 2;
                // One short name ends both scrolls. Its own call returns first, then the inner
                // SetChimei and last the outer one, which is the order checked below.
                c.SetChimei(kShort);
                returns << QStringLiteral("short");
            } else if (phase < 2 && virtualClock().monotonicMs() > giveUp) {
                phase = 9;
                c.SetChimei(kShort);
            }
        });
        c.SetChimei(kLong10);
        returns << QStringLiteral("outer");
        QCOMPARE(phase, 2);
        QCOMPARE(depthSeen, 2);
        QCOMPARE(returns, QStringList({"short", "inner", "outer"}));
        QCOMPARE(c.scrollDepth(), 0);
        QCOMPARE(c.surfaceLeft(), 0);
        QCOMPARE(c.surface(), expectedLine(kShort, 0));
    }

    void zeroSpeedBecomesOne() {
        virtualClock().setYieldStepMs(20);
        ChimeiCtl_C2 c;
        c.setSpeed(0);
        // Created after setSpeed(0), so the one signal counted is the correction made by SetChimei
        // itself.
        QSignalSpy spy(&c, &ChimeiCtl_C2::propertyChanged);
        qint16 speedSeen = -1;
        Ticker ticker([&] {
            if (!c.isScrolling()) return;
            // Read while the scroll runs, since that is when the stored 0 must already have become
            // 1.
            speedSeen = c.Speed();
            c.SetChimei(kShort);
        });
        c.SetChimei(kLong10);
        QCOMPARE(speedSeen, qint16(1));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Speed"));
    }

    void deletedWhileScrolling() {
        virtualClock().setYieldStepMs(20);
        auto* c = new ChimeiCtl_C2;
        // A QPointer turns null when its object is destroyed, so the ticker can ask about the
        // control after deleting it.
        QPointer<ChimeiCtl_C2> watch(c);
        Ticker ticker([&] {
            // The control is deleted from an event handled inside its own SetChimei, so that call
            // must return without touching its members again.
            if (watch && watch->isScrolling() && watch->surfaceLeft() < -20) delete watch.data();
        });
        c->SetChimei(kLong10);
        // From here on c points to a destroyed object; only watch may be used.
        QVERIFY(!watch);
    }

    // A slow scroll (Speed 1: a pixel every 50 ms, frames every 17 ms) paints only the
    // frames in which the line moved, each one pixel on from the last.
    void aSlowScrollPaintsOnlyWhenItMoves() {
        virtualClock().setYieldStepMs(17);
        ChimeiCtl_C2 c;
        c.setSpeed(1);
        c.setScrollStartWait(0);
        c.show();
        // A window that is not exposed gets no paint events, and the list would stay empty.
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        struct PaintSpy : QObject {
            ChimeiCtl_C2* line = nullptr;
            QList<int> lefts;
            bool stopped = false;
            // An event filter runs before the control handles the event, so the position noted is
            // the one about to be painted. Returning false lets the painting go on.
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint && line->isScrolling() && !stopped)
                    lefts << line->surfaceLeft();
                return false;
            }
        } spy;
        spy.line = &c;
        c.installEventFilter(&spy);
        Ticker ticker([&] {
            if (!c.isScrolling() || c.surfaceLeft() > -8 || spy.stopped) return;
            // Set before the short name, so paints caused by ending the scroll are not recorded.
            spy.stopped = true;
            c.SetChimei(kShort);
        });
        c.SetChimei(kLong10);
        QString seen;
        for (int left : spy.lefts)
            seen += QString::number(left) + u' ';
        QVERIFY2(spy.lefts.size() >= 7, qPrintable(seen));
        // A repaint without movement would give a difference of 0 and a skipped pixel -2; both
        // fail.
        for (qsizetype i = 1; i < spy.lefts.size(); ++i)
            QVERIFY2(spy.lefts[i] == spy.lefts[i - 1] - 1, qPrintable(seen));
    }

    void prefixMakesSevenCellsScroll() {
        virtualClock().setYieldStepMs(20);
        ChimeiCtl_C2 c;
        c.setTsugiwaMode(1);
        int width = 0;
        Ticker ticker([&] {
            if (!c.isScrolling()) return;
            width = c.surface().width();
            c.SetChimei(kShort);
        });
        // Seven cells and the two of the prefix make nine, or 486 pixels. Without the prefix the
        // same name would fit.
        c.SetChimei(QStringLiteral("中央公園西口行"));
        QCOMPARE(width, 486);
        QCOMPARE(c.surface(), expectedLine(kShort, 1));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
MIRAX_TEST_MAIN(TestChimei)
#include "test_chimei.moc"
