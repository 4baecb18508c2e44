// What is made from a file is kept while the file is unchanged, and made again
// after any change a user or a program can make to it.
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"
#include "core/platform/FileStamp.h"

using namespace mirax;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

class TestFileStamp : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

  private slots:
    void changedFileIsMadeAgain_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("madeAgain");
        QTest::addColumn<QByteArray>("seen"); // the value after the change
        QTest::newRow("unchanged") << "none" << false << QByteArray("first");
        QTest::newRow("rewritten, other size") << "rewrite" << true << QByteArray("second!");
        // An editor's save a second later: same size, only the time tells.
        QTest::newRow("same size, later time") << "same size" << true << QByteArray("FIRST");
        // A copy that keeps its times, moved over the file: another file under the name.
        QTest::newRow("replaced, times kept") << "replace" << true << QByteArray("other");
        QTest::newRow("removed") << "remove" << true << QByteArray("<none>");
        QTest::newRow("made a folder") << "folder" << true << QByteArray("<none>");
    }
    void changedFileIsMadeAgain() {
        QFETCH(QString, change);
        QFETCH(bool, madeAgain);
        QFETCH(QByteArray, seen);
        const QString path = m_dir.filePath(QStringLiteral("%1.dat").arg(QTest::currentDataTag()));
        QVERIFY(writeFile(path, "first"));
        StampedCache<QByteArray> cache(1000);
        int made = 0;
        const auto get = [&] {
            return cache.get(path, path, [&] {
                ++made;
                return std::pair{readFile(path), qint64(1)};
            });
        };
        QCOMPARE(get(), QByteArray("first"));
        QCOMPARE(get(), QByteArray("first"));
        QCOMPARE(made, 1);

        const QDateTime modified = QFileInfo(path).lastModified();
        if (change == QLatin1String("rewrite")) {
            QVERIFY(writeFile(path, "second!"));
        } else if (change == QLatin1String("same size")) {
            QVERIFY(writeFile(path, "FIRST"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("replace")) {
            const QString other = m_dir.filePath(QStringLiteral("other.tmp"));
            QVERIFY(writeFile(other, "other"));
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
            f.close();
            QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) ==
                    0);
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }
        QCOMPARE(get(), seen);
        QCOMPARE(made, madeAgain ? 2 : 1);
    }

    // Costs add up to a bound: the least recently used value goes first, and one that
    // costs more than the whole bound is never kept.
    void keepsWithinItsCost_data() {
        QTest::addColumn<QList<int>>("costs"); // of files 0, 1, 2 ... made in that order
        QTest::addColumn<int>("touched");      // got again before the last is made (-1: none)
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("all fit") << QList<int>{3, 3, 3} << -1 << QList<int>{0, 1, 2};
        QTest::newRow("oldest goes") << QList<int>{4, 4, 4} << -1 << QList<int>{1, 2};
        QTest::newRow("used one stays") << QList<int>{4, 4, 4} << 0 << QList<int>{0, 2};
        QTest::newRow("too big alone") << QList<int>{2, 11, 2} << -1 << QList<int>{0, 2};
    }
    void keepsWithinItsCost() {
        QFETCH(QList<int>, costs);
        QFETCH(int, touched);
        QFETCH(QList<int>, kept);
        StampedCache<int> cache(10);
        QStringList paths;
        for (int i = 0; i < costs.size(); ++i) {
            paths << m_dir.filePath(QStringLiteral("cost-%1-%2").arg(QTest::currentDataTag()).arg(i));
            QVERIFY(writeFile(paths.last(), "x"));
        }
        int made = 0;
        const auto get = [&](int i) {
            return cache.get(paths[i], paths[i], [&] {
                ++made;
                return std::pair{i, qint64(costs[i])};
            });
        };
        for (int i = 0; i < costs.size(); ++i) {
            if (i == costs.size() - 1 && touched >= 0) get(touched);
            get(i);
        }
        QList<int> found;
        for (int i = 0; i < costs.size(); ++i)
            if (cache.holds(paths[i])) found << i;
        QCOMPARE(found, kept);
        QCOMPARE(made, costs.size());
    }
};

MIRAX_TEST_MAIN(TestFileStamp)
#include "test_filestamp.moc"
