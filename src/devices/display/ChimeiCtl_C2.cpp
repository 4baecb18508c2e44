#include "devices/display/ChimeiCtl_C2.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/platform/Clock.h"
#include "core/text/ChimeiLayout.h"
#include "core/text/Cp932.h"
#include "devices/display/ColorRef.h"
#include "devices/display/Fonts.h"
#include "devices/platform/Companion.h"
#include "devices/platform/Services.h"

namespace mirax {
namespace {

using namespace chimei;

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Top of the em box above the baseline, as a share of the pixel size. The CJK
// faces put their ideographic em box 0.88 above and 0.12 below the baseline;
// placing from it (rather than from the line box, whose height varies by face)
// puts a 19 px character where the Windows faces put it.
constexpr double kEmAscent = 0.88;

// Frames that come late on a busy machine are caught up, so the pace holds. A
// stall longer than this (a modal dialog or a blocking handler run from inside
// the scroll) resumes where the line stood instead of jumping ahead.
constexpr qint64 kMaxCatchUpMs = 1000;

QString windowsFace(Face face) {
    return face == Face::Gothic ? fonts::kGothic : fonts::kMincho;
}

// Steps from `pos` until the line stands at another whole pixel than `left`, taken as
// the scroll takes them; at most half a second's steps (a Speed of 0 never moves).
qint64 stepsUntilMove(double pos, int left, qint16 speed) {
    constexpr qint64 kMaxSteps = kStepsPerSecond / 2;
    qint64 steps = 0;
    while (steps < kMaxSteps) {
        ++steps;
        pos -= speed / 200.0;
        if (std::lround(pos) != left) break;
    }
    return steps;
}

} // namespace

ChimeiCtl_C2::ChimeiCtl_C2(QWidget* parent) : QWidget(parent) {
    setFixedSize(kLineWidth, kLineHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface = QImage(kLineWidth, kLineHeight, QImage::Format_RGB32);
    m_surface.fill(fromColorRef(m_backColor));
    m_glyph = QImage(kGlyphSize, kGlyphSize, QImage::Format_RGB32);
    m_glyph.fill(kWhite);
    m_glyphFace = fonts::kGothic;
}

void ChimeiCtl_C2::clearSurface() {
    m_surface.fill(fromColorRef(m_backColor));
}

void ChimeiCtl_C2::setBackColor(quint32 c) {
    m_backColor = c;
    clearSurface();
    update();
    emit propertyChanged(QStringLiteral("BackColor"));
}

void ChimeiCtl_C2::setForeColor(quint32 c) {
    m_foreColor = c;
    emit propertyChanged(QStringLiteral("ForeColor"));
}

void ChimeiCtl_C2::Refresh() {
    if (isVisible())
        repaint();
    else
        update();
}

void ChimeiCtl_C2::setSpeed(qint16 v) {
    m_speed = v;
    emit propertyChanged(QStringLiteral("Speed"));
}

void ChimeiCtl_C2::setScrollStartWait(qint32 v) {
    m_scrollStartWait = v;
    emit propertyChanged(QStringLiteral("ScrollStartWait"));
}

// ---- the glyph picture ----

void ChimeiCtl_C2::clearGlyph() {
    m_glyph.fill(kWhite);
}

void ChimeiCtl_C2::setGlyphFace(const QString& windowsName) {
    if (m_glyphFace == windowsName) return;
    m_glyphFace = windowsName;
    m_glyphFontStale = true;
}

void ChimeiCtl_C2::drawGlyph(const QString& text) {
    const int pixels = fonts::pointsToPixels(m_glyphPoints);
    if (m_glyphFontStale || m_glyphFont.pixelSize() != pixels) {
        // Always the regular weight: bold is made below, as Windows makes it for these faces.
        m_glyphFont = fonts::font(m_glyphFace, m_glyphPoints, false);
        // Plain black pixels only: a dot is lit or not.
        m_glyphFont.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
        m_glyphFont.setHintingPreference(QFont::PreferFullHinting);
        m_glyphFontStale = false;
    }
    QPainter p(&m_glyph);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(m_glyphFont);
    p.setPen(Qt::black);
    p.drawText(QPoint(0, m_glyphY + static_cast<int>(std::lround(pixels * kEmAscent))), text);
    p.end();
    if (!m_glyphBold) return;
    // Simulated bold widens every stroke by one pixel to the right and never
    // thickens horizontal strokes; an outline emboldened both ways fills the
    // one-pixel gaps of a 19 px kanji and leaves a blob on the dot line.
    for (int b = 0; b < m_glyph.height(); ++b) {
        auto* row = reinterpret_cast<QRgb*>(m_glyph.scanLine(b));
        for (int a = m_glyph.width() - 1; a > 0; --a)
            if (row[a - 1] == kBlack) row[a] = kBlack;
    }
}

const ChimeiCtl_C2::DotRows& ChimeiCtl_C2::glyphDots(const QString& text) {
    static_assert(std::tuple_size_v<DotRows> == kGlyphSize);
    GlyphKey key{text, m_glyphFace, m_glyphPoints, m_glyphY, m_glyphBold};
    if (auto it = m_dots.constFind(key); it != m_dots.cend()) return *it;
    // A bound far above the characters a route uses; past it the cache starts again.
    constexpr qsizetype kMaxGlyphs = 8192;
    if (m_dots.size() >= kMaxGlyphs) m_dots.clear();
    clearGlyph();
    drawGlyph(text);
    DotRows dots{};
    for (int b = 0; b < kGlyphSize; ++b) {
        const auto* row = reinterpret_cast<const QRgb*>(m_glyph.constScanLine(b));
        for (int a = 0; a < kGlyphSize; ++a)
            if (row[a] == kBlack) dots[static_cast<size_t>(b)] |= 1u << a;
    }
    return *m_dots.insert(std::move(key), dots);
}

void ChimeiCtl_C2::plotDots(const DotRows& dots, int x, int y, quint32 colorRef) {
    const QRgb dot = fromColorRef(colorRef).rgb();
    const int width = m_surface.width();
    const int height = m_surface.height();
    // The pixels once (each scanLine() call would check that the picture is not shared).
    auto* const pixels = reinterpret_cast<QRgb*>(m_surface.bits());
    const qsizetype stride = m_surface.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    for (int b = 0; b < kGlyphSize; ++b) {
        const quint32 row = dots[static_cast<size_t>(b)];
        if (!row) continue;
        const int top = y + kDotPitch * b;
        for (int a = 0; a < kGlyphSize; ++a) {
            if (!(row & (1u << a))) continue;
            const int left = x + kDotPitch * a;
            for (int yy = qMax(top, 0); yy < qMin(top + kDotSize, height); ++yy) {
                QRgb* line = pixels + yy * stride;
                for (int xx = qMax(left, 0); xx < qMin(left + kDotSize, width); ++xx)
                    line[xx] = dot;
            }
        }
    }
}

void ChimeiCtl_C2::DrawDot54(qint32& x, qint32& y, QString& cellText) {
    if (cellText.isEmpty()) return;
    substitute(cellText);
    auto code = m_firstCodes.constFind(cellText);
    if (code == m_firstCodes.cend()) {
        if (m_firstCodes.size() >= 8192) m_firstCodes.clear();
        code = m_firstCodes.insert(cellText, firstCharCode(cellText));
    }
    setGlyphFace(windowsFace(faceFor(m_fontMode, *code)));
    m_glyphBold = m_fontBold;
    const int keptY = m_glyphY;
    m_glyphY = 0;
    const DotRows& dots = glyphDots(cellText);
    m_glyphY = keptY;
    plotDots(dots, x, y, m_foreColor);
}

void ChimeiCtl_C2::DrawTsugiwa() {
    m_glyphPoints = 14;
    m_glyphY = 0;
    if (!m_tsugiwaText.isEmpty()) {
        // Letters in place of 「次は」, two to a cell, in the prefix's face and colour.
        if (m_tsugiwaBold) m_glyphBold = true;
        if (const auto face = tsugiwaFaceFor(m_tsugiwaFontMode, false)) setGlyphFace(windowsFace(*face));
        for (int cell = 0; cell < 2; ++cell) {
            const QString letters = m_tsugiwaText.mid(2 * cell, 2);
            if (!letters.isEmpty()) plotDots(glyphDots(letters), kCellWidth * cell, 0, m_tsugiwaColor);
        }
        m_glyphBold = false;
        return;
    }
    if (m_tsugiwaBold) m_glyphBold = true;
    if (const auto face = tsugiwaFaceFor(m_tsugiwaFontMode, false)) setGlyphFace(windowsFace(*face));
    plotDots(glyphDots(QStringLiteral("次")), 0, 0, m_tsugiwaColor);

    if (m_tsugiwaMode == 1) {
        // The small 「は」 stands on the line of the large characters.
        m_glyphPoints = 12;
        m_glyphY = 4;
    } else {
        m_glyphPoints = 14;
        m_glyphY = 0;
    }
    if (const auto face = tsugiwaFaceFor(m_tsugiwaFontMode, true)) setGlyphFace(windowsFace(*face));
    if (m_tsugiwaBold) m_glyphBold = true;
    plotDots(glyphDots(QStringLiteral("は")), kCellWidth, 0, m_tsugiwaColor);

    m_glyphPoints = 14;
    m_glyphY = 0;
    m_glyphBold = false;
}

void ChimeiCtl_C2::prepareGlyphs(const QStringList& names) {
    // The glyph picture's own settings carry from one drawing to the next (the prefix may take
    // the face of the last character drawn): they are put back as they were.
    const QString keptFace = m_glyphFace;
    const int keptPoints = m_glyphPoints, keptY = m_glyphY;
    const bool keptBold = m_glyphBold, keptStale = m_glyphFontStale;
    const QFont keptFont = m_glyphFont;

    // 「次は」 as DrawTsugiwa draws it, from whatever weight and face the picture then has.
    QList<bool> weights{m_tsugiwaBold || m_fontBold};
    if (!m_tsugiwaBold && m_fontBold) weights << false;
    const auto facesOf = [&](bool second) {
        if (const auto face = tsugiwaFaceFor(m_tsugiwaFontMode, second)) return QList<Face>{*face};
        return QList<Face>{Face::Gothic, Face::Mincho};
    };
    for (const bool bold : weights) {
        m_glyphBold = bold;
        m_glyphPoints = 14;
        m_glyphY = 0;
        for (const Face face : facesOf(false)) {
            setGlyphFace(windowsFace(face));
            glyphDots(QStringLiteral("次"));
        }
        for (const qint16 mode : {qint16(1), qint16(2)}) {
            m_glyphPoints = mode == 1 ? 12 : 14;
            m_glyphY = mode == 1 ? 4 : 0;
            for (const Face face : facesOf(true)) {
                setGlyphFace(windowsFace(face));
                glyphDots(QStringLiteral("は"));
            }
        }
    }

    // Every cell as DrawDot54 draws it.
    m_glyphPoints = 14;
    m_glyphY = 0;
    m_glyphBold = m_fontBold;
    for (const QString& name : names) {
        const QByteArray encoded = cp932::encode(name);
        for (const Cell& cell : cellsOf(encoded)) {
            QString text = cp932::decode(encoded.mid(cell.position - 1, cell.length));
            if (text.isEmpty()) continue;
            substitute(text);
            setGlyphFace(windowsFace(faceFor(m_fontMode, firstCharCode(text))));
            glyphDots(text);
        }
    }

    m_glyphFace = keptFace;
    m_glyphPoints = keptPoints;
    m_glyphY = keptY;
    m_glyphBold = keptBold;
    m_glyphFont = keptFont;
    m_glyphFontStale = keptStale;
}

// ---- showing a name ----

void ChimeiCtl_C2::SetChimei(QString& text) {
    const QPointer<ChimeiCtl_C2> alive(this);
    // A later name set from inside one of the yields below owns the line: this older
    // call must neither draw over it nor start a scroll of it.
    const quint64 mine = ++m_setSerial;
    const qint64 stopAfterPassAt = std::exchange(m_stopAfterPassAt, -1);
    m_lastNameScrolled = false;
    Clock::instance().yield();
    if (!alive || mine != m_setSerial) return;

    clearSurface();
    update();
    if (text.isEmpty()) return; // a running scroll goes on moving the blank line

    m_surfaceLeft = 0;
    // A name as wide as the line is drawn on the surface's own pixels, not on a new picture.
    if (m_surface.width() != kLineWidth || !m_surface.isDetached())
        m_surface = QImage(kLineWidth, kLineHeight, QImage::Format_RGB32);
    clearSurface();

    Companion& lib = companion();
    const qint32 bytes = lib.LenB_ASCII(text);
    // A single-byte character before a double-byte one must not split it: the cells
    // follow the characters, and a name of full-width characters is cut as it always was.
    const QByteArray encoded = cp932::encode(text);
    const QList<Cell> cells = encoded.size() == bytes ? cellsOf(encoded) : QList<Cell>();
    const Layout layout =
        layoutFor(cells.isEmpty() ? bytes : layoutLength(encoded, cells), m_tsugiwaMode != 0);
    if (layout.surfaceWidth != m_surface.width()) {
        m_surface = QImage(layout.surfaceWidth, kLineHeight, QImage::Format_RGB32);
        clearSurface();
    }
    if (m_tsugiwaMode != 0) DrawTsugiwa();
    for (qint32 i = 1; i <= layout.loopCount; ++i) {
        // Past the last cell the pair lies past the end of the text and comes back empty.
        QString cell = i <= cells.size() ? lib.MidB_ASCII(text, cells[i - 1].position, cells[i - 1].length)
                                         : lib.MidB_ASCII(text, 2 * i - 1, 2);
        qint32 x = layout.firstX + layout.pitch * (i - 1);
        qint32 y = 0;
        DrawDot54(x, y, cell);
    }
    update();

    Clock::instance().yield();
    if (!alive || mine != m_setSerial) return;
    m_stopFlag = true;
    if (layout.scrolls) {
        m_stopFlag = false;
        m_lastNameScrolled = true;
        ScrollName(stopAfterPassAt);
    }
}

bool ChimeiCtl_C2::waitForFrame(qint64 deadlineMs) {
    Clock& clock = Clock::instance();
    clock.yield();
    const qint64 remaining = deadlineMs - clock.monotonicMs();
    if (remaining <= 0) return true;
    // Until the next frame, still taking input: the host's handlers run in here, and a step
    // pressed now lands inside the scroll.
    return clock.waitTakingInput(qMin<qint64>(remaining, 1000), Qt::PreciseTimer);
}

void ChimeiCtl_C2::ScrollName(qint64 stopAfterPassAt) {
    // A handler run from inside the scroll may delete the control: touch nothing then.
    const QPointer<ChimeiCtl_C2> alive(this);
    struct Depth {
        const QPointer<ChimeiCtl_C2>& control;
        explicit Depth(const QPointer<ChimeiCtl_C2>& c) : control(c) { ++control->m_scrollDepth; }
        ~Depth() {
            if (control) --control->m_scrollDepth;
        }
    } depth(alive);
    Clock& clock = Clock::instance();

    Refresh();
    clock.sleepMs(m_scrollStartWait);
    if (!alive) return;
    if (m_speed == 0) setSpeed(1);
    clock.yield();
    if (!alive) return;

    double fps = 60.0;
    if (const QScreen* s = screen(); s && s->refreshRate() >= 1.0)
        fps = qBound(24.0, s->refreshRate(), 240.0);
    const double framePeriodMs = 1000.0 / fps;

    double pos = 0.0;
    qint64 passStart = clock.monotonicMs();
    qint64 stepsDone = 0;
    qint64 lastFrame = passStart;
    qint64 frameIndex = 0;
    for (;;) {
        if (m_stopFlag) {
            m_surfaceLeft = 0;
            update();
            return;
        }
        // Frames in which no dot moves would show the same picture again: wait for the
        // first frame by which the next step that moves the line is due.
        const qint64 movingStep = stepsDone + stepsUntilMove(pos, m_surfaceLeft, m_speed);
        const qint64 movingMs = (movingStep * 1000 + kStepsPerSecond - 1) / kStepsPerSecond;
        frameIndex = std::max(frameIndex + 1, static_cast<qint64>(std::ceil(movingMs / framePeriodMs)));
        const qint64 deadline = passStart + static_cast<qint64>(std::llround(frameIndex * framePeriodMs));
        const bool running = waitForFrame(deadline);
        if (!alive) return;
        if (!running) m_stopFlag = true; // the application is ending: let its loop return

        const qint64 now = clock.monotonicMs();
        if (now - lastFrame > kMaxCatchUpMs) {
            // The thread stood still (a blocking handler): carry on from here.
            const qint64 lost = now - lastFrame - static_cast<qint64>(framePeriodMs);
            passStart += lost;
            frameIndex = static_cast<qint64>((now - passStart) / framePeriodMs);
        }
        lastFrame = now;

        const qint64 due = stepsDue(now - passStart);
        const int leftBefore = m_surfaceLeft;
        bool passOver = false;
        while (stepsDone < due && !passOver) {
            ++stepsDone;
            pos -= m_speed / 200.0;
            m_surfaceLeft = static_cast<int>(std::lround(pos));
            // The pass ends a full line width after the end of the name left the line.
            passOver = m_surfaceLeft + m_surface.width() <= -kLineWidth;
        }
        if (m_surfaceLeft != leftBefore) update();
        if (passOver) {
            m_surfaceLeft = 0;
            pos = 0.0;
            update();
            if (stopAfterPassAt >= 0 && clock.monotonicMs() >= stopAfterPassAt) return;
            clock.yield();
            if (!alive) return;
            clock.sleepMs(m_scrollStartWait);
            if (!alive) return;
            passStart = clock.monotonicMs();
            lastFrame = passStart;
            stepsDone = 0;
            frameIndex = 0;
        }
    }
}

// ---- the remaining properties ----

void ChimeiCtl_C2::setMode(qint16 v) {
    m_mode = v;
    emit propertyChanged(QStringLiteral("Mode"));
}

void ChimeiCtl_C2::setAppearance(qint16 v) {
    // The frame has no border, so only the repeated background shows: the line blanks.
    m_appearance = v;
    clearSurface();
    update();
    emit propertyChanged(QStringLiteral("Appearance"));
}

void ChimeiCtl_C2::setFontMode(qint16 v) {
    m_fontMode = v;
    emit propertyChanged(QStringLiteral("FontMode"));
}

void ChimeiCtl_C2::setFontBold(bool v) {
    m_fontBold = v;
    m_glyphBold = v;
    emit propertyChanged(QStringLiteral("FontBold"));
}

void ChimeiCtl_C2::setTsugiwaMode(qint16 v) {
    m_tsugiwaMode = (v < 0 || v > 2) ? 0 : v;
    emit propertyChanged(QStringLiteral("TsugiwaMode"));
}

void ChimeiCtl_C2::setTsugiwaColor(quint32 c) {
    m_tsugiwaColor = c;
    emit propertyChanged(QStringLiteral("TsugiwaColor"));
}

void ChimeiCtl_C2::setTsugiwaFontMode(qint16 v) {
    m_tsugiwaFontMode = v;
    emit propertyChanged(QStringLiteral("TsugiwaFontMode"));
}

void ChimeiCtl_C2::setTsugiwaBold(bool v) {
    m_tsugiwaBold = v;
    emit propertyChanged(QStringLiteral("TsugiwaBold"));
}

void ChimeiCtl_C2::readProperties(const QVariantMap& stored) {
    const auto u32 = [&](const char* key, quint32 fallback) {
        const QVariant v = stored.value(QLatin1String(key));
        return v.isValid() ? v.toUInt() : fallback;
    };
    const auto i32 = [&](const char* key, qint32 fallback) {
        const QVariant v = stored.value(QLatin1String(key));
        return v.isValid() ? v.toInt() : fallback;
    };
    const auto i16 = [&](const char* key, qint16 fallback) {
        return static_cast<qint16>(i32(key, fallback));
    };
    const auto flag = [&](const char* key) {
        const QVariant v = stored.value(QLatin1String(key));
        return v.isValid() && v.toBool();
    };
    m_backColor = u32("BackColor", 0x808080);
    m_foreColor = u32("ForeColor", 0x00BEFF);
    m_speed = i16("Speed", 5);
    m_scrollStartWait = i32("ScrollStartWait", 1500);
    m_mode = i16("Mode", 0);
    m_appearance = i16("Appearance", 1);
    m_fontMode = i16("FontMode", 0);
    m_fontBold = flag("FontBold");
    m_tsugiwaMode = i16("TsugiwaMode", 0);
    m_tsugiwaColor = u32("TsugiwaColor", 0x79B9FF);
    m_tsugiwaFontMode = i16("TsugiwaFontMode", 0);
    m_tsugiwaBold = flag("TsugiwaBold");
    clearSurface();
    update();
}

QVariantMap ChimeiCtl_C2::writeProperties() const {
    return {
        {QStringLiteral("BackColor"), m_backColor},
        {QStringLiteral("ForeColor"), m_foreColor},
        {QStringLiteral("Speed"), m_speed},
        {QStringLiteral("ScrollStartWait"), m_scrollStartWait},
        {QStringLiteral("Mode"), m_mode},
        {QStringLiteral("Appearance"), m_appearance},
        {QStringLiteral("FontMode"), m_fontMode},
        {QStringLiteral("FontBold"), m_fontBold},
        {QStringLiteral("TsugiwaMode"), m_tsugiwaMode},
        {QStringLiteral("TsugiwaColor"), m_tsugiwaColor},
        {QStringLiteral("TsugiwaFontMode"), m_tsugiwaFontMode},
        {QStringLiteral("TsugiwaBold"), m_tsugiwaBold},
    };
}

void ChimeiCtl_C2::paintEvent(QPaintEvent*) {
    // The frame shows the surface one row up, with its own background below it.
    QPainter p(this);
    p.fillRect(rect(), fromColorRef(m_backColor));
    p.drawImage(m_surfaceLeft, -1, m_surface);
}

void ChimeiCtl_C2::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

} // namespace mirax
