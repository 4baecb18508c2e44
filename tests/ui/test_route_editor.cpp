/*
 * Drives the route editor window as a user would, by typing into its tables, pasting, triggering
 * actions and answering dialogs, and then checks the document's tables, the files on disk and the
 * board. Input passes through the views into the tables of e->doc, a save writes those to the
 * fixture's folders, and the board loads the route from there. Message boxes take their answers
 * from a queue and are recorded in a list, both static, so answers are queued before the step that
 * asks and the list is cleared before boxes are counted. A modal dialog is answered by a timer
 * that must be set before the call that opens it.
 */
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

#include "TestMain.h"
#include "app/CommandLine.h"
#include "core/drive/StopsFile.h"
#include "core/route/GtfsRoute.h"
#include "core/text/Cp932.h"
#include "devices/sound/mdlQ_Tape.h"
#include "support/Controls.h"
#include "support/EditorFixture.h"
#include "support/FeedBuilder.h"
#include "support/FileSizeLimit.h"
#include <QTreeWidget>

using namespace mirax;
using namespace mirax::test;

namespace {

// Cases copy samples from here into the fixture's folders and work on the copies, so the shipped
// files stay as they are and can serve as the expected bytes.
QString examples(const QString& name) {
    return qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/") + name;
}

// Answers the next modal dialog of the editor (by its object name) from inside its event loop.
void whenDialogOpens(const std::function<void(QDialog*)>& answer,
                     const QString& name = QStringLiteral("fillDialog")) {
    // Must be called before the step that opens the dialog, because that step does not return
    // until the dialog closes. The zero timer fires as soon as the dialog's own event loop runs.
    // The answer and the name are captured by value, since this function has returned by then.
    QTimer::singleShot(0, [answer, name] {
        // Other top-level windows, the editor among them, are open too, so the dialog is picked by
        // its type, visibility and object name. The first match ends the search.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name)
                return answer(d);
        QFAIL("no dialog");
    });
}

// A whole feed in one zip file, used by the cases that compare an import with the shipped route
// 57.
QString sampleFeed() {
    return qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") +
           QStringLiteral("/tests/core/fixtures/gtfs-jp-sample/gtfs-jp-sample.zip");
}

// With no box shown this gives an empty string, so a contains() check fails in the normal way
// instead of last() being called on an empty list.
QString lastMessage() {
    return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last().text;
}

// Goes through the text the table shows, so fares are compared as strings, and a fare that is not
// set reads as "0".
QString cell(const RouteEditor* e, int row, int column) {
    return e->doc.fares.cellText(row, column);
}

} // namespace

// Nearly all cases build an EditorFixture and take its editor as e. The document is checked
// through e->doc, while the buttons, views and labels are looked up by object name.
class TestRouteEditor : public QObject {
    Q_OBJECT
  private slots:
    void boardMenuOpensTheEditor() {
        // The plain board fixture is used because the editor must come from the menu item here;
        // EditorFixture would have opened it already.
        BoardFixture f;
        f.start();
        QMenu menu;
        f.app->form1->buildContextMenu(menu);
        QAction* item = nullptr;
        for (QAction* a : menu.actions())
            if (a->text() == QStringLiteral("路線データの編集...")) item = a;
        // Stops the case when the menu has no such item, before the null pointer is used.
        QVERIFY(item);
        item->trigger();
        QVERIFY(f.app->routeEditor && f.app->routeEditor->isVisible());
        QVERIFY(f.app->routeEditor->windowTitle().startsWith(QStringLiteral("路線データの編集")));
    }

    // Opened from the board's menu, the editor holds the route the board shows, records and
    // announcements; with no route on the board, a new route under a number no file uses.
    void boardMenuOpensTheBoardsRoute() {
        EditorFixture f; // opened at start-up, before any route: a new route 1
        RouteEditor* e = f.editor();
        QCOMPARE(e->doc.routeNumber(), 1);
        QCOMPARE(e->doc.fares.storedRowCount(), 0);
        QVERIFY2(e->windowTitle().contains(QStringLiteral("新しい路線")), qPrintable(e->windowTitle()));
        // Hidden first, so that the visibility check below proves the menu shows it again. The
        // same editor object is used throughout, so e stays valid.
        e->hide();
        for (const QString& name : {QStringLiteral("57.hy3"), QStringLiteral("57tp.csv")})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        // The announcements are put both beside the fares and in the announcement folder, so they
        // are found in whichever of the two is looked in.
        QVERIFY(QFile::copy(examples(QStringLiteral("57tp.csv")), f.tape(QStringLiteral("57tp.csv"))));
        QVERIFY(f.app->operations()->setRoute(57, 1));

        QMenu menu;
        f.app->form1->buildContextMenu(menu);
        for (QAction* a : menu.actions())
            if (a->text() == QStringLiteral("路線データの編集...")) a->trigger();
        QVERIFY(e->isVisible());
        QCOMPARE(e->doc.routeNumber(), 57);
        QCOMPARE(e->doc.fares.storedRowCount(), 21);
        QCOMPARE(e->doc.tape.storedRowCount(), 21);
        QVERIFY2(e->windowTitle().contains(QStringLiteral("57.hy3")) &&
                     !e->windowTitle().contains(QStringLiteral("新しい路線")),
                 qPrintable(e->windowTitle()));
        // A new route now takes the first number no fare file uses: 57 is taken, 1 is not.
        QVERIFY(e->newRoute());
        QCOMPARE(e->doc.routeNumber(), 1);
    }

    // A new user's route: typed names, fares from a chart, two announcements, heard, on the board.
    void newRouteFromTypingToTheBoard() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        QVERIFY(e->newRoute());
        // The new route comes up with the first free number. The spin box changes the document's
        // number, and the save at the end goes to route 8.
        test::control<QSpinBox>(e, "routeNumber")->setValue(8);
        const QStringList names = {"駅前", "本町", "市役所", "中央", "東口", "公園", "西町", "車庫"};
        // Row i is always the empty row after the last stored one, so each name typed adds one
        // stop. Eight names give eight stored rows.
        for (int i = 0; i < names.size(); ++i)
            f.typeInto(test::control<EditorTableView>(e, "fareView"), i, FareTableModel::kNameColumn,
                       names[i]);
        QCOMPARE(e->doc.fares.storedRowCount(), 8);
        QCOMPARE(cell(e, 7, 0), QStringLiteral("車庫"));

        // The answer is set up before actFill is triggered, since the trigger returns only after
        // OK has closed the dialog. Ticket numbering is on without being touched, which is why
        // stop 8 ends up with ticket 8.
        whenDialogOpens([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fareChart"))
                ->setText(QStringLiteral("170, 190, 210, 230"));
            QVERIFY(d->findChild<QCheckBox*>(QStringLiteral("numberTickets"))->isChecked());
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        test::control<QAction>(e, "actFill")->trigger();
        // Stop 8 issues ticket 8: ticket 1 has travelled 7 sections (past the chart: its last fare).
        QCOMPARE(cell(e, 7, FareTableModel::kTicketColumn), QStringLiteral("8"));
        // Entry n of the chart is the fare after n sections. Row 1 is one section from where
        // ticket 1 was issued, so 170; row 3 is three sections on, so 210. In row 7, ticket 7 has
        // gone one section, 170, and ticket 8 is issued there, so its fare is 0.
        QCOMPARE(cell(e, 1, FareTableModel::columnOf(1)), QStringLiteral("170"));
        QCOMPARE(cell(e, 3, FareTableModel::columnOf(1)), QStringLiteral("210"));
        QCOMPARE(cell(e, 7, FareTableModel::columnOf(1)), QStringLiteral("230"));
        QCOMPARE(cell(e, 7, FareTableModel::columnOf(7)), QStringLiteral("170"));
        QCOMPARE(cell(e, 7, FareTableModel::columnOf(8)), QStringLiteral("0"));
        // The whole fill is one step back.
        test::control<QAction>(e, "actUndo")->trigger();
        QCOMPARE(cell(e, 7, FareTableModel::columnOf(1)), QStringLiteral("0"));
        test::control<QAction>(e, "actRedo")->trigger();
        QCOMPARE(cell(e, 7, FareTableModel::columnOf(1)), QStringLiteral("230"));

        // The pages are numbered 0 for the fares, 1 for the announcements and 2 for the stops.
        // Page 1 has to be in front before anything is typed into its table.
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(1);
        f.typeInto(test::control<EditorTableView>(e, "tapeView"), 0, TapeTableModel::kTextColumn,
                   QStringLiteral("次は、本町です。"));
        f.typeInto(test::control<EditorTableView>(e, "tapeView"), 0, TapeTableModel::kStepColumn,
                   QStringLiteral("1"));
        f.typeInto(test::control<EditorTableView>(e, "tapeView"), 1, TapeTableModel::kTextColumn,
                   QStringLiteral("次は、市役所です。"));
        f.typeInto(test::control<EditorTableView>(e, "tapeView"), 1, TapeTableModel::kStepColumn,
                   QStringLiteral("1"));
        QCOMPARE(e->doc.tape.storedRowCount(), 2);

        // The current row decides what is heard. The second entry is chosen, so the log must end
        // with 市役所 and not with the first announcement.
        test::control<EditorTableView>(e, "tapeView")->setCurrentIndex(e->doc.tape.index(1, 0));
        test::control<QAction>(e, "actListen")->trigger();
        QCOMPARE(f.speechLog.last(), QStringLiteral("speak 次は、市役所です。"));

        // Showing the route saves it first, which is why the window is no longer modified
        // afterwards. The filled fares give no findings and the number is free, so no box may
        // appear on the way.
        QVERIFY(e->showOnBoard());
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(lastMessage()));
        QVERIFY(!e->isWindowModified());
        frmCtl* ctl = f.app->ctl;
        // The keypad's read-out shows the route and section as if typed, the keypad in front.
        QCOMPARE(test::control<QLabel>(ctl, "Label2(0)")->text(), QStringLiteral("8"));
        QCOMPARE(test::control<QLabel>(ctl, "Label2(2)")->text(), QStringLiteral("1"));
        QVERIFY(test::control<QWidget>(ctl, "Frame1(1)")->isVisible());
        QVERIFY(!test::control<QWidget>(ctl, "Frame1(0)")->isVisible());
        QCOMPARE(f.app->operations()->state().routeText, QStringLiteral("8"));
        QCOMPARE(ctl->RouteNumberText.toInt(), 8);
        QCOMPARE(ctl->RecordCount, qint16(8));
        QCOMPARE(ctl->StopIndex, qint16(0));
        // Route.row() counts stops from 1 while the editor's rows count from 0, so row(8) on the
        // board is the stop typed into row 7.
        QCOMPARE(ctl->Route.row(8).StopName, QStringLiteral("車庫"));
        QCOMPARE(f.app->tape->entryCount(), 2);
        // 送り speaks the first announcement and steps to 本町.
        QTest::mouseClick(test::control<QPushButton>(ctl, "cmdTapeNext"), Qt::LeftButton);
        QCOMPARE(f.speechLog.last(), QStringLiteral("speak 次は、本町です。"));
        QCOMPARE(ctl->StopIndex, qint16(1));
    }

    void pasteUndoSaveReload() {
        EditorFixture f;
        for (const QString name : {"1.hy3", "1tp.csv"})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("1.hy3"))));
        // Kept for two comparisons: the row just below the pasted block, and the whole table after
        // undo.
        const QList<RouteRecord> original = e->doc.fares.rows();

        // A 10 x 5 block as a spreadsheet puts it on the clipboard, into fares 3..7 of stops 4..13.
        QString block;
        // The value tells its place in the block: 1000 plus ten times the row plus the column. The
        // last cell, row 9 and column 4, is 1094. Pasted from row 3 and fare column 3, it must
        // land in row 12, fare column 7, and row 13 must stay untouched.
        for (int r = 0; r < 10; ++r) {
            QStringList row;
            for (int c = 0; c < 5; ++c)
                row << QString::number(1000 + 10 * r + c);
            block += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        }
        QApplication::clipboard()->setText(block);
        test::control<EditorTableView>(e, "fareView")
            ->setCurrentIndex(e->doc.fares.index(3, FareTableModel::columnOf(3)));
        // The key is sent to the view rather than calling paste(), so that the shortcut is tested
        // along with the paste itself.
        QTest::keySequence(test::control<EditorTableView>(e, "fareView"), QKeySequence::Paste);
        QCOMPARE(cell(e, 3, FareTableModel::columnOf(3)), QStringLiteral("1000"));
        QCOMPARE(cell(e, 12, FareTableModel::columnOf(7)), QStringLiteral("1094"));
        QCOMPARE(cell(e, 13, FareTableModel::columnOf(3)), QString::number(original[13].Column[3]));
        QVERIFY(e->isWindowModified());
        // Copying the pasted range gives the same block back.
        QTest::keySequence(test::control<EditorTableView>(e, "fareView"), QKeySequence::Copy);
        // The pasted block stays selected, so copying needs no new selection. Lines may come in
        // with carriage returns but are copied out with a bare line feed, hence the replacement.
        QCOMPARE(QApplication::clipboard()->text(),
                 QString(block).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        QTest::keySequence(test::control<EditorTableView>(e, "fareView"), QKeySequence::Undo);
        QCOMPARE(e->doc.fares.rows(), original);
        // Undoing back to the state last opened or saved clears the modified mark. The save that
        // follows must still give the sample's exact bytes.
        QVERIFY(!e->isWindowModified());
        QVERIFY(e->save());
        QCOMPARE(f.read(f.fare(QStringLiteral("1.hy3"))), f.read(examples(QStringLiteral("1.hy3"))));
        QCOMPARE(f.read(f.fare(QStringLiteral("1tp.csv"))), f.read(examples(QStringLiteral("1tp.csv"))));

        // The undo history outlives a save: the paste can be brought back after the file was
        // written.
        QTest::keySequence(test::control<EditorTableView>(e, "fareView"), QKeySequence::Redo);
        MessageBox::queueAnswer(true); // the pasted fares break the checks: save all the same
        QVERIFY(e->save());
        // Opened again so that the next checks read what is on disk and not what the table still
        // held in memory.
        QVERIFY(e->openFile(f.fare(QStringLiteral("1.hy3"))));
        QCOMPARE(cell(e, 12, FareTableModel::columnOf(7)), QStringLiteral("1094"));
        QCOMPARE(e->doc.fares.storedRowCount(), original.size());
    }

    void pasteRefusesWhatDoesNotFit() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        QApplication::clipboard()->setText(QStringLiteral("東口\t1\t170\n西口\tx\t190\n"));
        test::control<EditorTableView>(e, "fareView")->setCurrentIndex(e->doc.fares.index(0, 0));
        e->paste();
        QCOMPARE(e->doc.fares.storedRowCount(), 0);
        QVERIFY(lastMessage().contains(QStringLiteral("2行目")));
    }

    void rowButtonsOnTheSelection() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        // One column of three lines gives three stops with names only, pasted from the top row.
        QApplication::clipboard()->setText(QStringLiteral("A\nB\nC\n"));
        test::control<EditorTableView>(e, "fareView")->setCurrentIndex(e->doc.fares.index(0, 0));
        e->paste();
        test::control<EditorTableView>(e, "fareView")->setCurrentIndex(e->doc.fares.index(2, 0));
        // C goes from row 2 to row 1 and then to row 0. The second step works only because the
        // choice follows the moved row; had it stayed on row 2, B would have been moved instead.
        test::control<QAction>(e, "actMoveUp")->trigger();
        test::control<QAction>(e, "actMoveUp")->trigger();
        QCOMPARE(cell(e, 0, 0), QStringLiteral("C"));
        QCOMPARE(test::control<EditorTableView>(e, "fareView")->currentIndex().row(),
                 0); // the moved row stays chosen
        // The new row goes in at the chosen row and pushes C down. It counts as stored although it
        // is empty, so the total becomes 4.
        test::control<QAction>(e, "actInsertRows")->trigger();
        QCOMPARE(e->doc.fares.storedRowCount(), 4);
        QCOMPARE(cell(e, 0, 0), QString());
        test::control<QAction>(e, "actRemoveRows")->trigger();
        QCOMPARE(cell(e, 0, 0), QStringLiteral("C"));
        // Each row action is one undo step. Four undos take back the removal, the insertion and
        // the two moves, and leave A, B and C in the order they were pasted.
        test::control<QAction>(e, "actUndo")->trigger();
        test::control<QAction>(e, "actUndo")->trigger();
        test::control<QAction>(e, "actUndo")->trigger();
        test::control<QAction>(e, "actUndo")->trigger();
        QCOMPARE(cell(e, 0, 0), QStringLiteral("A"));
    }

    void allColumnsSwitch() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        // Fare columns up to 30 are shown at first and those from 31 on are hidden until the box
        // is ticked.
        QVERIFY(test::control<EditorTableView>(e, "fareView")->isColumnHidden(FareTableModel::columnOf(31)));
        QVERIFY(!test::control<EditorTableView>(e, "fareView")->isColumnHidden(FareTableModel::columnOf(30)));
        test::control<QCheckBox>(e, "allColumns")->click();
        QVERIFY(
            !test::control<EditorTableView>(e, "fareView")->isColumnHidden(FareTableModel::columnOf(150)));
        // A paste at column 30 reaches the columns beyond only while they are shown.
        QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\n"));
        test::control<EditorTableView>(e, "fareView")
            ->setCurrentIndex(e->doc.fares.index(0, FareTableModel::columnOf(30)));
        e->paste();
        // Three values pasted from column 30 fill columns 30, 31 and 32, so the last of them, 3,
        // is found in column 32.
        QCOMPARE(e->doc.fares.rows()[0].Column[32], qint16(3));
        test::control<QCheckBox>(e, "allColumns")->click();
        test::control<EditorTableView>(e, "fareView")
            ->setCurrentIndex(e->doc.fares.index(1, FareTableModel::columnOf(30)));
        e->paste();
        // With the columns hidden again, only the value for column 30 goes in. The user could not
        // see a change in column 31, so it must stay 0.
        QCOMPARE(e->doc.fares.rows()[1].Column[30], qint16(1));
        QCOMPARE(e->doc.fares.rows()[1].Column[31], qint16(0));
    }

    void unsavedChangesQuestion_data() {
        // The answer travels as an int and is cast back to the enum where it is queued. The other
        // two columns say whether the window closes and whether the typed name reaches the disk.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel keeps the window") << int(MessageBox::Choice::Cancel) << false << false;
        QTest::newRow("no drops the changes") << int(MessageBox::Choice::No) << true << false;
        QTest::newRow("yes saves") << int(MessageBox::Choice::Yes) << true << true;
    }
    void unsavedChangesQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        EditorFixture f;
        QVERIFY(QFile::copy(examples(QStringLiteral("1.hy3")), f.fare(QStringLiteral("1.hy3"))));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("1.hy3"))));
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("新駅"));
        // Cleared after the setup, so that exactly one box, the question on closing, is counted
        // below.
        MessageBox::clearShown();
        MessageBox::queueChoice(static_cast<MessageBox::Choice>(answer));
        e->close();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown()[0].text.contains(QStringLiteral("保存しますか")));
        QCOMPARE(e->isVisible(), !closed);
        // Read straight from the file, since the table in the editor would show the new name
        // whether it was saved or not. The comparison holds both ways: the name is on disk after
        // Yes and absent after Cancel and No.
        const QList<RouteRecord> onDisk = farefile::readRecords(f.read(f.fare(QStringLiteral("1.hy3"))), 20);
        QCOMPARE(onDisk[0].StopName == QStringLiteral("新駅"), saved);
        // Nothing changed: no question.
        if (saved) {
            MessageBox::clearShown();
            // The window was closed by the Yes above and has to be opened again. Its document now
            // matches the file.
            f.app->openRouteEditor();
            e->close();
            QVERIFY(MessageBox::shown().isEmpty());
        }
    }

    void brokenFileLeavesTheEditorUsable_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Read as a count with the low byte first, the letters h and e make 0x6568, or 25960, far
        // more than the table holds. The last row gives 0x1000, or 4096; its length is passed
        // because the text starts with a zero byte and would otherwise count as empty.
        QTest::newRow("not a fare file") << QByteArray("hello, world");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("count past the table") << QByteArray("\x00\x10", 2);
    }
    void brokenFileLeavesTheEditorUsable() {
        QFETCH(QByteArray, bytes);
        EditorFixture f;
        RouteEditor* e = f.editor();
        // An edit that is not yet saved, to show that a failed open costs the user nothing.
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("駅前"));
        f.write(f.fare(QStringLiteral("7.hy3")), bytes);
        MessageBox::clearShown();
        QVERIFY(!e->openFile(f.fare(QStringLiteral("7.hy3"))));
        // The one box is about 7.hy3. The user is not asked about the unsaved 駅前 for the sake of a
        // file that cannot be opened.
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(lastMessage().contains(QStringLiteral("7.hy3")), qPrintable(lastMessage()));
        QCOMPARE(cell(e, 0, 0), QStringLiteral("駅前"));
        // Typing goes on in the row after 駅前, as if the failed open had not happened.
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 1, 0, QStringLiteral("本町"));
        QCOMPARE(e->doc.fares.storedRowCount(), 2);
    }

    void savingNeverReplacesAnotherRouteUnasked() {
        EditorFixture f;
        // Route 1 is already on disk, so the new route starts at 2 and has to be pointed at 1 by
        // hand.
        f.write(f.fare(QStringLiteral("1.hy3")), f.read(examples(QStringLiteral("1.hy3"))));
        RouteEditor* e = f.editor();
        QVERIFY(e->newRoute());
        QCOMPARE(e->doc.routeNumber(), 2); // the first free number
        test::control<QSpinBox>(e, "routeNumber")->setValue(1);
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("駅前"));
        MessageBox::clearShown();
        // Two questions come in a fixed order, first the findings and then the replacement. Only
        // the first is given a Yes, so it is the second that stops the save.
        MessageBox::queueAnswer(true); // one stop is a finding: save anyway
        QVERIFY(!e->save());           // then No, the answer when none is queued
        QVERIFY(lastMessage().contains(QStringLiteral("置き換えますか")));
        QCOMPARE(f.read(f.fare(QStringLiteral("1.hy3"))), f.read(examples(QStringLiteral("1.hy3"))));
    }

    // 保存 that cannot write both files says so and leaves both as they were, with no temporary.
    void failedSaveKeepsBothFiles_data() {
        // The first row's message ends with the system's text for a write past the file size
        // limit, which is how a full disk is imitated. The link rows put a symbolic link where one
        // of the two files should be.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("a full disk") << "full"
                                     << "cannot be written (File too large)";
        QTest::newRow("a link for the fare file") << "fare link"
                                                  << "is not an ordinary file; left alone";
        QTest::newRow("a link for the announcements") << "tape link"
                                                      << "is not an ordinary file; left alone";
    }
    void failedSaveKeepsBothFiles() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        EditorFixture f;
        const QByteArray fares = f.read(examples(QStringLiteral("1.hy3")));
        const QByteArray tape = f.read(examples(QStringLiteral("1tp.csv")));
        f.write(f.fare(QStringLiteral("1.hy3")), fares);
        f.write(f.tape(QStringLiteral("1tp.csv")), tape);
        // Both kinds of link point at this file. A save that followed the link would write over
        // it, so its content is checked at the end.
        const QString victim = f.path(QStringLiteral("victim"));
        f.write(victim, "victim");
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("1.hy3"))));
        // Without a change in the fares, the check that the document is still modified after the
        // failed save would prove nothing.
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("新しい名前の停留所"));
        const QString linked = fault == QLatin1String("fare link") ? f.fare(QStringLiteral("1.hy3"))
                                                                   : f.tape(QStringLiteral("1tp.csv"));
        // The link is put in place after the file has been opened, so the save and not the open
        // has to notice it. In the full disk case nothing is swapped, and linked is simply the
        // announcement file.
        if (fault != QLatin1String("full")) {
            QVERIFY(QFile::remove(linked));
            QVERIFY(QFile::link(victim, linked));
        }
        MessageBox::clearShown();
        bool saved = true;
        {
            // The limit holds for the inner block only and is lifted before the checks run, since
            // a failing check may have to write a report itself. The result is carried out in a
            // variable for that reason. The link cases run without a limit.
            const test::FileSizeLimit limit(fault == QLatin1String("full") ? 1024 : RLIM_INFINITY);
            saved = e->save();
        }
        QVERIFY(!saved);
        QVERIFY2(lastMessage().contains(message), qPrintable(lastMessage()));
        QVERIFY(e->doc.isModified());
        QCOMPARE(f.read(victim), QByteArray("victim"));
        // The path that was turned into a link no longer holds its old file, so only the other one
        // can be compared. With a full disk both originals must still be there.
        if (fault == QLatin1String("full") || fault == QLatin1String("tape link"))
            QCOMPARE(f.read(f.fare(QStringLiteral("1.hy3"))), fares);
        if (fault == QLatin1String("full") || fault == QLatin1String("fare link"))
            QCOMPARE(f.read(f.tape(QStringLiteral("1tp.csv"))), tape);
        // The link must still be a link: replacing it with an ordinary file would also have left
        // victim unharmed, but would not be leaving it alone.
        QVERIFY(QFileInfo(linked).isSymLink() == (fault != QLatin1String("full")));
        // An empty name gives the folder itself. Hidden files are listed too, so that a temporary
        // whose name starts with a dot is not overlooked.
        for (const QString& folder : {f.fare(QString()), f.tape(QString())})
            QCOMPARE(QDir(folder).entryList({QStringLiteral("*.writing-*")}, QDir::Files | QDir::Hidden),
                     QStringList());
    }

    void fileWithoutANumberIsSavedUnderTheRouteNumber() {
        EditorFixture f;
        const QByteArray sample = f.read(examples(QStringLiteral("1.hy3")));
        f.write(f.fare(QStringLiteral("1.hy3")), sample);
        f.write(f.fare(QStringLiteral("route.hy3")), sample);
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("route.hy3"))));
        // The name route.hy3 holds no number and the document stands at 1, so a save is aimed at
        // 1.hy3 and not at the file that was opened.
        QCOMPARE(e->doc.routeNumber(), 1);
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("新駅"));
        MessageBox::clearShown();
        QVERIFY(!e->save()); // 1.hy3 is another file: asked, and No
        QVERIFY(lastMessage().contains(QStringLiteral("置き換えますか")));
        QCOMPARE(f.read(f.fare(QStringLiteral("1.hy3"))), sample);
        // A file named by its number keeps its own name, letter case and all.
        f.write(f.fare(QStringLiteral("9.HY3")), sample);
        QVERIFY(e->openFile(f.fare(QStringLiteral("9.HY3"))));
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("新駅"));
        // Opening and typing may have shown boxes of their own. They are dropped here so that the
        // check below concerns the save alone.
        MessageBox::clearShown();
        QVERIFY(e->save());
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(farefile::readRecords(f.read(f.fare(QStringLiteral("9.HY3"))), 1)[0].StopName,
                 QStringLiteral("新駅"));
        // The name is kept as it was found, so no second file in lower case may appear beside
        // 9.HY3.
        QVERIFY(!QFileInfo::exists(f.fare(QStringLiteral("9.hy3"))));
    }

    void programExitAsksAboutUnsavedRoutes() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("駅前"));
        MessageBox::clearShown();
        // Two questions come one after the other, whether to end the program and then what to do
        // with the route. They take their answers from different calls, queueAnswer for yes or no
        // and queueChoice for the one with Cancel.
        MessageBox::queueAnswer(true);                       // end the program: yes
        MessageBox::queueChoice(MessageBox::Choice::Cancel); // but not the unsaved route
        f.app->ctl->close();
        QVERIFY(!f.app->quitRequested());
        QCOMPARE(MessageBox::shown().size(), 2);
        // The second attempt is asked everything again. No gives up the typed stop and lets the
        // program end.
        MessageBox::queueAnswer(true);
        MessageBox::queueChoice(MessageBox::Choice::No);
        f.app->ctl->close();
        QVERIFY(f.app->quitRequested());
    }

    void listeningWithoutSpeechSaysSo() {
        EditorFixture f;
        // Switched off before the editor is first asked for, so the editor never sees speech as
        // available.
        f.speech.isAvailable = false;
        RouteEditor* e = f.editor();
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(1);
        f.typeInto(test::control<EditorTableView>(e, "tapeView"), 0, 0, QStringLiteral("次は、本町です。"));
        test::control<EditorTableView>(e, "tapeView")->setCurrentIndex(e->doc.tape.index(0, 0));
        test::control<QAction>(e, "actListen")->trigger();
        // Only lines with "speak" count, since the log may hold other speech events. The reason is
        // told in the status bar.
        QVERIFY(f.speechLog.filter(QStringLiteral("speak")).isEmpty());
        QVERIFY(e->statusBar()->currentMessage().contains(QStringLiteral("音声合成")));
    }

    void showOnBoardOutsideTheBoardsFolderAsks() {
        EditorFixture f;
        QTemporaryDir elsewhere;
        // Sample 1 is stored under the number 3 in a folder the board does not use, and the
        // board's own folder has no 3.hy3 yet.
        QVERIFY(QFile::copy(examples(QStringLiteral("1.hy3")), elsewhere.filePath(QStringLiteral("3.hy3"))));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(elsewhere.filePath(QStringLiteral("3.hy3"))));
        MessageBox::clearShown();
        MessageBox::queueAnswer(true);
        QVERIFY(e->showOnBoard());
        QVERIFY(MessageBox::shown()[0].text.contains(QStringLiteral("設定...")));
        // After the Yes, the route is found in the board's folder under its own name with the
        // sample's bytes, and the board has loaded its 20 records from there.
        QCOMPARE(f.read(f.fare(QStringLiteral("3.hy3"))), f.read(examples(QStringLiteral("1.hy3"))));
        QCOMPARE(f.app->ctl->RecordCount, qint16(20));
    }

    void checksMarkTheirCells() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        // The three values of each line go into the name, the ticket number and fare column 1.
        QApplication::clipboard()->setText(QStringLiteral("駅前\t1\t0\n本町\t2\t175\n市役所\t1\t150\n"));
        test::control<EditorTableView>(e, "fareView")->setCurrentIndex(e->doc.fares.index(0, 0));
        e->paste();
        // 175 is no multiple of 10; at 市役所 ticket 1's fare falls and the ticket number goes back.
        const QModelIndex odd = e->doc.fares.index(1, FareTableModel::columnOf(1));
        QVERIFY2(odd.data(Qt::ToolTipRole).toString().contains(QStringLiteral("multiple of 10")),
                 qPrintable(odd.data(Qt::ToolTipRole).toString()));
        QVERIFY(odd.data(Qt::BackgroundRole).isValid());
        // The fare above the odd one has no colour: a finding marks its own cells and not the
        // column.
        QVERIFY(!e->doc.fares.index(0, FareTableModel::columnOf(1)).data(Qt::BackgroundRole).isValid());
        QVERIFY(e->doc.fares.index(2, FareTableModel::kTicketColumn).data(Qt::ToolTipRole).isValid());
        QVERIFY(e->doc.fares.index(2, FareTableModel::columnOf(1)).data(Qt::ToolTipRole).isValid());
        // One finding for the 175, one for the ticket number that goes from 2 back to 1, and one
        // for the fare that falls from 175 to 150.
        QCOMPARE(test::control<QLabel>(e, "findingsLabel")->text(), QStringLiteral("確認: 指摘 3件"));

        // Saving asks once, whatever the number of findings; No writes nothing.
        MessageBox::clearShown();
        // No answer is queued, so the question gets No. The route has no file yet, so a save that
        // went ahead would be seen by the file appearing.
        QVERIFY(!e->save());
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(!QFileInfo::exists(e->doc.farePath()));

        // Fixed as the user types: the marks go away, and the next save does not ask.
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 1, FareTableModel::columnOf(1),
                   QStringLiteral("170"));
        // With these values the tickets run 1, 2, 3 and the fares 0, 170, 190: multiples of 10
        // that rise, so all three findings are gone.
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 2, FareTableModel::kTicketColumn,
                   QStringLiteral("3"));
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 2, FareTableModel::columnOf(1),
                   QStringLiteral("190"));
        QCOMPARE(test::control<QLabel>(e, "findingsLabel")->text(), QStringLiteral("確認: 指摘なし"));
        // The index taken earlier can still be used because the edits changed cells only and added
        // or removed no rows.
        QVERIFY(!odd.data(Qt::BackgroundRole).isValid());
        MessageBox::clearShown();
        QVERIFY(e->save());
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void gtfsImportThroughTheDialog() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        whenDialogOpens(
            [&f](QDialog* d) {
                auto* path = d->findChild<QLineEdit*>(QStringLiteral("feedPath"));
                // The path is typed key by key and ended with Enter, because Enter in a dialog
                // could also press OK and close it before a route is chosen.
                path->setFocus();
                f.typeText(path, sampleFeed());
                // Enter reads the feed and leaves the choice to the user.
                QTest::keyClick(path, Qt::Key_Return);
                QVERIFY(d->isVisible());
                auto* routes = d->findChild<QTreeWidget*>(QStringLiteral("routes"));
                QCOMPARE(routes->topLevelItemCount(), 2);
                // value(0) gives a null pointer when nothing was found, which the check below
                // catches before the item is used.
                QTreeWidgetItem* route =
                    routes->findItems(QStringLiteral("21000-0"), Qt::MatchExactly).value(0);
                // A route of one pattern is one line, with the pattern's trips, stops and trip.
                QVERIFY(route && route->childCount() == 0);
                QVERIFY(route->text(2).toInt() > 0);
                QCOMPARE(route->text(5), QStringLiteral("21000-0-平日（月～金）-001"));
                routes->setCurrentItem(route);
                // OK ends the dialog, and the importGtfs() call that opened it goes on with the
                // chosen route.
                d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            },
            QStringLiteral("gtfsDialog"));
        MessageBox::clearShown();
        QVERIFY(e->importGtfs());
        // The same route as the route tool writes it (the shipped route 57).
        const QList<RouteRecord> expected =
            farefile::readRecords(f.read(examples(QStringLiteral("57.hy3"))),
                                  farefile::recordCount(f.read(examples(QStringLiteral("57.hy3")))));
        QCOMPARE(e->doc.fares.rows(), expected);
        // The import makes one announcement for each stop, so both tables have the same length.
        QVERIFY(e->doc.tape.storedRowCount() == expected.size());
        QVERIFY(lastMessage().contains(QStringLiteral("21000-0")));
        // The import is one undo step, so a single undo empties the fares again.
        test::control<QAction>(e, "actUndo")->trigger();
        QCOMPARE(e->doc.fares.storedRowCount(), 0);
    }

    // An import brings the feed's stops file with its fares, in place of the one the route opened
    // before had (whose times were another timetable's); undo takes both back together.
    void gtfsImportBringsItsStopsFile() {
        EditorFixture f;
        for (const QString name : {"57.hy3", "57tp.csv"})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        // One time is moved back an hour, so that the first time of the first stop tells this
        // older file from the one the import brings.
        QByteArray old = f.read(examples(QStringLiteral("57stops.csv")));
        old.replace("06:27:00", "05:27:00");
        f.write(f.fare(QStringLiteral("57stops.csv")), old);
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("57.hy3"))));
        // Makes sure that the changed file was read before the import replaces it; otherwise the
        // checks after undo would say nothing.
        QCOMPARE(e->doc.stops.rows().first().times.first(), drive::parseTripTime(u"05:27:00"));
        whenDialogOpens(
            [&f](QDialog* d) {
                d->findChild<QLineEdit*>(QStringLiteral("feedPath"))->setText(sampleFeed());
                d->findChild<QPushButton*>(QStringLiteral("loadFeed"))->click();
                auto* routes = d->findChild<QTreeWidget*>(QStringLiteral("routes"));
                routes->setCurrentItem(
                    routes->findItems(QStringLiteral("21000-0"), Qt::MatchExactly).value(0));
                d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            },
            QStringLiteral("gtfsDialog"));
        QVERIFY(e->importGtfs());
        // The route tool's stops file of the same route (its English names aside: no --english here).
        const drive::StopsFileResult shipped = drive::readStopsFile(
            f.read(examples(QStringLiteral("57stops.csv"))), QStringLiteral("57stops.csv"));
        // The shipped file has to be readable, or two empty lists of times could be compared
        // further down and match.
        QVERIFY(shipped.ok());
        // Takes the times alone, row by row, because the English names of the shipped file are
        // expected to differ from those of an import.
        const auto timesOf = [](const QList<drive::StopRow>& rows) {
            QList<QList<int>> times;
            for (const drive::StopRow& r : rows)
                times << r.times;
            return times;
        };
        QCOMPARE(e->doc.stops.rows().size(), shipped.table.rows.size());
        QCOMPARE(timesOf(e->doc.stops.rows()), timesOf(shipped.table.rows));
        // Undo has to bring back the old stops together with the old fares. Fares of one timetable
        // beside the times of another would be a wrong route.
        test::control<QAction>(e, "actUndo")->trigger();
        QCOMPARE(e->doc.stops.rows().first().times.first(), drive::parseTripTime(u"05:27:00"));
        test::control<QAction>(e, "actRedo")->trigger();
        QCOMPARE(timesOf(e->doc.stops.rows()), timesOf(shipped.table.rows));
        // The import replaced the tables but not the route number, so the save goes to 57stops.csv
        // again and the old times are gone from the disk as well.
        QVERIFY(e->save());
        const drive::StopsFileResult saved = drive::readStopsFile(
            f.read(f.fare(QStringLiteral("57stops.csv"))), QStringLiteral("57stops.csv"));
        QVERIFY(saved.ok());
        QCOMPARE(timesOf(saved.table.rows), timesOf(shipped.table.rows));
    }

    // Patterns are listed under a route that has several; the filter looks in the route's id and
    // names and in its stops' names as it is typed, half-width or full-width alike.
    void importDialogListsAndFilters() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        test::FeedBuilder feed = test::FeedBuilder::oneRoute({});
        // Replaces the route table with three routes. R gets two patterns, A B C and A C, Q gets
        // the single pattern C A, and P has no trips at all but must still be listed.
        feed.tables[QStringLiteral("routes.txt")] =
            "route_id,route_short_name,route_long_name\nR,川56,循環\nQ,急行,駅前線\nP,,空\n";
        feed.stop("A", "中央駅").stop("B", "寿町3丁目").stop("C", "本町");
        feed.trip("T1", {"A", "B", "C"}).trip("T2", {"A", "C"});
        feed.trip("Q1", {"C", "A"}, QStringLiteral("Q"));
        const QString folder = f.path(QStringLiteral("feed"));
        QVERIFY(feed.writeFolder(folder));
        // Failures are collected and reported after the import. A failing QVERIFY inside the
        // lambda would return before OK is clicked, and the dialog would stay open with
        // importGtfs() waiting for it.
        QStringList failures;
        whenDialogOpens(
            [&](QDialog* d) {
                d->findChild<QLineEdit*>(QStringLiteral("feedPath"))->setText(folder);
                d->findChild<QPushButton*>(QStringLiteral("loadFeed"))->click();
                auto* routes = d->findChild<QTreeWidget*>(QStringLiteral("routes"));
                auto* filter = d->findChild<QLineEdit*>(QStringLiteral("routeFilter"));
                QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                // Joins the ids of the routes that the filter leaves visible, in the order of the
                // list.
                const auto shown = [&] {
                    QStringList ids;
                    for (int i = 0; i < routes->topLevelItemCount(); ++i)
                        if (!routes->topLevelItem(i)->isHidden()) ids << routes->topLevelItem(i)->text(0);
                    return ids.join(QLatin1Char(' '));
                };
                // Clears the filter and types the text key by key, because the list has to follow
                // each key without a button being pressed.
                const auto expect = [&](const QString& typed, const QString& ids) {
                    filter->clear();
                    f.typeText(filter, typed);
                    if (shown() != ids) failures << QStringLiteral("%1: %2, not %3").arg(typed, shown(), ids);
                };
                if (routes->topLevelItemCount() != 3) failures << QStringLiteral("not 3 routes");
                const QTreeWidgetItem* r = routes->topLevelItem(0);
                // The first pattern listed under R is the longer one: its stop column says 3, for
                // A, B and C.
                if (r->childCount() != 2 || r->child(0)->text(3) != QLatin1String("3"))
                    failures << QStringLiteral("R's two patterns are not listed under it");
                if (routes->topLevelItem(1)->childCount() != 0)
                    failures << QStringLiteral("Q has a second line");
                // A small q finds the id Q, so letter case does not matter.
                expect(QStringLiteral("q"), QStringLiteral("Q"));
                expect(QStringLiteral("川56"), QStringLiteral("R"));
                expect(QStringLiteral("駅前"), QStringLiteral("Q"));
                expect(QStringLiteral("寿町3"), QStringLiteral("R"));
                // Stop C lies on R's longer pattern and is the first stop of Q, so both routes
                // stay. P has no stops to match.
                expect(QStringLiteral("本町"), QStringLiteral("R Q"));
                expect(QStringLiteral("どこにもない"), QString());
                // With every route filtered away there is nothing to import, so OK must not be
                // pressable.
                if (ok->isEnabled()) failures << QStringLiteral("OK with nothing shown");
                expect(QStringLiteral("急行"), QStringLiteral("Q"));
                // When the filter brings a route back, it is chosen at once. OK below can
                // therefore import Q without a click on the list.
                if (routes->currentItem() != routes->topLevelItem(1))
                    failures << QStringLiteral("Q is not chosen");
                ok->click();
            },
            QStringLiteral("gtfsDialog"));
        QVERIFY(e->importGtfs());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // Q's only trip starts at C, so a first stop of 本町 proves that the filtered route was
        // imported and not R, which starts at 中央駅.
        QCOMPARE(e->doc.fares.rows().first().StopName, QStringLiteral("本町"));
    }

    // The English names of the stops page are typed, undone and saved with the route; the stops
    // file keeps every other byte, and what it holds reads back as typed.
    void englishNamesAreEditedAndSaved() {
        EditorFixture f;
        for (const QString name : {"57.hy3", "57tp.csv", "57stops.csv"})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        const QByteArray original = f.read(examples(QStringLiteral("57stops.csv")));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("57.hy3"))));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(2);
        auto* view = test::control<EditorTableView>(e, "stopsView");
        // Row 0 has an English name from the sample. Row 1, edited next, has none.
        QCOMPARE(e->doc.stops.cellText(0, StopsTableModel::kEnglishColumn),
                 QStringLiteral("Kawasaki Station West Gate"));

        f.typeInto(view, 1, StopsTableModel::kEnglishColumn, QStringLiteral("Minami-Saiwaicho 2-chome"));
        QVERIFY(e->isWindowModified());
        // Enter went down a row, as on the other pages.
        QCOMPARE(view->currentIndex().row(), 2);
        QVERIFY(e->save());
        // The expected file is the original with one field filled in. The writer puts quotes round
        // the new name even where it holds no comma, and leaves the rest of the line as it was.
        QByteArray expected = original;
        expected.replace("139.690039,,06:29:00", "139.690039,\"Minami-Saiwaicho 2-chome\",06:29:00");
        // replace() does nothing when its text is not found. Without this check a changed sample
        // would turn the comparison below into a check that nothing was saved.
        QVERIFY(expected != original);
        QCOMPARE(f.read(f.fare(QStringLiteral("57stops.csv"))), expected);
        QCOMPARE(f.read(f.fare(QStringLiteral("57.hy3"))), f.read(examples(QStringLiteral("57.hy3"))));
        QCOMPARE(drive::loadStopsFile(f.fare(QStringLiteral("57stops.csv"))).table.rows[1].stopNameEn,
                 QStringLiteral("Minami-Saiwaicho 2-chome"));

        // Undo restores the name and the saved state; saved again, the file is as the feed made it.
        QTest::keySequence(view, QKeySequence::Undo);
        QVERIFY(e->doc.stops.cellText(1, StopsTableModel::kEnglishColumn).isEmpty());
        // The file on disk now holds the name and the table does not, so going back past the save
        // counts as a change of its own.
        QVERIFY(e->isWindowModified());
        QVERIFY(e->save());
        // Once emptied, the name is written as a bare empty field with no quotes, which brings the
        // original bytes back.
        QCOMPARE(f.read(f.fare(QStringLiteral("57stops.csv"))), original);

        // A column of names pasted from a spreadsheet is one change, quoted where it must be.
        QApplication::clipboard()->setText(
            QStringLiteral("Minami-Saiwaicho, 2-chome\n\"Say \"\"Hi\"\"\"\n\"Two\nLines\"\n"));
        // The clipboard holds three names for rows 1 to 3. The comma in the first needs no quotes,
        // as cells are parted by tabs; the doubled quotes in the second stand for single ones; and
        // the line break inside the quotes of the third does not begin a new row.
        view->setCurrentIndex(e->doc.stops.index(1, StopsTableModel::kEnglishColumn));
        QTest::keySequence(view, QKeySequence::Paste);
        QCOMPARE(e->doc.stops.cellText(3, StopsTableModel::kEnglishColumn), QStringLiteral("Two\nLines"));
        QVERIFY(e->save());
        const drive::StopsFileResult back = drive::loadStopsFile(f.fare(QStringLiteral("57stops.csv")));
        QVERIFY(back.ok());
        QCOMPARE(back.table.rows[1].stopNameEn, QStringLiteral("Minami-Saiwaicho, 2-chome"));
        QCOMPARE(back.table.rows[2].stopNameEn, QStringLiteral("Say \"Hi\""));
        QCOMPARE(back.table.rows[3].stopNameEn, QStringLiteral("Two\nLines"));
        // Every row is compared, so that a name with a quote or a line break in it cannot push
        // later names into the wrong stop without being noticed.
        for (qsizetype i = 0; i < back.table.rows.size(); ++i)
            QCOMPARE(back.table.rows[i].stopNameEn, e->doc.stops.rows()[i].stopNameEn);
        // One undo has to clear row 3 as well as the others, because the paste is one step.
        QTest::keySequence(view, QKeySequence::Undo);
        QVERIFY(e->doc.stops.cellText(3, StopsTableModel::kEnglishColumn).isEmpty());

        // Closing with the change unsaved asks, and Yes saves it.
        MessageBox::clearShown();
        MessageBox::queueChoice(MessageBox::Choice::Yes);
        e->close();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown()[0].text.contains(QStringLiteral("保存しますか")));
        // The undo above took the pasted names out of the table, so what Yes writes is the
        // original file once more.
        QCOMPARE(f.read(f.fare(QStringLiteral("57stops.csv"))), original);
    }

    // Only the English names change on the stops page: the feed's columns and its rows stay.
    void stopsPageKeepsTheFeedsColumns() {
        EditorFixture f;
        for (const QString name : {"57.hy3", "57stops.csv"})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("57.hy3"))));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(2);
        auto* view = test::control<EditorTableView>(e, "stopsView");
        // A copy of all rows as they were opened, compared at the end to show that nothing but the
        // English name was ever touched and that undo restored it.
        const QList<drive::StopRow> rows = e->doc.stops.rows();

        // A key on a stop name opens no editor.
        view->setCurrentIndex(e->doc.stops.index(0, StopsTableModel::kNameColumn));
        f.typeText(view, QStringLiteral("x"));
        // A cell that can be edited would open a line edit and give it the keyboard. The focus
        // staying elsewhere shows that none was opened.
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // Delete on a selection across the row empties only the English name.
        view->selectionModel()->select(QItemSelection(e->doc.stops.index(0, 0), e->doc.stops.index(0, 8)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_Delete);
        QVERIFY(e->doc.stops.cellText(0, StopsTableModel::kEnglishColumn).isEmpty());
        QCOMPARE(e->doc.stops.cellText(0, StopsTableModel::kNameColumn), rows[0].stopName);
        // A paste that would change a time is refused whole, naming the column.
        QApplication::clipboard()->setText(QStringLiteral("Kawasaki\t06:00:00\n"));
        // The second value would fall on the column to the right of the English names, which is
        // the first trip's times. The message therefore has to contain the name of that trip.
        view->setCurrentIndex(e->doc.stops.index(0, StopsTableModel::kEnglishColumn));
        MessageBox::clearShown();
        e->paste();
        QVERIFY2(lastMessage().contains(e->doc.stops.trips()[0]), qPrintable(lastMessage()));
        // Still empty from the Delete above: the part of the paste that would have been allowed,
        // Kawasaki, was not taken either.
        QVERIFY(e->doc.stops.cellText(0, StopsTableModel::kEnglishColumn).isEmpty());
        // The row actions have nothing to do here.
        for (const char* name : {"actInsertRows", "actRemoveRows", "actMoveUp", "actMoveDown"})
            QVERIFY2(!test::control<QAction>(e, name)->isEnabled(), name);
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(e->doc.stops.storedRowCount(), rows.size());
        QCOMPARE(e->doc.stops.rowCount(), rows.size()); // and no row to type a new stop into
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(0);
        // The actions belong to the page in front, so they have to come back when the fares are
        // shown again.
        QVERIFY(test::control<QAction>(e, "actRemoveRows")->isEnabled());
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(2);
        // A single undo is enough, because Delete was the only change. The refused paste and the
        // ignored keys must leave no undo step behind.
        QTest::keySequence(view, QKeySequence::Undo);
        QCOMPARE(e->doc.stops.rows(), rows);
    }

    // An English name code page 932 cannot hold is marked as `check` marks it, and saving asks.
    void englishNameOutsideCodePage932IsMarked() {
        EditorFixture f;
        for (const QString name : {"57.hy3", "57stops.csv"})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("57.hy3"))));
        // Starts without findings, so the single one counted later comes from the typed name
        // alone.
        QCOMPARE(test::control<QLabel>(e, "findingsLabel")->text(), QStringLiteral("確認: 指摘なし"));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(2);
        auto* view = test::control<EditorTableView>(e, "stopsView");
        // The letter ō has no place in code page 932, while the plain o of the name typed at the
        // end has.
        f.typeInto(view, 1, StopsTableModel::kEnglishColumn, QStringLiteral("Ryōgoku"));
        const QModelIndex marked = e->doc.stops.index(1, StopsTableModel::kEnglishColumn);
        QVERIFY(marked.data(Qt::BackgroundRole).isValid());
        QVERIFY2(marked.data(Qt::ToolTipRole).toString().contains(QStringLiteral("code page 932")),
                 qPrintable(marked.data(Qt::ToolTipRole).toString()));
        QCOMPARE(test::control<QLabel>(e, "findingsLabel")->text(), QStringLiteral("確認: 指摘 1件"));
        QVERIFY(test::control<QLabel>(e, "findingsLabel")->toolTip().contains(QStringLiteral("Ryōgoku")));

        MessageBox::clearShown();
        // The No is queued openly here. The file must keep its old bytes although the name is
        // already in the table.
        MessageBox::queueAnswer(false);
        QVERIFY(!e->save());
        QCOMPARE(f.read(f.fare(QStringLiteral("57stops.csv"))),
                 f.read(examples(QStringLiteral("57stops.csv"))));
        MessageBox::queueAnswer(true); // the file itself holds it (UTF-8): saved when the user says so
        QVERIFY(e->save());
        QCOMPARE(drive::loadStopsFile(f.fare(QStringLiteral("57stops.csv"))).table.rows[1].stopNameEn,
                 QStringLiteral("Ryōgoku"));

        f.typeInto(view, 1, StopsTableModel::kEnglishColumn, QStringLiteral("Ryogoku"));
        QVERIFY(!marked.data(Qt::BackgroundRole).isValid());
        QCOMPARE(test::control<QLabel>(e, "findingsLabel")->text(), QStringLiteral("確認: 指摘なし"));
    }

    // A route without a stops file has nothing to edit there and is saved without one; a stops
    // file from before the English names gets their column only once a name is typed.
    void routesWithoutEnglishNames() {
        EditorFixture f;
        QVERIFY(QFile::copy(examples(QStringLiteral("1.hy3")), f.fare(QStringLiteral("1.hy3"))));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("1.hy3"))));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(2);
        // Without a stops file the page has no rows, not even an empty one to type into.
        QCOMPARE(e->doc.stops.rowCount(), 0);
        QVERIFY(test::control<QTabWidget>(e, "tabs")->tabToolTip(2).contains(QStringLiteral("ありません")));
        QApplication::clipboard()->setText(QStringLiteral("Somewhere\n"));
        // There is no row for the name to go to, so the paste must change nothing and must not
        // mark the route as modified.
        e->paste();
        QVERIFY(!e->isWindowModified());
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("新駅"));
        QVERIFY(e->save());
        // The fares were changed and saved. An empty stops file written along with them would make
        // the route look as if it had one.
        QCOMPARE(QDir(f.fare(QString())).entryList({QStringLiteral("*stops*")}, QDir::Files), QStringList());

        // The same stops and an old stops file for them.
        QVERIFY(QFile::copy(examples(QStringLiteral("1.hy3")), f.fare(QStringLiteral("3.hy3"))));
        const int stops = e->doc.fares.storedRowCount();
        // Builds a file with no stop_name_en column and one line for each stop of the fare file,
        // all with the same place and time. Only the record number and the stop id differ.
        QByteArray old = "record,stop_id,stop_name,lat,lon,T1\r\n";
        for (int i = 1; i <= stops; ++i)
            old += QByteArray::number(i) + ",S" + QByteArray::number(i) + ",name,35.5,139.7,06:00:00\r\n";
        f.write(f.fare(QStringLiteral("3stops.csv")), old);
        QVERIFY(e->openFile(f.fare(QStringLiteral("3.hy3"))));
        QCOMPARE(e->doc.stops.rowCount(), stops);
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("始発"));
        QVERIFY(e->save());
        // Only the fares were edited, so the old stops file is written back byte for byte and does
        // not gain the column.
        QCOMPARE(f.read(f.fare(QStringLiteral("3stops.csv"))), old);
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(2);
        f.typeInto(test::control<EditorTableView>(e, "stopsView"), 2, StopsTableModel::kEnglishColumn,
                   QStringLiteral("Terminus"));
        QVERIFY(e->save());
        QByteArray expected = old;
        // Every line first gains an empty field before its time, and the header gains the column
        // name. The next replacement relies on this order: it looks for the two commas in the line
        // of record 3, which is row 2, and puts the quoted name between them. The other stops keep
        // the empty field.
        expected.replace(",06:00:00\r\n", ",,06:00:00\r\n").replace("lon,T1", "lon,stop_name_en,T1");
        expected.replace("3,S3,name,35.5,139.7,,", "3,S3,name,35.5,139.7,\"Terminus\",");
        QCOMPARE(f.read(f.fare(QStringLiteral("3stops.csv"))), expected);
    }

    // The announcements page shows and edits the English announcement of each entry, and 自動作成
    // writes them, as from-gtfs --english does, from the English names of the stops page.
    void englishAnnouncementsFromTheStopsPage() {
        EditorFixture f;
        for (const QString name : {"57.hy3", "57tp.csv", "57stops.csv"})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("57.hy3"))));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(2);
        // The name is typed but not saved. The announcements have to be made from the stops page
        // as it stands, not from the file.
        f.typeInto(test::control<EditorTableView>(e, "stopsView"), 1, StopsTableModel::kEnglishColumn,
                   QStringLiteral("Minami-Saiwaicho 2-chome"));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(1);
        MessageBox::clearShown();
        MessageBox::queueAnswer(true); // replace the route's announcements
        test::control<QAction>(e, "actAutoTape")->trigger();
        QCOMPARE(MessageBox::shown().size(), 1);
        const QList<TapeEntry>& made = e->doc.tape.rows();
        QCOMPARE(made.size(), 21);
        // Entry 0 names the destination and the later entries each name their own stop. The route
        // ends where it begins, so West Gate appears both here and in entry 20.
        QCOMPARE(made[0].TextEn, QStringLiteral("This bus is bound for Kawasaki Station West Gate."));
        QCOMPARE(made[1].TextEn, QStringLiteral("The next stop is Minami-Saiwaicho 2-chome."));
        // Stop 2 has no English name, so its entry gets no English text rather than a sentence
        // with a gap in it.
        QVERIFY(made[2].TextEn.isEmpty());
        QCOMPARE(made[20].TextEn, QStringLiteral("The next stop is Kawasaki Station West Gate."));
        auto* tapeView = test::control<EditorTableView>(e, "tapeView");
        QCOMPARE(e->doc.tape.cellText(1, TapeTableModel::kEnglishColumn), made[1].TextEn);
        f.typeInto(tapeView, 2, TapeTableModel::kEnglishColumn, QStringLiteral("Next, Minami-Saiwaicho."));
        // Typing the English text by hand leaves the Japanese text of the same entry as it was
        // made.
        QCOMPARE(e->doc.tape.rows()[2].Text, QStringLiteral("次は、南幸町１番のりばです。"));

        // Saved in the announcement file's English field and read back the same.
        const QList<TapeEntry> shown = e->doc.tape.rows();
        QVERIFY(e->save());
        // Parsed from the bytes on disk, apart from the editor, so that a fault shared by its
        // saving and its opening cannot hide. The second comparison then goes through the editor.
        const TapeFileResult back = parseTapeFile(f.read(f.fare(QStringLiteral("57tp.csv"))));
        QVERIFY(back.ok());
        QCOMPARE(back.entries, shown);
        QVERIFY(e->openFile(f.fare(QStringLiteral("57.hy3"))));
        QCOMPARE(e->doc.tape.rows(), shown);
    }

    // Renumbered onto a number whose stops file is there, the route asks before replacing it.
    void renumberedRouteAsksBeforeReplacingAStopsFile() {
        EditorFixture f;
        for (const QString name : {"57.hy3", "57stops.csv"})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        // The content does not matter and is not even a stops file. It is enough that something is
        // there which a save would lose.
        f.write(f.fare(QStringLiteral("58stops.csv")), "another route's stops");
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("57.hy3"))));
        test::control<QSpinBox>(e, "routeNumber")->setValue(58);
        MessageBox::clearShown();
        QVERIFY(!e->save()); // No, the answer when none is queued
        // There is no 58.hy3 to ask about, so the question has to come from the stops file alone.
        QVERIFY2(lastMessage().contains(QStringLiteral("58stops.csv")), qPrintable(lastMessage()));
        QCOMPARE(f.read(f.fare(QStringLiteral("58stops.csv"))), QByteArray("another route's stops"));
        // No stops the whole save: the fares are not written under the new number either.
        QVERIFY(!QFileInfo::exists(f.fare(QStringLiteral("58.hy3"))));
    }

    // The stops file is written with the other two or not at all.
    void failedStopsFileSaveKeepsAllThree() {
        EditorFixture f;
        for (const QString name : {"57.hy3", "57tp.csv", "57stops.csv"})
            QVERIFY(QFile::copy(examples(name), f.fare(name)));
        const QString victim = f.path(QStringLiteral("victim"));
        f.write(victim, "victim");
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("57.hy3"))));
        // Both the fares and the stops are changed, so the save has new content for more than the
        // file that is going to fail.
        f.typeInto(test::control<EditorTableView>(e, "fareView"), 0, 0, QStringLiteral("川崎駅"));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(2);
        f.typeInto(test::control<EditorTableView>(e, "stopsView"), 0, StopsTableModel::kEnglishColumn,
                   QStringLiteral("Kawasaki Station"));
        // Swapped for a link after opening, so that the failure comes during the save. The fare
        // and announcement files could be written by themselves, and must nevertheless keep their
        // old bytes.
        QVERIFY(QFile::remove(f.fare(QStringLiteral("57stops.csv"))));
        QVERIFY(QFile::link(victim, f.fare(QStringLiteral("57stops.csv"))));
        MessageBox::clearShown();
        QVERIFY(!e->save());
        QVERIFY2(lastMessage().contains(QStringLiteral("57stops.csv")), qPrintable(lastMessage()));
        QVERIFY(e->doc.isModified());
        QCOMPARE(f.read(victim), QByteArray("victim"));
        QCOMPARE(f.read(f.fare(QStringLiteral("57.hy3"))), f.read(examples(QStringLiteral("57.hy3"))));
        QCOMPARE(f.read(f.fare(QStringLiteral("57tp.csv"))), f.read(examples(QStringLiteral("57tp.csv"))));
    }

    void csvRoundTrip() {
        EditorFixture f;
        QVERIFY(QFile::copy(examples(QStringLiteral("1.hy3")), f.fare(QStringLiteral("1.hy3"))));
        RouteEditor* e = f.editor();
        QVERIFY(e->openFile(f.fare(QStringLiteral("1.hy3"))));
        const QList<RouteRecord> original = e->doc.fares.rows();
        QVERIFY(e->exportCsv(f.path(QStringLiteral("1.csv"))));
        QVERIFY(f.read(f.path(QStringLiteral("1.csv")))
                    .startsWith("\xEF\xBB\xBF")); // opens as UTF-8 in a spreadsheet
        // Empties the table first, so that the rows compared below can only have come from the CSV
        // file.
        QVERIFY(e->newRoute());
        QVERIFY(e->importCsv(f.path(QStringLiteral("1.csv"))));
        QCOMPARE(e->doc.fares.rows(), original);
        // The header is right but the quote in the next line is never closed. The import is
        // refused before any row is replaced, so the route imported above is still there.
        f.write(f.path(QStringLiteral("bad.csv")), QByteArray("StopName,TicketNumber\n\"unclosed,1\n"));
        MessageBox::clearShown();
        QVERIFY(!e->importCsv(f.path(QStringLiteral("bad.csv"))));
        QVERIFY2(lastMessage().contains(QStringLiteral("bad.csv")), qPrintable(lastMessage()));
        QCOMPARE(e->doc.fares.rows(), original);
    }

    void autoCreateWritesTheRouteToolsEntries() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        QApplication::clipboard()->setText(QStringLiteral("駅前\n本町\n車庫\n"));
        test::control<EditorTableView>(e, "fareView")->setCurrentIndex(e->doc.fares.index(0, 0));
        e->paste();
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(1);
        // There are no announcements yet, so they are made without a question and no answer has to
        // be queued.
        test::control<QAction>(e, "actAutoTape")->trigger();
        // Names typed by hand are spoken as the speech's reading table reads them (本町 ほんちょう).
        QCOMPARE(e->doc.tape.rows(), route::makeAnnouncements({"駅前", "ほんちょう", "車庫"}));
        // The last stop gets its own wording, with 終点 before its name.
        QCOMPARE(e->doc.tape.rows().last().Text, QStringLiteral("次は、終点、車庫です。"));
        // Again: asks before replacing, and No keeps the entries.
        f.typeInto(test::control<EditorTableView>(e, "tapeView"), 0, 0, QStringLiteral("ようこそ"));
        MessageBox::clearShown();
        // Nothing is queued, so the question is answered with No and the ようこそ typed by hand
        // survives.
        test::control<QAction>(e, "actAutoTape")->trigger();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(e->doc.tape.rows()[0].Text, QStringLiteral("ようこそ"));
    }

    // After a GTFS import, 自動作成 gives back the very entries from-gtfs made, with the feed's
    // readings.
    void autoCreateSpeaksTheFeedsReadings() {
        EditorFixture f;
        RouteEditor* e = f.editor();
        test::FeedBuilder feed = test::FeedBuilder::oneRoute({});
        feed.stop("A", "中央駅").stop("B", "寿町3丁目").stop("C", "本町").trip("T1", {"A", "B", "C"});
        // Readings are given for the first two stops only. 本町 is left without one, to see what
        // happens to a name the feed does not explain.
        feed.tables[QStringLiteral("translations.txt")] =
            "trans_id,lang,translation\n中央駅,ja-Hrkt,ちゅうおうえき\n寿町3丁目,ja-Hrkt,ことぶきちょう\n";
        const QString folder = f.path(QStringLiteral("feed"));
        QVERIFY(feed.writeFolder(folder));
        whenDialogOpens(
            [&](QDialog* d) {
                d->findChild<QLineEdit*>(QStringLiteral("feedPath"))->setText(folder);
                d->findChild<QPushButton*>(QStringLiteral("loadFeed"))->click();
                // The feed has one route and it is already chosen once the feed is loaded, so OK
                // can be clicked straight away.
                d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            },
            QStringLiteral("gtfsDialog"));
        QVERIFY(e->importGtfs());
        const QList<TapeEntry> imported = e->doc.tape.rows();
        // 本町 stays as written here because the feed gives no reading for it, although the reading
        // table used for typed names would make it ほんちょう. Remaking the entries has to keep to the
        // feed in this too.
        QCOMPARE(imported.last().Text, QStringLiteral("次は、終点、本町です。"));
        QCOMPARE(imported[1].Text, QStringLiteral("次は、ことぶきちょうです。"));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(1);
        MessageBox::queueAnswer(true); // replace the imported entries
        test::control<QAction>(e, "actAutoTape")->trigger();
        // The fare table shows only the written names, so equal entries prove that the readings
        // were kept after the import.
        QCOMPARE(e->doc.tape.rows(), imported);
        // A new route has no feed behind it: the reading table reads the names (本町 ほんちょう).
        MessageBox::queueChoice(MessageBox::Choice::No); // the import is not saved
        QVERIFY(e->newRoute());
        QApplication::clipboard()->setText(QStringLiteral("中央駅\n本町\n"));
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(0);
        test::control<EditorTableView>(e, "fareView")->setCurrentIndex(e->doc.fares.index(0, 0));
        e->paste();
        test::control<QTabWidget>(e, "tabs")->setCurrentIndex(1);
        test::control<QAction>(e, "actAutoTape")->trigger();
        // 中央駅 is spoken as it is written although the feed had a reading for it: the readings have
        // to be dropped together with the route they came with.
        QCOMPARE(e->doc.tape.rows(), route::makeAnnouncements({"中央駅", "ほんちょう"}));
    }

    void editRouteOption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("file");
        // A file name is accepted only together with the option, on either side of it, and at most
        // one may be given. In the rows that fail, the last two columns are not looked at.
        QTest::newRow("alone") << QStringList{"--edit-route"} << true << true << "";
        QTest::newRow("with a file") << QStringList{"--edit-route", "57.hy3"} << true << true << "57.hy3";
        QTest::newRow("file first") << QStringList{"57.hy3", "--edit-route"} << true << true << "57.hy3";
        QTest::newRow("two files") << QStringList{"--edit-route", "a.hy3", "b.hy3"} << false << false << "";
        QTest::newRow("a file without it") << QStringList{"57.hy3"} << false << false << "";
    }
    void editRouteOption() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(bool, edit);
        QFETCH(QString, file);
        BoardCommandLine line;
        // The program's own name goes first, as it does in the argument list the program gets from
        // the system.
        QCOMPARE(line.parse(QStringList{QStringLiteral("miraxboard")} + arguments), ok);
        // After a refused command line there is no result to check, so the case ends here.
        if (!ok) return;
        QCOMPARE(line.editRouteRequested(), edit);
        QCOMPARE(line.editRouteFile(), file);
    }
};

MIRAX_TEST_MAIN(TestRouteEditor)
#include "test_route_editor.moc"
