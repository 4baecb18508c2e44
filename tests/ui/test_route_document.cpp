/*
 * Runs the document behind the route editor against real files: a fare file, its announcement file
 * and, where there is one, a stops file are opened, changed in memory and saved. The cases that
 * touch the disk work in temporary folders of their own and share no state. An open reports an
 * error when it is refused and a warning when it goes through with something left out, while a
 * save returns an empty string on success. What reaches the disk is compared byte for byte with
 * the shipped examples or with what the format writers give.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/formats/FareFile.h"
#include "core/text/Cp932.h"
#include "support/HostileFiles.h"
#include "ui/editor/RouteDocument.h"

using namespace mirax;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file shows up as a failed
// comparison with the bytes expected.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing QVERIFY marks the running case as failed but returns from this helper, not from its
// caller. The file is flushed and closed when f goes out of scope, so the caller can open the path
// at once.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives stops with ticket numbers 1, 2 and 3 and fares 0, 170 and 340 in column 1. Fields not set
// here keep the values a new RouteRecord has.
QList<RouteRecord> threeStops() {
    QList<RouteRecord> records(3);
    for (int i = 0; i < 3; ++i) {
        records[i].StopName = QStringLiteral("停留所%1").arg(i + 1);
        records[i].TicketNumber = static_cast<qint16>(i + 1);
        records[i].Column[1] = static_cast<qint16>(i * 170);
    }
    return records;
}

// The trailing slash lets callers append a bare file name. The variable has to be set by whoever
// starts the tests; without it the copies that begin a case fail.
QString examples() {
    return qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/");
}

} // namespace

// QtTest runs the private slots as cases. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once for each row.
class TestRouteDocument : public QObject {
    Q_OBJECT
  private slots:
    void sampleRoundTripsByteForByte() {
        QTemporaryDir dir;
        for (const QString& name : {QStringLiteral("1.hy3"), QStringLiteral("1tp.csv")})
            QVERIFY(QFile::copy(examples() + name, dir.filePath(name)));
        RouteDocument doc;
        // The second argument is a further folder to look for announcements in. It stays empty
        // because 1tp.csv lies beside the fare file.
        const RouteDocument::OpenResult r = doc.open(dir.filePath(QStringLiteral("1.hy3")), {});
        // A warning does not make ok() false, so both are checked, and joining the two texts
        // prints whichever one is set.
        QVERIFY2(r.ok() && r.warning.isEmpty(), qPrintable(r.error + r.warning));
        QCOMPARE(doc.routeNumber(), 1);
        QVERIFY(doc.tape.storedRowCount() > 0);
        QVERIFY(!doc.isModified());
        QVERIFY(doc.save().isEmpty());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("1.hy3"))),
                 readAll(examples() + QStringLiteral("1.hy3")));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("1tp.csv"))),
                 readAll(examples() + QStringLiteral("1tp.csv")));
    }

    // The stops file of route 57 is read beside its fare file, shown, and saved back byte for
    // byte with the route, under the new name when the route is renumbered.
    void theStopsFileGoesWithTheRoute() {
        QTemporaryDir dir;
        for (const QString& name :
             {QStringLiteral("57.hy3"), QStringLiteral("57tp.csv"), QStringLiteral("57stops.csv")})
            QVERIFY(QFile::copy(examples() + name, dir.filePath(name)));
        // The capital S makes the open find the file whatever its letter case, and stopsPath()
        // must then give the name as it is on disk.
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("57stops.csv")),
                              dir.filePath(QStringLiteral("57Stops.csv"))));
        RouteDocument doc;
        const RouteDocument::OpenResult r = doc.open(dir.filePath(QStringLiteral("57.hy3")), {});
        QVERIFY2(r.ok() && r.warning.isEmpty(), qPrintable(r.error + r.warning));
        QVERIFY(doc.hasStopsFile());
        QCOMPARE(doc.stops.rows().size(), 21);
        QCOMPARE(doc.stops.trips().size(), 3);
        QCOMPARE(doc.stopsPath(), dir.filePath(QStringLiteral("57Stops.csv")));
        QVERIFY(doc.save().isEmpty());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("57Stops.csv"))),
                 readAll(examples() + QStringLiteral("57stops.csv")));
        // The new number brings a name made from it, 58stops.csv in lower case, instead of the
        // spelling found on opening. The files of route 57 stay where they are.
        doc.setRouteNumber(58);
        QVERIFY(doc.save().isEmpty());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("58stops.csv"))),
                 readAll(examples() + QStringLiteral("57stops.csv")));

        // A stops file that cannot be read is told about and still kept as it is.
        writeAll(dir.filePath(QStringLiteral("57Stops.csv")), "record,stop_id\r\n");
        // 57.hy3 is still in the folder after the save as 58, so it can be opened again, now
        // beside a stops file that has only a header.
        RouteDocument broken;
        const RouteDocument::OpenResult b = broken.open(dir.filePath(QStringLiteral("57.hy3")), {});
        QVERIFY(b.ok());
        QVERIFY2(b.warning.contains(QStringLiteral("停留所データ")), qPrintable(b.warning));
        QVERIFY(broken.stops.rows().isEmpty());
        // The table is empty because the file was not understood, so saving must not write that
        // empty table over it.
        QVERIFY(broken.save().isEmpty());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("57Stops.csv"))), QByteArray("record,stop_id\r\n"));
        // A route without one writes none.
        RouteDocument fresh;
        fresh.newRoute(59, dir.path(), dir.path());
        QVERIFY(!fresh.hasStopsFile());
    }

    void announcementsAreFoundBesideThenInTheFolder() {
        // Two separate folders: nothing lies beside the fare file, so the announcements can come
        // only from the second argument of open().
        QTemporaryDir fares, tapes;
        writeAll(fares.filePath(QStringLiteral("57.hy3")), farefile::write(threeStops()));
        writeAll(tapes.filePath(QStringLiteral("57Tp.csv")),
                 cp932::encode(QStringLiteral("\"次は、停留所2です。\",1,0\r\n")));
        RouteDocument doc;
        QVERIFY(doc.open(fares.filePath(QStringLiteral("57.hy3")), tapes.path()).ok());
        QCOMPARE(doc.routeNumber(), 57);
        QCOMPARE(doc.tape.storedRowCount(), 1);
        // Saved back under its own name, in its own folder.
        QCOMPARE(QFileInfo(doc.tapePath()).fileName(), QStringLiteral("57Tp.csv"));
        // absolutePath() drops the file name and absoluteFilePath() keeps the last part, so both
        // sides name the announcement folder.
        QCOMPARE(QFileInfo(doc.tapePath()).absolutePath(), QFileInfo(tapes.path()).absoluteFilePath());
    }

    void brokenFaresAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        // The file begins with a signed 16-bit count, low byte first: ff ff is -1 and 2e 01 is
        // 0x012e, or 302. One byte is too short to hold a count.
        QTest::newRow("one byte") << QByteArray("\x01", 1) << QStringLiteral("読めません");
        QTest::newRow("negative count") << QByteArray("\xff\xff", 2) << QStringLiteral("-1");
        QTest::newRow("more than the table") << QByteArray("\x2e\x01", 2) << QStringLiteral("302");
    }
    void brokenFaresAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("9.hy3")), bytes);
        RouteDocument doc;
        // The document is filled first, so that a refused open can be seen to leave its rows
        // alone.
        doc.fares.replaceAll(threeStops(), {});
        const RouteDocument::OpenResult r = doc.open(dir.filePath(QStringLiteral("9.hy3")), {});
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(says), qPrintable(r.error));
        QCOMPARE(doc.fares.rows(), threeStops()); // nothing changed
    }

    void notAFileIsRefused() {
        QTemporaryDir dir;
        // A folder may carry the name of a fare file. It is refused like 4.hy3, which does not
        // exist.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("3.hy3")));
        RouteDocument doc;
        QVERIFY(!doc.open(dir.filePath(QStringLiteral("3.hy3")), {}).ok());
        QVERIFY(!doc.open(dir.filePath(QStringLiteral("4.hy3")), {}).ok());
    }

    // Opening a FIFO for reading can wait for a writer that never comes. The guards report whether
    // they had to end such a wait, so the open must turn the path away without waiting on it.
    void fifosAreNoFiles() {
        QTemporaryDir dir;
        test::FifoGuard fares(dir.filePath(QStringLiteral("8.hy3")));
        QVERIFY(fares.made());
        RouteDocument doc;
        QVERIFY(!doc.open(dir.filePath(QStringLiteral("8.hy3")), {}).ok());
        QVERIFY(!fares.hadToUnblock());
        // A FIFO where the announcements should be is no announcement file: the fares open.
        writeAll(dir.filePath(QStringLiteral("4.hy3")), farefile::write(threeStops()));
        test::FifoGuard tape(dir.filePath(QStringLiteral("4tp.csv")));
        const RouteDocument::OpenResult r = doc.open(dir.filePath(QStringLiteral("4.hy3")), {});
        QVERIFY(r.ok());
        QVERIFY(!tape.hadToUnblock());
        QCOMPARE(doc.tape.storedRowCount(), 0);
        QCOMPARE(doc.fares.storedRowCount(), 3);
    }

    void shortFileAndBrokenAnnouncementsWarn() {
        QTemporaryDir dir;
        // Three records with the last 100 bytes cut off still open as three rows, with a warning
        // that the file ends early.
        QByteArray bytes = farefile::write(threeStops());
        bytes.chop(100);
        writeAll(dir.filePath(QStringLiteral("5.hy3")), bytes);
        const QByteArray brokenTape = cp932::encode(QStringLiteral("\"ok\",1,0\r\n\"unclosed,1,0\r\n"));
        writeAll(dir.filePath(QStringLiteral("5tp.csv")), brokenTape);
        RouteDocument doc;
        const RouteDocument::OpenResult r = doc.open(dir.filePath(QStringLiteral("5.hy3")), {});
        QVERIFY(r.ok());
        QVERIFY2(r.warning.contains(QStringLiteral("途中で終わって")), qPrintable(r.warning));
        QVERIFY2(r.warning.contains(QStringLiteral("2行目")), qPrintable(r.warning));
        QCOMPARE(doc.fares.storedRowCount(), 3);
        QCOMPARE(doc.tape.storedRowCount(), 0);
        // Saving the fares leaves the unread announcement file alone.
        QVERIFY(doc.save().isEmpty());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("5tp.csv"))), brokenTape);
    }

    void renumberedRouteIsSavedUnderItsNumber() {
        QTemporaryDir dir;
        RouteDocument doc;
        doc.newRoute(1, dir.path(), dir.path());
        doc.fares.replaceAll(threeStops(), QStringLiteral("入力"));
        doc.tape.replaceAll({TapeEntry{QStringLiteral("次は、停留所2です。"), 1, 0}}, QStringLiteral("入力"));
        // The number changes before the first save, so the files appear as 12.hy3 and 12tp.csv and
        // no 1.hy3 is ever written.
        doc.setRouteNumber(12);
        QVERIFY(doc.isModified());
        QVERIFY(doc.save().isEmpty());
        QVERIFY(!doc.isModified());
        QCOMPARE(farefile::readRecords(readAll(dir.filePath(QStringLiteral("12.hy3"))), 3), threeStops());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("12tp.csv"))),
                 cp932::encode(QStringLiteral("\"次は、停留所2です。\",1,0\r\n")));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("1.hy3"))));
    }

    void failedSaveKeepsTheOldFileAndTheChanges() {
        QTemporaryDir dir;
        RouteDocument doc;
        doc.newRoute(2, dir.filePath(QStringLiteral("missing-folder")), dir.path());
        doc.fares.replaceAll(threeStops(), QStringLiteral("入力"));
        // The fare folder does not exist, so nothing can be written there. The document has to
        // stay modified, or the user's rows would count as saved.
        const QString error = doc.save();
        QVERIFY(!error.isEmpty());
        QVERIFY(doc.isModified());
    }

    void bothFilesOrNeither() {
        QTemporaryDir dir;
        RouteDocument doc;
        // The fares could be written here and the announcements could not. A fare file left behind
        // alone would no longer match its announcements, so neither file may appear.
        doc.newRoute(6, dir.path(), dir.filePath(QStringLiteral("no-such-folder")));
        doc.fares.replaceAll(threeStops(), QStringLiteral("入力"));
        doc.tape.replaceAll({TapeEntry{QStringLiteral("次は、停留所2です。"), 1, 0}}, QStringLiteral("入力"));
        QVERIFY(!doc.save().isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("6.hy3"))));
        QVERIFY(doc.isModified());
    }

    void fileNamesGiveRouteNumbers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("fares") << QStringLiteral("57.hy3") << 57;
        QTest::newRow("capitals") << QStringLiteral("00123.HY3") << 123;
        QTest::newRow("announcements") << QStringLiteral("45Tp.csv") << 45;
        // A result of 0 means the name gives no route number. Five digits with leading zeros still
        // count, 00123 being 123, but six digits do not.
        QTest::newRow("six digits") << QStringLiteral("123456.hy3") << 0;
        QTest::newRow("words") << QStringLiteral("route.hy3") << 0;
    }
    void fileNamesGiveRouteNumbers() {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(routeNumberFromFileName(name), number);
    }
};

MIRAX_TEST_MAIN(TestRouteDocument)
#include "test_route_document.moc"
