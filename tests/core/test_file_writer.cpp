// The one writer of the program's files: nothing replaced unless every file was written in
// full, nothing written through what is not a regular file, and temporaries that a killed
// run left behind cleared by the next write.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestMain.h"
#include "core/platform/FileWriter.h"
#include "support/FileSizeLimit.h"

using namespace mirax;
using mirax::test::FileSizeLimit;

namespace {

// A file that cannot be opened gives a marker text, so a comparison tells it from a file that
// exists but is empty.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed check in here returns from put alone: the test is marked as failed, but its caller runs
// on.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A process number that is certainly gone: a child that has been reaped.
pid_t deadPid() {
    const pid_t child = ::fork();
    // The child leaves with _exit so that it runs none of the exit handlers and flushes none of
    // the buffers it copied from the test program.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The wait comes before the return because an unreaped child still holds its process number
    // and would look alive to a probe.
    return child;
}

enum class Obstacle { LinkToFile, DanglingLink, LinkToFolder, Folder, Fifo };

} // namespace

// The macro has to stand at global scope, outside the unnamed namespace; it lets the enum travel
// through the test's data columns.
Q_DECLARE_METATYPE(Obstacle)

class TestFileWriter : public QObject {
    Q_OBJECT
  private slots:
    // The first file fits, the second does not: neither is replaced.
    void aFullDiskReplacesNothing_data() {
        QTest::addColumn<int>("tooLarge"); // which file passes the limit
        QTest::newRow("the first file") << 0;
        QTest::newRow("the second file") << 1;
    }
    void aFullDiskReplacesNothing() {
        QFETCH(int, tooLarge);
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("57.hy3")),
                      b = dir.filePath(QStringLiteral("57tp.csv"));
        put(a, "old fares");
        put(b, "old announcements");
        QList<FileToWrite> files{{a, QByteArray(100, 'a')}, {b, QByteArray(100, 'b')}};
        // The chosen file grows to 65536 bytes against a limit of 4096, while the other stays at
        // 100 and fits. With index 1 the first file can be written in full, and must still not
        // replace the old one when the second fails.
        files[tooLarge].bytes = QByteArray(64 * 1024, 'x');
        std::optional<WriteFailure> failure;
        {
            // The inner block ends the limit's lifetime before the checks below; failure is
            // declared outside it so that the result survives.
            const FileSizeLimit limit(4096);
            failure = writeFiles(files);
        }
        QVERIFY(failure);
        // Passing the size limit is expected to be reported in the same way as a full disk.
        QVERIFY(failure->diskFull());
        QCOMPARE(failure->path, files[tooLarge].path);
        QVERIFY2(failure->reason().startsWith(QStringLiteral("cannot be written (")),
                 qPrintable(failure->reason()));
        QCOMPARE(contents(a), QByteArray("old fares"));
        QCOMPARE(contents(b), QByteArray("old announcements"));
        // Hidden files are listed too, so a temporary left behind by the failed write would show
        // up as an extra name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"57.hy3", "57tp.csv"}));
    }

    void filesAreReplacedWholeKeepingTheirPermissions() {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("kept.ini")),
                      b = dir.filePath(QStringLiteral("new.ini"));
        // The old text is longer than the new one, so writing over it without cutting it off would
        // leave a visible tail.
        put(a, "a much longer old content");
        QVERIFY(::chmod(QFile::encodeName(a).constData(), 0640) == 0);
        // The result holds a value only on failure, hence the negation for success. One call
        // covers both a file that exists and one that has to be created.
        QVERIFY(!writeFiles({{a, "new"}, {b, "made"}}));
        QCOMPARE(contents(a), QByteArray("new"));
        QCOMPARE(contents(b), QByteArray("made"));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(a).constData(), &st) == 0);
        // The mask keeps the permission bits and drops the file type that st_mode also carries.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        const std::optional<WriteFailure> noFolder = writeFile(dir.filePath(QStringLiteral("gone/x")), "x");
        QVERIFY(noFolder && noFolder->kind == WriteFailure::Kind::NoFolder);
    }

    // Whatever stands in the way is refused without being followed, and nothing else is written.
    void obstaclesAreLeftAlone_data() {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::newRow("link to a file") << Obstacle::LinkToFile;
        QTest::newRow("dangling link") << Obstacle::DanglingLink;
        QTest::newRow("link to a folder") << Obstacle::LinkToFolder;
        QTest::newRow("folder") << Obstacle::Folder;
        QTest::newRow("FIFO") << Obstacle::Fifo;
    }
    void obstaclesAreLeftAlone() {
        QFETCH(Obstacle, obstacle);
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("victim"));
        put(victim, "victim");
        const QString target = dir.filePath(QStringLiteral("57.hy3"));
        const QByteArray t = QFile::encodeName(target);
        switch (obstacle) {
        case Obstacle::LinkToFile:
            QVERIFY(QFile::link(victim, target));
            break;
        case Obstacle::DanglingLink:
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), target));
            break;
        case Obstacle::LinkToFolder:
            // The link points back at the folder that holds it, so a writer that followed it would
            // land among the test's own files.
            QVERIFY(QFile::link(dir.path(), target));
            break;
        case Obstacle::Folder:
            QVERIFY(QDir().mkdir(target));
            break;
        case Obstacle::Fifo:
            QVERIFY(::mkfifo(t.constData(), 0600) == 0);
            break;
        }
        QVERIFY(isObstacle(target));
        const QString other = dir.filePath(QStringLiteral("57tp.csv"));
        // The good file is listed first on purpose: a writer that looked at each target only when
        // its turn came would already have made 57tp.csv before meeting the obstacle.
        const std::optional<WriteFailure> failure = writeFiles({{other, "tape"}, {target, "fares"}});
        QVERIFY(failure);
        QCOMPARE(int(failure->kind), int(WriteFailure::Kind::NotOrdinary));
        QCOMPARE(failure->text(), target + QStringLiteral(": is not an ordinary file; left alone"));
        QCOMPARE(contents(victim), QByteArray("victim"));
        QVERIFY(!QFileInfo::exists(other));
        struct stat st {};
        // lstat looks at the name itself. With stat, the link to victim would be reported as a
        // regular file and the next check would fail.
        QVERIFY(::lstat(t.constData(), &st) == 0);
        QVERIFY(!S_ISREG(st.st_mode));
        // A name that is not there yet is no obstacle, since a write may create it; neither is a
        // regular file, which may be replaced.
        QVERIFY(!isObstacle(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!isObstacle(victim));
    }

    void strayTemporariesGo_data() {
        QTest::addColumn<QString>("name"); // "@dead", "@self" and "@alive" stand for process numbers
        QTest::addColumn<qint64>("ageSecs");
        QTest::addColumn<bool>("removed");
        // One minute past the age limit, so the seconds a test takes cannot move a row across it.
        const qint64 old = kStrayTemporaryAgeSecs + 60;
        QTest::newRow("its process gone") << "57.hy3.writing-@dead-aB3dE9" << qint64(0) << true;
        QTest::newRow("its process running") << "57.hy3.writing-@alive-aB3dE9" << qint64(0) << false;
        QTest::newRow("this process, still writing") << "57.hy3.writing-@self-aB3dE9" << qint64(0) << false;
        // Age outweighs a live process: the same name with age 0 stays, as the row for a running
        // process shows.
        QTest::newRow("running, but long untouched") << "57.hy3.writing-@alive-aB3dE9" << old << true;
        // This row and those below are old enough to go by age, so only the shape of the name can
        // save them.
        QTest::newRow("another file's") << "58.hy3.writing-@dead-aB3dE9" << old << false;
        QTest::newRow("five letters") << "57.hy3.writing-@dead-aB3dE" << old << false;
        QTest::newRow("a further extension") << "57.hy3.writing-@dead-aB3dE9.bak" << old << false;
        QTest::newRow("a user's backup") << "57.hy3.backup" << old << false;
        QTest::newRow("no process number") << "57.hy3.writing--aB3dE9" << old << false;
    }
    void strayTemporariesGo() {
        QFETCH(QString, name);
        QFETCH(qint64, ageSecs);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        name.replace(QStringLiteral("@dead"), QString::number(deadPid()));
        name.replace(QStringLiteral("@self"), QString::number(::getpid()));
        // The parent process serves as a running process other than this one.
        name.replace(QStringLiteral("@alive"), QString::number(::getppid()));
        const QString stray = dir.filePath(name);
        put(stray, "half");
        // The time is set after the content, because writing would set it back to the present.
        // ReadWrite opens the file without truncating it, so the bytes stay as they were.
        QFile f(stray);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(Clock::instance().now().addSecs(-ageSecs), QFileDevice::FileModificationTime));
        f.close();
        // The write of 57.hy3 itself triggers the clearing; nothing here calls
        // removeStrayTemporaries directly.
        QVERIFY(!writeFile(dir.filePath(QStringLiteral("57.hy3")), "fares"));
        QCOMPARE(!QFileInfo::exists(stray), removed);
        QCOMPARE(contents(dir.filePath(QStringLiteral("57.hy3"))), QByteArray("fares"));
    }

    void aLinkNamedLikeATemporaryStays() {
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("victim"));
        put(victim, "victim");
        // The name fits the pattern in full and its process is gone, so a regular file of this
        // name would be removed; only being a link keeps it.
        const QString link = dir.filePath(QStringLiteral("57.hy3.writing-%1-aB3dE9").arg(deadPid()));
        QVERIFY(QFile::link(victim, link));
        // The empty result is checked along with the folder: the link must still be a link, and
        // the file behind it untouched.
        QVERIFY(removeStrayTemporaries(dir.filePath(QStringLiteral("57.hy3")), Clock::instance().now())
                    .isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contents(victim), QByteArray("victim"));
    }
};

MIRAX_TEST_MAIN(TestFileWriter)
#include "test_file_writer.moc"
