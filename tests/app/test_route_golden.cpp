#include <QtTest>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include "TestMain.h"
#include "app/RouteCommand.h"

// Whole runs of from-gtfs on small feeds, compared byte for byte with the files and the
// report kept beside them. After a deliberate change of the output, run the test with
// MIRAX_UPDATE_GOLDEN=1 to write the new expected files, and read their diff.

using namespace mirax;

namespace {

QString sourceDir() {
    return qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR");
}
QString goldenDir() {
    return sourceDir() + QStringLiteral("/tests/app/fixtures/golden");
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class TestRouteGolden : public QObject {
    Q_OBJECT
  private slots:
    void fromGtfs_data() {
        QTest::addColumn<QString>("feed"); // below the golden folder, or "sample:" and the sample's file
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("number");

        const auto args = [](const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); };
        // A loop over a station's pole, zones shared by stops, rules for any route or any
        // destination, a contains_id, readings by stop and by name, half-width names.
        QTest::newRow("town-loop") << "town" << args("--route T") << 3;
        QTest::newRow("town-trip-per-stop")
            << "town" << args("--route T --trip T-201 --ticket-per-stop") << 12;
        QTest::newRow("town-stretch") << "town" << args("--route T --first 2 --last 6") << 300;
        // The older translations form, a name with a line break, stop pairs without a rule.
        QTest::newRow("old-form") << "old" << args("--route O1") << 8;
        QTest::newRow("sample-flat-fare") << "sample:gtfs-jp-sample.zip" << args("--route 25000-1") << 56;
        QTest::newRow("sample-57") << "sample:gtfs-jp-sample.zip" << args("--route 21000-0") << 57;
    }
    void fromGtfs() {
        QFETCH(QString, feed);
        QFETCH(QStringList, options);
        QFETCH(int, number);
        const QString feedPath =
            feed.startsWith(QLatin1String("sample:"))
                ? sourceDir() + QStringLiteral("/tests/core/fixtures/gtfs-jp-sample/") + feed.mid(7)
                : goldenDir() + QStringLiteral("/feeds/") + feed;
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QBuffer stdOut, stdErr;
        stdOut.open(QIODevice::WriteOnly);
        stdErr.open(QIODevice::WriteOnly);
        const int rc =
            route::runRouteCommand(QStringList{QStringLiteral("from-gtfs"), feedPath} + options +
                                       QStringList{QStringLiteral("--number"), QString::number(number),
                                                   QStringLiteral("--out"), out.path()},
                                   stdOut, stdErr);
        QVERIFY2(rc == 0, stdErr.data().constData());
        // The report names the feed and the output folder: the same words wherever the test runs.
        QByteArray report = stdOut.data() + "--- stderr\n" + stdErr.data();
        report.replace(out.path().toUtf8(), "OUT");
        report.replace(feedPath.toUtf8(), "FEED");

        const QString expected = goldenDir() + QLatin1Char('/') + QString::fromUtf8(QTest::currentDataTag());
        const QString fare = QStringLiteral("%1.hy3").arg(number),
                      tape = QStringLiteral("%1tp.csv").arg(number);
        const QList<QPair<QString, QByteArray>> files{{fare, readAll(QDir(out.path()).filePath(fare))},
                                                      {tape, readAll(QDir(out.path()).filePath(tape))},
                                                      {QStringLiteral("report.txt"), report}};
        if (qEnvironmentVariableIntValue("MIRAX_UPDATE_GOLDEN") == 1) {
            QVERIFY(QDir().mkpath(expected));
            for (const auto& [name, bytes] : files)
                QVERIFY(writeAll(QDir(expected).filePath(name), bytes));
            return;
        }
        for (const auto& [name, bytes] : files) {
            const QByteArray want = readAll(QDir(expected).filePath(name));
            QVERIFY2(!want.isEmpty(), qPrintable(QStringLiteral("no expected %1/%2").arg(expected, name)));
            if (name == QLatin1String("report.txt"))
                QCOMPARE(QString::fromUtf8(bytes), QString::fromUtf8(want));
            else
                QVERIFY2(bytes == want,
                         qPrintable(QStringLiteral("%1 differs from the expected file (%2 bytes, "
                                                   "%3 expected)")
                                        .arg(name)
                                        .arg(bytes.size())
                                        .arg(want.size())));
        }
    }
};

MIRAX_TEST_MAIN(TestRouteGolden)
#include "test_route_golden.moc"
