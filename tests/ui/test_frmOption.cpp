/*
 * Drives the options dialog through its real controls and checks its layout, captions, first
 * values, enabling rules, pickers, and what reaches the board. Tests share no fixture: each builds
 * its own BoardFixture, calls start(), and gets the dialog from optionsDialog() or by pressing the
 * button on the control panel. A settings file meant to be loaded by the start has to be written
 * before start(). SetOptionInfo() puts the settings record on the controls and GetOptionInfo()
 * collects the controls back into it, while the board's own controls take the values on OK.
 * Answers of colour, file and folder pickers come from ScriptedPickers, and message boxes are read
 * back through MessageBox::shown().
 */
#include <QTimer>
#include <QtTest>

#include <QSpinBox>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "TestMain.h"
#include "core/formats/OptionsStore.h"
#include "core/formats/SettingsRecord.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/ColorRef.h"
#include "devices/display/LabelColor.h"
#include "devices/display/Q_Degit.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "support/LayoutBytes.h"
#include "support/ScriptedPickers.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/ColorButton.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"

using namespace mirax;
using mirax::test::BoardFixture;
using mirax::test::ScriptedPickers;

namespace {

quint32 labelColor(QLabel* label) {
    return labelTextColor(label);
}

// The kind of control decides where its caption is read: text() for push buttons, check boxes and
// radio buttons, which share QAbstractButton, and title() for group boxes. Other widgets give a
// marker that equals no expected caption, so a control of the wrong kind fails the comparison.
QString captionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return QStringLiteral("<no caption>");
}

// Searches all descendants, so a label on a page that is not showing is found as well. The match
// is on the whole text, spaces and line breaks included, and it tells nothing about where the
// label stands.
bool hasLabel(QWidget* root, const QString& text) {
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->text() == text) return true;
    return false;
}

} // namespace

// Records what the desktop was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    // Has to be a slot taking a QUrl, because QDesktopServices calls the handler by its name
    // through the meta-object system. The URLs are kept in the order they arrive, which the test
    // relies on when it compares them by position.
    void open(const QUrl& url) { opened.append(url); }
};

// QtTest runs the private slots as tests. A slot ending in _data fills a table for the slot it is
// named after, which then runs once for each row, with a fixture of its own each time.
class TestFrmOption : public QObject {
    Q_OBJECT

    template <typename T> static T* child(frmOption* o, const QString& name) {
        // For control names that arrive as strings from a data row. The result is null when the
        // name is missing and also when it belongs to a control of another type than T; qFatal
        // then ends the whole program, so callers use the pointer without checking it.
        T* w = o->findChild<T*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }

  private slots:
    void windowAndPages() {
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        // optionsDialog() hands out a dialog that is built but not yet shown, so tests that need
        // visible controls call show() themselves.
        QVERIFY(o->isHidden());
        QCOMPARE(o->windowTitle(), QStringLiteral("オプション"));
        QCOMPARE(o->size(), QSize(638, 374));
        // The mask yields something other than zero as soon as one of the three hints is set, so
        // this demands that close, minimize and maximize are all absent. That fits the rule
        // checked in onlyOkCloses().
        QVERIFY(!(o->windowFlags() &
                  (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(toColorRef(o->palette().color(QPalette::Window)), 0x00C0C0C0u);
        // The tops are a table because the steps are not even: 3 to 60 is 57, the others are 56.
        // With buttons 56 high, the first one ends a pixel above the second, and the rest touch.
        static const int ys[6] = {3, 60, 116, 172, 228, 284};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(test::control<QPushButton>(o, "Option1", i)->geometry(), QRect(6, ys[i], 83, 56));
            QVERIFY(test::control<QPushButton>(o, "Option1", i)->isCheckable());
            QCOMPARE(test::control<QGroupBox>(o, "Frame1", i)->objectName(),
                     QStringLiteral("Frame1(%1)").arg(i));
        }
        QCOMPARE(test::control<QStackedWidget>(o, "pages")->geometry(), QRect(97, 5, 533, 333));
        QCOMPARE(test::control<QPushButton>(o, "Command4")->geometry(), QRect(533, 343, 92, 25));
        QCOMPARE(test::control<QPushButton>(o, "Command4")->text(), QStringLiteral("OK"));
        QVERIFY(test::control<QPushButton>(o, "Option1(0)")->isChecked());
        QCOMPARE(test::control<QStackedWidget>(o, "pages")->currentWidget(),
                 test::control<QGroupBox>(o, "Frame1(0)"));
    }

    void pagesFollowTheirButtonsAndReopenWhereLeft() {
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        o->show();
        // The order jumps in both directions and returns to page 3, so a page reached for the
        // second time is checked too, not just a first walk from top to bottom.
        for (int i : {3, 1, 5, 2, 4, 0, 3}) {
            test::control<QPushButton>(o, "Option1", i)->click();
            QCOMPARE(test::control<QStackedWidget>(o, "pages")->currentWidget(),
                     test::control<QGroupBox>(o, "Frame1", i));
            // Checks exclusiveness as well as selection: after a click on button 3, j = 3 has to
            // be checked and the other five unchecked.
            for (int j = 0; j < 6; ++j)
                QCOMPARE(test::control<QPushButton>(o, "Option1", j)->isChecked(), j == i);
        }
        test::control<QPushButton>(o, "Option1(4)")->click();
        test::control<QPushButton>(o, "Option5(0)")->click();
        QCOMPARE(test::control<QStackedWidget>(o, "soundPages")->currentWidget(),
                 test::control<QGroupBox>(o, "Frame2(0)"));
        QVERIFY(!test::control<QPushButton>(o, "Option5(1)")->isChecked());
        // Page buttons and sub-page buttons do not take each other out.
        QVERIFY(test::control<QPushButton>(o, "Option1(4)")->isChecked());
        test::control<QPushButton>(o, "Option5(1)")->click();
        QCOMPARE(test::control<QStackedWidget>(o, "soundPages")->currentWidget(),
                 test::control<QGroupBox>(o, "Frame2(1)"));

        // OK hides the dialog without destroying it. The same pointer is shown again below, and
        // page 4, the last one clicked, has to be in front instead of the first page.
        test::control<QPushButton>(o, "Command4")->click();
        QVERIFY(o->isHidden());
        o->show();
        QCOMPARE(test::control<QStackedWidget>(o, "pages")->currentWidget(),
                 test::control<QGroupBox>(o, "Frame1(4)"));
        QVERIFY(test::control<QPushButton>(o, "Option1(4)")->isChecked());
    }

    // The board starts without the dialog; 設定... builds it from the options as loaded, and a
    // change made in it reaches the board's readers at once.
    void settingsButtonBuildsTheDialogFromTheStore() {
        // The file has to be complete and closed before start(), since that is when the options
        // are loaded. The values differ from those of a first start, so a field that was not read
        // shows up as a mismatch.
        BoardFixture f;
        SettingsRecord r;
        r.FareFolder = QStringLiteral("/data/運賃/");
        r.TicketStyle = 3;
        r.PanelsIndividual = -1;
        r.On1User = -1;
        r.StepSoundByColumn = -1;
        // Stored as a list index counted from 0. The dialog's list therefore stands at 41, while
        // stepSoundColumn() gives the column counted from 1, which is 42.
        r.StepSoundColumn = 41;
        r.TsugiwaMode = 1;
        r.DateKept = -1;
        r.FixedDate = QStringLiteral("2011/11/11");
        QFile file(f.path(QStringLiteral("miraxboard.in4")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*r.toBytes());
        file.close();
        f.start();
        // The dialog does not exist yet, so the two checks that follow show the options answering
        // from the loaded record alone, without any control to read from.
        QVERIFY(!f.app->option);
        QCOMPARE(f.app->options->fareFolder(), r.FareFolder);
        QCOMPARE(f.app->options->stepSoundColumn(), 42);

        // Holds what was seen while the dialog was open, for checking after it has closed. The
        // numbers start at -2, which is neither an expected value nor the -1 of a list without a
        // choice, so values that were not filled in cannot pass.
        struct Seen {
            bool visible = false;
            QString folder, date;
            int style = -2, column = -2, tsugiwa = -2;
            bool individual = false, on1User = false, byColumn = false, kept = false;
            QString readerFolder;
        } seen;
        // The click on the settings button comes back only after the dialog is hidden again. The
        // look inside is therefore queued beforehand and runs from the event loop during that
        // click; placed after the click, it would find the dialog closed.
        QTimer::singleShot(0, [&] {
            frmOption* o = f.app->option;
            if (!o) return;
            seen.visible = o->isVisible();
            seen.folder = test::control<QLineEdit>(o, "Text2(0)")->text();
            seen.style = test::control<QComboBox>(o, "Combo2")->currentIndex();
            seen.individual = test::control<QRadioButton>(o, "Option3(1)")->isChecked();
            seen.on1User = test::control<QRadioButton>(o, "Option3(2)")->isChecked();
            seen.byColumn = test::control<QRadioButton>(o, "Option2(1)")->isChecked();
            seen.column = test::control<QComboBox>(o, "Combo1")->currentIndex();
            seen.tsugiwa = test::control<QComboBox>(o, "Combo6")->currentIndex();
            seen.kept = test::control<QRadioButton>(o, "Option4(1)")->isChecked();
            seen.date = test::control<QLabel>(o, "Label10")->text();
            // The new folder is read back through the options before OK is pressed, which shows
            // that this value goes to its readers straight from the edit box. The later check
            // after closing shows that it stays.
            test::control<QLineEdit>(o, "Text2(0)")->setText(QStringLiteral("/data/新/"));
            seen.readerFolder = f.app->options->fareFolder();
            // Has to be the last step here, since it lets the click that opened the dialog return.
            // Without it the test would go on waiting inside that click.
            test::control<QPushButton>(o, "Command4")->click();
        });
        test::control<QPushButton>(f.app->ctl, "Command4")->click();
        QVERIFY(f.app->option && f.app->option->isHidden());
        QVERIFY(seen.visible);
        QCOMPARE(seen.folder, r.FareFolder);
        QCOMPARE(seen.style, 3);
        QVERIFY(seen.individual && seen.on1User && seen.byColumn && seen.kept);
        QCOMPARE(seen.column, 41);
        QCOMPARE(seen.tsugiwa, 1);
        QCOMPARE(seen.date, r.FixedDate);
        QCOMPARE(seen.readerFolder, QStringLiteral("/data/新/"));
        QCOMPARE(f.app->options->fareFolder(), QStringLiteral("/data/新/"));
    }

    // A dialog first built once the options are loaded looks, page by page, as one built before
    // the load and then given it.
    void aDialogBuiltAfterTheLoadLooksAsOneBuiltBefore() {
        SettingsRecord r = SettingsRecord::fromBytes(test::referenceFile(30));
        // The plug-in path is replaced by an example from the source tree, found through an
        // environment variable, so that the property list has something to show. The check below
        // stops the test early if the variable is unset or wrong, rather than letting it fail
        // later on the list.
        r.PluginFile = qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/plain.4SP");
        QVERIFY(QFileInfo::exists(r.PluginFile));
        const auto write = [&](const BoardFixture& f) {
            QFile file(f.path(QStringLiteral("miraxboard.in4")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(*r.toBytes());
        };
        // Takes 12 pictures: six pages, each with both sound sub-pages selected. The sub-page
        // buttons are clicked on the other pages too, where they change nothing in view, which
        // keeps the numbering plain: page i with sub-page s is shot 2 * i + s, so "shot 9" in a
        // failure means page 4 with sub-page 1.
        const auto pages = [](frmOption* o) {
            QList<QImage> shots;
            o->show();
            for (int i = 0; i < 6; ++i) {
                test::control<QPushButton>(o, "Option1", i)->click();
                for (QPushButton* sub : test::controls<QPushButton>(o, "Option5", 2)) {
                    sub->click();
                    shots << o->grab().toImage();
                }
            }
            o->hide();
            return shots;
        };

        // The order is the point here: the dialog is built first, and only then is the file
        // written and loaded, so LoadSettings() has to bring an existing dialog up to date.
        BoardFixture early;
        early.start();
        frmOption* before = early.app->optionsDialog();
        write(early);
        early.app->ini->LoadSettings();
        QVERIFY(MessageBox::shown().isEmpty());
        const QList<QImage> earlyShots = pages(before);

        // The opposite order: the file is there before start(), and the dialog must not exist
        // until optionsDialog() asks for it. Both runs take their file from the same record, so
        // differing pictures can only come from the order.
        BoardFixture late;
        write(late);
        late.start();
        QVERIFY(MessageBox::shown().isEmpty() && !late.app->option);
        const QList<QImage> lateShots = pages(late.app->optionsDialog());

        // Equal lengths are checked first because the loop uses one index for both lists.
        QCOMPARE(lateShots.size(), earlyShots.size());
        for (qsizetype i = 0; i < lateShots.size(); ++i)
            QVERIFY2(lateShots[i] == earlyShots[i], qPrintable(QStringLiteral("shot %1").arg(i)));
        // And what the pages show is the file's: the plug-in's properties, the digit preview's colours.
        QVERIFY(test::control<QListWidget>(late.app->option, "List1")->count() > 0);
        const Q_Degit* preview = test::control<Q_Degit>(late.app->option, "Q_Degit1");
        QCOMPARE(preview->BackColor(), r.DigitColor[0]);
        QCOMPARE(preview->BaseForeColor(), r.DigitColor[1]);
        QCOMPARE(preview->DegitForeColor(), r.DigitColor[2]);
    }

    // Escape arrives as a key press and close() as a close event. They are two separate ways out,
    // so a change that blocks one of them does not necessarily block the other.
    void onlyOkCloses() {
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        o->show();
        QTest::keyClick(o, Qt::Key_Escape);
        QVERIFY(o->isVisible());
        o->close();
        QVERIFY(o->isVisible());
        test::control<QPushButton>(o, "Command4")->click();
        QVERIFY(o->isHidden());
    }

    void captions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // The control's object name serves both as the row's tag, which QtTest prints on a
        // failure, and as the value that captions() looks up.
        auto row = [](const char* name, const char* caption) {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(caption);
        };
        row("Option1(0)", "運賃データと　放送用データ");
        row("Option1(1)", "パネルと整理券番号表示");
        row("Option1(2)", "デジタル部品と情報用数字");
        row("Option1(3)", "停名の設定");
        row("Option1(4)", "サウンド");
        row("Option1(5)", "　　整理券　　　プレビュー");
        row("Frame1(0)", "運賃データと放送用データ");
        row("Frame1(3)", "停名の設定");
        row("Frame1(4)", "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）");
        row("Frame1(5)", "整理券プレビュー");
        row("Command3(0)", "...");
        row("Command3(1)", "...");
        row("Command10(0)", "上記運賃データの場所をエクスプローラで開く");
        row("Command10(1)", "上記放送用データの場所をエクスプローラで開く");
        row("Check1", "整理券番号自動表示機能を使用");
        row("Check2", "数字が1桁の番号は頭に0を付け足す");
        row("Frame4", "本体パネル");
        row("Option3(0)", "内蔵しているパネルを自動で割り当てる");
        row("Option3(1)", "個別に設定する");
        row("Frame6(0)", "バックライトOFF時の画像：");
        row("Frame6(1)", "ON1の画像：");
        row("Frame6(2)", "ON2の画像：");
        row("Option3(7)", "内蔵");
        row("Option3(6)", "ユーザーパネル");
        row("Option3(3)", "内蔵");
        row("Option3(2)", "ユーザーパネル");
        row("Option3(4)", "内蔵");
        row("Option3(5)", "ユーザーパネル");
        row("Command6(2)", "...");
        row("Frame5(0)", "デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）");
        row("Frame5(1)", "情報用数字の設定");
        row("Check3(4)", "0から数える");
        row("Frame11", "停名部分の設定");
        row("Frame12", "「次は」の表示設定(データの最初は「次は」は表示されません)");
        row("Check4", "太字（表示の不具合はサポート対象外）");
        row("Check5", "太字（表示の不具合はサポート対象外）");
        row("Option5(1)", "送り・戻し時のサウンド...");
        row("Option5(0)", "放送前のサウンド...");
        row("Frame2(1)", "送り・戻し時のサウンド");
        row("Frame2(0)",
            "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。");
        row("Frame8", "再生方法");
        row("Frame9", "再生方法");
        row("Option6(0)", "同期再生(サウンドが完全に再生された後で運賃切り替え)");
        row("Option6(1)", "非同期再生(サウンドを再生しながら運賃切り替え)");
        row("Option7(0)", "同期再生(サウンドが完全に再生された後で放送開始)");
        row("Option7(1)", "非同期再生(サウンドを再生しながら放送開始)");
        row("Option2(0)", "常に右記のサウンドを鳴らす");
        row("Option2(2)", "常に右記のサウンドを鳴らす");
        row("Option2(1)", "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
                          "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）");
        row("Option2(3)", "放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                          "（フラグの内容が1～3以外の場合はサウンドは鳴りません）");
        row("cmdSelectSound(10)", "...");
        row("chkUseSeiriPrev", "整理券プレビュー機能を使用する");
        row("Frame10", "整理券プラグイン設定");
        row("Frame7", "日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）");
        row("Option4(0)", "システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）");
        row("Option4(1)", "システムの日付を使用（系統設定した時点の日付を保持）");
        row("Option4(2)", "右記の日付に固定");
        row("Command7", "日付選択...");
        row("Command1", "...");
    }
    // The look-up asks for a plain QWidget because the rows mix buttons, check boxes, radio
    // buttons and group boxes; captionOf() then finds out which kind it has.
    void captions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        BoardFixture f;
        f.start();
        QCOMPARE(captionOf(child<QWidget>(f.app->optionsDialog(), name)), caption);
    }

    void labelsAndNotes_data() {
        QTest::addColumn<QString>("text");
        // The text is its own row tag. Neighbouring literals without a comma between them are
        // joined by the compiler, so a long note written in several pieces is still one row; a
        // comma added inside it would split it into two texts that no label has.
        for (const char* t :
             {"運賃データ(*.hy3)のあるフォルダー：",
              "放送用データ(*****Tp.csv)のあるフォルダー：",
              "整理券番号のバックライトカラー(文字色)",
              "OFF：",
              "ON1：",
              "ON2：",
              "整理券番号表示設定",
              "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。",
              "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分"
              "（右・"
              "下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますので"
              "ご注意"
              "ください。",
              "背景色：",
              "未発光時の文字色：",
              "発光時の文字色：",
              "プレビュー",
              "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これ"
              "ら情報"
              "用数字は運賃の表示よりも優先されます。",
              "文字色：",
              "フォントオプション：",
              "「次は」表示オプション：",
              "「次は」の文字色：",
              "系統設定時のサウンド：",
              "リセット時のサウンド：",
              "運賃データの",
              "列目",
              "のデータが、",
              "「1」の場合",
              "「2」の場合",
              "「3」の場合",
              "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承く"
              "ださい。",
              "上記プラグインのプロパティ：",
              "上記プラグインの特記事項："})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void labelsAndNotes() {
        QFETCH(QString, text);
        BoardFixture f;
        f.start();
        QVERIFY(hasLabel(f.app->optionsDialog(), text));
    }

    // Describes each caption as the pieces of text between its lists, with the lists given from
    // left to right as indices of Combo4. There has to be one piece more than there are lists,
    // because the test looks for the piece that follows each list.
    void listsStandInTheGapsOfTheirCaptions_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QList<int>>("lists");
        const QString rest = QStringLiteral("コマ目に表示する。");
        QTest::newRow("sequence") << 0 << QStringList{QStringLiteral("停留所の順番（区間・個数）を、"), rest}
                                  << QList<int>{0};
        QTest::newRow("ticket") << 1 << QStringList{QStringLiteral("整理券番号を、"), rest} << QList<int>{1};
        QTest::newRow("route") << 2 << QStringList{QStringLiteral("系統番号を、"), rest} << QList<int>{2};
        // The only caption with two lists, and their indices run against the reading order:
        // Combo4(4), which has 150 entries, stands before Combo4(3), which has 30.
        QTest::newRow("column") << 3
                                << QStringList{QStringLiteral("データの"), QStringLiteral("列目の値を、"),
                                               rest}
                                << QList<int>{4, 3};
    }
    void listsStandInTheGapsOfTheirCaptions() {
        QFETCH(int, box);
        QFETCH(QStringList, pieces);
        QFETCH(QList<int>, lists);
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        QCheckBox* check = test::control<QCheckBox>(o, "Check3", box);
        // The gaps for the lists are runs of spaces inside the caption. simplified() shrinks each
        // run to a single space, so the wording is compared here regardless of how wide the gaps
        // are.
        QCOMPARE(check->text().simplified(), pieces.join(QLatin1Char(' ')));
        // Each list lies over the run of spaces after its piece, within the caption.
        const QFontMetrics fm(check->font());
        // Grows into the part of the caption to the left of the current list: first a piece, then,
        // once its list is checked, the spaces of the gap. Its measured width gives the leftmost
        // place where the list may begin.
        QString before;
        // Starts at the left edge of the check box, so the first list is held to that edge, and
        // later ones to the right edge of the list before them. Lists that overlap or stand in the
        // wrong order fail here.
        int previousRight = check->x();
        for (int i = 0; i < lists.size(); ++i) {
            before += pieces[i];
            const QRect list = test::control<QComboBox>(o, "Combo4", lists[i])->geometry();
            // Only the text is measured, not the box drawn in front of it, so this is a lower
            // bound: a list further left than this would cover part of its piece.
            QVERIFY(list.left() >= check->x() + fm.horizontalAdvance(before));
            QVERIFY(list.left() > previousRight);
            QVERIFY(list.right() < check->geometry().right());
            // The geometries compared above are relative to the parent widget, so they mean
            // something together only if the list and the check box have the same parent.
            QCOMPARE(test::control<QComboBox>(o, "Combo4", lists[i])->parentWidget(), check->parentWidget());
            previousRight = list.right();
            // Adds as many spaces as the caption really has before the next piece. If eight spaces
            // follow the current piece, indexOf gives 8 and eight are appended, so the next width
            // includes the gap. The piece is sure to be found, since the wording was compared
            // above.
            before += QString(check->text().mid(before.size()).indexOf(pieces[i + 1]), QLatin1Char(' '));
        }
    }

    void firstStartValues() {
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        // A spin box has a line edit of its own inside, which shows its number. Those are passed
        // over by looking at the parent; the remaining edits have to be empty.
        for (QLineEdit* e : o->findChildren<QLineEdit*>())
            if (!qobject_cast<QSpinBox*>(e->parent()))
                QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QVERIFY(!test::control<QCheckBox>(o, "chkEnglish")->isChecked());
        QCOMPARE(test::control<QSpinBox>(o, "spnEnglishPeriod")->value(), 4);
        QVERIFY(test::control<QCheckBox>(o, "Check1")->isChecked());
        QCOMPARE(test::control<ColorButton>(o, "Command5(0)")->color(), 0x00008000u);
        QCOMPARE(test::control<ColorButton>(o, "Command5(1)")->color(), 0x0000C000u);
        QCOMPARE(test::control<ColorButton>(o, "Command5(2)")->color(), 0x0000C000u);
        QCOMPARE(test::control<QComboBox>(o, "Combo2")->currentIndex(), 0);
        QVERIFY(!test::control<QCheckBox>(o, "Check2")->isChecked());
        // The choices come in the pairs 0/1, 7/6, 3/2 and 4/5, and the first of each is the
        // automatic or built-in one. The numbering is uneven, so both lists are written out rather
        // than computed.
        for (int i : {0, 7, 3, 4})
            QVERIFY(test::control<QRadioButton>(o, "Option3", i)->isChecked());
        for (int i : {1, 6, 2, 5})
            QVERIFY(!test::control<QRadioButton>(o, "Option3", i)->isChecked());
        QCOMPARE(test::control<ColorButton>(o, "Command8(0)")->color(), 0x00808080u);
        QCOMPARE(test::control<ColorButton>(o, "Command8(1)")->color(), 0x00969696u);
        QCOMPARE(test::control<ColorButton>(o, "Command8(2)")->color(), 0x0072D2F8u);
        QCOMPARE(test::control<Q_Degit>(o, "Q_Degit1")->Value().toString(), QStringLiteral("123"));
        QCOMPARE(test::control<Q_Degit>(o, "Q_Degit1")->DegitSize(), qint16(0));
        for (QCheckBox* c : test::controls<QCheckBox>(o, "Check3", 5))
            QVERIFY(!c->isChecked());
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(test::control<QComboBox>(o, "Combo4", i)->currentIndex(), 0);
            // The lists count from 1 while their index counts from 0: index 0 reads "1", and the
            // last entry reads the same as the number of entries, 150 for Combo4(4) and 30 for the
            // others.
            QCOMPARE(test::control<QComboBox>(o, "Combo4", i)->count(), i == 4 ? 150 : 30);
            QCOMPARE(test::control<QComboBox>(o, "Combo4", i)->itemText(0), QStringLiteral("1"));
            QCOMPARE(test::control<QComboBox>(o, "Combo4", i)
                         ->itemText(test::control<QComboBox>(o, "Combo4", i)->count() - 1),
                     QString::number(test::control<QComboBox>(o, "Combo4", i)->count()));
        }
        QCOMPARE(test::control<QComboBox>(o, "Combo1")->count(), 150);
        QCOMPARE(test::control<QComboBox>(o, "Combo1")->currentIndex(), 0);
        QCOMPARE(test::control<ColorButton>(o, "Command9(0)")->color(), 0x00808080u);
        QCOMPARE(test::control<ColorButton>(o, "Command9(1)")->color(), 0x0000FFFFu);
        QCOMPARE(test::control<ColorButton>(o, "Command9(2)")->color(), 0x0000FFFFu);
        // These three start without any choice, which is not the same as the first entry.
        // okOnAFirstStartPassesUnchosenLists() follows what the board gets from that.
        for (QComboBox* c : {test::control<QComboBox>(o, "Combo3"), test::control<QComboBox>(o, "Combo5"),
                             test::control<QComboBox>(o, "Combo6")})
            QCOMPARE(c->currentIndex(), -1);
        QCOMPARE(test::control<QComboBox>(o, "Combo3")->count(), 5);
        QCOMPARE(test::control<QComboBox>(o, "Combo6")->itemText(1),
                 QStringLiteral("「次は」を表示（「は」が小さい）"));
        QCOMPARE(test::control<QComboBox>(o, "Combo5")->itemText(3), QStringLiteral("「は」だけゴシック体"));
        QVERIFY(!test::control<QCheckBox>(o, "Check4")->isChecked() &&
                !test::control<QCheckBox>(o, "Check5")->isChecked());
        QVERIFY(test::control<QRadioButton>(o, "Option6(1)")->isChecked() &&
                !test::control<QRadioButton>(o, "Option6(0)")->isChecked());
        QVERIFY(test::control<QRadioButton>(o, "Option7(0)")->isChecked() &&
                !test::control<QRadioButton>(o, "Option7(1)")->isChecked());
        QVERIFY(test::control<QRadioButton>(o, "Option2(0)")->isChecked() &&
                !test::control<QRadioButton>(o, "Option2(1)")->isChecked());
        QVERIFY(test::control<QRadioButton>(o, "Option2(2)")->isChecked() &&
                !test::control<QRadioButton>(o, "Option2(3)")->isChecked());
        QVERIFY(test::control<QPushButton>(o, "Option5(1)")->isChecked());
        QCOMPARE(test::control<QStackedWidget>(o, "soundPages")->currentWidget(),
                 test::control<QGroupBox>(o, "Frame2(1)"));
        QVERIFY(!test::control<QCheckBox>(o, "chkUseSeiriPrev")->isChecked());
        QVERIFY(test::control<QRadioButton>(o, "Option4(0)")->isChecked());
        QCOMPARE(test::control<QLabel>(o, "Label10")->text(),
                 Clock::instance().now().date().toString(QStringLiteral("yyyy/MM/dd")));
        QVERIFY(test::control<QLabel>(o, "Label10")->frameShape() != QFrame::NoFrame);
        // Without a settings file the custom colours start black.
        for (int i = 0; i < 17; ++i)
            QCOMPARE(f.app->ini->customColors()[i], 0u);
    }

    // The position of an entry matters as much as its wording, because the settings record holds
    // the index: a TicketStyle of 3 selects the fourth entry. Adding or moving an entry in the
    // middle would give stored settings another meaning.
    void combo2Entries() {
        BoardFixture f;
        f.start();
        QComboBox* c = test::control<QComboBox>(f.app->optionsDialog(), "Combo2");
        const QStringList expected = {
            QStringLiteral("1,2,3... 30 （既定の表示）"), QStringLiteral("0,1,2... 29"),
            QStringLiteral("「なし」、1,2... 29"),        QStringLiteral("「なし」、2,3... 30"),
            QStringLiteral("「無券」、1,2... 29"),        QStringLiteral("「無券」、2,3... 30"),
            QStringLiteral("「券なし」、1,2... 29"),      QStringLiteral("「券なし」、2,3... 30"),
            QStringLiteral("「券無し」、1,2... 29"),      QStringLiteral("「券無し」、2,3... 30"),
            QStringLiteral("(無地)、1,2... 29"),          QStringLiteral("(無地)、2,3... 30")};
        QStringList actual;
        for (int i = 0; i < c->count(); ++i)
            actual << c->itemText(i);
        QCOMPARE(actual, expected);
        QCOMPARE(c->currentIndex(), 0);
    }

    void enablingRulesFollowTheUser() {
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        o->show();
        // The page is opened first because isVisible() is true only when the parents are shown as
        // well. isHidden() looks at the widget's own state, which is why both appear in this test.
        test::control<QPushButton>(o, "Option1(1)")->click();
        QVERIFY(test::control<QGroupBox>(o, "Frame3")->isEnabled());
        test::control<QCheckBox>(o, "Check1")->click();
        QVERIFY(!test::control<QGroupBox>(o, "Frame3")->isEnabled());
        test::control<QCheckBox>(o, "Check1")->click();
        QVERIFY(test::control<QGroupBox>(o, "Frame3")->isEnabled());

        for (QGroupBox* g : test::controls<QGroupBox>(o, "Frame6", 3))
            QVERIFY(g->isHidden() && !g->isEnabled());
        test::control<QRadioButton>(o, "Option3(1)")->click();
        for (QGroupBox* g : test::controls<QGroupBox>(o, "Frame6", 3))
            QVERIFY(g->isVisible() && g->isEnabled());
        // Changes a choice and a path while the frames are showing. Switching to the automatic
        // panels and back then shows whether hiding the frames resets what is in them.
        test::control<QRadioButton>(o, "Option3(6)")->click();
        test::control<QLineEdit>(o, "txtSelectPanel(0)")->setText(QStringLiteral("/p/a.bmp"));
        test::control<QRadioButton>(o, "Option3(0)")->click();
        for (QGroupBox* g : test::controls<QGroupBox>(o, "Frame6", 3))
            QVERIFY(g->isHidden() && !g->isEnabled());
        // Hidden, not forgotten.
        test::control<QRadioButton>(o, "Option3(1)")->click();
        QVERIFY(test::control<QRadioButton>(o, "Option3(6)")->isChecked());
        QCOMPARE(test::control<QLineEdit>(o, "txtSelectPanel(0)")->text(), QStringLiteral("/p/a.bmp"));

        test::control<QPushButton>(o, "Option1(2)")->click();
        // One check box of the Check3 group, by index, and the controls that can be used only
        // while it is checked.
        struct Rule {
            int check;
            QList<QWidget*> follows;
        };
        // The indices do not line up throughout: Check3(3) governs Combo4(4) and Combo4(3).
        // Check3(4) has no rule of its own here, as it is one of the controls that follow
        // Check3(0).
        const QList<Rule> rules = {
            {0, {test::control<QComboBox>(o, "Combo4(0)"), test::control<QCheckBox>(o, "Check3(4)")}},
            {1, {test::control<QComboBox>(o, "Combo4(1)")}},
            {2, {test::control<QComboBox>(o, "Combo4(2)")}},
            {3, {test::control<QComboBox>(o, "Combo4(4)"), test::control<QComboBox>(o, "Combo4(3)")}}};
        for (const Rule& r : rules) {
            for (QWidget* w : r.follows)
                QVERIFY(!w->isEnabled());
            // The boxes stay checked after the loop, and the steps below need that: click() does
            // nothing on a disabled button, so Check3(4) can be checked only while Check3(0) is
            // on.
            test::control<QCheckBox>(o, "Check3", r.check)->click();
            for (QWidget* w : r.follows)
                QVERIFY(w->isEnabled());
        }
        // Count-from-0 stays checked while disabled.
        test::control<QCheckBox>(o, "Check3(4)")->click();
        QVERIFY(test::control<QCheckBox>(o, "Check3(4)")->isChecked());
        test::control<QCheckBox>(o, "Check3(0)")->click();
        QVERIFY(test::control<QCheckBox>(o, "Check3(4)")->isChecked() &&
                !test::control<QCheckBox>(o, "Check3(4)")->isEnabled());

        test::control<QPushButton>(o, "Option1(5)")->click();
        QVERIFY(test::control<QGroupBox>(o, "Frame10")->isHidden() &&
                test::control<QGroupBox>(o, "Frame7")->isHidden());
        test::control<QCheckBox>(o, "chkUseSeiriPrev")->click();
        QVERIFY(test::control<QGroupBox>(o, "Frame10")->isVisible() &&
                test::control<QGroupBox>(o, "Frame10")->isEnabled() &&
                test::control<QGroupBox>(o, "Frame7")->isVisible() &&
                test::control<QGroupBox>(o, "Frame7")->isEnabled());

        // The sound choices enable nothing.
        test::control<QPushButton>(o, "Option1(4)")->click();
        // These four are the choices not selected on a first start, so each click really changes
        // something. The sound edits, their buttons and the column list have to stay usable after
        // every one of them.
        for (QRadioButton* choice :
             {test::control<QRadioButton>(o, "Option2(1)"), test::control<QRadioButton>(o, "Option2(3)"),
              test::control<QRadioButton>(o, "Option6(0)"), test::control<QRadioButton>(o, "Option7(1)")}) {
            choice->click();
            // There is no index 2 in this group of controls; filePickers_data() leaves out the
            // same number.
            for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
                QVERIFY(test::control<QLineEdit>(o, "txtSelectSound", i)->isEnabled() &&
                        test::control<QPushButton>(o, "cmdSelectSound", i)->isEnabled());
            QVERIFY(test::control<QComboBox>(o, "Combo1")->isEnabled());
        }
    }

    void enablingRulesHoldAfterSetOptionInfo() {
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        SettingsRecord& r = f.app->ini->record();
        // Fills the record from the controls first. SetOptionInfo() works on the whole record, so
        // the fields not assigned below keep what the dialog already shows.
        o->GetOptionInfo();
        r.AutoTicketNumbers = 0;
        // A pair of radio buttons is stored as two separate fields, so both are written to keep
        // them opposite. Selected radio buttons are set as -1 here, and checked check boxes as 1.
        r.PanelsBuiltInAuto = 0;
        r.PanelsIndividual = -1;
        // Sequence display off together with counting from 0 on is the case of a control that is
        // checked and disabled at once. Setting the controls from the record must not lose the
        // tick.
        r.ShowSequence = 0;
        r.SequenceFromZero = 1;
        r.ShowColumn = 1;
        r.UsePreview = 1;
        o->SetOptionInfo();
        o->show();
        QVERIFY(!test::control<QGroupBox>(o, "Frame3")->isEnabled());
        QVERIFY(test::control<QRadioButton>(o, "Option3(1)")->isChecked() &&
                !test::control<QRadioButton>(o, "Option3(0)")->isChecked());
        // Uses !isHidden() and not isVisible(): the dialog still shows its first page, so the
        // frames on another page are not visible even when they have been switched on.
        for (QGroupBox* g : test::controls<QGroupBox>(o, "Frame6", 3))
            QVERIFY(!g->isHidden() && g->isEnabled());
        QVERIFY(test::control<QCheckBox>(o, "Check3(4)")->isChecked() &&
                !test::control<QCheckBox>(o, "Check3(4)")->isEnabled() &&
                !test::control<QComboBox>(o, "Combo4(0)")->isEnabled());
        QVERIFY(test::control<QComboBox>(o, "Combo4(4)")->isEnabled() &&
                test::control<QComboBox>(o, "Combo4(3)")->isEnabled() &&
                !test::control<QComboBox>(o, "Combo4(1)")->isEnabled());
        QVERIFY(!test::control<QGroupBox>(o, "Frame10")->isHidden() &&
                test::control<QGroupBox>(o, "Frame10")->isEnabled() &&
                !test::control<QGroupBox>(o, "Frame7")->isHidden());

        // And back.
        r.AutoTicketNumbers = 1;
        r.PanelsBuiltInAuto = -1;
        r.PanelsIndividual = 0;
        r.UsePreview = 0;
        // The same dialog has to follow the record back again. The rules must both enable and
        // disable without any click by the user, which a fresh dialog could not show.
        o->SetOptionInfo();
        QVERIFY(test::control<QGroupBox>(o, "Frame3")->isEnabled());
        for (QGroupBox* g : test::controls<QGroupBox>(o, "Frame6", 3))
            QVERIFY(g->isHidden());
        QVERIFY(test::control<QGroupBox>(o, "Frame10")->isHidden() &&
                !test::control<QGroupBox>(o, "Frame7")->isEnabled());
    }

    void okAppliesTheOptionsToTheBoard() {
        BoardFixture f;
        f.start();
        ScriptedPickers pickers;
        frmOption* o = f.app->optionsDialog();
        Form1* board = f.app->form1;
        o->show();

        test::control<QPushButton>(o, "Option1(2)")->click();
        // Three different values, so a colour that ends up in the wrong property is noticed.
        const quint32 colors[3] = {0x00203040, 0x00506070, 0x00A0B0C0};
        for (int i = 0; i < 3; ++i) {
            // The answer is set before the click, because the picker is asked during it. The
            // button has taken the new colour by the time click() returns.
            pickers.colorAnswer = colors[i];
            test::control<ColorButton>(o, "Command8", i)->click();
            QCOMPARE(test::control<ColorButton>(o, "Command8", i)->color(), colors[i]);
        }
        // The preview follows at once; the board waits for OK.
        QCOMPARE(test::control<Q_Degit>(o, "Q_Degit1")->BackColor(), colors[0]);
        QCOMPARE(test::control<Q_Degit>(o, "Q_Degit1")->BaseForeColor(), colors[1]);
        QCOMPARE(test::control<Q_Degit>(o, "Q_Degit1")->DegitForeColor(), colors[2]);
        QCOMPARE(test::control<Q_Degit>(board, "Degit(1)")->BackColor(), 0x00808080u);

        pickers.colorAnswer = 0x00111111;
        test::control<ColorButton>(o, "Command9(0)")->click();
        pickers.colorAnswer = 0x00222222;
        test::control<ColorButton>(o, "Command9(1)")->click();
        pickers.colorAnswer = 0x00333333;
        test::control<ColorButton>(o, "Command9(2)")->click();
        pickers.colorAnswer = 0x00445566;
        test::control<ColorButton>(o, "Command5(1)")->click();
        test::control<QComboBox>(o, "Combo3")->setCurrentIndex(4);
        test::control<QCheckBox>(o, "Check4")->setChecked(true);
        test::control<QComboBox>(o, "Combo6")->setCurrentIndex(2);
        test::control<QComboBox>(o, "Combo5")->setCurrentIndex(3);
        test::control<QCheckBox>(o, "Check5")->setChecked(true);
        test::control<QCheckBox>(o, "Check1")->setChecked(false);
        // This button belongs to the control panel, not to the dialog. The dialog has an
        // Option4(1) of its own, a radio button, so the widget in which the search starts matters.
        test::control<QPushButton>(f.app->ctl, "Option4(1)")->setChecked(true);
        // Combo6 has already been set to 2, yet the board's line still stands at 0: this list,
        // like the colours, does not reach the board until OK.
        QCOMPARE(test::control<ChimeiCtl_C2>(board, "ChimeiCtl")->TsugiwaMode(), qint16(0));

        test::control<QPushButton>(o, "Command4")->click();
        QVERIFY(o->isHidden());
        // The loop starts at 1 because index 0 is treated apart: Degit(0) keeps its colour, as
        // checked after the loop, and lblSeiriNum(0) stays hidden even when the others are shown
        // again.
        for (int k = 1; k <= 30; ++k) {
            QCOMPARE(test::control<Q_Degit>(board, "Degit", k)->BackColor(), colors[0]);
            QCOMPARE(test::control<Q_Degit>(board, "Degit", k)->BaseForeColor(), colors[1]);
            QCOMPARE(test::control<Q_Degit>(board, "Degit", k)->DegitForeColor(), colors[2]);
            QVERIFY(test::control<QLabel>(board, "lblSeiriNum", k)->isHidden());
            // The labels are hidden at this point, since Check1 was switched off, but they are
            // given their colour all the same. They are therefore right when a later OK shows
            // them.
            QCOMPARE(labelColor(test::control<QLabel>(board, "lblSeiriNum", k)), 0x00445566u);
        }
        QCOMPARE(test::control<Q_Degit>(board, "Degit(0)")->BackColor(), 0x00808080u);
        for (Q_Degit* d : test::controls<Q_Degit>(board, "TimeDegit", 2))
            QCOMPARE(d->DegitForeColor(), colors[2]);
        ChimeiCtl_C2* c = test::control<ChimeiCtl_C2>(board, "ChimeiCtl");
        QCOMPARE(c->BackColor(), 0x00111111u);
        QCOMPARE(c->ForeColor(), 0x00222222u);
        // List positions are handed over unchanged: entry 4 of Combo3 becomes font mode 4. The
        // same goes for Combo6 and Combo5 in the lines below.
        QCOMPARE(c->FontMode(), qint16(4));
        QVERIFY(c->FontBold());
        QCOMPARE(c->TsugiwaMode(), qint16(2));
        QCOMPARE(c->TsugiwaColor(), 0x00333333u);
        QCOMPARE(c->TsugiwaFontMode(), qint16(3));
        QVERIFY(c->TsugiwaBold());

        // A second OK on the same dialog has to bring the hidden labels back, so applying the
        // options must show labels as well as hide them.
        o->show();
        test::control<QCheckBox>(o, "Check1")->setChecked(true);
        test::control<QPushButton>(o, "Command4")->click();
        for (int k = 1; k <= 30; ++k)
            QVERIFY(!test::control<QLabel>(board, "lblSeiriNum", k)->isHidden());
        QVERIFY(test::control<QLabel>(board, "lblSeiriNum(0)")->isHidden());
    }

    // A list without a choice has index -1, and OK passes that on to the font modes as it is
    // instead of replacing it with the first entry. Code that receives these modes has to cope
    // with -1.
    void okOnAFirstStartPassesUnchosenLists() {
        BoardFixture f;
        f.start();
        frmOption* o = f.app->optionsDialog();
        o->show();
        test::control<QPushButton>(o, "Command4")->click();
        ChimeiCtl_C2* c = test::control<ChimeiCtl_C2>(f.app->form1, "ChimeiCtl");
        QCOMPARE(c->FontMode(), qint16(-1));
        QCOMPARE(c->TsugiwaFontMode(), qint16(-1));
        // The control's own setter turns an unchosen 「次は」 mode into 0.
        QCOMPARE(c->TsugiwaMode(), qint16(0));
        QCOMPARE(c->BackColor(), 0x00808080u);
        QCOMPARE(c->ForeColor(), 0x0000FFFFu);
        QCOMPARE(labelColor(test::control<QLabel>(f.app->form1, "lblSeiriNum(5)")), 0x00008000u);
    }

    void colourPickerKeepsTheCustomTable() {
        BoardFixture f;
        f.start();
        ScriptedPickers pickers;
        frmOption* o = f.app->optionsDialog();
        // An answer without a value stands for a cancelled picker. The custom table is still
        // edited during that call, so the test can tell the two apart: the chosen colour is
        // dropped, the edited table stays.
        pickers.colorAnswer.reset();
        // Index 16 is the last of the table's 17 entries, so an entry lost through a table that is
        // one too short would be noticed.
        pickers.editCustom = [](quint32* table) { table[16] = 0x00ABCDEF; };
        test::control<ColorButton>(o, "Command5(0)")->click();
        QCOMPARE(pickers.colorsIn.value(0), 0x00008000u);
        // Compares addresses, not contents: the picker has to be given the table of the settings
        // itself. With a copy, edits made in the picker would be gone by the next call.
        QCOMPARE(pickers.customPointer, f.app->ini->customColors());
        QCOMPARE(test::control<ColorButton>(o, "Command5(0)")->color(), 0x00008000u); // cancelled
        pickers.editCustom = nullptr;
        pickers.colorAnswer = 0x00FF0000;
        test::control<ColorButton>(o, "Command9(1)")->click();
        // Index 1 is the second call, made from another button, so the table is shared between the
        // colour buttons. value() gives a default for a missing entry, which turns a call that did
        // not happen into a failed comparison instead of a crash.
        QCOMPARE(pickers.customSeen.value(1).value(16), 0x00ABCDEFu);
        QCOMPARE(test::control<ColorButton>(o, "Command9(1)")->color(), 0x00FF0000u);
        QCOMPARE(test::control<ChimeiCtl_C2>(f.app->form1, "ChimeiCtl")->ForeColor(),
                 0x0080C0FFu); // not before OK
    }

    void filePickers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("filter");
        // Descriptions and patterns take turns in one flat list, in the order the picker offers
        // them. filePickers() flattens the real filter in the same way before comparing.
        const QStringList sound = {QStringLiteral("Waveサウンド(*.wav)"),   QStringLiteral("*.wav"),
                                   QStringLiteral("MP3サウンド(*.mp3)"),    QStringLiteral("*.mp3"),
                                   QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")};
        const QStringList picture = {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                                     QStringLiteral("GIF画像(*.gif)"),      QStringLiteral("*.gif"),
                                     QStringLiteral("JPEG画像(*.jpg)"),     QStringLiteral("*.jpg")};
        for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
            QTest::addRow("sound %d", i)
                << QStringLiteral("cmdSelectSound(%1)").arg(i) << QStringLiteral("txtSelectSound(%1)").arg(i)
                << QStringLiteral("サウンドの選択") << sound;
        for (int i = 0; i < 3; ++i)
            QTest::addRow("panel %d", i)
                << QStringLiteral("Command6(%1)").arg(i) << QStringLiteral("txtSelectPanel(%1)").arg(i)
                << QStringLiteral("パネル画像の選択") << picture;
    }
    void filePickers() {
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(QString, title);
        QFETCH(QStringList, filter);
        BoardFixture f;
        f.start();
        ScriptedPickers pickers;
        frmOption* o = f.app->optionsDialog();
        test::control<QRadioButton>(o, "Option3(1)")
            ->setChecked(true); // the picture pickers stand in frames shown only then
        QLineEdit* edit = child<QLineEdit>(o, target);
        edit->setText(QStringLiteral("/old"));

        // An empty answer stands for a cancelled picker. The path already in the box must survive
        // it, although the picker was opened and its call recorded.
        pickers.fileAnswer.clear();
        child<QPushButton>(o, button)->click();
        QCOMPARE(edit->text(), QStringLiteral("/old"));
        QCOMPARE(pickers.fileCalls.size(), 1);
        const ScriptedPickers::FileCall call = pickers.fileCalls.first();
        QCOMPARE(call.owner, o);
        QCOMPARE(call.flags, 0);
        QVERIFY(call.initialDir.isEmpty());
        QCOMPARE(call.title, title);
        QStringList pairs;
        for (const FileFilter& p : call.filter)
            pairs << p.description << p.pattern;
        QCOMPARE(pairs, filter);

        // Used for the panel rows too, although it names a sound: whatever the picker returns is
        // put in the box as it is, with its space and Japanese characters and without a check of
        // the ending against the filter.
        pickers.fileAnswer = QStringLiteral("/media/音/チャイム 1.wav");
        child<QPushButton>(o, button)->click();
        QCOMPARE(edit->text(), QStringLiteral("/media/音/チャイム 1.wav"));
    }

    // A path the settings file cannot hold (its code page has no é or 𠮷) is used for this run
    // with a warning that names the characters; the file keeps the last path it could hold.
    void pathsTheFileCannotHold_data() {
        // "box" is the edit under test and "named" lists the characters the warning has to
        // mention. 𠮷 takes two UTF-16 units, so code that goes through the path unit by unit would
        // name halves of it; the rows with both characters also ask for more than one name in a
        // single warning.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("how"); // "typed" or the button of its picker
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("named");
        const QString cafe = QStringLiteral("/data/café");
        const QString yoshino = QStringLiteral("/data/𠮷野/é.wav");
        QTest::newRow("fare folder typed") << "Text2(0)"
                                           << "typed" << cafe << QStringList{QStringLiteral("é")};
        QTest::newRow("broadcast folder picked")
            << "Text2(1)"
            << "Command3(1)" << QStringLiteral("/data/𠮷") << QStringList{QStringLiteral("𠮷")};
        QTest::newRow("step sound picked")
            << "txtSelectSound(7)"
            << "cmdSelectSound(7)" << yoshino << QStringList{QStringLiteral("𠮷"), QStringLiteral("é")};
        QTest::newRow("sound typed") << "txtSelectSound(3)"
                                     << "typed" << yoshino
                                     << QStringList{QStringLiteral("𠮷"), QStringLiteral("é")};
        QTest::newRow("ON1 panel picked")
            << "txtSelectPanel(1)"
            << "Command6(1)" << QStringLiteral("/p/é.png") << QStringList{QStringLiteral("é")};
    }
    void pathsTheFileCannotHold() {
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(QString, path);
        QFETCH(QStringList, named);
        BoardFixture f;
        f.start();
        ScriptedPickers pickers;
        frmOption* o = f.app->optionsDialog();
        test::control<QRadioButton>(o, "Option3(1)")->setChecked(true);
        QLineEdit* edit = child<QLineEdit>(o, box);
        // A path the file can hold, collected into the record by GetOptionInfo() and kept as bytes
        // in "before". It is both the value that must stay in the file and the one the warning has
        // to quote.
        edit->setText(QStringLiteral("/old/運賃"));
        o->GetOptionInfo();
        const std::optional<QByteArray> before = f.app->ini->record().toBytes();
        QVERIFY(before);
        QVERIFY(MessageBox::shown().isEmpty());

        if (how == QStringLiteral("typed")) {
            // The edit needs the focus to be used as by a user, and selectAll() makes the first
            // key replace the old path instead of adding to it.
            o->show();
            edit->setFocus();
            edit->selectAll();
            // Key by key, as a keyboard or input method delivers them (QTest types ASCII only).
            for (const uint c : path.toUcs4()) {
                // Turns one code point into a string, so that 𠮷 is sent as a single key press
                // carrying two UTF-16 units. Sent in halves, it would pass through a state that a
                // real input method does not produce.
                const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
                QApplication::sendEvent(edit, &key);
            }
            // A half-typed path is not judged. The check comes when editing is finished, here with
            // the Return key, and by then the path is complete.
            QCOMPARE(MessageBox::shown().size(), 0); // not while typing
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            // Both answers are set because the rows use both kinds: the Command3 buttons ask for a
            // folder, the others for a file. The picker that is not opened leaves its answer
            // unused.
            pickers.fileAnswer = path;
            pickers.folderAnswer = path;
            child<QPushButton>(o, how)->click();
        }
        QCOMPARE(edit->text(), path); // used as it is for this run
        // One warning for the path, not one for each character: the rows with both 𠮷 and é expect
        // a single box that names the two.
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown warning = MessageBox::shown().first();
        QCOMPARE(warning.icon, MessageBox::Icon::Warning);
        for (const QString& c : named)
            QVERIFY2(warning.text.contains(QStringLiteral("「%1」").arg(c)), qPrintable(warning.text));
        QVERIFY2(warning.text.contains(QStringLiteral("/old/運賃")), qPrintable(warning.text));

        // Nothing new for that path reaches the file.
        o->GetOptionInfo();
        // Compares the whole record as bytes, so this shows both that the old path is still there
        // and that no other field was changed along the way.
        QCOMPARE(f.app->ini->record().toBytes(), before);
        // Leaving the box again warns no second time; a path the file holds is taken again.
        edit->setText(path);
        QCOMPARE(MessageBox::shown().size(), 1);
        edit->setText(QStringLiteral("/new"));
        o->GetOptionInfo();
        // Shows that holding back the old path is not permanent: as soon as the box has a path the
        // file can hold, GetOptionInfo() takes it into the record again, without a further
        // warning.
        QVERIFY(f.app->ini->record().toBytes() != before);
        QCOMPARE(MessageBox::shown().size(), 1);
    }

    void folderPickers() {
        BoardFixture f;
        f.start();
        ScriptedPickers pickers;
        frmOption* o = f.app->optionsDialog();
        for (int i = 0; i < 2; ++i) {
            test::control<QLineEdit>(o, "Text2", i)->setText(QStringLiteral("/kept"));
            // As with files, an empty answer means cancelled, and the folder already in the box
            // has to stay.
            pickers.folderAnswer.clear();
            test::control<QPushButton>(o, "Command3", i)->click();
            QCOMPARE(test::control<QLineEdit>(o, "Text2", i)->text(), QStringLiteral("/kept"));
            // Written as it comes, trailing separator and all.
            pickers.folderAnswer = QStringLiteral("/data/運賃/");
            test::control<QPushButton>(o, "Command3", i)->click();
            QCOMPARE(test::control<QLineEdit>(o, "Text2", i)->text(), QStringLiteral("/data/運賃/"));
        }
        // Two boxes with two clicks each make four prompts. The cancelled ones count as well,
        // since the picker was opened for them.
        QCOMPARE(pickers.prompts, QList<QString>(4, QStringLiteral("フォルダーを選択してください")));
    }

    void failingPickerChangesNothing() {
        BoardFixture f;
        f.start();
        ScriptedPickers pickers;
        pickers.fail = true;
        frmOption* o = f.app->optionsDialog();
        // One picker of each kind: colour, folder and file. Each failure has to end in a message
        // box of its own, which gives the three counted below, and must leave the control as it
        // was.
        test::control<ColorButton>(o, "Command5(2)")->click();
        test::control<QPushButton>(o, "Command3(0)")->click();
        test::control<QPushButton>(o, "cmdSelectSound(7)")->click();
        QCOMPARE(test::control<ColorButton>(o, "Command5(2)")->color(), 0x0000C000u);
        QVERIFY(test::control<QLineEdit>(o, "Text2(0)")->text().isEmpty() &&
                test::control<QLineEdit>(o, "txtSelectSound(7)")->text().isEmpty());
        QCOMPARE(MessageBox::shown().size(), 3);
        QVERIFY(MessageBox::shown().first().text.startsWith(QStringLiteral("エラー Code:")));
    }

    void openingAFolderGoesToTheDesktopAsAFileUrl() {
        BoardFixture f;
        f.start();
        UrlCatcher catcher;
        // Puts the catcher in place of the desktop for file URLs, so nothing is really opened
        // while the test runs. The registration holds for the whole process.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        frmOption* o = f.app->optionsDialog();
        test::control<QPushButton>(o, "Command10(0)")->click(); // empty: nothing to open
        QVERIFY(catcher.opened.isEmpty());
        // A folder name full of characters that a shell would act on. It has to come back from the
        // URL unchanged, which fails if the path is put into a command line or parsed as URL text
        // instead of being converted as a local file.
        const QString odd = QStringLiteral("/tmp/運賃 $(touch x); rm -rf ~ `id`");
        test::control<QLineEdit>(o, "Text2(0)")->setText(odd);
        test::control<QPushButton>(o, "Command10(0)")->click();
        test::control<QLineEdit>(o, "Text2(1)")->setText(QStringLiteral("/srv/放送/"));
        test::control<QPushButton>(o, "Command10(1)")->click();
        // Taken off before the checks on what was caught, because a failed check returns from the
        // slot at once and would leave the handler registered for the tests that follow.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened.size(), 2);
        QVERIFY(catcher.opened[0].isLocalFile());
        QCOMPARE(catcher.opened[0].toLocalFile(), odd);
        QCOMPARE(catcher.opened[1].toLocalFile(), QStringLiteral("/srv/放送/"));
        QVERIFY(MessageBox::shown().isEmpty());
    }
};

// The classes with Q_OBJECT are defined in this source file and not in a header, so the generated
// meta-object code is included after them. Without that include, the program would not link.
MIRAX_TEST_MAIN(TestFrmOption)
#include "test_frmOption.moc"
