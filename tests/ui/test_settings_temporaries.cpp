// A save killed at the rename leaves its complete temporary file beside the settings file.
// The next start removes such files of its own, and nothing else.
#include <QDir>
#include <QFile>
#include <QTest>

#include "TestMain.h"
#include "core/platform/Clock.h"
#include "support/BoardFixture.h"
#include "ui/options/mdlIniIoEx.h"

using namespace mirax;
using mirax::test::BoardFixture;

namespace {

enum class Kind { File, Folder, Link };

// Makes one entry of the given kind and reports whether every step worked. The time is applied to
// files only; folders and links keep the moment of their creation.
bool make(const QString& path, Kind kind, const QDateTime& written) {
    switch (kind) {
    case Kind::Folder:
        return QDir().mkpath(path);
    case Kind::Link:
        return QFile::link(QStringLiteral("/dev/null"), path);
    case Kind::File:
        break;
    }
    QFile f(path);
    // The length must be 8, the letters of "settings". The flush comes before the time is set,
    // since data written out later would move the modification time back to the present.
    return f.open(QIODevice::WriteOnly) && f.write("settings") == 8 && f.flush() &&
           f.setFileTime(written, QFileDevice::FileModificationTime);
}

} // namespace

// Lets Kind travel through the test table's columns and QFETCH. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestSettingsTemporaries : public QObject {
    Q_OBJECT
  private slots:
    void removedAtStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("ageSecs");
        QTest::addColumn<bool>("removed");
        // One minute on either side of the limit, so that a small delay during the test cannot
        // carry a file across it.
        const qint64 old = mdlIniIoEx::kStaleTemporaryAgeSecs + 60;
        const qint64 fresh = mdlIniIoEx::kStaleTemporaryAgeSecs - 60;
        QTest::newRow("ours, old") << "miraxboard.in4.AbCdEf" << Kind::File << old << true;
        QTest::newRow("ours, a day old") << "miraxboard.in4.QWERTY" << Kind::File << qint64(86400) << true;
        QTest::newRow("ours, still fresh") << "miraxboard.in4.AbCdEf" << Kind::File << fresh << false;
        // The ending must be exactly six letters: five, seven, a digit or a further extension all
        // leave the file alone, although each is old enough.
        QTest::newRow("five letters") << "miraxboard.in4.AbCdE" << Kind::File << old << false;
        QTest::newRow("seven letters") << "miraxboard.in4.AbCdEfG" << Kind::File << old << false;
        QTest::newRow("a digit") << "miraxboard.in4.AbCd3f" << Kind::File << old << false;
        QTest::newRow("another program's") << "other.in4.AbCdEf" << Kind::File << old << false;
        QTest::newRow("a further extension") << "miraxboard.in4.AbCdEf.bak" << Kind::File << old << false;
        QTest::newRow("other letter case") << "MiraxBoard.in4.AbCdEf" << Kind::File << old << false;
        QTest::newRow("a folder") << "miraxboard.in4.Folder" << Kind::Folder << old << false;
        QTest::newRow("a link") << "miraxboard.in4.Linked" << Kind::Link << old << false;
    }
    void removedAtStart() {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(qint64, ageSecs);
        QFETCH(bool, removed);
        BoardFixture f;
        const QDateTime now = Clock::instance().now();
        const QString path = f.path(name);
        QVERIFY(make(path, kind, now.addSecs(-ageSecs)));
        // A settings file beside it: the start reads it as ever.
        QVERIFY(make(f.path(QStringLiteral("miraxboard.in4")), Kind::File, now));
        f.start();
        // Removed means that neither a link nor anything else is left. QFileInfo::exists() follows
        // links, so the link itself is asked about separately.
        QCOMPARE(!QFileInfo(path).isSymLink() && !QFileInfo::exists(path), removed);
        QVERIFY(QFileInfo::exists(f.path(QStringLiteral("miraxboard.in4"))));
    }

    void removedWithoutASettingsFileToo() {
        BoardFixture f;
        const QString path = f.path(QStringLiteral("miraxboard.in4.XyZabc"));
        // No settings file is made here: the clean-up must not depend on finding one.
        QVERIFY(make(path, Kind::File, Clock::instance().now().addDays(-2)));
        f.start();
        QVERIFY(!QFileInfo::exists(path));
    }
};

MIRAX_TEST_MAIN(TestSettingsTemporaries)
#include "test_settings_temporaries.moc"
