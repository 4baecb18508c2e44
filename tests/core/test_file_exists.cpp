/*
 * Checks what FileExists answers for plain names and for wildcard patterns. One temporary folder
 * is filled once by initTestCase, before the first row of search runs, and the rows only read it,
 * so their order does not matter. The expected answers ask for a regular file, reached directly or
 * through a link, whose own last name part is not hidden.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "TestMain.h"
#include "core/platform/FileExists.h"

using namespace mirax;

class TestFileExists : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void touch(const QString& name) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

  private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        touch(QStringLiteral("panel.bmp"));
        touch(QStringLiteral("Night.GIF"));
        touch(QStringLiteral("noext"));
        touch(QStringLiteral("a[1].jpg"));
        touch(QStringLiteral(".hidden.bmp"));
        touch(QStringLiteral("readonly.wav"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("readonly.wav")), QFileDevice::ReadOwner);
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.bmp")));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral(".cache")));
        touch(QStringLiteral(".cache/inside.wav"));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("panel.bmp")),
                            m_dir.filePath(QStringLiteral("link.bmp"))));
        // Nothing named gone is ever made, so this name is in the folder's listing but leads to no
        // file.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone")),
                            m_dir.filePath(QStringLiteral("broken.bmp"))));
        // Opening a FIFO for reading waits for a writer, so a check that opened the file would
        // hang here instead of failing.
        QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.wav"))).constData(), 0600) ==
                0);
    }

    void search_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("file") << "panel.bmp" << true;
        QTest::newRow("read-only file") << "readonly.wav" << true;
        QTest::newRow("missing") << "other.bmp" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("folder") << "folder.bmp" << false;
        QTest::newRow("folder with slash") << "folder.bmp/" << false;
        QTest::newRow("hidden file") << ".hidden.bmp" << false;
        QTest::newRow("hidden folder") << ".cache" << false;
        QTest::newRow("file in a hidden folder") << ".cache/inside.wav" << true;
        QTest::newRow("link to a file") << "link.bmp" << true;
        QTest::newRow("broken link") << "broken.bmp" << false;
        QTest::newRow("pipe") << "pipe.wav" << false;
        // The pattern also fits folder.bmp, .hidden.bmp and broken.bmp; panel.bmp or link.bmp
        // alone is enough for true.
        QTest::newRow("star") << "*.bmp" << true;
        QTest::newRow("star, any case") << "*.gif" << true;
        QTest::newRow("question marks") << "pan?l.???" << true;
        QTest::newRow("question mark is one character") << "panel.bm?p" << false;
        // The name noext has no dot, so a strict reading of the pattern would find nothing.
        QTest::newRow("star.star finds a name without extension") << "noe*.*" << true;
        QTest::newRow("brackets are literal") << "a[1]*" << true;
        // Read as sets, this would fit a[1].jpg: [ab] takes the a, [[] takes the bracket, and 1]*
        // takes the rest.
        QTest::newRow("brackets do not form a set") << "[ab][[]1]*" << false;
        QTest::newRow("only hidden matches") << ".hid*" << false;
        QTest::newRow("only a folder matches") << "folder*" << false;
        QTest::newRow("only a pipe matches") << "pipe*" << false;
        QTest::newRow("no match") << "*.png" << false;
        QTest::newRow("star in a folder name") << "*/inside.wav" << false;
    }
    void search() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        // An empty name goes in as a null string, because filePath of an empty name gives the
        // folder itself and the row would test that instead.
        QCOMPARE(FileExists(name.isEmpty() ? QString() : m_dir.filePath(name)), found);
    }
};

MIRAX_TEST_MAIN(TestFileExists)
#include "test_file_exists.moc"
