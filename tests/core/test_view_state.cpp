// Where the board's view (scale, full screen, on top) is kept: under the user's state
// folder, and a file left at the old place in the configuration folder moves there once.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TestMain.h"
#include "core/formats/ViewSettings.h"
#include "support/HostileFiles.h"

using namespace mirax;

namespace {

// An unreadable path and an empty file both give an empty array, so a test that must tell them
// apart also asks QFileInfo::exists.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The && chain makes the parent folders first, since QFile::open does not create them, and stops
// at the first failure. Comparing the written count with the size turns a short write into false.
bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly) &&
           f.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs each slot once per row of its _data partner, and the QFETCH names and types must
// match the columns declared there.
class TestViewState : public QObject {
    Q_OBJECT

  private slots:
    // The program's own path follows XDG_STATE_HOME; the old one stays in the configuration.
    void defaultPathIsState_data() {
        QTest::addColumn<QByteArray>("xdgStateHome");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        QTest::newRow("unset") << QByteArray() << home + "/.local/state/miraxboard/view.ini";
        // The trailing slash in the value must not double: the expected path has one slash before
        // miraxboard.
        QTest::newRow("absolute") << QByteArray("/srv/state/") << "/srv/state/miraxboard/view.ini";
        // A relative value is invalid and is ignored, not taken against the current folder.
        QTest::newRow("relative") << QByteArray("state") << home + "/.local/state/miraxboard/view.ini";
    }
    void defaultPathIsState() {
        QFETCH(QByteArray, xdgStateHome);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", xdgStateHome);
        const QString path = ViewSettings::defaultPath();
        // Restored before the first check, because a failing QCOMPARE returns at once and would
        // leave this row's value to the tests after it.
        qputenv("XDG_STATE_HOME", saved);
        QCOMPARE(path, expected);
        // This relies on XDG_CONFIG_HOME being set for the test process. The added slash keeps a
        // sibling folder whose name merely begins the same from passing.
        QVERIFY(ViewSettings::oldPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + '/'));
        QVERIFY(ViewSettings::oldPath().endsWith(QStringLiteral("/miraxboard/view.ini")));
    }

    // What is at the old and the new place before the start, and what is there after.
    void moveFromOldPlace_data() {
        // The two kinds are keywords that the test turns into files, pipes, links or folders;
        // "none" matches no branch there and leaves the place empty. The other columns are the
        // expected return value, whether the old path still exists, and the bytes readable at the
        // new path.
        QTest::addColumn<QString>("oldKind");
        QTest::addColumn<QString>("newKind");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("oldStays");
        QTest::addColumn<QByteArray>("newBytes");
        // These bytes must stay equal to the literals the test writes, because newBytes is
        // compared with them exactly.
        const QByteArray oldView("[view]\nscale=3\nfullScreen=true\n");
        const QByteArray newView("scale=2\n");
        QTest::newRow("old file, nothing new: moved") << "file"
                                                      << "none" << true << false << oldView;
        QTest::newRow("both: the new one wins") << "file"
                                                << "file" << false << true << newView;
        QTest::newRow("nothing anywhere") << "none"
                                          << "none" << false << false << QByteArray();
        // Opening a FIFO for reading can block until a writer appears, so a start that opened it
        // could hang.
        QTest::newRow("old is a FIFO: never opened") << "fifo"
                                                     << "none" << false << true << QByteArray();
        QTest::newRow("old is too large to be ours") << "big"
                                                     << "none" << false << true << QByteArray();
        QTest::newRow("old is a folder") << "folder"
                                         << "none" << false << true << QByteArray();
        QTest::newRow("new is a broken link: left alone") << "file"
                                                          << "brokenLink" << false << true << QByteArray();
        // The new folder cannot be made: nothing is lost, the old file stays for the next start.
        QTest::newRow("new folder blocked by a file") << "file"
                                                      << "blocked" << false << true << QByteArray();
    }
    void moveFromOldPlace() {
        QFETCH(QString, oldKind);
        QFETCH(QString, newKind);
        QFETCH(bool, moved);
        QFETCH(bool, oldStays);
        QFETCH(QByteArray, newBytes);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("config/miraxboard/view.ini"));
        const QString to = dir.filePath(QStringLiteral("state/miraxboard/view.ini"));
        // The old folder is made for every row, even "none", so rows differ only in what stands at
        // the file's own path.
        QVERIFY(QDir().mkpath(QFileInfo(from).absolutePath()));

        // Held until the end of the test, because it is asked after the move whether it had to
        // step in. It stays null in the other rows.
        std::unique_ptr<test::FifoGuard> fifo;
        if (oldKind == QLatin1String("file")) QVERIFY(put(from, "[view]\nscale=3\nfullScreen=true\n"));
        if (oldKind == QLatin1String("big"))
            QVERIFY(put(from, QByteArray(ViewSettings::kMaxFileBytes + 1, '#')));
        if (oldKind == QLatin1String("folder")) QVERIFY(QDir().mkpath(from));
        if (oldKind == QLatin1String("fifo")) {
            fifo = std::make_unique<test::FifoGuard>(from);
            QVERIFY(fifo->made());
        }
        if (newKind == QLatin1String("file")) QVERIFY(put(to, "scale=2\n"));
        if (newKind == QLatin1String("brokenLink")) {
            QVERIFY(QDir().mkpath(QFileInfo(to).absolutePath()));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), to));
        }
        // A plain file named "state" sits where a folder is needed, so state/miraxboard cannot be
        // created.
        if (newKind == QLatin1String("blocked")) QVERIFY(put(dir.filePath(QStringLiteral("state")), "x"));
        const QByteArray before = oldKind == QLatin1String("file") ? contents(from) : QByteArray();

        QCOMPARE(ViewSettings::moveFromOldPlace(from, to), moved);
        if (fifo) QVERIFY(!fifo->hadToUnblock());
        QCOMPARE(QFileInfo::exists(from), oldStays);
        // Existing is not enough for a file that stays: its bytes must be what they were before
        // the call.
        if (oldStays && oldKind == QLatin1String("file")) QCOMPARE(contents(from), before);
        QCOMPARE(contents(to), newBytes);
        // Reading gives empty bytes for a missing file and for an empty one, so this check catches
        // an empty file left behind by a refused move.
        if (newKind == QLatin1String("none") && newBytes.isEmpty()) QVERIFY(!QFileInfo::exists(to));

        // Once moved, the view is read from the new place, and a second start moves nothing.
        if (moved) {
            // Loading proves the moved bytes are still understood: scale 3 and full screen come
            // from the old file's text.
            const ViewSettings view = ViewSettings::load(to);
            QCOMPARE(view.scale, 3);
            QVERIFY(view.fullScreen);
            // By now the old file is gone and the new one exists, so a repeated call must report
            // false and leave the bytes alone.
            QVERIFY(!ViewSettings::moveFromOldPlace(from, to));
            QCOMPARE(contents(to), newBytes);
        }
    }
};

MIRAX_TEST_MAIN(TestViewState)
#include "test_view_state.moc"
