/*
 * Checks reading, opening and writing that accept regular files alone and refuse folders, devices
 * and FIFOs without blocking on them. The large table builds one kind of path for each row, then
 * sends it through the bounded read, the plain open and the type query, which must agree on what
 * is regular. The remaining slots cover buffer size, permissions and writing. They all share one
 * temporary folder, so each test needs file names of its own.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "TestMain.h"
#include "core/platform/RegularFile.h"
#include "support/HostileFiles.h"

using namespace mirax;
using Status = RegularFileRead::Status;

class TestRegularFile : public QObject {
    Q_OBJECT
  private:
    // Lives as long as the test object, so files made by one slot are still there for the next;
    // the folder is deleted with the object.
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }

    // A failed check in here leaves this helper but not the calling test, which carries on with
    // the failure already recorded.
    static void put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

  private slots:
    void read_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("bytes");
        // Chooses what happens past the bound: false refuses the file, true returns its first
        // bytes up to the bound.
        QTest::addColumn<bool>("keepPrefix");
        const QByteArray ten("0123456789");
        QTest::newRow("file under the bound") << "file" << qint64(64) << int(Status::Ok) << ten << false;
        QTest::newRow("file exactly at the bound") << "file" << qint64(10) << int(Status::Ok) << ten << false;
        // Ten bytes against a bound of 9: the result is refused with no bytes at all, not with the
        // nine that would fit.
        QTest::newRow("file one byte past the bound")
            << "file" << qint64(9) << int(Status::TooLarge) << QByteArray() << false;
        QTest::newRow("empty file") << "empty" << qint64(64) << int(Status::Ok) << QByteArray() << false;
        QTest::newRow("link to a file") << "link" << qint64(64) << int(Status::Ok) << ten << false;
        QTest::newRow("missing") << "missing" << qint64(64) << int(Status::Missing) << QByteArray() << false;
        QTest::newRow("missing folder on the way")
            << "nofolder" << qint64(64) << int(Status::Missing) << QByteArray() << false;
        QTest::newRow("dangling link")
            << "dangling" << qint64(64) << int(Status::Missing) << QByteArray() << false;
        QTest::newRow("folder") << "folder" << qint64(64) << int(Status::NotRegular) << QByteArray() << false;
        QTest::newRow("FIFO") << "fifo" << qint64(64) << int(Status::NotRegular) << QByteArray() << false;
        // The device delivers zeros without end, so the refusal has to come from its type, not
        // from reaching the bound.
        QTest::newRow("link to /dev/zero")
            << "zero" << qint64(1 << 20) << int(Status::NotRegular) << QByteArray() << false;
        QTest::newRow("/dev/null itself")
            << "devnull" << qint64(64) << int(Status::NotRegular) << QByteArray() << false;
        QTest::newRow("sparse 1 GiB file, 1 MiB bound")
            << "huge" << qint64(1 << 20) << int(Status::TooLarge) << QByteArray() << false;
        // With the prefix kept, a bound of 4 turns the ten-byte file into an Ok result holding
        // 0123.
        QTest::newRow("file past the bound, prefix kept")
            << "file" << qint64(4) << int(Status::Ok) << QByteArray("0123") << true;
        QTest::newRow("sparse 1 GiB file, prefix kept")
            << "huge" << qint64(8) << int(Status::Ok) << QByteArray(8, '\0') << true;
        // Keeping a prefix relaxes the bound alone; the file type is still checked.
        QTest::newRow("FIFO, prefix kept")
            << "fifo" << qint64(64) << int(Status::NotRegular) << QByteArray() << true;
    }
    void read() {
        QFETCH(QString, kind);
        QFETCH(qint64, bound);
        QFETCH(int, status);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, keepPrefix);
        QVERIFY(m_dir.isValid());
        // The row's name becomes the file name, which keeps the rows apart in the shared folder.
        // Slashes are replaced too, or they would act as folders: "link to /dev/zero" becomes
        // link_to__dev_zero.
        QString path = at(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').replace('/', '_'));
        // Declared out here so that the guard outlives both the read and the open below.
        std::unique_ptr<test::FifoGuard> fifo;
        if (kind == "file") put(path, "0123456789");
        if (kind == "link") {
            put(path + ".target", "0123456789");
            QVERIFY(QFile::link(path + ".target", path));
        }
        if (kind == "empty") put(path, {});
        if (kind == "nofolder") path = at("nowhere/file");
        if (kind == "dangling") QVERIFY(QFile::link(at("nothing"), path));
        if (kind == "folder") QVERIFY(QDir().mkpath(path));
        if (kind == "fifo") {
            fifo = std::make_unique<test::FifoGuard>(path);
            QVERIFY(fifo->made());
        }
        if (kind == "zero") QVERIFY(test::linkToDevZero(path));
        if (kind == "devnull") path = QStringLiteral("/dev/null");
        if (kind == "huge") QVERIFY(test::sparseFile(path, qint64(1) << 30));

        const RegularFileRead r =
            readRegularFile(path, bound, keepPrefix ? PastBound::Ignore : PastBound::Refuse);
        // A streaming reader's open refuses the same things; only the bound is left to it.
        Status opened = Status::Ok;
        // On success the caller owns the descriptor and has to close it; on refusal it is negative
        // and the status tells why.
        const int fd = openRegularFile(path, &opened);
        if (fd >= 0) ::close(fd);
        // The huge file counts as regular even where the read calls it too large, since opening
        // and the type query know no bound.
        const bool regular = kind == "file" || kind == "link" || kind == "empty" || kind == "huge";
        QCOMPARE(fd >= 0, regular);
        QCOMPARE(int(opened), regular ? int(Status::Ok) : status);
        if (fifo) {
            // Opening a FIFO for reading normally waits for a writer. The guard is released first
            // and then asked whether it had to step in.
            fifo->release();
            QVERIFY2(!fifo->hadToUnblock(), "the read blocked on a FIFO");
        }
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.bytes, bytes);
        QCOMPARE(r.ok(), status == int(Status::Ok));
        QCOMPARE(isRegularFile(path), regular);
    }

    void bufferIsSizedByTheFile() {
        // A bound far above the file must not reserve the bound.
        const QString path = at("small");
        put(path, QByteArray(100, 'x'));
        const RegularFileRead r = readRegularFile(path, 16 * 1024 * 1024);
        QVERIFY(r.ok());
        // The file has 100 bytes and the bound is 16 MiB, so a capacity under 4096 shows that the
        // buffer follows the file.
        QVERIFY2(r.bytes.capacity() < 4096, qPrintable(QString::number(r.bytes.capacity())));
    }

    void unreadableFileIsRefused() {
        // Permission bits do not stop root from reading, so the case cannot be set up there.
        if (::geteuid() == 0) QSKIP("root reads every file");
        const QString path = at("locked");
        put(path, "x");
        // The file exists and is regular but lacks read permission, which must give a status
        // different from Missing and NotRegular.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QCOMPARE(int(readRegularFile(path, 64).status), int(Status::Unreadable));
    }

    void writeReplacesAFileWhole() {
        const QString path = at("written");
        // The old text has 25 bytes and the new one 3; a write that did not drop the old content
        // would leave a tail behind.
        put(path, "a much longer old content");
        QVERIFY(writeRegularFile(path, "new"));
        QCOMPARE(readRegularFile(path, 64).bytes, QByteArray("new"));
        QVERIFY(writeRegularFile(at("fresh"), "made"));
        QCOMPARE(readRegularFile(at("fresh"), 64).bytes, QByteArray("made"));
    }

    void writeLeavesAFifoAlone() {
        const QString path = at("fifo-target");
        test::FifoGuard fifo(path);
        QVERIFY(fifo.made());
        // The write has to fail at once, without waiting for a reader at the other end.
        QVERIFY(!writeRegularFile(path, "x"));
        fifo.release();
        QVERIFY(!fifo.hadToUnblock());
        QFileInfo info(path);
        // Still there and still no regular file, so the refused write did not put a new file in
        // the FIFO's place.
        QVERIFY(info.exists() && !info.isFile());
        QVERIFY(!writeRegularFile(at("nowhere/file"), "x"));
    }
};

MIRAX_TEST_MAIN(TestRegularFile)
#include "test_regular_file.moc"
