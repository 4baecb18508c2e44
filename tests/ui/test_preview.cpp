// The ticket preview on a whole board: the plug-in page, the draw call of each
// display, the pane toggle and the copy to the clipboard.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <optional>

#include "TestMain.h"
#include "core/formats/PlgProperties.h"
#include "core/formats/TicketPlugin.h"
#include "core/platform/Clock.h"
#include "core/text/Codabar.h"
#include "core/text/Cp932.h"
#include "devices/display/PictureBox.h"
#include "devices/platform/Services.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "ui/board/frmCtl.h"
#include "ui/companion/QtCompanion.h"
#include "ui/options/frmOption.h"
#include "ui/preview/SeirikenPreview.h"

using namespace mirax;
using mirax::test::BoardFixture;

namespace {

// Resolves against the directory named by the environment variable MIRAX_TEST_SOURCE_DIR, so the
// tests that load an example plug-in depend on it rather than on where the program is started.
QString example(const QString& name) {
    return QDir(qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR")).filePath(QStringLiteral("examples/") + name);
}

// One recorded call of the file picker. Kz3FileDlg fills it from a braced list, so the members
// must stay in the order of that method's parameters.
struct FileDlgCall {
    QWidget* owner = nullptr;
    qint32 flags = -1;
    QList<FileFilter> filter;
    QString initialDir;
    QString title;
};

// The arguments of one draw call, with the stop name and date decoded from code page 932 so that
// tests can compare them as text. The member order must match the braced list in KZ4_DrawSeiriken.
struct DrawCall {
    QString path;
    bool painterActive = false;
    QString stopName;
    QString date;
    QString time;
    qint32 route = 0;
    qint16 ticketNumber = 0;
    qint16 position = 0;
    qint16 companyIndex = 0;
};

// The real plug-in host with scripted pickers and a record of every draw call.
class ScriptedCompanion : public QtCompanion {
  public:
    // Answers are used up from the front; with none left the picker returns an empty string, which
    // is how a cancelled dialog looks to the caller.
    QStringList fileAnswers;
    QList<FileDlgCall> fileCalls;
    // Without a value the date picker acts as cancelled: it returns 0 and leaves the caller's date
    // as it was.
    std::optional<SystemTime> dateAnswer;
    QWidget* dateOwner = nullptr;
    QList<DrawCall> draws;
    // Plays the part of a plug-in that writes into the stop name buffer it is handed. When not
    // set, the buffer goes on unchanged.
    std::function<void(QByteArray&)> editStopName;

    QString Kz3FileDlg(QWidget* owner, qint32 flags, const QList<FileFilter>& filter,
                       const QString& initialDir, const QString& title) override {
        fileCalls.append({owner, flags, filter, initialDir, title});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    qint32 Call_dlg111(QWidget* owner, SystemTime& date) override {
        dateOwner = owner;
        if (!dateAnswer) return 0;
        date = *dateAnswer;
        return 1;
    }
    // Records the arguments, lets the hook edit the name, then runs the real drawing, so a test
    // can check both what was passed and which pixels came out.
    qint32 KZ4_DrawSeiriken(const QString& path, QPainter* painter, QByteArray& stopName, QByteArray& date,
                            const QString& time, qint32 route, qint16 ticketNumber, qint16 position,
                            qint16 companyIndex) override {
        // Recorded before the hook runs, so the name kept is the one the caller passed. The
        // painter's state is copied now because the painter may be gone when the test looks.
        draws.append({path, painter && painter->isActive(), cp932::decode(stopName), cp932::decode(date),
                      time, route, ticketNumber, position, companyIndex});
        if (editStopName) editStopName(stopName);
        return QtCompanion::KZ4_DrawSeiriken(path, painter, stopName, date, time, route, ticketNumber,
                                             position, companyIndex);
    }
};

// Compares with opaque white, so a transparent white pixel counts as not white. An image without
// pixels passes, which is why some tests check the size as well.
bool allWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

QStringList listLines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

    ScriptedCompanion companion;
    // Built anew by init for each test. The two pointers below are taken from it and must not be
    // used once it is reset.
    std::unique_ptr<BoardFixture> board;
    frmOption* opt = nullptr;
    frmCtl* ctl = nullptr;

    // The plug-in controls are usable only while the preview is switched on.
    void choosePlugin(const QString& path) {
        // The order counts: click does nothing on a disabled button, so with the switch off the
        // picker would not open and the answer would stay queued.
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        companion.fileAnswers = {path};
        test::control<QPushButton>(opt, "Command1")->click();
    }

    // The drawing shows, and so is made, while the pane is open.
    void openPane() {
        // The button toggles, so a click while the pane is open would close it; this makes the
        // helper harmless to call twice.
        if (!test::control<QPushButton>(ctl, "Check4")->isChecked())
            test::control<QPushButton>(ctl, "Check4")->click();
    }

    // A loaded route of three stops, without going through a fare file.
    void fakeRoute() {
        // Rows count from 1, and ticket numbers run ten ahead of positions: stop 2 has ticket 12.
        // A draw call that mixed up the two would therefore show. The route's date differs from
        // the clock's day for the same reason.
        ctl->RouteNumberText = QStringLiteral("00123");
        ctl->RouteSetDate = QStringLiteral("11-30-2008");
        const QStringList names = {QStringLiteral("駅前"), QStringLiteral("市役所前"),
                                   QStringLiteral("中央病院")};
        for (int k = 1; k <= names.size(); ++k) {
            ctl->Route.row(k).StopName = names[k - 1];
            ctl->Route.row(k).TicketNumber = static_cast<qint16>(k + 10);
        }
        ctl->RecordCount = static_cast<qint16>(names.size());
    }

  private slots:
    void init() {
        // Drops the answers, records and hook left by the test before, as the same object serves
        // the whole class.
        companion = ScriptedCompanion();
        // Installed before the board is built and started, so that the board does not meet another
        // companion on the way up.
        setCompanion(&companion);
        board = std::make_unique<BoardFixture>();
        board->start();
        opt = board->app->optionsDialog();
        ctl = board->app->ctl;
        // An unchecked cast: it relies on a VirtualClock being the current clock by now. The time
        // set here is the 09:05:33 that later comparisons expect.
        auto& clock = static_cast<VirtualClock&>(Clock::instance());
        clock.setNow(QDateTime(QDate(2008, 12, 24), QTime(9, 5, 33)));
    }
    void cleanup() {
        // The board goes first, while the companion it may still call is installed. The reset does
        // nothing when a test has already dropped the board.
        board.reset();
        setCompanion(nullptr);
    }

    void choosingAPluginListsItsProperties_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("companies");
        QTest::newRow("plain") << "plain.4SP" << 6 << QSize(220, 93) << QStringList();
        QTest::newRow("barcode") << "barcode.4SP" << 10 << QSize(228, 112)
                                 << QStringList{QStringLiteral("みらくす交通"),
                                                QStringLiteral("みらくす観光バス")};
    }
    // Follows one choice from the picker's arguments to the dialog's path, property list and
    // notes, and on to the panel's picture size and company list.
    void choosingAPluginListsItsProperties() {
        QFETCH(QString, file);
        QFETCH(int, lineCount);
        QFETCH(QSize, size);
        QFETCH(QStringList, companies);
        const QString path = example(file);
        choosePlugin(path);

        QCOMPARE(companion.fileCalls.size(), 1);
        const FileDlgCall& call = companion.fileCalls.front();
        // The picker must belong to the options dialog, not to the panel.
        QCOMPARE(call.owner, opt);
        QCOMPARE(call.flags, 0);
        QCOMPARE(call.filter.size(), 1);
        QCOMPARE(call.filter.front().description, QStringLiteral("整理券プラグイン(*.4SP)"));
        QCOMPARE(call.filter.front().pattern, QStringLiteral("*.4SP"));
        QCOMPARE(call.initialDir, QString());
        QCOMPARE(call.title, QStringLiteral("プラグインの選択"));

        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(test::control<QLineEdit>(opt, "txtSeiriPlgDir")->text(), path);
        // Loads the file a second time, apart from the dialog, to get the expected lines and
        // notes. The literal line count from the data row guards against both sides being wrong in
        // the same way.
        const auto plugin = ticket::load(path);
        QVERIFY(plugin);
        QCOMPARE(listLines(test::control<QListWidget>(opt, "List1")), plgPropertyLines(plugin->info()));
        QCOMPARE(test::control<QListWidget>(opt, "List1")->count(), lineCount);
        QCOMPARE(test::control<QPlainTextEdit>(opt, "txtPlginComment")->toPlainText(), plugin->notes);
        QCOMPARE(test::control<PictureBox>(ctl, "picSeirikenPrev")->size(), size);
        QStringList listed;
        for (int i = 0; i < test::control<QComboBox>(ctl, "Combo1")->count(); ++i)
            listed << test::control<QComboBox>(ctl, "Combo1")->itemText(i);
        QCOMPARE(listed, companies);

        // Choosing it again does not list the companies twice.
        choosePlugin(path);
        QCOMPARE(test::control<QComboBox>(ctl, "Combo1")->count(), companies.size());
    }

    // A failed load has to leave the path, property lines, notes and picture size of the plug-in
    // chosen before, and that plug-in must still be the one drawn.
    void aBrokenPluginIsRejectedAndThePreviousStays() {
        const QString good = example(QStringLiteral("barcode.4SP"));
        choosePlugin(good);
        const QStringList lines = listLines(test::control<QListWidget>(opt, "List1"));
        const QString notes = test::control<QPlainTextEdit>(opt, "txtPlginComment")->toPlainText();

        const QString broken = board->path(QStringLiteral("broken.4SP"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mirax-ticket 1\nsize 220 93\nbox 0 0 wide 10\n");
        f.close();
        // Has to be registered before the load. It also makes the warning compulsory, since Qt
        // Test fails a test whose announced message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("broken\\.4SP: line 3: WIDTH")));
        choosePlugin(broken);

        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown& box = MessageBox::shown().front();
        QCOMPARE(box.title, QStringLiteral("プラグインロードエラー"));
        QCOMPARE(box.text, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
        QCOMPARE(box.icon, MessageBox::Icon::Critical);
        // The reason, with its line, is the box's detailed text.
        QVERIFY2(box.detail.startsWith(QStringLiteral("line 3: WIDTH")), qPrintable(box.detail));
        QCOMPARE(test::control<QLineEdit>(opt, "txtSeiriPlgDir")->text(), good);
        QCOMPARE(listLines(test::control<QListWidget>(opt, "List1")), lines);
        QCOMPARE(test::control<QPlainTextEdit>(opt, "txtPlginComment")->toPlainText(), notes);
        QCOMPARE(test::control<PictureBox>(ctl, "picSeirikenPrev")->size(), QSize(228, 112));
        // The company list is the exception: it is emptied by the failed load although the rest
        // stays. That is why the draw call below gets company index -1, the index of a combo box
        // without a selection.
        QCOMPARE(test::control<QComboBox>(ctl, "Combo1")->count(), 0);

        // The previous plug-in still draws.
        openPane();
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        board->app->preview->DrawPreview(1);
        QCOMPARE(companion.draws.size(), 1);
        QCOMPARE(companion.draws.front().path, good);
        QCOMPARE(companion.draws.front().companyIndex, qint16(-1));
        QVERIFY(!allWhite(test::control<PictureBox>(ctl, "picSeirikenPrev")->image()));
    }

    void hostileFilesAreRejectedWithoutHarm_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");
        // The length is given because the data holds zero bytes: eight bytes of signature and
        // three zeros make 11. Without it the array would end at the first zero.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << "line 1: not valid UTF-8";
        QTest::newRow("huge") << QByteArray(ticket::kMaxFileBytes * 4, 'x') << "larger than 64 KiB";
        // Well formed apart from its numbers, so it is the range check on the size line that has
        // to refuse it.
        QTest::newRow("giant ticket")
            << QByteArray("mirax-ticket 1\nsize 100000 100000\n") << "line 2: the width";
        QTest::newRow("empty") << QByteArray() << "the file is empty";
    }
    void hostileFilesAreRejectedWithoutHarm() {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        const QString path = board->path(QStringLiteral("hostile.4SP"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Escaped because the data rows hold plain text, not patterns. The expression is not
        // anchored, so the file name may stand before the reason in the message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        choosePlugin(path);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(test::control<QLineEdit>(opt, "txtSeiriPlgDir")->text(), QString());
        // With nothing loaded before, the picture keeps its starting size of 220 by 93.
        QCOMPARE(test::control<PictureBox>(ctl, "picSeirikenPrev")->size(), QSize(220, 93));
    }

    void cancellingThePickerChangesNothing() {
        choosePlugin(example(QStringLiteral("barcode.4SP")));
        // Leaves the picker without an answer, so it returns an empty path. The caller must take
        // that as a cancel and not as a plug-in to load or clear.
        companion.fileAnswers.clear();
        test::control<QPushButton>(opt, "Command1")->click();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(test::control<QLineEdit>(opt, "txtSeiriPlgDir")->text(),
                 example(QStringLiteral("barcode.4SP")));
        QCOMPARE(test::control<QComboBox>(ctl, "Combo1")->count(), 2);
        QCOMPARE(test::control<QListWidget>(opt, "List1")->count(), 10);
    }

    // Clearing empties the path, the property list and the notes in the options dialog, while the
    // panel keeps the two companies and the picture size of the plug-in that was loaded.
    void clearingKeepsTheCompaniesAndTheSize() {
        choosePlugin(example(QStringLiteral("barcode.4SP")));
        test::control<QPushButton>(opt, "Command11")->click();
        QCOMPARE(test::control<QLineEdit>(opt, "txtSeiriPlgDir")->text(), QString());
        QCOMPARE(test::control<QListWidget>(opt, "List1")->count(), 0);
        QCOMPARE(test::control<QPlainTextEdit>(opt, "txtPlginComment")->toPlainText(), QString());
        QCOMPARE(test::control<QComboBox>(ctl, "Combo1")->count(), 2);
        QCOMPARE(test::control<PictureBox>(ctl, "picSeirikenPrev")->size(), QSize(228, 112));
    }

    // Unlike a choice in the picker, SetPlgin reports a missing file only as a warning in the log
    // and by returning 0, with no message box. An empty path gives 0 as well.
    void anInvalidSavedPathLoadsNothingQuietly() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not exist")));
        QCOMPARE(opt->SetPlgin(board->path(QStringLiteral("gone.4SP"))), 0);
        QCOMPARE(opt->SetPlgin(QString()), 0);
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(test::control<QListWidget>(opt, "List1")->count(), 0);
        QCOMPARE(test::control<PictureBox>(ctl, "picSeirikenPrev")->size(), QSize(220, 93));
    }

    void theSwitchShowsThePluginAndDateFrames() {
        // Ends with a second true, so that the change from off to on is checked even if the switch
        // started on.
        for (bool on : {true, false, true}) {
            test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(on);
            for (QGroupBox* frame :
                 {test::control<QGroupBox>(opt, "Frame10"), test::control<QGroupBox>(opt, "Frame7")}) {
                QCOMPARE(frame->isEnabled(), on);
                // Uses isHidden rather than isVisible, because a child of a dialog that is not
                // shown is never visible, whatever its own state.
                QCOMPARE(frame->isHidden(), !on);
            }
        }
    }

    void theDatePickerSetsTheFixedDate() {
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        const QString before = test::control<QLabel>(opt, "Label10")->text();
        // No date is scripted yet, so this picker is cancelled. The recorded owner proves it was
        // opened, and the label must keep its text.
        test::control<QPushButton>(opt, "Command7")->click();
        QCOMPARE(companion.dateOwner, opt);
        QCOMPARE(test::control<QLabel>(opt, "Label10")->text(), before);

        SystemTime date;
        date.wYear = 2009;
        date.wMonth = 1;
        date.wDay = 5;
        companion.dateAnswer = date;
        test::control<QPushButton>(opt, "Command7")->click();
        // Month and day are padded to two digits: 1 and 5 become 01 and 05.
        QCOMPARE(test::control<QLabel>(opt, "Label10")->text(), QStringLiteral("2009/01/05"));
    }

    void theDrawCallTakesTheDateByMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("date");
        // The date chosen in the test is the same day as the clock's, so today and fixed differ
        // only in form: month first with dashes against year first with slashes. The route's own
        // date is 30 November.
        QTest::newRow("today") << 0 << "12-24-2008";
        QTest::newRow("kept from route set") << 1 << "11-30-2008";
        QTest::newRow("fixed") << 2 << "2008/12/24";
    }
    void theDrawCallTakesTheDateByMode() {
        QFETCH(int, mode);
        QFETCH(QString, date);
        const QString path = example(QStringLiteral("barcode.4SP"));
        choosePlugin(path);
        SystemTime chosen;
        chosen.wYear = 2008;
        chosen.wMonth = 12;
        chosen.wDay = 24;
        companion.dateAnswer = chosen;
        // Answers with the date above, which becomes the fixed one; the radio button then says
        // which of the three dates is used.
        test::control<QPushButton>(opt, "Command7")->click();
        test::control<QRadioButton>(opt, "Option4", mode)->setChecked(true);
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        test::control<QComboBox>(ctl, "Combo1")->setCurrentIndex(1);
        fakeRoute();
        openPane();

        // Stop 2 should bring its name, ticket 12 and position 2, with the route text 00123 passed
        // as the number 123 and the second company as index 1.
        board->app->preview->DrawPreview(2);
        QCOMPARE(companion.draws.size(), 1);
        const DrawCall& call = companion.draws.front();
        QCOMPARE(call.path, path);
        QVERIFY(call.painterActive);
        QCOMPARE(call.stopName, QStringLiteral("市役所前"));
        QCOMPARE(call.date, date);
        QCOMPARE(call.time, QStringLiteral("09:05:33"));
        QCOMPARE(call.route, 123);
        QCOMPARE(call.ticketNumber, qint16(12));
        QCOMPARE(call.position, qint16(2));
        QCOMPARE(call.companyIndex, qint16(1));
    }

    // The plug-in is parsed once, and again when its file changed: an edit shows at the
    // next stop, a file that became broken draws nothing.
    void anEditedPluginShowsAtTheNextStop_data() {
        QTest::addColumn<QByteArray>("edited");
        QTest::addColumn<bool>("laterTime"); // the same size: only the time tells the change
        QTest::addColumn<QRect>("black");    // what the edited plug-in paints black
        QTest::newRow("box moved and grown")
            << QByteArray("box 40 10 30 20 fill=black\n") << false << QRect(40, 10, 30, 20);
        QTest::newRow("same size, saved later")
            << QByteArray("box 50 20 10 10 fill=black\n") << true << QRect(50, 20, 10, 10);
        QTest::newRow("broken") << QByteArray("box 10 10 10\n") << false << QRect();
    }
    void anEditedPluginShowsAtTheNextStop() {
        QFETCH(QByteArray, edited);
        QFETCH(bool, laterTime);
        QFETCH(QRect, black);
        const QString path = board->path(QStringLiteral("edited.4SP"));
        // True only if the file opened and bytes were written. The QFile closes when the lambda
        // returns, so the content is on disk before the preview reads it.
        const auto write = [&](const QByteArray& items) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   f.write("mirax-ticket 1\nsize 100 50\n" + items) > 0;
        };
        QVERIFY(write("box 10 10 10 10 fill=black\n"));
        choosePlugin(path);
        QCOMPARE(test::control<QLineEdit>(opt, "txtSeiriPlgDir")->text(), path);
        fakeRoute();
        openPane();
        // A reference to the picture box's own image, so later reads see the newest drawing; a
        // copy would keep the old pixels.
        const QImage& shown = test::control<PictureBox>(ctl, "picSeirikenPrev")->image();
        board->app->preview->DrawPreview(1);
        // Pixel 12,12 lies in the first box, which covers 10 to 19 both ways, and outside both
        // edited boxes. White there later means the old drawing is gone.
        QCOMPARE(shown.pixel(12, 12), qRgb(0, 0, 0));
        board->app->preview->DrawPreview(2);
        QCOMPARE(shown.pixel(12, 12), qRgb(0, 0, 0));

        // Read before the second write, so that the time set below is one second past that of the
        // first version even when both writes fall within one tick of the file system's clock.
        const QDateTime modified = QFileInfo(path).lastModified();
        QVERIFY(write(edited));
        if (laterTime) {
            QFile f(path);
            // Setting the time needs an open file, and ReadWrite without Truncate keeps the
            // content just written.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
        }
        // A null rectangle marks the row whose edit does not parse. That draw has to warn and
        // leave the picture white.
        if (black.isNull())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("edited\\.4SP")));
        board->app->preview->DrawPreview(3);
        QCOMPARE(shown.pixel(12, 12), qRgb(255, 255, 255));
        if (!black.isNull()) {
            // One pixel inside two opposite corners tests position and size together: for the box
            // at 40,10 of 30 by 20 these are 41,11 and 68,28.
            QCOMPARE(shown.pixel(black.topLeft() + QPoint(1, 1)), qRgb(0, 0, 0));
            QCOMPARE(shown.pixel(black.bottomRight() - QPoint(1, 1)), qRgb(0, 0, 0));
        }
    }

    void withThePreviewOffTheBoxIsOnlyCleared() {
        choosePlugin(example(QStringLiteral("barcode.4SP")));
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(false);
        fakeRoute();
        openPane();
        // Blackens a part of the picture by hand, or clearing it could not be told from doing
        // nothing. The temporary painter ends with the statement, so the image is free when the
        // preview uses it.
        QPainter(&test::control<PictureBox>(ctl, "picSeirikenPrev")->image())
            .fillRect(0, 0, 50, 50, Qt::black);
        board->app->preview->DrawPreview(1);
        QVERIFY(companion.draws.isEmpty());
        QVERIFY(allWhite(test::control<PictureBox>(ctl, "picSeirikenPrev")->image()));
        // Clearing must not replace the image with one of another size.
        QCOMPARE(test::control<PictureBox>(ctl, "picSeirikenPrev")->image().size(), QSize(228, 112));
    }

    // Having no plug-in is not a reason to skip the call: the stop's data still goes out with an
    // empty path, and the picture simply stays white.
    void anEmptyPathIsStillPassedToTheDrawCall() {
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        fakeRoute();
        openPane();
        board->app->preview->DrawPreview(3);
        QCOMPARE(companion.draws.size(), 1);
        QCOMPARE(companion.draws.front().path, QString());
        QCOMPARE(companion.draws.front().stopName, QStringLiteral("中央病院"));
        QVERIFY(allWhite(test::control<PictureBox>(ctl, "picSeirikenPrev")->image()));
    }

    void theStopNameThePluginLeavesIsTakenBack() {
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        fakeRoute();
        openPane();
        companion.editStopName = [](QByteArray& name) {
            // The name ends at the zero byte, as a C string does, so the two letters after it must
            // not reach the route.
            name = cp932::encode(QStringLiteral("市役所")) + '\0' + "xx";
        };
        board->app->preview->DrawPreview(2);
        QCOMPARE(ctl->Route.row(2).StopName, QStringLiteral("市役所"));

        // A buffer left alone leaves the name alone, even one the code page cannot hold.
        companion.editStopName = nullptr;
        // The first character lies outside code page 932, so a round trip through the buffer would
        // lose it. The route may be written to only when the bytes have changed.
        ctl->Route.row(1).StopName = QStringLiteral("𠮷野家前");
        board->app->preview->DrawPreview(1);
        QCOMPARE(ctl->Route.row(1).StopName, QStringLiteral("𠮷野家前"));
    }

    void theTicketIsDrawnWithItsBarcode() {
        choosePlugin(example(QStringLiteral("barcode.4SP")));
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        fakeRoute();
        openPane();
        board->app->preview->DrawPreview(2);
        const QImage image = test::control<PictureBox>(ctl, "picSeirikenPrev")->image();
        QVERIFY(!allWhite(image));

        // barcode 114 76 22 align=center: route 123, stop 2 by the serial scheme.
        const QString columns = codabar::modules(codabar::encode(QStringLiteral("A12302A")), 1, 3);
        // The barcode is centred on x 114, so its first column lies half its width to the left.
        const int left = 114 - static_cast<int>(columns.size()) / 2;
        QString sampled;
        // Samples row 86, ten pixels below the barcode's top at 76, and rebuilds the same string
        // of ones and zeros from the picture.
        for (int i = 0; i < columns.size(); ++i)
            sampled += image.pixel(left + i, 86) == qRgb(0, 0, 0) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(sampled, columns);
        // White just outside both ends shows that the bars are neither shifted nor wider than
        // expected.
        QCOMPARE(image.pixel(left - 1, 86), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(left + static_cast<int>(columns.size()), 86), qRgb(255, 255, 255));
    }

    void aRouteOutsideTheBarcodeRangePrintsNoBarcode() {
        choosePlugin(example(QStringLiteral("barcode.4SP")));
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        fakeRoute();
        openPane();
        ctl->RouteNumberText = QStringLiteral("01000"); // route-max is 999
        board->app->preview->DrawPreview(2);
        const QImage image = test::control<PictureBox>(ctl, "picSeirikenPrev")->image();
        // The same row the test above samples for bars, so one black pixel here would mean that a
        // barcode was printed.
        for (int x = 20; x < 200; ++x)
            QCOMPARE(image.pixel(x, 86), qRgb(255, 255, 255));
    }

    // Route set and each step draw the stop they show, in the order of the route.
    void theDisplayOfEachStopDrawsItsTicket() {
        // The DriveFixture brings its own panel and options dialog, so the board from init is
        // dropped first. From here on opt and ctl must not be used, only f.opt() and f.ctl(); the
        // companion stays installed and records the draws.
        board.reset();
        test::DriveFixture f;
        test::control<QPushButton>(f.ctl(), "Check4")->click();
        test::control<QCheckBox>(f.opt(), "chkUseSeiriPrev")->setChecked(true);
        test::control<QLineEdit>(f.opt(), "txtSeiriPlgDir")->setText(example(QStringLiteral("plain.4SP")));
        f.writeRoute(QStringLiteral("123"), test::numberedRoute(4)); // the file of route 00123
        // Starts at stop 2 of four, which is the first draw. Two steps forward draw stops 3 and 4,
        // so the loop below expects position i + 2.
        f.setRoute(QStringLiteral("00123"), QStringLiteral("002"));
        f.forward();
        f.forward();
        f.forward(); // already at the last record: no display, no drawing
        QCOMPARE(companion.draws.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const DrawCall& call = companion.draws[i];
            QCOMPARE(call.position, qint16(i + 2));
            QCOMPARE(call.stopName, QStringLiteral("停留所%1").arg(i + 2));
            QCOMPARE(call.ticketNumber, qint16(i + 2));
            QCOMPARE(call.route, 123);
            QCOMPARE(call.date, QStringLiteral("12-24-2008"));
            QCOMPARE(call.companyIndex, qint16(-1));
        }
        QVERIFY(!allWhite(test::control<PictureBox>(f.ctl(), "picSeirikenPrev")->image()));
    }

    // A closed pane draws nothing; opening it draws the last display's ticket as that
    // display would have: its time, its company, its stop. Opening again draws no more.
    void aClosedPaneDrawsTheLastDisplayWhenItOpens() {
        choosePlugin(example(QStringLiteral("barcode.4SP")));
        fakeRoute();
        auto& clock = static_cast<VirtualClock&>(Clock::instance());
        // Two displays happen while the pane is closed. Only the second, ten seconds later and
        // with the other company, may be drawn when it opens.
        board->app->preview->DrawPreview(2);
        clock.advance(10000);
        test::control<QComboBox>(ctl, "Combo1")->setCurrentIndex(1);
        board->app->preview->DrawPreview(3);
        // Changes the company and the time once more after the last display. Neither change may
        // show in the ticket drawn on opening, which keeps company 1 and 09:05:43.
        test::control<QComboBox>(ctl, "Combo1")->setCurrentIndex(0);
        clock.advance(60000);
        QVERIFY(companion.draws.isEmpty());

        test::control<QPushButton>(ctl, "Check4")->click();
        QCOMPARE(companion.draws.size(), 1);
        const DrawCall& call = companion.draws.front();
        QCOMPARE(call.position, qint16(3));
        QCOMPARE(call.stopName, QStringLiteral("中央病院"));
        QCOMPARE(call.time, QStringLiteral("09:05:43"));
        QCOMPARE(call.date, QStringLiteral("12-24-2008"));
        QCOMPARE(call.companyIndex, qint16(1));
        QCOMPARE(call.route, 123);
        QVERIFY(!allWhite(test::control<PictureBox>(ctl, "picSeirikenPrev")->image()));

        // Closes and reopens with no display in between: the ticket was already drawn, so the
        // count stays at one.
        test::control<QPushButton>(ctl, "Check4")->click();
        test::control<QPushButton>(ctl, "Check4")->click();
        QCOMPARE(companion.draws.size(), 1);
        board->app->preview->DrawPreview(1); // open: drawn at once
        QCOMPARE(companion.draws.size(), 2);
        // By now the clock has moved 70 seconds from 09:05:33, and a display in an open pane takes
        // the current time.
        QCOMPARE(companion.draws.last().time, QStringLiteral("09:06:43"));
    }

    // Covers texts that are not plain numbers: reading stops at the first character that is not a
    // digit, an empty text gives 0, and a value too big for 32 bits is held at the largest one,
    // 2147483647.
    void routeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("route");
        QTest::newRow("leading zeros") << "00123" << 123;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("digits then junk") << "12a3" << 12;
        QTest::newRow("too long") << "99999999999" << 2147483647;
    }
    void routeNumbers() {
        QFETCH(QString, text);
        QFETCH(int, route);
        QCOMPARE(SeirikenPreview::routeNumber(text), route);
    }

    // The outer widths 600 and 359 are a frame of 3 pixels a side around clients of 594
    // and 353: the client comes back to 353 and widens by their difference, whatever
    // frame the window system draws (none here).
    void thePaneOpensAndCloses() {
        // The second round starts from what the first close left behind, so a width that crept up
        // with each toggle would be caught.
        for (int round = 0; round < 2; ++round) {
            test::control<QPushButton>(ctl, "Check4")->click();
            // 600 - 359 is 241, so the open client is 594 wide.
            QCOMPARE(ctl->width(), 353 + (600 - 359));
            QCOMPARE(ctl->height(), 173);
            QCOMPARE(test::control<QPushButton>(ctl, "Check4")->text(), QStringLiteral("<<"));
            QCOMPARE(test::control<QPushButton>(ctl, "Check4")->toolTip(),
                     QStringLiteral("整理券プレビューを隠します"));
            test::control<QPushButton>(ctl, "Check4")->click();
            QCOMPARE(ctl->width(), 353);
            QCOMPARE(test::control<QPushButton>(ctl, "Check4")->text(), QStringLiteral(">>"));
            QCOMPARE(test::control<QPushButton>(ctl, "Check4")->toolTip(),
                     QStringLiteral("整理券プレビューを開きます"));
        }
    }

    // Opening the pane of a panel on the screen keeps it on the screen (it starts flush with
    // the right edge); closing puts it back. A panel placed off the screen stays where it is.
    void thePaneStaysOnTheScreen_data() {
        QTest::addColumn<int>(
            "room"); // from the panel's left edge to the screen's right, past its closed width
        QTest::addColumn<bool>("flushRight"); // whether the open panel is moved flush with the right edge
        // Opening adds 241 pixels. With 0 or 120 to spare the panel must move left, by 241 or 121;
        // with 300 it fits where it is. A room of -200 puts its right edge 200 pixels past the
        // screen's, and then it is left alone.
        QTest::newRow("flush right") << 0 << true;
        QTest::newRow("room for half the pane") << 120 << true;
        QTest::newRow("room for the pane") << 300 << false;
        QTest::newRow("partly off the screen") << -200 << false;
    }
    void thePaneStaysOnTheScreen() {
        QFETCH(int, room);
        QFETCH(bool, flushRight);
        const QRect screen = ctl->screen()->geometry();
        const int closedWidth = ctl->frameGeometry().width();
        // QRect::right is the last pixel inside the rectangle, so one is added to get the edge.
        const QPoint start(screen.right() + 1 - closedWidth - room, 100);
        ctl->move(start);
        // Makes sure the window system really put the panel there, since the comparisons below are
        // measured from this point.
        QCOMPARE(ctl->frameGeometry().topLeft(), start);
        test::control<QPushButton>(ctl, "Check4")->click();
        const QRect open = ctl->frameGeometry();
        QCOMPARE(open.width(), closedWidth + (600 - 359));
        QCOMPARE(open.top(), 100);
        QCOMPARE(open.left(), flushRight ? screen.right() + 1 - open.width() : start.x());
        test::control<QPushButton>(ctl, "Check4")->click();
        // Closing has to bring back the starting place in all rows, moved or not.
        QCOMPARE(ctl->frameGeometry().topLeft(), start);
    }

    void copyingPutsExactlyThePreviewOnTheClipboard() {
        choosePlugin(example(QStringLiteral("barcode.4SP")));
        test::control<QCheckBox>(opt, "chkUseSeiriPrev")->setChecked(true);
        fakeRoute();
        test::control<QPushButton>(ctl, "Check4")->click();
        board->app->preview->DrawPreview(2);

        // A left click must not open the menu; only the right click that follows does.
        QTest::mouseClick(test::control<PictureBox>(ctl, "picSeirikenPrev"), Qt::LeftButton);
        QVERIFY(!test::control<QMenu>(ctl, "MnuHide")->isVisible());
        QTest::mouseClick(test::control<PictureBox>(ctl, "picSeirikenPrev"), Qt::RightButton, {},
                          QPoint(5, 5));
        // Waits for the menu, since it may appear only after further events have been handled.
        QTRY_VERIFY(test::control<QMenu>(ctl, "MnuHide")->isVisible());
        QCOMPARE(test::control<QMenu>(ctl, "MnuHide")->actions(),
                 QList<QAction*>{test::control<QAction>(ctl, "MnuHideCopy")});
        QCOMPARE(test::control<QAction>(ctl, "MnuHideCopy")->text(), QStringLiteral("コピー(&C)"));
        test::control<QMenu>(ctl, "MnuHide")->close();

        // Puts text on the clipboard first, so that the empty text at the end proves the copy
        // replaced the old content and did not just add an image to it.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        test::control<QAction>(ctl, "MnuHideCopy")->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(228, 112));
        // QImage compares unequal when the formats differ, and the clipboard may hand the picture
        // back in another one, so it is converted before the pixels are compared.
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 test::control<PictureBox>(ctl, "picSeirikenPrev")->image());
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }
};

MIRAX_TEST_MAIN(TestPreview)
#include "test_preview.moc"
