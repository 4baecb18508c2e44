// The board on a big screen: the scaled board is the one-to-one board with every
// pixel an exact block, the mouse still reaches the board's own widgets through it,
// and the user's view settings come back at the next start.
#include <QtTest>

#include <QMenu>
#include <QScreen>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "TestMain.h"
#include "core/formats/ViewSettings.h"
#include "devices/platform/Services.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "ui/board/BoardView.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;
using namespace mirax::test;

namespace {

// Every k x k block of `scaled` from `origin` on is one colour, the colour of the same pixel
// of `board`; `shape` (board coordinates) limits the pixels compared. Empty when all agree.
QString blocksDiffer(const QImage& board, const QImage& scaled, int k, const QPoint& origin,
                     const QRegion& shape) {
    const QImage b = board.convertToFormat(QImage::Format_RGB32);
    const QImage s = scaled.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < b.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < b.width(); ++x) {
            if (!shape.contains(QPoint(x, y))) continue;
            for (int j = 0; j < k; ++j) {
                const QRgb* out = reinterpret_cast<const QRgb*>(s.constScanLine(origin.y() + y * k + j));
                for (int i = 0; i < k; ++i)
                    if (out[origin.x() + x * k + i] != in[x])
                        return QStringLiteral("board pixel %1,%2 is %3, its block has %4 at %5,%6")
                            .arg(x)
                            .arg(y)
                            .arg(in[x], 8, 16)
                            .arg(out[origin.x() + x * k + i], 8, 16)
                            .arg(i)
                            .arg(j);
            }
        }
    }
    return {};
}

QImage boardAtOne(Form1* board) {
    return board->grab().toImage();
}

// What the view paints, drawn again into an image.
QImage viewPicture(BoardView* view) {
    return view->grab().toImage();
}

// What the view has painted on its window's own surface (the path to the screen).
QImage viewOnScreen(BoardView* view) {
    view->repaint();
    return view->screen()->grabWindow(view->winId()).toImage();
}

// The view at `scale` against the board, block for block: it paints inside the board's shape
// (drawn again, and on its own surface), and its picture covers the whole board. Empty when all agree.
QString viewDiffersFromBoard(Form1* board, BoardView* view, int scale) {
    const QString drawn = blocksDiffer(boardAtOne(board), viewPicture(view), scale, QPoint(), board->mask());
    if (!drawn.isEmpty()) return QStringLiteral("drawn again: ") + drawn;
    const QString shown = blocksDiffer(boardAtOne(board), viewOnScreen(view), scale, QPoint(), board->mask());
    if (!shown.isEmpty()) return QStringLiteral("on its surface: ") + shown;
    const QString whole =
        blocksDiffer(boardAtOne(board), view->picture(QRect(QPoint(), board->size() * scale)), scale,
                     QPoint(), QRegion(board->rect()));
    if (!whole.isEmpty()) return QStringLiteral("its picture: ") + whole;
    return {};
}

// Lets the board draw what changed and its view follow.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A digit settings dialog that is cancelled and counted.
struct CancelledDigitDialog : QtCompanion {
    int calls = 0;
    qint32 Call_dlg100(QWidget*, qint16, qint16&, qint16&, qint16&) override {
        ++calls;
        return 0;
    }
};

} // namespace

class TestBigScreen : public QObject {
    Q_OBJECT

  private slots:
    void init() { QFile::remove(ViewSettings::defaultPath()); }

    void settingsText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("onTop");
        QTest::newRow("all set") << QByteArray("[view]\nscale=4\nfullScreen=true\nalwaysOnTop=1\n") << 4
                                 << true << true;
        QTest::newRow("spaces, CR LF")
            << QByteArray(" scale = 2 \r\nalwaysOnTop= true\r\n") << 2 << false << true;
        QTest::newRow("largest") << QByteArray("scale=6") << 6 << false << false;
        QTest::newRow("scale 0") << QByteArray("scale=0\nfullScreen=true") << 1 << true << false;
        QTest::newRow("scale 7") << QByteArray("scale=7") << 1 << false << false;
        QTest::newRow("negative") << QByteArray("scale=-3") << 1 << false << false;
        QTest::newRow("not a number") << QByteArray("scale=3x\nfullScreen=yes") << 1 << false << false;
        QTest::newRow("huge number") << QByteArray("scale=4294967299") << 1 << false << false;
        QTest::newRow("unknown keys, no '='")
            << QByteArray("zoom=5\nscale\n=3\nfullScreen") << 1 << false << false;
        QTest::newRow("binary") << QByteArray("\x00\xff\x01scale=2", 10) << 1 << false << false;
        QTest::newRow("empty") << QByteArray() << 1 << false << false;
    }
    void settingsText() {
        QFETCH(QByteArray, text);
        QFETCH(int, scale);
        QFETCH(bool, fullScreen);
        QFETCH(bool, onTop);
        const ViewSettings s = ViewSettings::fromText(text);
        QCOMPARE(s.scale, scale);
        QCOMPARE(s.fullScreen, fullScreen);
        QCOMPARE(s.alwaysOnTop, onTop);
        QCOMPARE(ViewSettings::fromText(s.toText()), s);
    }

    void settingsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new/folder/view.ini"));
        ViewSettings s;
        s.scale = 5;
        s.alwaysOnTop = true;
        QVERIFY(s.save(path));
        QCOMPARE(ViewSettings::load(path), s);

        // A folder where the file should be, and a missing file, give the defaults.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.ini")));
        QCOMPARE(ViewSettings::load(dir.filePath(QStringLiteral("folder.ini"))), ViewSettings());
        QCOMPARE(ViewSettings::load(dir.filePath(QStringLiteral("missing.ini"))), ViewSettings());

        // A file beyond the bound is not ours; one at the bound is read.
        QFile big(dir.filePath(QStringLiteral("big.ini")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write("scale=2\n");
        big.write(QByteArray(ViewSettings::kMaxFileBytes - 8, '#'));
        big.close();
        QCOMPARE(ViewSettings::load(big.fileName()).scale, 2);
        QVERIFY(big.open(QIODevice::Append));
        big.write("#");
        big.close();
        QCOMPARE(ViewSettings::load(big.fileName()), ViewSettings());
#ifdef Q_OS_UNIX
        // A FIFO is never opened (it would block the start).
        const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(ViewSettings::load(fifo), ViewSettings());
#endif
    }

    void scaledBoardIsExactBlocks_data() {
        QTest::addColumn<int>("scale");
        for (int s : {2, 3, 4, 6})
            QTest::addRow("%dx", s) << s;
    }
    void scaledBoardIsExactBlocks() {
        QFETCH(int, scale);
        DriveFixture f;
        f.writeRoute(QStringLiteral("1"), numberedRoute(3));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Form1* board = f.board();
        const QPoint place(40, 30);
        board->move(place);
        board->setScale(scale);
        settle();
        BoardView* view = board->presenter();
        QVERIFY(view && view->isVisible());
        QVERIFY(board->testAttribute(Qt::WA_DontShowOnScreen));
        QCOMPARE(view->size(), QSize(622 * scale, 269 * scale));
        QCOMPARE(view->pos(), place);
        QCOMPARE(view->deviceScale(), scale);
        QCOMPARE(viewDiffersFromBoard(board, view, scale), QString());

        // The rounded shape scales with it: a pixel cut off at one to one is a block cut off.
        const QRegion shape = board->mask();
        for (const QPoint& p : {QPoint(0, 0), QPoint(1, 2), QPoint(620, 268), QPoint(6, 6), QPoint(300, 0)}) {
            for (const QPoint& corner : {QPoint(0, 0), QPoint(scale - 1, scale - 1)})
                QCOMPARE(view->mask().contains(p * scale + corner), shape.contains(p));
        }

        // What changes on the board follows: a step, a backlight, a label colour.
        f.forward();
        test::control<QPushButton>(f.ctl(), "Option4(2)")->click();
        settle();
        QCOMPARE(viewDiffersFromBoard(board, view, scale), QString());

        // Back at one to one the board shows itself again, where the view stood.
        view->move(70, 50);
        board->setScale(1);
        QVERIFY(!view->isVisible());
        QVERIFY(!board->testAttribute(Qt::WA_DontShowOnScreen));
        QVERIFY(board->isVisible());
        QCOMPARE(board->pos(), QPoint(70, 50));
    }

    void fullScreenIsTheLargestWholeScaleOnBlack() {
        DriveFixture f;
        f.writeRoute(QStringLiteral("1"), numberedRoute(3));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        Form1* board = f.board();
        board->setScale(2);
        const QPoint windowed = board->presenter()->pos();
        board->setFullScreen(true);
        settle();
        BoardView* view = board->presenter();
        const QRect screen = view->screen()->geometry();
        QCOMPARE(view->geometry(), screen);
        const int k = qMax(1, qMin(screen.width() / 622, screen.height() / 269));
        QCOMPARE(view->deviceScale(), k);
        const QPoint origin((screen.width() - 622 * k) / 2, (screen.height() - 269 * k) / 2);
        QCOMPARE(view->boardOrigin(), origin);
        const QImage shown = viewPicture(view);
        QCOMPARE(blocksDiffer(boardAtOne(board), shown, k, origin, board->mask()), QString());
        // Black around the board and in its cut-off corners.
        QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(screen.width() - 1, screen.height() - 1), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(origin), qRgb(0, 0, 0));
        // A full-screen board is not dragged.
        QTest::mousePress(view, Qt::LeftButton, {}, origin + QPoint(30, 100) * k);
        QTest::mouseMove(view, origin + QPoint(80, 140) * k);
        QTest::mouseRelease(view, Qt::LeftButton, {}, origin + QPoint(80, 140) * k);
        QCOMPARE(view->geometry(), screen);

        board->setFullScreen(false);
        QCOMPARE(view->size(), QSize(1244, 538));
        QCOMPARE(view->pos(), windowed);
        QCOMPARE(board->view().scale, 2);
    }

    // Through the view, the board's own widgets get the mouse at board coordinates.
    void mouseReachesTheBoard_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("face, left") << "face" << int(Qt::LeftButton) << true;
        QTest::newRow("label, left") << "label" << int(Qt::LeftButton) << true;
        QTest::newRow("face, middle") << "face" << int(Qt::MiddleButton) << false;
        QTest::newRow("fare window, left") << "fare" << int(Qt::LeftButton) << false;
        QTest::newRow("stop name, left") << "name" << int(Qt::LeftButton) << false;
    }
    void mouseReachesTheBoard() {
        QFETCH(QString, where);
        QFETCH(int, button);
        QFETCH(bool, moves);
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        board->setScale(3);
        BoardView* view = board->presenter();
        QPoint at(30, 100);
        if (where == QLatin1String("label"))
            at = test::control<QLabel>(board, "lblSeiriNum(12)")->geometry().center();
        if (where == QLatin1String("fare"))
            at = test::control<Q_Degit>(board, "Degit(12)")->geometry().center();
        if (where == QLatin1String("name"))
            at = test::control<ChimeiCtl_C2>(board, "ChimeiCtl")->geometry().center();
        const QPoint start = view->pos();
        const auto b = static_cast<Qt::MouseButton>(button);
        QTest::mousePress(view, b, {}, at * 3);
        QTest::mouseMove(view, at * 3 + QPoint(40, 30));
        QTest::mouseRelease(view, b, {}, at * 3 + QPoint(40, 30));
        QCOMPARE(view->pos() != start, moves);
        if (moves) QCOMPARE(view->pos(), start + QPoint(40, 30));
    }

    void doubleClickOpensTheDigitSettingsOfThatWindow() {
        BoardFixture f;
        f.start();
        CancelledDigitDialog dialog;
        setCompanion(&dialog);
        Form1* board = f.app->form1;
        board->setScale(4);
        QSignalSpy seven(test::control<Q_Degit>(board, "Degit(7)"), &Q_Degit::DblClick);
        QSignalSpy eight(test::control<Q_Degit>(board, "Degit(8)"), &Q_Degit::DblClick);
        // The last board pixel of window 7, and the face between 7 and 8.
        const QRect w7 = test::control<Q_Degit>(board, "Degit(7)")->geometry();
        QTest::mouseDClick(board->presenter(), Qt::LeftButton, {}, w7.bottomRight() * 4 + QPoint(3, 3));
        QTest::mouseDClick(board->presenter(), Qt::LeftButton, {},
                           QPoint(w7.right() + 1, w7.center().y()) * 4);
        setCompanion(nullptr);
        QCOMPARE(seven.count(), 1);
        QCOMPARE(eight.count(), 0);
        QCOMPARE(dialog.calls, 1);
    }

    // The right-button menu on the face chooses the size, through whichever window shows the board.
    void menuChoosesTheSize() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        const auto choose = [](QWidget* window, const QPoint& at, const QString& action) {
            bool found = false;
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                auto* a = menu->findChild<QAction*>(action);
                QVERIFY(a);
                found = true;
                a->trigger();
                menu->close();
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
            QApplication::sendEvent(window, &event);
            QVERIFY(found);
        };
        choose(board, QPoint(30, 100), QStringLiteral("actScale3"));
        QVERIFY(board->presenter() && board->presenter()->isVisible());
        QCOMPARE(board->presenter()->size(), QSize(1866, 807));
        choose(board->presenter(), QPoint(500, 500), QStringLiteral("actAlwaysOnTop"));
        QVERIFY(board->presenter()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        choose(board->presenter(), QPoint(90, 300), QStringLiteral("actScale1"));
        QVERIFY(!board->presenter()->isVisible());
        QVERIFY(board->isVisible());
        QVERIFY(board->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void viewComesBackAtTheNextStart() {
        {
            BoardFixture f;
            f.start();
            QCOMPARE(f.app->form1->presenter(), nullptr); // nothing saved: the board as it always was
            f.app->form1->setScale(4);
            f.app->form1->setAlwaysOnTop(true);
        }
        const ViewSettings saved = ViewSettings::load(ViewSettings::defaultPath());
        QCOMPARE(saved.scale, 4);
        QVERIFY(saved.alwaysOnTop);
        QVERIFY(!saved.fullScreen);

        BoardFixture again;
        again.start();
        Form1* board = again.app->form1;
        QVERIFY(board->presenter() && board->presenter()->isVisible());
        QCOMPARE(board->presenter()->size(), QSize(2488, 1076));
        QVERIFY(board->presenter()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The panel still comes up above the board.
        QVERIFY(again.app->ctl->isVisible());
    }

    // The saved board position is where the view stands.
    void formInfoIsTheViewsPlace() {
        BoardFixture f;
        f.start();
        Form1* board = f.app->form1;
        board->setScale(2);
        board->SetFormInfo(QPoint(1500, 3015));
        QCOMPARE(board->presenter()->pos(), QPoint(100, 201));
        QCOMPARE(board->GetFormInfo(), QPoint(1500, 3015));
        board->setFullScreen(true);
        QCOMPARE(board->GetFormInfo(), QPoint(1500, 3015));
    }
};

MIRAX_TEST_MAIN(TestBigScreen)
#include "test_bigscreen.moc"
