/*
 * Checks the conversion between Unicode text and CP932 bytes, and the companion functions that
 * measure and cut text by those bytes instead of by characters. Most tests are table driven: a
 * _data slot fills the rows and the slot of the same name fetches one row per run. The byte-wise
 * cuts are checked against fixed results and then against the plain cp932 functions, with one
 * companion kept across several texts. The last tests cover the operating system's name and a
 * ticket plug-in file that does not exist.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/platform/OsInfo.h"
#include "core/text/Cp932.h"
#include "ui/companion/QtCompanion.h"

using namespace mirax;

class TestCp932 : public QObject {
    Q_OBJECT
  private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Where CP932 differs from plain Shift_JIS: wave dash, circled digits, ㈱, 髙, the yen/backslash
        // byte.
        QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60");
        QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
        QTest::newRow("kabushiki") << QStringLiteral("㈱") << QByteArray("\x87\x8A");
        QTest::newRow("taka (IBM ext)") << QStringLiteral("髙") << QByteArray("\xFB\xFC");
        QTest::newRow("backslash stays") << QStringLiteral("C:\\bus") << QByteArray("C:\\bus");
        QTest::newRow("half-width kana") << QStringLiteral("ﾊﾞｽ") << QByteArray("\xCA\xDE\xBD");
        QTest::newRow("tsugiwa") << QStringLiteral("次は") << QByteArray("\x8E\x9F\x82\xCD");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Starts false, so encode has to report success itself.
        bool ok = false;
        QCOMPARE(cp932::encode(text, &ok), bytes);
        QVERIFY(ok);
        QCOMPARE(cp932::decode(bytes, &ok), text);
        QVERIFY(ok);
    }

    void unencodableKeepsTheRest() {
        bool ok = true;
        // The emoji takes two UTF-16 units but must give a single question mark, and the letter
        // after it must survive. The flag starts true so that a failure has to be reported.
        QCOMPARE(cp932::encode(QStringLiteral("a😀b"), &ok), QByteArray("a?b"));
        QVERIFY(!ok);
        // 0x81 opens a two-byte character and nothing follows it, so the incomplete pair becomes
        // one replacement character.
        QCOMPARE(cp932::decode(QByteArray("a\x81"), &ok), QStringLiteral("a\uFFFD"));
        QVERIFY(!ok);
    }

    void unencodableCharactersAreNamed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("all fit") << QStringLiteral("/home/運賃/～①㈱髙ﾊﾞｽ") << QStringList();
        QTest::newRow("accent") << QStringLiteral("/data/café") << QStringList{QStringLiteral("é")};
        // The first character occurs twice but is named once, in order of first appearance. It
        // lies outside the BMP, so its two UTF-16 units must stay together as one entry.
        QTest::newRow("outside the BMP, twice")
            << QStringLiteral("𠮷野/𠮷é") << QStringList{QStringLiteral("𠮷"), QStringLiteral("é")};
        QTest::newRow("empty") << QString() << QStringList();
    }
    void unencodableCharactersAreNamed() {
        QFETCH(QString, text);
        QFETCH(QStringList, named);
        QCOMPARE(cp932::unencodableCharacters(text), named);
    }

    void byteWise_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("lenB");
        // Positions count bytes from 1. The four characters take two bytes each, 8 in all, so
        // position 7 with count 2 is the fourth character, and position 9 is already past the end
        // and gives an empty text.
        QTest::newRow("first cell") << QStringLiteral("市役所前") << 1 << 2 << QStringLiteral("市") << 8;
        QTest::newRow("last cell") << QStringLiteral("市役所前") << 7 << 2 << QStringLiteral("前") << 8;
        QTest::newRow("past the end") << QStringLiteral("市役所前") << 9 << 2 << QString() << 8;
        QTest::newRow("two single bytes") << QStringLiteral("AB駅") << 1 << 2 << QStringLiteral("AB") << 4;
        // Half-width kana take one byte each, the voicing mark included: three of them and one
        // two-byte character make 5, and a count of 2 covers the first kana with its mark.
        QTest::newRow("half-width kana pair")
            << QStringLiteral("ﾊﾞｽ停") << 1 << 2 << QStringLiteral("ﾊﾞ") << 5;
        QTest::newRow("ibm ext") << QStringLiteral("髙島屋") << 1 << 2 << QStringLiteral("髙") << 6;
        // Position 0 lies before the first byte and gives an empty text, not an error.
        QTest::newRow("position zero") << QStringLiteral("駅") << 0 << 2 << QString() << 2;
    }
    void byteWise() {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QFETCH(int, lenB);
        QtCompanion c;
        QCOMPARE(c.LenB_ASCII(text), lenB);
        QCOMPARE(c.MidB_ASCII(text, position, count), expected);
    }

    void oneCompanionCutsEveryTextAsAFreshCutDoes() {
        // Pairs seen in one text are taken again for another: a single last byte, a byte that
        // starts a pair elsewhere and a changed text must each still come out as cut afresh.
        QtCompanion c;
        const QStringList texts = {QStringLiteral("市役所前"), QStringLiteral("AB駅"),
                                   QStringLiteral("A"),        QStringLiteral("ﾊﾞｽ停"),
                                   QStringLiteral("市A"),      QStringLiteral("A市役"),
                                   QStringLiteral("市役所前")};
        // Positions run from 0 to two past the byte length, and counts of 1 and 3 also cut through
        // the middle of two-byte characters. The first text comes again at the end, after the
        // others have been through the same companion.
        for (const QString& text : texts)
            for (int position = 0; position <= cp932::lenB(text) + 2; ++position)
                for (int count = 1; count <= 3; ++count)
                    QCOMPARE(c.MidB_ASCII(text, position, count), cp932::midB(text, position, count));
    }

    void osNameFromOsRelease() {
        QCOMPARE(osName(QStringLiteral(
                     "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n")),
                 QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        // Without a PRETTY_NAME line the name falls back to NAME, which may stand without quotes.
        QCOMPARE(osName(QStringLiteral("NAME=Fedora\n")), QStringLiteral("Fedora"));
        QVERIFY(!osName().isEmpty());
        QVERIFY(QtCompanion().GetOsInfo() != QLatin1String("Windows Vista"));
    }

    void aMissingPluginIsRefusedNotThrown() {
        QtCompanion c;
        PlgInfo info;
        // The expected warning must be announced before the call that prints it. The test also
        // fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "ticket plug-in x.4SP: the file does not exist");
        QCOMPARE(c.KZ4_GetPlgInfo(QStringLiteral("x.4SP"), &info), 0);
    }
};

MIRAX_TEST_MAIN(TestCp932)
#include "test_cp932.moc"
