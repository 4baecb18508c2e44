// Where the network module is opened from: never from a folder, or a file, that others may
// write to, nor what is no regular file; and a file that is there but no module says why.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "TestMain.h"
#include "devices/platform/NetModule.h"

using namespace mirax;

class TestNetModule : public QObject {
    Q_OBJECT
  private slots:
    void refused_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode"); // 0: no file, -1: a pipe in its place
        QTest::addColumn<QString>("why");
        // The file is no module: had it been opened, the loader's own complaint would be the reason.
        QTest::newRow("folder writable by all") << 0777 << 0644 << "others may write there";
        QTest::newRow("folder writable by its group") << 0775 << 0644 << "others may write there";
        QTest::newRow("file writable by all") << 0755 << 0666 << "others may write there";
        QTest::newRow("file writable by its group") << 0755 << 0664 << "others may write there";
        QTest::newRow("not a module") << 0755 << 0644 << "invalid ELF header";
        QTest::newRow("not there") << 0755 << 0 << "miraxboard-net.so is not installed";
        QTest::newRow("a pipe, not a file") << 0755 << -1 << "is not a regular file";
    }

    void refused() {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("lib"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("miraxboard-net.so"));
        if (fileMode < 0) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (fileMode) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
            file.close();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        QString error;
        QVERIFY(!openNetModule({path}, &error));
        QVERIFY2(error.contains(why), qPrintable(error));
    }

    // An installed program looks in its own library folder after its own folder; a copy of it
    // elsewhere finds the installed module too.
    void lookedForBesideTheProgramThenInstalled() {
        const QStringList paths = netModuleCandidates(QStringLiteral("/opt/board/bin"));
        QVERIFY(paths.size() >= 2);
        QCOMPARE(paths.first(), QStringLiteral("/opt/board/bin/miraxboard-net.so"));
        QVERIFY2(paths.at(1).startsWith(QLatin1String("/opt/board/lib")), qPrintable(paths.at(1)));
        for (const QString& path : paths) {
            QVERIFY2(QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path, qPrintable(path));
            QVERIFY(path.endsWith(QLatin1String("/miraxboard/miraxboard-net.so")) || path == paths.first());
        }
    }
};

MIRAX_TEST_MAIN(TestNetModule)
#include "test_net_module.moc"
