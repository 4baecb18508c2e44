/*
 * Checks how an options store is filled from a settings record and written back into one. The
 * usual path starts with a record parsed from reference bytes or built in place; load moves its
 * options into a fresh store, and writeTo puts them into a second record to compare. An untouched
 * store supplies the values expected where load must leave something alone. Qt Test runs a slot
 * once for each row of the slot with the same name plus _data. Two tests share the table of list
 * indices, whose order must follow the order in which load reads them.
 */
#include <QtTest>
#include <functional>

#include "TestMain.h"
#include "core/formats/OptionsStore.h"
#include "support/LayoutBytes.h"

using namespace mirax;
using mirax::test::referenceFile;

namespace {

// The record's list indices in file order, with the store's value each one sets.
struct ListField {
    // Shown when a check fails, so that a loop over the table tells which field broke.
    const char* name;
    qint16 SettingsRecord::*field;
    // Gives access to the raw index inside the store, so the same lambda reads a loaded store and
    // a fresh one. It returns a reference, so the store passed in cannot be const.
    std::function<qint16&(OptionsStore&)> value;
    // Number of entries in the list: valid indices run from 0 to count - 1, and -1 stands for
    // none. With 12 entries, 11 is the last valid index and 12 is the first one refused.
    int count;
};

// Built once on first use. A row's position matters as much as its content: the stop test expects
// rows before the bad one to be loaded and the rest untouched, and one of its data rows picks a
// field by number. A new field therefore goes where load reads it, not at the end.
const QList<ListField>& listFields() {
    static const QList<ListField> fields = {
        {"TicketStyle", &SettingsRecord::TicketStyle,
         [](OptionsStore& o) -> qint16& { return o.ticketStyle; }, 12},
        {"SequenceWindow", &SettingsRecord::SequenceWindow,
         [](OptionsStore& o) -> qint16& { return o.infoWindowIndex[0]; }, 30},
        {"TicketWindow", &SettingsRecord::TicketWindow,
         [](OptionsStore& o) -> qint16& { return o.infoWindowIndex[1]; }, 30},
        {"RouteWindow", &SettingsRecord::RouteWindow,
         [](OptionsStore& o) -> qint16& { return o.infoWindowIndex[2]; }, 30},
        {"ColumnToShow", &SettingsRecord::ColumnToShow,
         [](OptionsStore& o) -> qint16& { return o.infoColumnIndex; }, 150},
        {"ColumnWindow", &SettingsRecord::ColumnWindow,
         [](OptionsStore& o) -> qint16& { return o.infoWindowIndex[3]; }, 30},
        {"ChimeiFontMode", &SettingsRecord::ChimeiFontMode,
         [](OptionsStore& o) -> qint16& { return o.chimeiFontMode; }, 5},
        {"TsugiwaMode", &SettingsRecord::TsugiwaMode,
         [](OptionsStore& o) -> qint16& { return o.tsugiwaModeIndex; }, 3},
        {"TsugiwaFontMode", &SettingsRecord::TsugiwaFontMode,
         [](OptionsStore& o) -> qint16& { return o.tsugiwaFontMode; }, 4},
        {"StepSoundColumn", &SettingsRecord::StepSoundColumn,
         [](OptionsStore& o) -> qint16& { return o.stepColumnIndex; }, 150},
    };
    return fields;
}

// The record's fields that belong to the panel and the board, not to the options.
void copyBoardPart(const SettingsRecord& from, SettingsRecord& to) {
    to.EntryMode = from.EntryMode;
    to.ScrollSpeed = from.ScrollSpeed;
    to.ScrollInterval = from.ScrollInterval;
    to.LateNight = from.LateNight;
    to.PreviewOpen = from.PreviewOpen;
    to.CtlLeft = from.CtlLeft;
    to.CtlTop = from.CtlTop;
    to.FormLeft = from.FormLeft;
    to.FormTop = from.FormTop;
    std::copy(std::begin(from.CustomColors), std::end(from.CustomColors), std::begin(to.CustomColors));
    to.DegitCount = from.DegitCount;
    std::copy(std::begin(from.Degit), std::end(from.Degit), std::begin(to.Degit));
}

} // namespace

class TestOptionsStore : public QObject {
    Q_OBJECT
  private slots:
    // Every option of a file goes into the store and comes out at its own place.
    void aFileComesBackByteForByte() {
        const QByteArray file = referenceFile(30);
        const SettingsRecord r = SettingsRecord::fromBytes(file);
        OptionsStore o;
        QVERIFY(o.load(r));
        SettingsRecord back;
        // Has to be filled in before the bytes are compared, because the store does not carry
        // these values from one record to the other.
        copyBoardPart(r, back);
        o.writeTo(back);
        QCOMPARE(back.toBytes()->toHex(), file.toHex());
    }

    // A list index its list does not have stops the load: the options before it are taken,
    // it and the ones after keep their values; the panel hears of the panel choice only
    // when the load got that far.
    void aListIndexOutsideItsListStopsTheLoad_data() {
        QTest::addColumn<int>("bad");
        QTest::addColumn<qint16>("value");
        // The count itself is the smallest index past the end, so an off-by-one in the upper limit
        // shows up here.
        for (int i = 0; i < listFields().size(); ++i)
            QTest::addRow("%s past its end", listFields()[i].name) << i << qint16(listFields()[i].count);
        // -1 is a legal choice, so -2 is the nearest value below the range.
        QTest::newRow("TicketStyle below none") << 0 << qint16(-2);
        // 7 is the position of TsugiwaMode in listFields(), counted from 0; a row inserted above
        // it shifts this number.
        QTest::newRow("TsugiwaMode below none") << 7 << qint16(-2);
    }
    void aListIndexOutsideItsListStopsTheLoad() {
        QFETCH(int, bad);
        QFETCH(qint16, value);
        SettingsRecord r = SettingsRecord::fromBytes(referenceFile(30));
        r.*(listFields()[bad].field) = value;
        OptionsStore o;
        OptionsStore fresh;
        int panelsHeard = 0;
        QVERIFY(!o.load(r, [&] { ++panelsHeard; }));
        // The ticket style is read before the panel choice and the other lists after it. A bad
        // ticket style (row 0) therefore ends the load before the callback runs, while a bad index
        // in a later row leaves exactly one call behind.
        QCOMPARE(panelsHeard, bad == 0 ? 0 : 1);
        for (int i = 0; i < listFields().size(); ++i) {
            const ListField& f = listFields()[i];
            // With bad = 4, rows 0 to 3 must hold the record's values and rows 4 to 9 those of a
            // fresh store. The bad row belongs to the second group, so load has to test an index
            // before storing it.
            const qint16 expected = i < bad ? r.*(f.field) : f.value(fresh);
            QVERIFY2(f.value(o) == expected, f.name);
        }
        // The folders come first and are always taken; the plug-in comes last.
        QCOMPARE(o.fareFolder(), r.FareFolder);
        // Holds even when StepSoundColumn, the last row, is the bad one, so the plug-in must be
        // read after it.
        QCOMPARE(o.pluginFile(), QString());
    }

    // Setting all the fields to -1 at once also shows that load runs to its end with nothing
    // chosen in these lists.
    void noneIsAChoiceOfEveryList() {
        SettingsRecord r = SettingsRecord::fromBytes(referenceFile(30));
        for (const ListField& f : listFields())
            r.*(f.field) = -1;
        OptionsStore o;
        QVERIFY(o.load(r));
        for (const ListField& f : listFields())
            QVERIFY2(f.value(o) == -1, f.name);
        // The raw indices stay -1, but these accessors answer 0 for none, so their callers do not
        // have to handle a negative number.
        QCOMPARE(o.infoDigitWindow(0), 0);
        QCOMPARE(o.infoDigitColumn(), 0);
        QCOMPARE(o.stepSoundColumn(), 0);
    }

    // A group whose members all read "not chosen" keeps its choice; of two chosen, the later one holds.
    void optionGroupsFromTheFile_data() {
        QTest::addColumn<qint16>("first");
        QTest::addColumn<qint16>("second");
        QTest::newRow("neither") << qint16(0) << qint16(0);
        QTest::newRow("the first") << qint16(-1) << qint16(0);
        QTest::newRow("the second") << qint16(0) << qint16(-1);
        QTest::newRow("both") << qint16(-1) << qint16(-1);
        // Reading takes any nonzero value as chosen, though a chosen member is written back as -1.
        QTest::newRow("any value but 0 chooses") << qint16(1) << qint16(0);
    }
    void optionGroupsFromTheFile() {
        QFETCH(qint16, first);
        QFETCH(qint16, second);
        struct Group {
            const char* name;
            qint16 SettingsRecord::*a;
            qint16 SettingsRecord::*b;
            // Some stores of a choice are flags for the second member, so those lambdas negate
            // them; the result is true when the first member holds.
            std::function<bool(const OptionsStore&)> firstChosen;
        };
        const QList<Group> groups = {
            {"panels", &SettingsRecord::PanelsBuiltInAuto, &SettingsRecord::PanelsIndividual,
             [](const OptionsStore& o) { return !o.panelsIndividual; }},
            {"OFF", &SettingsRecord::OffBuiltIn, &SettingsRecord::OffUser,
             [](const OptionsStore& o) { return !o.userPanel[0]; }},
            {"ON1", &SettingsRecord::On1BuiltIn, &SettingsRecord::On1User,
             [](const OptionsStore& o) { return !o.userPanel[1]; }},
            {"ON2", &SettingsRecord::On2BuiltIn, &SettingsRecord::On2User,
             [](const OptionsStore& o) { return !o.userPanel[2]; }},
            {"step sound", &SettingsRecord::StepSoundFixed, &SettingsRecord::StepSoundByColumn,
             [](const OptionsStore& o) { return o.stepSoundFixed(); }},
            {"step playing", &SettingsRecord::StepSoundSync, &SettingsRecord::StepSoundAsync,
             [](const OptionsStore& o) { return o.stepSoundSync(); }},
            {"tape sound", &SettingsRecord::TapeSoundFixed, &SettingsRecord::TapeSoundByFlag,
             [](const OptionsStore& o) { return o.tapeSoundFixed(); }},
            {"tape playing", &SettingsRecord::TapeSoundSync, &SettingsRecord::TapeSoundAsync,
             [](const OptionsStore& o) { return o.tapeSoundSync(); }},
        };
        SettingsRecord r;
        // The pairs all receive the same two values in one record, so a single load exercises
        // every group of the table.
        for (const Group& g : groups) {
            r.*(g.a) = first;
            r.*(g.b) = second;
        }
        const OptionsStore fresh;
        OptionsStore o;
        QVERIFY(o.load(r));
        for (const Group& g : groups) {
            // The second member is asked first because it wins when both are set: -1 and -1 gives
            // false, 1 and 0 gives true, and 0 and 0 falls back to what a fresh store holds.
            const bool expected = second != 0 ? false : first != 0 ? true : g.firstChosen(fresh);
            QVERIFY2(g.firstChosen(o) == expected, g.name);
        }
        // And back to the file as one chosen member of each pair.
        SettingsRecord back;
        o.writeTo(back);
        // Exactly one member must be -1 and the sum must be -1, which forces the other to 0. Two
        // chosen members or none fail the first part; a pair such as -1 and 1 sums to 0 and fails
        // the second.
        for (const Group& g : groups)
            QVERIFY2((back.*(g.a) == -1) != (back.*(g.b) == -1) && back.*(g.a) + back.*(g.b) == -1, g.name);
    }

    void theTicketDateFromTheFile_data() {
        QTest::addColumn<QList<int>>("chosen"); // DateToday, DateKept, DateFixed
        QTest::addColumn<int>("expected");
        QTest::newRow("none keeps today") << QList<int>{0, 0, 0} << int(OptionsStore::TicketDate::Today);
        QTest::newRow("kept") << QList<int>{0, -1, 0} << int(OptionsStore::TicketDate::KeptFromRouteSet);
        QTest::newRow("fixed") << QList<int>{0, 0, -1} << int(OptionsStore::TicketDate::Fixed);
        // The later member wins here as well, so Fixed beats Today.
        QTest::newRow("today and fixed") << QList<int>{-1, 0, -1} << int(OptionsStore::TicketDate::Fixed);
    }
    void theTicketDateFromTheFile() {
        QFETCH(QList<int>, chosen);
        QFETCH(int, expected);
        SettingsRecord r;
        r.DateToday = qint16(chosen[0]);
        r.DateKept = qint16(chosen[1]);
        r.DateFixed = qint16(chosen[2]);
        r.FixedDate = QStringLiteral("2009/01/05");
        OptionsStore o;
        QVERIFY(o.load(r));
        QCOMPARE(int(o.ticketDate()), expected);
        // The date text is loaded in each row, including those where another choice holds, so it
        // is there if the user switches to the fixed date.
        QCOMPARE(o.fixedTicketDate(), QStringLiteral("2009/01/05"));
    }

    // A path is held as a line box holds it: at most 32767 characters.
    void aLongPathIsCutAsTheBoxCutsIt() {
        SettingsRecord r;
        r.StepSound = QString(40000, QLatin1Char('s'));
        // Exactly at the limit, so this path must come through whole while the longer one above is
        // cut.
        r.FareFolder = QString(PathOption::kMaxLength, QLatin1Char('f'));
        OptionsStore o;
        QVERIFY(o.load(r));
        // The StepSound path of the record is reached in the store as sound file 7.
        QCOMPARE(o.soundFile(7).size(), PathOption::kMaxLength);
        QCOMPARE(o.fareFolder(), r.FareFolder);
        SettingsRecord back;
        o.writeTo(back);
        // The cut keeps the front of the path, and what goes back to the file is the shortened
        // text.
        QCOMPARE(back.StepSound, r.StepSound.left(PathOption::kMaxLength));
    }

    // Folders the file cannot hold are used for the run, each with a warning, and the file keeps
    // the folders it could hold before.
    void dataFoldersTheFileCannotHold() {
        OptionsStore o;
        QVERIFY(o.setDataFolders(QStringLiteral("/srv/運賃/")).isEmpty());
        // One call sets both the fare and the tape folder, hence two warnings. Each one names the
        // character that does not fit and the folder the file will keep.
        const QStringList warnings = o.setDataFolders(QStringLiteral("/srv/café/"));
        QCOMPARE(warnings.size(), 2);
        for (const QString& w : warnings)
            QVERIFY2(w.contains(QStringLiteral("「é」")) && w.contains(QStringLiteral("/srv/運賃/")),
                     qPrintable(w));
        // The store tracks two values for a folder: the one in use, read here, and the one for the
        // file, which writeTo puts out below.
        QCOMPARE(o.fareFolder(), QStringLiteral("/srv/café/"));
        QCOMPARE(o.tapeFolder(), QStringLiteral("/srv/café/"));
        SettingsRecord back;
        o.writeTo(back);
        QCOMPARE(back.FareFolder, QStringLiteral("/srv/運賃/"));
        QCOMPARE(back.BroadcastFolder, QStringLiteral("/srv/運賃/"));
        // The same path again is not warned of twice.
        QVERIFY(o.setDataFolders(QStringLiteral("/srv/café/")).isEmpty());
    }

    // A colour that is gone (its button removed) reads as none and goes to the file as black.
    void aTicketColourThatIsGone() {
        OptionsStore o;
        o.ticketColor[1].reset();
        QCOMPARE(o.ticketNumberColor(0), std::optional<quint32>(0x008000));
        QCOMPARE(o.ticketNumberColor(1), std::nullopt);
        QCOMPARE(o.ticketNumberColor(3), std::nullopt);
        SettingsRecord back;
        // Set to something other than black first, so that a 0 afterwards proves writeTo wrote the
        // entry and did not just skip it.
        back.TicketColor[1] = 0x123456;
        o.writeTo(back);
        QCOMPARE(back.TicketColor[1], 0u);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file,
// and its meta-object code needs that definition.
MIRAX_TEST_MAIN(TestOptionsStore)
#include "test_options_store.moc"
