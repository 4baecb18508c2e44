// The settings file's reader and writer against a recording host, without any window: what a
// load applies, in which order, and where a bad file stops it; what a save writes.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "core/formats/OptionsStore.h"
#include "core/formats/SettingsRecord.h"
#include "support/LayoutBytes.h"
#include "ui/MessageBox.h"
#include "ui/options/SettingsHost.h"
#include "ui/options/mdlIniIoEx.h"

using namespace mirax;
using mirax::test::referenceFile;

namespace {

// Takes the place of the windows behind mdlIniIoEx. It notes the notifications in call order and
// holds a real options store, so a test can check both the sequence of a load or save and the
// values that went through it.
class RecordingHost : public SettingsHost {
  public:
    QTemporaryDir dir;
    OptionsStore store;
    QStringList calls;
    QString pluginAsked;
    // Copied at the moment of the panel call. Reading the store after the load would only show its
    // final state, not whether the folder was there in time.
    QString storeFolderAtPanel;
    SettingsRecord board; // what readBoard hands over

    QString settingsPathGiven() const override { return dir.filePath(QStringLiteral("board.in4")); }
    QString exeDir() const override { return dir.path(); }
    QString exeBaseName() const override { return QStringLiteral("MX-3030"); }
    QString examplesDir() const override { return QString(); }
    OptionsStore& options() override { return store; }
    void collectOptions() override { calls << QStringLiteral("collect"); }
    void optionsChanged() override { calls << QStringLiteral("changed"); }
    // Copies one value of the form, one of the panel and one display entry. Finding them in a
    // saved file proves that the save asked the host for the board's part.
    void readBoard(SettingsRecord& r) const override {
        r.FormLeft = board.FormLeft;
        r.CtlTop = board.CtlTop;
        r.Degit[4] = board.Degit[4];
    }
    void applyBoardLook(const SettingsRecord&) override { calls << QStringLiteral("look"); }
    void panelChoiceTaken() override {
        calls << QStringLiteral("panel");
        storeFolderAtPanel = store.fareFolder();
    }
    // Succeeds for any non-empty path without opening a file, so the order of a load can be tested
    // with a plug-in that does not exist.
    bool loadPlugin(const QString& path) override {
        calls << QStringLiteral("plugin");
        pluginAsked = path;
        return !path.isEmpty();
    }
    void applyBoard(const SettingsRecord&) override { calls << QStringLiteral("board"); }
    QWidget* messageOwner() const override { return nullptr; }

    void write(const QByteArray& bytes) {
        QFile f(settingsPathGiven());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
};

} // namespace

class TestSettingsHost : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init() before every test function and data row. The list of shown boxes is
    // shared, so a message from one row would otherwise be counted in the next.
    void init() {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
    }

    // A row pairs a file with the calls it must cause. The two bad files fail at different depths,
    // and in both "changed" still follows, so the options taken up to that point are announced;
    // "board" comes only when the load ran to its end.
    void aLoadAppliesInItsOrder_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");
        const QStringList whole = {"look", "panel", "plugin", "changed", "board"};
        QTest::newRow("whole file") << referenceFile(30) << whole << QString();
        QByteArray badStyle = referenceFile(30);
        // Byte 24 + 2 + 12 = 38 is the low byte of the index. The high byte is left as the
        // reference file has it.
        badStyle[24 + 2 + 12] = 99; // Combo2, before the panel choice
        QTest::newRow("bad numbering style")
            << badStyle << QStringList{"look", "changed"}
            << QStringLiteral("エラー Code:380\r\n内容:プロパティの値が不正です。");
        // Decoding, changing one field and encoding again avoids working out an offset behind the
        // variable-length texts. The column is refused after the panel choice and before the
        // plug-in.
        SettingsRecord badColumn = SettingsRecord::fromBytes(referenceFile(30));
        badColumn.StepSoundColumn = 150;
        QTest::newRow("bad step column")
            << *badColumn.toBytes() << QStringList{"look", "panel", "changed"}
            << QStringLiteral("エラー Code:380\r\n内容:プロパティの値が不正です。");
        QTest::newRow("no file") << QByteArray() << QStringList{} << QString();
    }
    void aLoadAppliesInItsOrder() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        RecordingHost host;
        // An empty array stands for no file here, so the reader meets a path with nothing behind
        // it and makes no call to the host.
        if (!file.isEmpty()) host.write(file);
        mdlIniIoEx ini(host);
        ini.LoadSettings();
        QCOMPARE(host.calls, calls);
        if (message.isEmpty()) {
            QVERIFY(MessageBox::shown().isEmpty());
        } else {
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::shown().first().text, message);
            // The title is the executable's base name as the host gives it.
            QCOMPARE(MessageBox::shown().first().title, QStringLiteral("MX-3030"));
        }
        if (calls.contains(QStringLiteral("panel"))) {
            // The panel hears of its choice with the options before it already in the store.
            QCOMPARE(host.storeFolderAtPanel, QStringLiteral("/data/運賃"));
        }
        if (calls.contains(QStringLiteral("plugin")))
            QCOMPARE(host.pluginAsked, QStringLiteral("/plg/券.4SP"));
        // The store names a plug-in as shown only if the load got as far as asking for it; after
        // an earlier stop the name stays empty.
        QCOMPARE(host.store.pluginShown,
                 calls.contains(QStringLiteral("plugin")) ? host.pluginAsked : QString());
    }

    // A save writes the store's options and the board's part the host reads, nothing of the
    // file it loaded before.
    void aSaveWritesTheStoreAndTheBoard() {
        RecordingHost host;
        mdlIniIoEx ini(host);
        // One call sets both folders, which is why the fare folder and the broadcast folder are
        // expected to be equal below.
        host.store.setDataFolders(QStringLiteral("/srv/運賃/"));
        host.store.tsugiwaModeIndex = 2;
        host.board.FormLeft = 1500;
        host.board.CtlTop = 3000;
        host.board.Degit[4] = {1, 2, 3};
        ini.SaveSettings();
        QVERIFY(MessageBox::shown().isEmpty());
        // Comparing the whole list shows that a save collects the options once and sends none of
        // the notifications that belong to a load.
        QCOMPARE(host.calls, QStringList{QStringLiteral("collect")});
        QFile f(host.settingsPathGiven());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The decoder also accepts short data, so the flag is needed to know that the file holds a
        // full record.
        bool complete = false;
        const SettingsRecord r = SettingsRecord::fromBytes(f.readAll(), &complete);
        QVERIFY(complete);
        QCOMPARE(r.FareFolder, QStringLiteral("/srv/運賃/"));
        QCOMPARE(r.BroadcastFolder, QStringLiteral("/srv/運賃/"));
        QCOMPARE(r.TsugiwaMode, qint16(2));
        QCOMPARE(r.FormLeft, 1500);
        QCOMPARE(r.CtlTop, 3000);
        // The outer parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(r.Degit[4], (SettingsRecord::DegitEntry{1, 2, 3}));
        QCOMPARE(r.AutoTicketNumbers, qint16(0)); // the store as made, without the board's defaults
    }
};

MIRAX_TEST_MAIN(TestSettingsHost)
#include "test_settings_host.moc"
