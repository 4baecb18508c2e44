#pragma once
// The digit window of a fare board: unlit "8"s with the value lit over them.
#include <QImage>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <optional>

class QPainter;

namespace mirax {
namespace sevenseg {
class Face;
}

class Q_Degit : public QWidget {
    Q_OBJECT
  public:
    explicit Q_Degit(QWidget* parent = nullptr);

    // Opens the companion's digit settings dialog and takes back the three
    // settings it leaves, whatever it returns; returns its result unchanged.
    // A CompanionError reaches the caller with the settings untouched.
    qint32 ShowSetDlg();

    quint32 BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(quint32 c);
    quint32 DegitForeColor() const { return m_degitForeColor; }
    void setDegitForeColor(quint32 c);
    qint16 FillZero() const { return m_fillZero; }
    void setFillZero(qint16 v);
    qint16 ZeroMode() const { return m_zeroMode; }
    void setZeroMode(qint16 v);
    qint16 Shift() const { return m_shift; }
    void setShift(qint16 v);
    qint16 Keta() const { return m_keta; }
    void setKeta(qint16 v);
    qint16 DegitSize() const { return m_degitSize; }
    void setDegitSize(qint16 v);
    qint16 DegitStyle() const { return m_degitStyle; }
    void setDegitStyle(qint16 v);
    // An invalid QVariant is "empty"; a QString is a text; an integer or double is a number.
    QVariant Value() const { return m_value; }
    void setValue(const QVariant& v);
    void ResetDegit(bool allOn);
    bool UserSet() const { return m_userSet; }
    void setUserSet(bool v);
    WId hwnd() const { return const_cast<Q_Degit*>(this)->winId(); }
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 c);

    // Stored properties, by their documented keys. Reading takes every value as
    // it is (missing keys get their defaults) and only clears the face to
    // BackColor; the window takes the size of the stored Keta and DegitSize.
    // Writing leaves out values equal to their defaults.
    void readProperties(const QVariantMap& stored);
    QVariantMap writeProperties() const;

    // The persistent face as last drawn.
    const QImage& face() const { return m_face; }

    // The parent paints this window's face (paintFace) in its own paint, and the window
    // takes no paint of its own: a board whose windows change together repaints them in
    // one pass instead of one pass per window.
    void setPaintedByParent(bool on);
    bool paintedByParent() const { return m_paintedByParent; }
    // Paints the face where the window lies, in its parent's coordinates, if it is shown
    // and lies in `region`.
    void paintFace(QPainter& p, const QRegion& region) const;
    // Whether paintFace paints every pixel of `area` (in the parent's coordinates).
    bool faceCovers(const QRect& area) const;

  signals:
    void DblClick();
    // A property was set (its documented name).
    void propertyChanged(const QString& name);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Initialize();
    void DrawDegit();
    void resizeToCells();
    void applyBackColor();
    // Asks for the face to be shown again: the window's own update, or its parent's.
    void repaintFace();
    void repaintInParent(const QRect& area);

    quint32 m_backColor = 0x808080;
    quint32 m_baseForeColor = 0x969696;
    quint32 m_degitForeColor = 0x72D2F8;
    qint16 m_keta = 4;
    qint16 m_degitSize = 0;
    qint16 m_degitStyle = 0;
    qint16 m_fillZero = 0;
    qint16 m_zeroMode = 0;
    qint16 m_shift = 0;
    QVariant m_value = QVariant::fromValue(qint16(0));
    bool m_userSet = true;
    int m_charSpacing = 0;
    bool m_bold = true;
    bool m_paintedByParent = false;
    QImage m_face;
    // What m_face shows: a redraw that would give the same face is left out.
    struct Drawn {
        QString lit;
        QSize size;
        quint32 back = 0, base = 0, fore = 0;
        qint16 keta = 0, degitSize = 0, degitStyle = 0;
        int charSpacing = 0;
        bool bold = false;
        bool operator==(const Drawn&) const = default;
    };
    std::optional<Drawn> m_drawn;
    // The face with nothing lit (background and unlit "8"s), copied under each new value.
    struct Unlit {
        QSize size;
        quint32 back = 0, base = 0;
        qint16 keta = 0, degitSize = 0, degitStyle = 0;
        int charSpacing = 0;
        bool bold = false;
        bool operator==(const Unlit&) const = default;
    };
    std::optional<Unlit> m_unlitDrawn;
    QImage m_unlit; // shared with every window of the same look
    static QImage unlitFace(const Unlit& look, const sevenseg::Face& glyphs);
};

} // namespace mirax
