/*
 * Checks that a settings record survives the trip between memory and its binary file layout. The
 * layout is a fixed sequence of little-endian numbers and CP932 texts, each text led by a 16-bit
 * byte count. Reading walks the fields in that order, so a short file fills those before the cut,
 * leaves the rest at their defaults and is reported as incomplete. Writing produces the whole
 * record, or nothing when a text is too long for its count. Most expectations come from the bytes
 * of referenceFile(), which the tests cut, extend or compare with.
 */
#include <QtTest>

#include "TestMain.h"
#include "core/formats/SettingsRecord.h"
#include "support/LayoutBytes.h"

using namespace mirax;
using mirax::test::LayoutBytes;
using mirax::test::referenceFile;

namespace {

// Offsets into referenceFile(): the first text ends at 2 + 10, the second at 24.
constexpr qsizetype kAfterFolders = 2 + 10 + 2 + 10;

} // namespace

class TestSettingsRecord : public QObject {
    Q_OBJECT
  private slots:
    void readsEveryFieldOfAFileWrittenByTheLayout() {
        // Starts as false so that the check below proves fromBytes() set it.
        bool complete = false;
        const SettingsRecord r = SettingsRecord::fromBytes(referenceFile(), &complete);
        QVERIFY(complete);
        // Six ASCII bytes and two kanji of two bytes each: the 10 bytes that kAfterFolders counts
        // for this text.
        QCOMPARE(r.FareFolder, QStringLiteral("/data/運賃"));
        QCOMPARE(r.BroadcastFolder, QStringLiteral("/data/放送"));
        QCOMPARE(r.AutoTicketNumbers, qint16(0));
        QCOMPARE(r.TicketColor[0], 0x00112233u);
        QCOMPARE(r.TicketColor[1], 0x00445566u);
        QCOMPARE(r.TicketColor[2], 0x00778899u);
        QCOMPARE(r.TicketStyle, qint16(5));
        QCOMPARE(r.TicketLeadingZero, qint16(1));
        const qint16 panels[8] = {r.PanelsBuiltInAuto, r.PanelsIndividual, r.OffBuiltIn, r.OffUser,
                                  r.On1BuiltIn,        r.On1User,          r.On2BuiltIn, r.On2User};
        // The values form four pairs, and in each pair one option holds -1 (chosen) and the other
        // 0.
        const qint16 expectedPanels[8] = {0, -1, 0, -1, -1, 0, 0, -1};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(panels[i], expectedPanels[i]);
        QCOMPARE(r.PanelFile[0], QStringLiteral("/p/off.bmp"));
        QCOMPARE(r.PanelFile[1], QStringLiteral("/p/on1.gif"));
        QCOMPARE(r.PanelFile[2], QStringLiteral("/p/on2.jpg"));
        QCOMPARE(r.DigitColor[0], 0x00102030u);
        QCOMPARE(r.DigitColor[1], 0x00405060u);
        QCOMPARE(r.DigitColor[2], 0x00708090u);
        const qint16 info[10] = {r.ShowSequence, r.SequenceWindow, r.SequenceFromZero, r.ShowTicket,
                                 r.TicketWindow, r.ShowRoute,      r.RouteWindow,      r.ShowColumn,
                                 r.ColumnToShow, r.ColumnWindow};
        const qint16 expectedInfo[10] = {1, 3, 1, 1, 7, 0, 11, 1, 120, 29};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(info[i], expectedInfo[i]);
        QCOMPARE(r.ChimeiBackColor, 0x00010203u);
        QCOMPARE(r.ChimeiForeColor, 0x00040506u);
        QCOMPARE(r.ChimeiFontMode, qint16(3));
        QCOMPARE(r.ChimeiBold, qint16(1));
        QCOMPARE(r.TsugiwaMode, qint16(2));
        QCOMPARE(r.TsugiwaColor, 0x00070809u);
        QCOMPARE(r.TsugiwaFontMode, qint16(1));
        QCOMPARE(r.TsugiwaBold, qint16(1));
        QCOMPARE(r.RouteSetSound, QStringLiteral("/s/route.wav"));
        QCOMPARE(r.ResetSound, QStringLiteral("/s/reset.wav"));
        QCOMPARE(r.StepSoundFixed, qint16(0));
        QCOMPARE(r.StepSoundByColumn, qint16(-1));
        QCOMPARE(r.StepSoundSync, qint16(-1));
        QCOMPARE(r.StepSoundAsync, qint16(0));
        QCOMPARE(r.StepSound, QStringLiteral("/s/step.mp3"));
        QCOMPARE(r.StepSoundColumn, qint16(41));
        QCOMPARE(r.StepSoundFor[0], QStringLiteral("/s/v1.wav"));
        QCOMPARE(r.StepSoundFor[2], QStringLiteral("/s/v3.mid"));
        QCOMPARE(r.TapeSoundFixed, qint16(0));
        QCOMPARE(r.TapeSoundByFlag, qint16(-1));
        QCOMPARE(r.TapeSoundSync, qint16(0));
        QCOMPARE(r.TapeSoundAsync, qint16(-1));
        QCOMPARE(r.TapeSound, QStringLiteral("/s/tape.wav"));
        QCOMPARE(r.TapeSoundFor[0], QStringLiteral("/s/f1.wav"));
        QCOMPARE(r.TapeSoundFor[2], QStringLiteral("/s/f3.wav"));
        QCOMPARE(r.UsePreview, qint16(1));
        QCOMPARE(r.PluginFile, QStringLiteral("/plg/券.4SP"));
        // One of the three date options is -1 and the others are 0, as with the panel pairs.
        QCOMPARE(r.DateToday, qint16(0));
        QCOMPARE(r.DateKept, qint16(0));
        QCOMPARE(r.DateFixed, qint16(-1));
        QCOMPARE(r.FixedDate, QStringLiteral("2008/12/24"));
        QCOMPARE(r.EntryMode, qint16(1));
        QCOMPARE(r.ScrollSpeed, 1234);
        QCOMPARE(r.ScrollInterval, 2500);
        QCOMPARE(r.LateNight, qint16(1));
        QCOMPARE(r.PreviewOpen, qint16(1));
        QCOMPARE(r.CtlLeft, 4500);
        QCOMPARE(r.CtlTop, 3000);
        QCOMPARE(r.FormLeft, 1500);
        QCOMPARE(r.FormTop, 750);
        // Each colour differs from its neighbour by one, so a skipped or swapped entry shows up as
        // a mismatch.
        for (int i = 0; i < 17; ++i)
            QCOMPARE(r.CustomColors[i], 0x000A0B00u + quint32(i));
        // Reading keeps the stored count as it is, here 7, and still fills all 30 entries.
        QCOMPARE(r.DegitCount, qint16(7));
        // The three numbers of an entry follow different patterns, so exchanged fields are
        // noticed. Entry 29, for example, holds 2, 2 and 3.
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(r.Degit[i].Shift, qint16(i % 3));
            QCOMPARE(r.Degit[i].ZeroMode, qint16((i + 1) % 4));
            QCOMPARE(r.Degit[i].FillZero, qint16((i + 2) % 4));
        }
    }

    void writesTheLayoutByteForByte() {
        // Field 76 is always written as 30, whatever the record held.
        const QByteArray expected = referenceFile(30);
        // The source says 7 where the expected bytes say 30, so equality also proves that the
        // count is not copied through.
        const SettingsRecord r = SettingsRecord::fromBytes(referenceFile(7));
        const std::optional<QByteArray> written = r.toBytes();
        QVERIFY(written);
        QCOMPARE(written->toHex(), expected.toHex());
    }

    void emptyTextsGiveTheFixedSize() {
        const SettingsRecord empty;
        const std::optional<QByteArray> bytes = empty.toBytes();
        QVERIFY(bytes);
        // The sum is 17 text counts (34 bytes), 43 qint16 values (86), 26 colours (104), six
        // 32-bit numbers (24) and 30 entries of three qint16 (180). Adding or dropping a field
        // changes this number and the offsets counted from the end.
        QCOMPARE(bytes->size(), qsizetype(428));
        QCOMPARE(SettingsRecord::fromBytes(*bytes), empty);
        // The count 30 sits right before the 180 bytes of entries.
        QCOMPARE(bytes->mid(428 - 182, 2), QByteArray("\x1e\x00", 2));
    }

    void textCountsBytesNotCharacters() {
        SettingsRecord r;
        r.FareFolder = QStringLiteral("次は");
        const QByteArray bytes = *r.toBytes();
        QCOMPARE(bytes.size(), qsizetype(428 + 4));
        // Two characters take four CP932 bytes, so the count is 4, stored low byte first, and the
        // text follows without a terminator.
        QCOMPARE(bytes.left(6), QByteArray("\x04\x00\x8e\x9f\x82\xcd", 6));
        QCOMPARE(SettingsRecord::fromBytes(bytes).FareFolder, QStringLiteral("次は"));
    }

    void textTooLongForItsCountFails() {
        SettingsRecord r;
        // 65536 single-byte characters, one more than an unsigned 16-bit count can hold.
        r.StepSound = QString(0x10000, QLatin1Char('a'));
        QString error;
        // An oversized text makes the whole write fail with an empty optional and a message; it is
        // not cut to fit.
        QVERIFY(!r.toBytes(&error));
        QVERIFY(!error.isEmpty());
        r.StepSound.chop(1); // 65535 bytes still fit
        QCOMPARE(r.toBytes()->size(), qsizetype(428 + 0xFFFF));
    }

    void shortFileKeepsWhatItHas_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("hasFare");
        QTest::addColumn<bool>("hasBroadcast");
        QTest::addColumn<bool>("hasTicketColor");
        QTest::addColumn<bool>("hasLastEntry");
        const qsizetype full = referenceFile().size();
        QTest::newRow("empty") << qsizetype(0) << false << false << false << false;
        QTest::newRow("half a count") << qsizetype(1) << false << false << false << false;
        // The count and five of the ten text bytes are there. A text that is cut is dropped whole,
        // so the folder stays empty.
        QTest::newRow("inside the first text") << qsizetype(7) << false << false << false << false;
        QTest::newRow("after the first text") << qsizetype(12) << true << false << false << false;
        // The folders end at 24 and a qint16 takes two more bytes, so the first colour covers 26
        // to 29. Length 28 cuts it in half, length 30 just completes it.
        QTest::newRow("inside a colour") << kAfterFolders + 2 + 2 << true << true << false << false;
        QTest::newRow("after the first colour") << kAfterFolders + 2 + 4 << true << true << true << false;
        // Only the high byte of the last number is missing, which is enough to lose that number
        // and the complete flag.
        QTest::newRow("one byte short") << full - 1 << true << true << true << false;
        QTest::newRow("whole") << full << true << true << true << true;
    }
    void shortFileKeepsWhatItHas() {
        QFETCH(qsizetype, length);
        QFETCH(bool, hasFare);
        QFETCH(bool, hasBroadcast);
        QFETCH(bool, hasTicketColor);
        QFETCH(bool, hasLastEntry);
        // Starts as true, so the cut rows prove that fromBytes() clears it.
        bool complete = true;
        const SettingsRecord r = SettingsRecord::fromBytes(referenceFile().left(length), &complete);
        QCOMPARE(complete, hasLastEntry);
        QCOMPARE(r.FareFolder, hasFare ? QStringLiteral("/data/運賃") : QString());
        QCOMPARE(r.BroadcastFolder, hasBroadcast ? QStringLiteral("/data/放送") : QString());
        QCOMPARE(r.TicketColor[0], hasTicketColor ? 0x00112233u : 0u);
        // The comparison acts as a factor of 0 or 1. The second colour needs 24 + 2 + 8 = 34
        // bytes, so the row of length 30 expects 0.
        QCOMPARE(r.TicketColor[1], 0x00445566u * (length >= kAfterFolders + 2 + 8));
        // The stored value is 31 % 4 = 3. One byte short, its low byte 3 is still in the file, yet
        // 0 is expected: a half number is not used.
        QCOMPARE(r.Degit[29].FillZero, qint16(hasLastEntry ? (29 + 2) % 4 : 0));
        // After FormTop come 17 colours (68 bytes), then the count and the entries (182 bytes).
        // The field is therefore complete once the file is at most 250 bytes short.
        QCOMPARE(r.FormTop, length >= referenceFile().size() - 182 - 68 ? 750 : 0);
    }

    void bytesPastTheRecordAreIgnored() {
        const QByteArray longer = referenceFile() + QByteArray(5000, '\xAB');
        QCOMPARE(SettingsRecord::fromBytes(longer), SettingsRecord::fromBytes(referenceFile()));
    }

    void garbageNeverFails_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all 0xFF") << QByteArray(4096, '\xFF');
        // The bytes FF FF read as a count of 65535, while only two more bytes follow.
        QTest::newRow("counts past the end") << LayoutBytes().i16(-1).i16(-1).bytes;
        // Here the count is right and the text is all there; it is the decoding that meets bytes
        // that form no valid characters.
        QTest::newRow("invalid CP932") << LayoutBytes().text(QByteArray("\x81\xFF\xA0\x85", 4)).bytes;
        QByteArray noise(3000, '\0');
        // The fixed seed gives the same noise on every run. The unsigned state wraps at 32 bits by
        // definition, and the top byte is taken because the low bits of such a generator repeat
        // quickly.
        quint32 state = 12345;
        for (char& c : noise) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        QTest::newRow("noise") << noise;
    }
    void garbageNeverFails() {
        QFETCH(QByteArray, bytes);
        const SettingsRecord r = SettingsRecord::fromBytes(bytes);
        // Whatever was read writes back without failing.
        QVERIFY(r.toBytes());
    }
};

MIRAX_TEST_MAIN(TestSettingsRecord)
#include "test_SettingsRecord.moc"
