// The board on a screen of two device pixels per pixel: the scaled and full-screen views
// are made of whole device-pixel blocks, and the mouse still lands on the right board pixel.
#include <QtTest>

#include <QScreen>

#include "TestMain.h"
#include "core/formats/ViewSettings.h"
#include "devices/display/Q_Degit.h"
#include "devices/platform/Services.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/BoardView.h"
#include "ui/board/Form1.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;
using namespace mirax::test;

namespace {

// Before the application exists: every screen has a device pixel ratio of 2.
const bool kHighDpi = qputenv("QT_SCALE_FACTOR", "2");

QImage boardAtOne(Form1* board) {
    QImage one(board->size(), QImage::Format_RGB32);
    board->render(&one, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return one;
}

// A digit settings dialog that is cancelled at once.
struct CancelledDigitDialog : QtCompanion {
    qint32 Call_dlg100(QWidget*, qint16, qint16&, qint16&, qint16&) override { return 0; }
};

// What the view paints, in device pixels.
QImage shownBy(BoardView* view) {
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Empty when every k x k block from `origin` on has the colour of its board pixel (inside `shape`).
QString blocksDiffer(const QImage& board, const QImage& device, int k, const QPoint& origin,
                     const QRegion& shape) {
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            if (!shape.contains(QPoint(x, y))) continue;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i)
                    if (device.pixel(origin.x() + x * k + i, origin.y() + y * k + j) != board.pixel(x, y))
                        return QStringLiteral("board pixel %1,%2").arg(x).arg(y);
        }
    return {};
}

} // namespace

class TestBigScreenHiDpi : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        QVERIFY(kHighDpi);
        QFile::remove(ViewSettings::defaultPath());
    }

    void scaledViewIsWholeDeviceBlocks() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        QCOMPARE(board->devicePixelRatioF(), 2.0);
        board->setScale(3);
        BoardView* view = board->presenter();
        QCOMPARE(view->deviceScale(), 6);
        QCOMPARE(view->size(), QSize(1866, 807));
        const QImage shown = shownBy(view);
        QCOMPARE(shown.size(), QSize(3732, 1614));
        QCOMPARE(blocksDiffer(boardAtOne(board), shown, 6, QPoint(), board->mask()), QString());

        // A double-click on the last device pixel of fare window 7 reaches that window.
        CancelledDigitDialog dialog;
        setCompanion(&dialog);
        QSignalSpy seven(test::control<Q_Degit>(board, "Degit(7)"), &Q_Degit::DblClick);
        const QRect w7 = test::control<Q_Degit>(board, "Degit(7)")->geometry();
        QTest::mouseDClick(view, Qt::LeftButton, {}, w7.bottomRight() * 3 + QPoint(2, 2));
        setCompanion(nullptr);
        QCOMPARE(seven.count(), 1);
    }

    void fullScreenCountsDevicePixels() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        board->setFullScreen(true);
        BoardView* view = board->presenter();
        const QSize device = view->screen()->geometry().size() * 2;
        const int k = qMax(1, qMin(device.width() / 622, device.height() / 269));
        QCOMPARE(view->deviceScale(), k);
        const QPoint origin((device.width() - 622 * k) / 2, (device.height() - 269 * k) / 2);
        QCOMPARE(view->boardOrigin(), origin);
        const QImage shown = shownBy(view);
        QCOMPARE(shown.size(), device);
        QCOMPARE(blocksDiffer(boardAtOne(board), shown, k, origin, board->mask()), QString());
        QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
    }
};

MIRAX_TEST_MAIN(TestBigScreenHiDpi)
#include "test_bigscreen_hidpi.moc"
