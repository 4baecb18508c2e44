#pragma once
// The stop-name line: a dot-matrix LED row that draws each character from a
// tiny glyph picture and scrolls names longer than the line.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <array>

namespace mirax {

class ChimeiCtl_C2 : public QWidget {
    Q_OBJECT
  public:
    explicit ChimeiCtl_C2(QWidget* parent = nullptr);

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 c);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 c);
    void Refresh();
    qint16 Speed() const { return m_speed; }
    void setSpeed(qint16 v);
    qint32 ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(qint32 v);
    void DrawDot54(qint32& x, qint32& y, QString& cellText);
    // Shows a new name; returns when drawn, or for a scrolling name when a later call stopped it.
    void SetChimei(QString& text);
    void SetChimei(const QString& text) {
        QString copy = text;
        SetChimei(copy);
    }
    qint16 Mode() const { return m_mode; }
    void setMode(qint16 v);
    qint16 Appearance() const { return m_appearance; }
    void setAppearance(qint16 v);
    qint16 FontMode() const { return m_fontMode; }
    void setFontMode(qint16 v);
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool v);
    qint16 TsugiwaMode() const { return m_tsugiwaMode; }
    void setTsugiwaMode(qint16 v);
    quint32 TsugiwaColor() const { return m_tsugiwaColor; }
    void setTsugiwaColor(quint32 c);
    void DrawTsugiwa();
    qint16 TsugiwaFontMode() const { return m_tsugiwaFontMode; }
    void setTsugiwaFontMode(qint16 v);
    bool TsugiwaBold() const { return m_tsugiwaBold; }
    void setTsugiwaBold(bool v);

    void readProperties(const QVariantMap& stored);
    QVariantMap writeProperties() const;

    // The surface as drawn (its width grows for long names) and its current left edge.
    const QImage& surface() const { return m_surface; }
    int surfaceLeft() const { return m_surfaceLeft; }
    bool isScrolling() const { return m_scrollDepth > 0; }
    // How many scrolls are running, nested inside one another.
    int scrollDepth() const { return m_scrollDepth; }
    // Ends any running scroll at its next step, as the next name would, keeping the picture.
    void stopScroll() { m_stopFlag = true; }

    // For the name the next SetChimei shows: when it scrolls, its scroll ends at the end of
    // the first pass that ends at `monotonicMs` of the clock or later, and SetChimei returns.
    void stopNextScrollAfterPass(qint64 monotonicMs) { m_stopAfterPassAt = monotonicMs; }
    // Whether the name the last SetChimei drew was longer than the line.
    bool lastNameScrolled() const { return m_lastNameScrolled; }
    // Letters drawn in the prefix's place and colour instead of 「次は」 (two to a cell, as the
    // line draws single-byte characters), while TsugiwaMode is not 0; empty: 「次は」.
    void setTsugiwaText(const QString& letters) { m_tsugiwaText = letters; }
    // Draws into the glyph cache, ahead of time, what showing `names` with the present
    // settings will need, and 「次は」 in both its modes: a face is loaded and a glyph shaped
    // now rather than while a name is being shown. Nothing on the line changes.
    void prepareGlyphs(const QStringList& names);

  signals:
    void propertyChanged(const QString& name);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // The scroll of a long name; returns when the stop flag is set again.
    void ScrollName(qint64 stopAfterPassAt = -1);
    // Lets events (input included) run until `deadlineMs`; false when the application is quitting.
    bool waitForFrame(qint64 deadlineMs);
    void clearSurface();
    // The dots of one glyph: bit a of row b is set when pixel (a, b) of the glyph picture is black.
    using DotRows = std::array<quint32, 18>;
    // What a glyph's dots depend on: its text and the glyph picture's face, size, weight and y.
    struct GlyphKey {
        QString text;
        QString face;
        int points = 0;
        int y = 0;
        bool bold = false;
        bool operator==(const GlyphKey&) const = default;
        friend size_t qHash(const GlyphKey& k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.face, k.points, k.y, k.bold);
        }
    };

    // The glyph picture: cleared, drawn with its current face, size, weight and y, then sampled.
    void clearGlyph();
    void drawGlyph(const QString& text);
    // The dots of `text` with the glyph picture's present face, size, weight and y: drawn
    // once, then taken from the cache.
    const DotRows& glyphDots(const QString& text);
    void plotDots(const DotRows& dots, int x, int y, quint32 colorRef);
    void setGlyphFace(const QString& windowsName);

    quint32 m_backColor = 0x808080;
    quint32 m_foreColor = 0x80C0FF;
    qint16 m_speed = 5;
    qint32 m_scrollStartWait = 1500;
    qint16 m_mode = 0;
    qint16 m_appearance = 1;
    qint16 m_fontMode = 0;
    bool m_fontBold = false;
    qint16 m_tsugiwaMode = 0;
    quint32 m_tsugiwaColor = 0x79B9FF;
    qint16 m_tsugiwaFontMode = 0;
    bool m_tsugiwaBold = false;
    bool m_stopFlag = false;
    qint64 m_stopAfterPassAt = -1;
    bool m_lastNameScrolled = false;
    QString m_tsugiwaText;
    quint64 m_setSerial = 0; // counts SetChimei calls, to tell a call that a later one took over
    int m_scrollDepth = 0;
    QImage m_surface;
    int m_surfaceLeft = 0;

    QImage m_glyph;
    QString m_glyphFace;
    int m_glyphPoints = 14;
    bool m_glyphBold = false;
    int m_glyphY = 0;
    QFont m_glyphFont;
    bool m_glyphFontStale = true;
    QHash<GlyphKey, DotRows> m_dots;
    QHash<QString, quint32> m_firstCodes; // a cell's first character in code page 932
};

} // namespace mirax
