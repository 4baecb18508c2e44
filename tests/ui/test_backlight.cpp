/*
 * Checks how the three backlight states pick the board's picture and its label colour. Most tests
 * start a fresh Board, fill in the options dialog, click a state button on the control window, and
 * then compare the picture held by Form1, the label colours and the recorded message boxes. The
 * order matters: options are set first and take effect through the state button's handler. A few
 * tests bypass the windows and call the panel picture loader or the built-in drawing directly,
 * which pins down the error numbers and pixels that the window tests rely on.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "TestMain.h"
#include "core/text/SeirikenLabels.h"
#include "devices/display/LabelColor.h"
#include "devices/display/PanelPicture.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/ColorButton.h"
#include "ui/options/frmOption.h"

using namespace mirax;
using mirax::test::BoardFixture;

namespace {

// The "ユーザーパネル" button of each state.
constexpr int kUser[3] = {6, 2, 5};
// The built-in partner of kUser, indexed by state. The numbers follow no regular pattern (state 1
// pairs 2 with 3, state 2 pairs 5 with 4), so take the button index from these tables rather than
// computing it.
constexpr int kBuiltIn[3] = {7, 3, 4};
// Three different values, none of them 0, so a label's colour tells which state set it and cannot
// be confused with the black of missingColourGivesBlackLabels.
const quint32 kColors[3] = {0x102030, 0x405060, 0x708090};

// A 1 x 1 GIF with one white pixel (Qt reads GIF but cannot write it).
const QByteArray kWhiteGif =
    QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b");

QImage filled(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Image equality also depends on the pixel format, so both sides are brought to RGB32 first.
// Pictures of different sizes compare as different.
bool samePicture(const QPixmap& a, const QPixmap& b) {
    return a.toImage().convertToFormat(QImage::Format_RGB32) ==
           b.toImage().convertToFormat(QImage::Format_RGB32);
}

QColor colorAt(const QPixmap& p, int x, int y) {
    return p.toImage().pixelColor(x, y);
}

// Opening for writing creates the file even when bytes is empty, which the "empty" row of
// notAPicture needs. The file is flushed and closed when f goes out of scope, before the caller
// reads it. A failed QVERIFY leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestBacklight : public QObject {
    Q_OBJECT

    struct Board : BoardFixture {
        // start() has to come first, because the loop reaches the options dialog through app.
        Board() {
            start();
            for (int s = 0; s < 3; ++s)
                test::control<ColorButton>(app->optionsDialog(), "Command5", s)->setColor(kColors[s]);
        }
        frmOption* opt() const { return app->optionsDialog(); }
        Form1* board() const { return app->form1; }
        // Sends a real mouse click, so the button's own signal path is tested, and then makes sure
        // the state was taken.
        void click(int state) {
            QTest::mouseClick(test::control<QPushButton>(app->ctl, "Option4", state), Qt::LeftButton);
            QVERIFY(test::control<QPushButton>(app->ctl, "Option4", state)->isChecked());
        }
        // Switches from the automatic choice to the per-state one, then picks the user panel for
        // this state only; the other states keep their settings. For state 2 that means Option3(5)
        // and txtSelectPanel(2). Callers still have to trigger the state to see the result.
        void useUserPanel(int state, const QString& path) {
            test::control<QRadioButton>(opt(), "Option3(1)")->setChecked(true);
            test::control<QRadioButton>(opt(), "Option3", kUser[state])->setChecked(true);
            test::control<QLineEdit>(opt(), "txtSelectPanel", state)->setText(path);
        }
        // The labels are numbered 1 to 30; there is no use of index 0 here.
        void verifyLabels(quint32 color) const {
            for (int k = 1; k <= 30; ++k)
                QCOMPARE(labelTextColor(test::control<QLabel>(board(), "lblSeiriNum", k)), color);
        }
    };

  private slots:
    // The list of shown boxes is shared by all tests, so without this a box from an earlier test
    // or data row would upset the size and emptiness checks.
    void init() { MessageBox::clearShown(); }

    void startsOffWithTheBuiltInFace() {
        Board f;
        QVERIFY(test::control<QPushButton>(f.app->ctl, "Option4(0)")->isChecked());
        QVERIFY(samePicture(f.board()->picture(), f.board()->builtInPicture(0)));
        // One pixel narrower than the board itself, which userPanelIsNotScaled grabs at 622 x 269.
        QCOMPARE(f.board()->builtInPicture(0).size(), QSize(621, 269));
        // One built-in picture, copied into all three holders.
        for (int s = 1; s < 3; ++s)
            QVERIFY2(samePicture(f.board()->builtInPicture(s), f.board()->builtInPicture(0)),
                     qPrintable(QString::number(s)));
    }

    void builtInAutoIgnoresPathsAndButtons() {
        Board f;
        const QString pic = f.path(QStringLiteral("user.png"));
        QVERIFY(filled(50, 40, Qt::red).save(pic));
        for (int s = 0; s < 3; ++s) {
            test::control<QRadioButton>(f.opt(), "Option3", kUser[s])->setChecked(true);
            test::control<QLineEdit>(f.opt(), "txtSelectPanel", s)->setText(pic);
        }
        // Picking the user panel buttons has not unchecked Option3(0), so the automatic choice is
        // still in force and the paths just entered must have no effect.
        QVERIFY(test::control<QRadioButton>(f.opt(), "Option3(0)")->isChecked());
        const QPixmap face = f.board()->picture();
        // Only the label colour changes between the states.
        for (int s : {1, 2, 0, 2}) {
            // The sequence goes 0 to 1, 1 to 2, 2 to 0 and 0 to 2, so returning to the starting
            // state is covered as well.
            f.click(s);
            QVERIFY2(samePicture(f.board()->picture(), face), qPrintable(QString::number(s)));
            f.verifyLabels(kColors[s]);
        }
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // Per state, "内蔵" shows that state's built-in picture even under "個別に設定する".
    void individualBuiltInState() {
        Board f;
        const QString pic = f.path(QStringLiteral("user.png"));
        QVERIFY(filled(50, 40, Qt::red).save(pic));
        f.useUserPanel(0, pic);
        // State 1 gets a valid path too, so only its built-in button can be the reason that the
        // path is not used.
        test::control<QLineEdit>(f.opt(), "txtSelectPanel(1)")->setText(pic);
        test::control<QRadioButton>(f.opt(), "Option3", kBuiltIn[1])->setChecked(true);
        // State 0 is already checked after the start; calling its handler applies the options just
        // changed.
        f.app->ctl->Option4_Click(0);
        // Shows that the user picture really was on the board, so the built-in one seen after the
        // next click is a true change.
        QCOMPARE(f.board()->picture().size(), QSize(50, 40));
        f.click(1);
        QVERIFY(samePicture(f.board()->picture(), f.board()->builtInPicture(1)));
    }

    void userPanelFormats_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("BMP") << "p.bmp" << QByteArray("BMP") << QSize(30, 20);
        QTest::newRow("JPEG") << "p.jpg" << QByteArray("JPEG") << QSize(30, 20);
        QTest::newRow("PNG") << "p.png" << QByteArray("PNG") << QSize(30, 20);
        QTest::newRow("GIF") << "p.gif" << QByteArray() << QSize(1, 1);
        // The content decides how the file is read, not its extension.
        QTest::newRow("PNG named .bmp") << "png.bmp" << QByteArray("PNG") << QSize(30, 20);
    }
    void userPanelFormats() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        Board f;
        const QString path = f.path(name);
        // An empty format marks the GIF row, whose bytes are written as they are instead of being
        // encoded by Qt.
        if (format.isEmpty())
            writeFile(path, kWhiteGif);
        else
            QVERIFY(filled(size.width(), size.height(), Qt::white).save(path, format.constData()));
        f.useUserPanel(2, path);
        f.click(2);
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(f.board()->picture().size(), size);
        QCOMPARE(colorAt(f.board()->picture(), 0, 0), QColor(Qt::white));
        f.verifyLabels(kColors[2]);
    }

    // Drawn at the top left, unscaled: a small picture leaves grey, a large one is cut.
    void userPanelIsNotScaled() {
        Board f;
        const QString small = f.path(QStringLiteral("small.png"));
        const QString large = f.path(QStringLiteral("large.png"));
        QVERIFY(filled(100, 50, Qt::blue).save(small));
        QVERIFY(filled(700, 300, Qt::yellow).save(large));
        f.useUserPanel(1, small);
        f.click(1);
        // Grabs the widget rather than asking for picture(), which keeps the file's own size and
        // would not show the grey or the cut.
        QPixmap shot = f.board()->grab();
        QCOMPARE(colorAt(shot, 0, 0), QColor(Qt::blue));
        // A 100 x 50 picture covers x 0 to 99 and y 0 to 49, so this is its last pixel and x = 100
        // is the first grey one.
        QCOMPARE(colorAt(shot, 99, 49), QColor(Qt::blue));
        QCOMPARE(colorAt(shot, 100, 49), QColor(0x80, 0x80, 0x80));
        QCOMPARE(colorAt(shot, 300, 100), QColor(0x80, 0x80, 0x80));

        f.useUserPanel(2, large);
        f.click(2);
        shot = f.board()->grab();
        QCOMPARE(shot.size(), QSize(622, 269));
        QCOMPARE(colorAt(shot, 300, 100), QColor(Qt::yellow));
        // Column 621 is the board's last. The built-in picture ends at column 620, but a 700 pixel
        // wide user picture fills this one too.
        QCOMPARE(colorAt(shot, 621, 100), QColor(Qt::yellow));
    }

    void missingUserPanelKeepsThePicture() {
        Board f;
        const QString pic = f.path(QStringLiteral("off.png"));
        QVERIFY(filled(40, 30, Qt::green).save(pic));
        f.useUserPanel(0, pic);
        f.useUserPanel(1, f.path(QStringLiteral("no such.bmp")));
        f.useUserPanel(2, f.path(QStringLiteral("no folder/x.bmp")));
        // State 1 has no file to show; going on to state 0 then loads the 40 x 30 picture that the
        // following clicks must leave in place.
        f.click(1);
        f.click(0);
        const QPixmap before = f.board()->picture();
        QCOMPARE(before.size(), QSize(40, 30));
        for (int s : {1, 2}) {
            f.click(s);
            QVERIFY(samePicture(f.board()->picture(), before));
            // The label colour follows the state even though the picture stays.
            f.verifyLabels(kColors[s]);
        }
        // An empty path is as missing as any.
        f.useUserPanel(1, QString());
        f.click(1);
        QVERIFY(samePicture(f.board()->picture(), before));
        // Missing files are passed over silently, unlike files that exist but cannot be read as
        // pictures, which notAPicture expects to be reported.
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void notAPicture_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("this is not a picture\r\n");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the data contains zero bytes; without it the array would end
        // after four bytes.
        QTest::newRow("truncated bitmap") << QByteArray("BM\x36\x10\x00\x00", 6);
    }
    void notAPicture() {
        QFETCH(QByteArray, content);
        Board f;
        const QString fake = f.path(QStringLiteral("panel.bmp"));
        writeFile(fake, content);
        const QPixmap before = f.board()->picture();
        f.useUserPanel(2, fake);
        f.click(2);
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        QCOMPARE(box.title, QStringLiteral("エラー"));
        QCOMPARE(box.icon, MessageBox::Icon::Critical);
        QCOMPARE(box.text, QStringLiteral("エラーです。\r\n\r\nエラーコード：481　指定した画像の内容が不正で"
                                          "す。この部分では扱えません。"));
        QVERIFY(samePicture(f.board()->picture(), before));
        // The failed load keeps the old picture but does not stop the label colour from changing.
        f.verifyLabels(kColors[2]);
    }

    // A name pattern finds a file, but the pattern itself is no file to read.
    void patternPathIsReported() {
        Board f;
        QVERIFY(filled(10, 10, Qt::red).save(f.path(QStringLiteral("a.png"))));
        // a.png makes the pattern match something, so this path is reported with a box instead of
        // being skipped like a missing file.
        f.useUserPanel(1, f.path(QStringLiteral("*.png")));
        f.click(1);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, backlightErrorMessage(53));
        f.verifyLabels(kColors[1]);
    }

    void missingColourGivesBlackLabels() {
        Board f;
        // The options dialog without the ON1 colour button.
        delete test::control<ColorButton>(f.opt(), "Command5(1)");
        const QPixmap before = f.board()->picture();
        f.click(1);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("エラーです。\r\n\r\nエラーコード：91"));
        QVERIFY(samePicture(f.board()->picture(), before));
        f.verifyLabels(0x000000);
    }

    void loadErrorsMapToRunTimeNumbers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("no such file") << "missing.bmp" << 53;
        // A missing parent folder has its own number, 76, while a missing file in an existing
        // folder gives 53.
        QTest::newRow("no such folder") << "nowhere/missing.bmp" << 76;
        QTest::newRow("a folder") << "folder.bmp" << 75;
        QTest::newRow("text") << "text.bmp" << 481;
        QTest::newRow("picture") << "good.png" << 0;
    }
    void loadErrorsMapToRunTimeNumbers() {
        QFETCH(QString, name);
        QFETCH(int, error);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
        writeFile(dir.filePath(QStringLiteral("text.bmp")), "hello");
        QVERIFY(filled(3, 2, Qt::red).save(dir.filePath(QStringLiteral("good.png"))));
        const PanelPictureLoad loaded = loadPanelPicture(dir.filePath(name));
        QCOMPARE(loaded.errorNumber, error);
        // The image is null exactly when an error number is set, so callers can test either one.
        QCOMPARE(loaded.image.isNull(), error != 0);
    }

    // The lit renditions shipped as user panels load as panel pictures of the board's size,
    // and 個別に設定する with ユーザーパネル shows them.
    void shippedLitPanels_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("state");
        QTest::newRow("on1") << "on1.png" << 1;
        QTest::newRow("on2") << "on2.png" << 2;
    }
    void shippedLitPanels() {
        QFETCH(QString, file);
        QFETCH(int, state);
        // The panels are read from the source tree, so MIRAX_TEST_SOURCE_DIR must be set or the
        // load below fails.
        const QString path =
            qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/panels/") + file;
        const PanelPictureLoad loaded = loadPanelPicture(path);
        QCOMPARE(loaded.errorNumber, 0);
        QCOMPARE(loaded.image.size(), QSize(621, 269));
        QVERIFY(loaded.image.convertToFormat(QImage::Format_RGB32) != builtInPanelPicture(0));

        Board f;
        f.useUserPanel(state, path);
        f.click(state);
        QCOMPARE(f.board()->picture().toImage().convertToFormat(QImage::Format_RGB32),
                 loaded.image.convertToFormat(QImage::Format_RGB32));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // The built-in face is linked in as the build drew it: the pixels of drawing it now,
    // on the board in every state.
    void builtInPictureComesFromTheBuild() {
        const QImage drawn = builtInPanelPicture(0).convertToFormat(QImage::Format_RGB32);
        // The prebuilt picture is not converted, so it must already be RGB32 to compare equal.
        QCOMPARE(prebuiltPanelPicture(), drawn);
        Board f;
        for (int state : {0, 1, 2}) {
            f.click(state);
            QCOMPARE(f.board()->picture().toImage().convertToFormat(QImage::Format_RGB32), drawn);
        }
    }

    // The lit renditions differ from the unlit face and from each other in the number strips.
    void builtInRenditions() {
        // These renditions are not what the board shows by itself: its built-in picture is the
        // unlit one in every state.
        const QImage off = builtInPanelPicture(0);
        const QImage on1 = builtInPanelPicture(1);
        const QImage on2 = builtInPanelPicture(2);
        QCOMPARE(off.size(), QSize(621, 269));
        // One sample point, at x = 71 + 212 + 5 = 288 and y = 118. If the strips move in the
        // drawing, this has to move with them.
        const QPoint strip(71 + 53 * 4 + 5, 116 + 2);
        const auto lum = [&](const QImage& i) { return qGray(i.pixel(strip)); };
        QVERIFY(lum(off) < lum(on1));
        QVERIFY(lum(on1) < lum(on2));
    }
};

MIRAX_TEST_MAIN(TestBacklight)
#include "test_backlight.moc"
