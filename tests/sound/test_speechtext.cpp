/*
 * Checks the steps from announcement text to speech: replacing words by their readings, splitting
 * text into phrases with pauses, reading and trimming WAV data, and loading settings and voices.
 * The text tests are table-driven: Qt Test runs each `_data` slot first, then the slot of the same
 * name once per row. The WAV tests build their samples with `toneWithNoise`, so the expected frame
 * numbers follow from the chosen durations. Tests that touch the disk use their own temporary
 * folder, so no test depends on another having run.
 */
#include <QtTest>

#include <QTemporaryDir>
#include <QtEndian>

#include "TestMain.h"
#include "sound/SpeechSettings.h"
#include "sound/SpeechText.h"
#include "sound/Wav.h"

using namespace mirax;

namespace {

// Mono 16-bit: `lead` ms of low noise, `tone` ms of a loud tone, `tail` ms of noise.
wav::Pcm16 toneWithNoise(int rate, int leadMs, int toneMs, int tailMs) {
    wav::Pcm16 pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    // Multiplying before dividing keeps whole milliseconds exact: 48000 * 300 / 1000 is 14400
    // frames.
    const int lead = rate * leadMs / 1000, tone = rate * toneMs / 1000, tail = rate * tailMs / 1000;
    for (int i = 0; i < lead + tone + tail; ++i) {
        const bool loud = i >= lead && i < lead + tone;
        // The tone is a square wave that flips sign every 20 samples, so it is at full level from
        // its first frame and its edges can be checked exactly. The noise runs from -18 to 18,
        // which must still count as silence.
        const int v = loud ? ((i / 20) % 2 ? 8000 : -8000) : (i % 7) * 6 - 18;
        char b[2];
        qToLittleEndian<qint16>(static_cast<qint16>(v), b);
        pcm.samples.append(b, 2);
    }
    return pcm;
}

} // namespace

class TestSpeechText : public QObject {
    Q_OBJECT
  private slots:
    void readings_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("longest wins") << "お降り\tおおり\nお降りの方\tおおりのかた\n"
                                      << "お降りの方はお降りください"
                                      << "おおりのかたはおおりください";
        // The B made from A must stay B, while the B of the input becomes C; a second pass over
        // the result would give CC.
        QTest::newRow("replaced text not scanned again") << "A\tB\nB\tC\n"
                                                         << "AB"
                                                         << "BC";
        // Only the last line makes an entry, and the spaces around its word and reading are
        // dropped.
        QTest::newRow("comments, blanks, no tab, CR LF") << "# note\r\n\r\nnotab\r\n 前扉 \t まえとびら \r\n"
                                                         << "前扉から"
                                                         << "まえとびらから";
        QTest::newRow("later entry replaces earlier") << "行き\tいき\n行き\tゆき\n"
                                                      << "駅行き"
                                                      << "駅ゆき";
        QTest::newRow("empty reading ignored") << "駅\t\n"
                                               << "駅前"
                                               << "駅前";
        QTest::newRow("empty table") << ""
                                     << "次は"
                                     << "次は";
    }
    void readings() {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(QString, read);
        const ReadingTable t = ReadingTable::fromText(table);
        QCOMPARE(t.apply(text), read);
        // Compares tables, not text, so what is written out must parse back to equal entries.
        QCOMPARE(ReadingTable::fromText(t.toText()), t);
    }

    void shippedReadingsFixBusWords() {
        const ReadingTable t = ReadingTable::defaults();
        QCOMPARE(t.apply(QStringLiteral("お降りの方はお知らせください。")),
                 QStringLiteral("おおりのかたはお知らせください。"));
        QCOMPARE(t.apply(QStringLiteral("お降りの際は")), QStringLiteral("おおりの際は"));
        QCOMPARE(t.apply(QStringLiteral("緑ケ丘団地行きです。")), QStringLiteral("緑ケ丘団地ゆきです。"));
        QCOMPARE(t.apply(QStringLiteral("前扉、後扉")), QStringLiteral("まえとびら、うしろとびら"));
        // Words read right stay as written.
        QCOMPARE(t.apply(QStringLiteral("降車ボタン")), QStringLiteral("降車ボタン"));
    }

    void phrases_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrases"); // text/pause joined by |
        QTest::newRow("comma and full stop") << "次は、一丁目です。お降りの方は"
                                             << "次は、/150|一丁目です。/400|お降りの方は/0";
        // A closing bracket and further marks after a full stop stay with that phrase, but a
        // bracket after a comma starts the next one.
        QTest::newRow("closing bracket joins") << "「次は、」です。」。"
                                               << "「次は、/150|」です。」。/400";
        // A run of line breaks ends a phrase once, with the pause of a full stop; text that ends
        // without a mark gets pause 0.
        QTest::newRow("line breaks") << "一\r\n二\n\n三"
                                     << "一/400|二/400|三/0";
        // The comma in 1,000 does not split the number, and the space after a mark is dropped.
        QTest::newRow("ASCII marks") << "Yes! No? 1,000円"
                                     << "Yes!/400|No?/400|1,000円/0";
        QTest::newRow("nothing to say") << "、。 「」"
                                        << "";
        QTest::newRow("cap") << "あいうえおかきくけこ"
                             << "あいうえ/0|おかきく/0|けこ/0";
        QTest::newRow("letter beyond the BMP alone") << "𠮷。"
                                                     << "𠮷。/400";
        // The first piece holds five UTF-16 units under a cap of 4, because the cut may not fall
        // inside the pair.
        QTest::newRow("cap keeps a surrogate pair whole") << "あいう𠮷え"
                                                          << "あいう𠮷/0|え/0";
    }
    void phrases() {
        QFETCH(QString, text);
        QFETCH(QString, phrases);
        QStringList out;
        // The row's name selects the cap, so a row meant to test cutting must have a name starting
        // with "cap".
        const int cap = QByteArray(QTest::currentDataTag()).startsWith("cap") ? 4 : 120;
        for (const SpeechPhrase& p : splitPhrases(text, cap))
            out << QStringLiteral("%1/%2").arg(p.text).arg(p.pauseMs);
        QCOMPARE(out.join(QLatin1Char('|')), phrases);
    }

    void wavRoundTripAndTrim() {
        wav::Pcm16 pcm = toneWithNoise(48000, 300, 200, 500);
        const QByteArray file = wav::serialize(pcm);
        // The header takes 44 bytes; the offsets 34 and 36 patched in the rejection test rely on
        // this layout.
        QCOMPARE(file.size(), 44 + pcm.samples.size());
        wav::Pcm16 back;
        QVERIFY(wav::parse(file, back));
        QCOMPARE(back.sampleRate, 48000);
        QCOMPARE(back.samples, pcm.samples);
        QCOMPARE(wav::firstSoundFrame(back), 14400);
        // The end is exclusive: 14400 frames of lead plus 9600 of tone.
        QCOMPARE(wav::endSoundFrame(back), 24000);

        QVERIFY(wav::trimSilence(back, 10, 150));
        // Trimming works in place and keeps 10 ms before the tone and 150 ms after it, at 48
        // frames per millisecond.
        QCOMPARE(back.frames(), 480 + 9600 + 7200);
        QCOMPARE(wav::firstSoundFrame(back), 480);

        // Silence stays silence, untouched.
        wav::Pcm16 quiet = toneWithNoise(48000, 100, 0, 100);
        QCOMPARE(wav::firstSoundFrame(quiet), -1);
        const qint64 frames = quiet.frames();
        QVERIFY(!wav::trimSilence(quiet, 10, 10));
        QCOMPARE(quiet.frames(), frames);
    }

    void wavRejectsWhatItCannotRead() {
        wav::Pcm16 pcm;
        QVERIFY(!wav::parse(QByteArray(), pcm));
        // The explicit length is needed because the literal contains zero bytes. The header alone,
        // with no chunks, must be refused.
        QVERIFY(!wav::parse(QByteArray("RIFF\0\0\0\0WAVE", 12), pcm));
        QByteArray eightBit = wav::serialize(toneWithNoise(8000, 1, 1, 1));
        // Overwrites the bits-per-sample field, leaving the rest of the header as it was.
        qToLittleEndian<quint16>(8, eightBit.data() + 34);
        QVERIFY(!wav::parse(eightBit, pcm));
        // A data chunk cut short keeps its whole frames; odd chunks before it are skipped.
        QByteArray file = wav::serialize(toneWithNoise(8000, 0, 10, 0));
        // The chunk declares 3 bytes but occupies 4, since RIFF pads odd chunks; a parser that
        // ignores the pad byte would miss the data chunk.
        file.insert(36, QByteArray("LIST\3\0\0\0abc\0", 12));
        file.chop(1);
        QVERIFY(wav::parse(file, pcm));
        // 10 ms at 8000 Hz is 80 frames or 160 bytes; the 159 left hold 79 whole frames.
        QCOMPARE(pcm.frames(), 79);
    }

    void settingsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/speech.ini"));
        // Neither the file nor its folder exists yet: loading gives the defaults, and the save
        // below has to create the folder.
        QCOMPARE(SpeechSettings::load(path), SpeechSettings{});
        SpeechSettings s;
        s.speed = 1.25;
        s.pitch = -3;
        s.volume = 4;
        s.voice = QStringLiteral("/voices/a.htsvoice");
        QVERIFY(s.save(path));
        QCOMPARE(SpeechSettings::load(path), s);

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Speed and pitch lie outside their ranges and are pulled to the nearest limit; a NaN has
        // no nearest limit and becomes 0.
        f.write("[speech]\nspeed=9\npitch=-40\nvolume=nan\n");
        f.close();
        const SpeechSettings clamped = SpeechSettings::load(path);
        QCOMPARE(clamped.speed, SpeechSettings::kMaxSpeed);
        QCOMPARE(clamped.pitch, SpeechSettings::kMinPitch);
        QCOMPARE(clamped.volume, 0.0);
    }

    void voicesAreFound() {
        QTemporaryDir dir;
        QDir d(dir.path());
        d.mkpath(QStringLiteral("b-voice"));
        d.mkpath(QStringLiteral("deep/er"));
        for (const char* name :
             {"b-voice/b.htsvoice", "a.htsvoice", "deep/er/c.htsvoice", "b-voice/readme"}) {
            QFile f(d.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The search covers the given folder and its direct subfolders, so the voice two levels
        // down is left out, as is the file with another extension. A missing folder adds nothing,
        // and the comparison also fixes the order.
        QCOMPARE(findVoices({dir.path(), dir.filePath(QStringLiteral("missing"))}),
                 QStringList({d.filePath(QStringLiteral("a.htsvoice")),
                              d.filePath(QStringLiteral("b-voice/b.htsvoice"))}));
    }
};

MIRAX_TEST_MAIN(TestSpeechText)
#include "test_speechtext.moc"
