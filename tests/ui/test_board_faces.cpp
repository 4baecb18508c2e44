// The fare windows' faces on the board's surface (the board paints them itself): after each
// change what the board shows is what it draws again, each shown window's area shows its face,
// and a window set to what it already shows takes no paint.
#include <QtTest>

#include <QScreen>
#include <functional>

#include "TestMain.h"
#include "devices/display/Q_Degit.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/Form1.h"

using namespace mirax;
using mirax::test::BoardFixture;

namespace {

Q_Degit* fareWindow(Form1* board, int k) {
    return test::control<Q_Degit>(board, "Degit", k);
}

// What the board has painted on its own surface, without asking it to paint again.
QImage onSurface(Form1* board) {
    // QWidget::update only queues a repaint, so pending events are run first; otherwise the old
    // picture could be read. grabWindow then takes the pixels already on the window, whereas
    // QWidget::grab paints the board anew and would hide a missed update.
    QCoreApplication::processEvents();
    return board->screen()->grabWindow(board->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The surface against the board drawn again, and each shown window's area against its face.
// Empty when all agree.
QString surfaceDiffers(Form1* board) {
    const QImage shown = onSurface(board);
    const QImage drawn = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size()) return QStringLiteral("the surface is not the board's size");
    // An unset mask comes back as an empty region. That contains no point, so every pixel would be
    // skipped; the whole rectangle is used instead.
    const QRegion shape = board->mask().isEmpty() ? QRegion(board->rect()) : board->mask();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shape.contains(QPoint(x, y)) && shown.pixel(x, y) != drawn.pixel(x, y))
                return QStringLiteral("pixel %1,%2 is %3 on the surface, %4 drawn again")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16)
                    .arg(drawn.pixel(x, y), 8, 16);
    for (int k = 1; k <= 30; ++k) {
        const Q_Degit* d = fareWindow(board, k);
        // A hidden window's area shows whatever lies under it, so its face is not looked for
        // there.
        if (d->isHidden()) continue;
        // The face is brought to the format of the copy because QImage also weighs the format when
        // it compares.
        if (shown.copy(d->geometry()) != d->face().convertToFormat(QImage::Format_RGB32))
            return QStringLiteral("window %1 does not show its face").arg(k);
    }
    return {};
}

// Counts the paint events of the board and of every widget inside it at construction; a widget
// added later is not watched. The filter returns false, so the events still reach their widgets
// and painting goes on as usual.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* board) {
        board->installEventFilter(this);
        for (QWidget* w : board->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

class TestBoardFaces : public QObject {
    Q_OBJECT

    struct Board : BoardFixture {
        Board() {
            start();
            QCoreApplication::processEvents();
        }
        Form1* board() const { return app->form1; }
    };

  private slots:
    void surfaceFollowsEachChange() {
        Board f;
        Form1* board = f.board();
        QVERIFY(QTest::qWaitForWindowExposed(board));
        QCOMPARE(surfaceDiffers(board), QString());
        // The cases run in this order on one board, so each starts from what the last one left:
        // window 3 has to be hidden before it can be shown again, and window 26 goes to two digits
        // before it returns to three.
        const struct {
            const char* what;
            std::function<void()> change;
        } cases[] = {
            {"one fare", [&] { board->setFare(5, 230); }},
            {"every fare",
             [&] {
                 // Fares run from 110 in window 1 to 400 in window 30. No two windows are given
                 // the same fare, so a face painted in the wrong place is noticed.
                 for (int k = 1; k <= 30; ++k)
                     board->setFare(k, static_cast<qint16>(100 + 10 * k));
             }},
            {"a text", [&] { board->setFareText(12, QStringLiteral("AbC")); }},
            {"every segment lit", [&] { board->resetFare(7, true); }},
            {"blank", [&] { board->resetFare(7, false); }},
            {"the colours", [&] { board->setDigitColors(0x202020, 0x404040, 0x00C0FF); }},
            {"a window hidden", [&] { fareWindow(board, 3)->hide(); }},
            {"shown again", [&] { fareWindow(board, 3)->show(); }},
            {"a window moved",
             [&] { fareWindow(board, 14)->move(fareWindow(board, 14)->pos() + QPoint(1, -2)); }},
            {"fewer digits", [&] { fareWindow(board, 26)->setKeta(2); }},
            {"three again", [&] { fareWindow(board, 26)->setKeta(3); }},
        };
        for (const auto& c : cases) {
            c.change();
            const QString differs = surfaceDiffers(board);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(c.what, differs)));
        }
    }

    void sameValuesTakeNoPaint() {
        Board f;
        Form1* board = f.board();
        QVERIFY(QTest::qWaitForWindowExposed(board));
        // Windows 1 to 30 get 10 to 300. The paints this causes are run off before the counter is
        // attached, so the second round with equal values starts from a count of zero.
        for (int k = 1; k <= 30; ++k)
            board->setFare(k, static_cast<qint16>(10 * k));
        QCoreApplication::processEvents();
        PaintCounter counter(board);
        for (int k = 1; k <= 30; ++k)
            board->setFare(k, static_cast<qint16>(10 * k));
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        // Window 9 held 90, so 5 is a real change. It shows that the counter does see paints,
        // without which the zero above would prove little.
        board->setFare(9, 5);
        QCoreApplication::processEvents();
        QVERIFY(counter.paints > 0);
        QCOMPARE(surfaceDiffers(board), QString());
    }
};

MIRAX_TEST_MAIN(TestBoardFaces)
#include "test_board_faces.moc"
