// Every reader of outside files, given what is not a file where its file should be:
// a FIFO, a link to /dev/zero, a folder, or a file far past any useful size. Each must
// refuse at once (a FIFO must never hold the user-interface thread) and go on working.
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "TestMain.h"
#include "core/formats/SpeechSettings.h"
#include "core/formats/TicketPlugin.h"
#include "core/text/SpeechText.h"
#include "devices/display/PanelPicture.h"
#include "devices/sound/OpenJTalkEngine.h"
#include "devices/sound/SdlAudioDevice.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "support/HostileFiles.h"
#include "ui/options/mdlIniIoEx.h"

using namespace mirax;
using namespace mirax::test;

namespace {

enum class Hostile { Fifo, DevZero, Folder, Oversized };

// Sparse, so it costs no disk; a reader that reads it whole runs out of memory.
constexpr qint64 kHuge = qint64(1) << 40;

// Puts the hostile thing at `path`; a FIFO comes back with its guard.
std::unique_ptr<FifoGuard> place(Hostile kind, const QString& path, qint64 oversize) {
    switch (kind) {
    case Hostile::Fifo: {
        auto guard = std::make_unique<FifoGuard>(path);
        if (!guard->made()) qFatal("cannot make a FIFO");
        return guard;
    }
    case Hostile::DevZero:
        if (!linkToDevZero(path)) qFatal("cannot link /dev/zero");
        break;
    case Hostile::Folder:
        if (!QDir().mkpath(path)) qFatal("cannot make a folder");
        break;
    case Hostile::Oversized:
        if (!sparseFile(path, oversize)) qFatal("cannot make a large file");
        break;
    }
    return {};
}

void settle(std::unique_ptr<FifoGuard>& fifo) {
    if (!fifo) return;
    fifo->release();
    QVERIFY2(!fifo->hadToUnblock(), "the reader blocked on a FIFO");
}

} // namespace

Q_DECLARE_METATYPE(Hostile)

class TestOutsideFiles : public QObject {
    Q_OBJECT

    static void hostileRows() {
        QTest::addColumn<Hostile>("kind");
        QTest::newRow("FIFO") << Hostile::Fifo;
        QTest::newRow("link to /dev/zero") << Hostile::DevZero;
        QTest::newRow("folder") << Hostile::Folder;
        QTest::newRow("oversized") << Hostile::Oversized;
    }

    // Made first: the mixer is one per process.
    std::unique_ptr<SdlAudioDevice> m_device;

  private slots:
    void initTestCase() { m_device = std::make_unique<SdlAudioDevice>(); }
    void cleanupTestCase() { m_device.reset(); }

    void fareFile_data() { hostileRows(); }
    void fareFile() {
        QFETCH(Hostile, kind);
        DriveFixture f;
        f.writeRoute(QStringLiteral("4"), numberedRoute(3));
        // In another letter case, so that only the folder listing can offer it.
        auto fifo = place(kind, f.farePath(QStringLiteral("5.HY3")), kHuge);
        f.setRoute(QStringLiteral("5"), QStringLiteral("1"));
        settle(fifo);
        if (kind == Hostile::Oversized)
            QCOMPARE(f.lastMessage(),
                     QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."));
        else
            QCOMPARE(f.lastMessage(), QStringLiteral("指定した系統のデータがありません..."));
        // The board goes on working.
        MessageBox::clearShown();
        test::control<QLabel>(f.ctl(), "Label2(0)")->setText(QStringLiteral("4"));
        test::control<QLabel>(f.ctl(), "Label2(2)")->setText(QStringLiteral("1"));
        f.reset(1);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(showsRow(f, numberedRoute(3), 1));
    }

    void settingsFile_data() { hostileRows(); }
    void settingsFile() {
        QFETCH(Hostile, kind);
        BoardFixture f;
        auto fifo = place(kind, f.path(QStringLiteral("miraxboard.in4")), kHuge);
        f.start();
        settle(fifo);
        // Nothing but a file of zeros is read; the rest is refused with the settings message.
        for (const MessageBox::Shown& shown : MessageBox::shown())
            QVERIFY2(shown.text.startsWith(QStringLiteral("エラー Code:75\r\n内容:")),
                     qPrintable(shown.text));
        QCOMPARE(MessageBox::shown().isEmpty(), kind == Hostile::Oversized);
        QVERIFY(f.app->ctl->isVisible());
    }

    void announcementFile_data() { hostileRows(); }
    void announcementFile() {
        QFETCH(Hostile, kind);
        DriveFixture f;
        QDir(f.dir.path()).mkpath(QStringLiteral("tape"));
        test::control<QLineEdit>(f.opt(), "Text2(1)")->setText(f.path(QStringLiteral("tape")));
        f.writeRoute(QStringLiteral("6"), numberedRoute(3));
        auto fifo = place(kind, f.path(QStringLiteral("tape/6TP.csv")), kHuge);
        f.setRoute(QStringLiteral("6"), QStringLiteral("1"));
        settle(fifo);
        QCOMPARE(f.app->tape->entryCount(), 0);
        QVERIFY(!test::control<QGroupBox>(f.ctl(), "grpQ_Tape")->isEnabled());
        QVERIFY(showsRow(f, numberedRoute(3), 1));
    }

    void ticketPlugin_data() { hostileRows(); }
    void ticketPlugin() {
        QFETCH(Hostile, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.4SP"));
        auto fifo = place(kind, path, kHuge);
        ticket::ParseError error;
        QVERIFY(!ticket::load(path, &error));
        settle(fifo);
        QVERIFY(!error.message.isEmpty());
    }

    void panelPicture_data() { hostileRows(); }
    void panelPicture() {
        QFETCH(Hostile, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("panel.bmp"));
        auto fifo = place(kind, path, kHuge);
        const PanelPictureLoad loaded = loadPanelPicture(path);
        settle(fifo);
        QVERIFY(loaded.image.isNull());
        QVERIFY(loaded.errorNumber != 0);
    }

    void soundFile_data() { hostileRows(); }
    void soundFile() {
        QFETCH(Hostile, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bell.wav"));
        QVERIFY(m_device->isRunning());
        auto fifo = place(kind, path, kHuge);
        QVERIFY(!m_device->open(QStringLiteral("boardS1"), path, AudioDevice::DeviceType::WaveAudio));
        settle(fifo);
    }

    // The speech engine reads its reading table and its settings when it is made.
    void speechFiles_data() {
        QTest::addColumn<Hostile>("kind");
        QTest::addColumn<QString>("file");
        for (const char* file : {"readings.txt", "speech.ini"}) {
            QTest::addRow("%s FIFO", file) << Hostile::Fifo << file;
            QTest::addRow("%s link to /dev/zero", file) << Hostile::DevZero << file;
            QTest::addRow("%s folder", file) << Hostile::Folder << file;
            QTest::addRow("%s oversized", file) << Hostile::Oversized << file;
        }
    }
    void speechFiles() {
        QFETCH(Hostile, kind);
        QFETCH(QString, file);
        QTemporaryDir dir;
        OpenJTalkEngine::Paths paths;
        paths.configDir = dir.path();
        auto fifo = place(kind, dir.filePath(file), kHuge);
        {
            OpenJTalkEngine engine(nullptr, QStringLiteral("miraxboardTTS"), paths);
            QCOMPARE(engine.readings(), ReadingTable::defaults());
            QCOMPARE(engine.settings(), SpeechSettings{});
            // Saving leaves what is not a regular file alone, and never blocks on it.
            if (kind != Hostile::Oversized) QVERIFY(!engine.saveConfig());
        }
        settle(fifo);
        if (kind == Hostile::Fifo) QVERIFY(!QFileInfo(dir.filePath(file)).isFile());
    }
};

MIRAX_TEST_MAIN(TestOutsideFiles)
#include "test_outside_files.moc"
