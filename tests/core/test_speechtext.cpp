/*
 * Exercises the path from announcement text to speech: replacing words by readings, cutting the
 * text into phrases with pauses, handling 16-bit WAV data, and storing the speech settings. The
 * text tests feed literal tables and sentences and compare whole results, with phrases flattened
 * to text/pause strings. The sound tests build their signal from known lengths, so frame positions
 * can be worked out by hand. The settings tests write real files into temporary directories and
 * load them again, both through the settings type and from hand-written bytes.
 */
#include <QtTest>

#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <limits>

#include "TestMain.h"
#include "core/formats/SpeechSettings.h"
#include "core/formats/TapeFile.h"
#include "core/formats/Wav.h"
#include "core/text/SpeechText.h"

using namespace mirax;

namespace {

// Mono 16-bit: `lead` ms of low noise, `tone` ms of a loud tone, `tail` ms of noise.
wav::Pcm16 toneWithNoise(int rate, int leadMs, int toneMs, int tailMs) {
    wav::Pcm16 pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    // Multiplying before dividing keeps lengths exact for rates that are no multiple of 1000. At
    // 48000 Hz, 300 ms gives 14400 samples.
    const int lead = rate * leadMs / 1000, tone = rate * toneMs / 1000, tail = rate * tailMs / 1000;
    for (int i = 0; i < lead + tone + tail; ++i) {
        const bool loud = i >= lead && i < lead + tone;
        // The tone is a square wave that flips between -8000 and 8000 after 20 samples. The noise
        // cycles from -18 to 18, so it is not digital zero yet has to count as silence.
        const int v = loud ? ((i / 20) % 2 ? 8000 : -8000) : (i % 7) * 6 - 18;
        char b[2];
        // WAV samples are little-endian, so the bytes are laid out that way whatever the host
        // order.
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
        // Both entries match at the start, and the longer お降りの方 is taken. Further on only お降り
        // fits, which leaves ください as it was.
        QTest::newRow("longest wins") << "お降り\tおおり\nお降りの方\tおおりのかた\n"
                                      << "お降りの方はお降りください"
                                      << "おおりのかたはおおりください";
        // A turns into B, and that new B must not go on to become C. Only the B of the source text
        // does, hence BC.
        QTest::newRow("replaced text not scanned again") << "A\tB\nB\tC\n"
                                                         << "AB"
                                                         << "BC";
        // The one usable line has blanks around both fields, and they are trimmed away.
        QTest::newRow("comments, blanks, no tab, CR LF") << "# note\r\n\r\nnotab\r\n 前扉 \t まえとびら \r\n"
                                                         << "前扉から"
                                                         << "まえとびらから";
        QTest::newRow("later entry replaces earlier") << "行き\tいき\n行き\tゆき\n"
                                                      << "駅行き"
                                                      << "駅ゆき";
        // If an empty reading were accepted, 駅 would vanish from the spoken text and leave only 前.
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
        // Writing the table out and parsing it again must give an equal table, also when it ends
        // up empty.
        QCOMPARE(ReadingTable::fromText(t.toText()), t);
    }

    // The phrases cover 行き before です, の and a comma, so a change to the shipped entries has to
    // keep working in each of these settings.
    void shippedReadingsFixBusWords() {
        const ReadingTable t = ReadingTable::defaults();
        QCOMPARE(t.apply(QStringLiteral("お降りの方はお知らせください。")),
                 QStringLiteral("おおりのかたはお知らせください。"));
        QCOMPARE(t.apply(QStringLiteral("お降りの際は")), QStringLiteral("おおりの際は"));
        QCOMPARE(t.apply(QStringLiteral("緑ケ丘団地行きです。")), QStringLiteral("緑ケ丘団地ゆきです。"));
        QCOMPARE(t.apply(QStringLiteral("北山車庫行きのバスです。")),
                 QStringLiteral("北山車庫ゆきのバスです。"));
        QCOMPARE(t.apply(QStringLiteral("北山車庫行き、発車します。")),
                 QStringLiteral("北山車庫ゆき、発車します。"));
        QCOMPARE(t.apply(QStringLiteral("前扉、後扉")), QStringLiteral("まえとびら、うしろとびら"));
        // Words read right stay as written.
        QCOMPARE(t.apply(QStringLiteral("降車ボタン")), QStringLiteral("降車ボタン"));
    }

    // The dictionary reads 本町 ホンマチ in one phrase and ホンチョウ in another: the shipped
    // table gives every 本町 of the sample route one reading.
    void sampleRouteReadsItsPlacesAlike() {
        // The test needs MIRAX_TEST_SOURCE_DIR to point at the source tree. When it is unset the
        // path starts at /examples and the open check fails.
        QFile f(qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/1tp.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const TapeFileResult r = parseTapeFile(f.readAll());
        QVERIFY(r.ok());
        const ReadingTable t = ReadingTable::defaults();
        int places = 0;
        for (const TapeEntry& e : r.entries) {
            const QString read = t.apply(e.Text);
            QVERIFY2(!read.contains(QStringLiteral("本町")), qPrintable(read));
            // Equal counts show that each 本町 was replaced by exactly one ほんちょう, not dropped or
            // given some other reading.
            QCOMPARE(read.count(QStringLiteral("ほんちょう")), e.Text.count(QStringLiteral("本町")));
            places += static_cast<int>(e.Text.count(QStringLiteral("本町")));
        }
        // Without this count the loop would also pass on a file that never mentions the place.
        QVERIFY(places >= 3); // 本町通り in the greeting and its own stop, then 本町三丁目
    }

    void phrases_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrases"); // text/pause joined by |
        // A comma pauses for 150 ms and a full stop for 400 ms. Text that runs out without a mark
        // gets 0.
        QTest::newRow("comma and full stop") << "次は、一丁目です。お降りの方は"
                                             << "次は、/150|一丁目です。/400|お降りの方は/0";
        // A closing bracket stays with the mark before it, and a full stop after that bracket
        // joins the same phrase, so 400 ms is paused once and not twice.
        QTest::newRow("closing bracket joins") << "「次は、」です。」。"
                                               << "「次は、/150|」です。」。/400";
        // CR LF counts as one break, and the blank line between 二 and 三 adds neither an empty
        // phrase nor a second pause.
        QTest::newRow("line breaks") << "一\r\n二\n\n三"
                                     << "一/400|二/400|三/0";
        // The comma inside 1,000 is no phrase end, and the blanks after the ASCII marks are
        // dropped.
        QTest::newRow("ASCII marks") << "Yes! No? 1,000円"
                                     << "Yes!/400|No?/400|1,000円/0";
        // Marks, brackets and blanks alone give no phrase at all, so nothing silent is passed on
        // to be spoken.
        QTest::newRow("nothing to say") << "、。 「」"
                                        << "";
        // Ten letters with a cap of 4 come out as 4, 4 and 2. Such cuts carry no pause because the
        // sentence goes on.
        QTest::newRow("cap") << "あいうえおかきくけこ"
                             << "あいうえ/0|おかきく/0|けこ/0";
        QTest::newRow("letter beyond the BMP alone") << "𠮷。"
                                                     << "𠮷。/400";
        // 𠮷 takes two UTF-16 units, so a cut after exactly four units would fall inside it. The
        // first phrase is five units long instead.
        QTest::newRow("cap keeps a surrogate pair whole") << "あいう𠮷え"
                                                          << "あいう𠮷/0|え/0";
    }
    void phrases() {
        QFETCH(QString, text);
        QFETCH(QString, phrases);
        QStringList out;
        // The row name selects the cap: names starting with "cap" use 4, the rest 120. Renaming a
        // row can therefore change what it tests.
        const int cap = QByteArray(QTest::currentDataTag()).startsWith("cap") ? 4 : 120;
        for (const SpeechPhrase& p : splitPhrases(text, cap))
            out << QStringLiteral("%1/%2").arg(p.text).arg(p.pauseMs);
        QCOMPARE(out.join(QLatin1Char('|')), phrases);
    }

    // A long first phrase is cut where a pause is natural, so speech starts soon.
    void quickStart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrases"); // text/pause joined by |
        // The cut after です gets a comma-like pause of 150 ms, whereas the cuts after a particle in
        // the next rows get 0.
        QTest::newRow("after です") << "次は県立図書館前ですお降りのお客様はボタンでお知らせください"
                                    << "次は県立図書館前です/150|お降りのお客様はボタンでお知らせください/0";
        QTest::newRow("particle, then お before a word") << "この先揺れますのでご注意ください"
                                                         << "この先揺れますので/0|ご注意ください/0";
        // Only one cut is made. The rest also has a particle followed by お, in ボタンでお知らせ, and stays
        // whole.
        QTest::newRow("particle before katakana") << "お降りのお客様はボタンでお知らせ下さい。"
                                                  << "お降りのお客様は/0|ボタンでお知らせ下さい。/400";
        // The first phrase, 次は、, is too short to cut, and the later ones come through just as
        // splitPhrases made them.
        QTest::newRow("only the first phrase")
            << "次は、市民病院前です。お降りの方は、ボタンでお知らせ下さい。"
            << "次は、/150|市民病院前です。/400|お降りの方は、/150|"
               "ボタンでお知らせ下さい。/400";
        QTest::newRow("short stays whole") << "次は中央公園です"
                                           << "次は中央公園です/0";
        // Cutting after は would leave only 次は in front.
        QTest::newRow("head too short") << "次は若葉台ニュータウン中央行き"
                                        << "次は若葉台ニュータウン中央行き/0";
        // Kana followed by kanji, as in い押 or し下, is not enough for a cut, since it also occurs
        // inside words.
        QTest::newRow("okurigana is no boundary") << "お知らせ下さい押し下げられ"
                                                  << "お知らせ下さい押し下げられ/0";
    }
    void quickStart() {
        QFETCH(QString, text);
        QFETCH(QString, phrases);
        QStringList out;
        // Quick start works on the output of splitPhrases, so the pauses at ordinary marks are
        // already set when the first phrase is cut.
        for (const SpeechPhrase& p : splitForQuickStart(splitPhrases(text)))
            out << QStringLiteral("%1/%2").arg(p.text).arg(p.pauseMs);
        QCOMPARE(out.join(QLatin1Char('|')), phrases);
    }

    void wavRoundTripAndTrim() {
        wav::Pcm16 pcm = toneWithNoise(48000, 300, 200, 500);
        const QByteArray file = wav::serialize(pcm);
        // The header takes 44 bytes and the samples follow unchanged.
        QCOMPARE(file.size(), 44 + pcm.samples.size());
        wav::Pcm16 back;
        QVERIFY(wav::parse(file, back));
        QCOMPARE(back.sampleRate, 48000);
        QCOMPARE(back.samples, pcm.samples);
        // Sound starts after 300 ms, at frame 14400. The end is exclusive: 14400 plus 9600 frames
        // of tone gives 24000.
        QCOMPARE(wav::firstSoundFrame(back), 14400);
        QCOMPARE(wav::endSoundFrame(back), 24000);

        QVERIFY(wav::trimSilence(back, 10, 150));
        // Trimming keeps 10 ms (480 frames) before the tone and 150 ms (7200 frames) after it, so
        // the tone now starts at frame 480.
        QCOMPARE(back.frames(), 480 + 9600 + 7200);
        QCOMPARE(wav::firstSoundFrame(back), 480);

        // Silence stays silence, untouched.
        wav::Pcm16 quiet = toneWithNoise(48000, 100, 0, 100);
        // With no tone at all, -1 stands for no sound found, and trimSilence reports false instead
        // of cutting everything away.
        QCOMPARE(wav::firstSoundFrame(quiet), -1);
        const qint64 frames = quiet.frames();
        QVERIFY(!wav::trimSilence(quiet, 10, 10));
        QCOMPARE(quiet.frames(), frames);
    }

    // Headers are written with sizes that cannot overflow, and formats past sane bounds are refused
    // both ways, so what is written reads back.
    void wavFormatBounds_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("taken");
        QTest::newRow("speech") << 48000 << 1 << true;
        QTest::newRow("largest rate and channels") << wav::kMaxSampleRate << wav::kMaxChannels << true;
        // 0x40000000 times 2 is 2^31, one more than a 32-bit int can hold, so the bounds have to
        // be checked before the product is formed.
        QTest::newRow("rate times channels past int") << 0x40000000 << 2 << false;
        QTest::newRow("largest int rate") << std::numeric_limits<int>::max() << 1 << false;
        QTest::newRow("rate past the bound") << wav::kMaxSampleRate + 1 << 1 << false;
        QTest::newRow("channels past the bound") << 8000 << wav::kMaxChannels + 1 << false;
        // 65535 is the largest value the 16-bit channel field can carry, so the reader can meet it
        // in a header.
        QTest::newRow("65535 channels") << 8000 << 65535 << false;
        QTest::newRow("no channels") << 8000 << 0 << false;
        QTest::newRow("negative rate") << -8000 << 1 << false;
    }
    void wavFormatBounds() {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(bool, taken);
        wav::Pcm16 pcm;
        pcm.sampleRate = rate;
        pcm.channels = channels;
        // This makes two whole frames of 16-bit samples. qMax keeps the data non-empty when the
        // channel count is 0 or less, so a refusal is due to the format and not to missing
        // samples.
        pcm.samples = QByteArray(4 * qMax(1, channels), '\x01');
        const QByteArray file = wav::serialize(pcm);
        // serialize signals a refused format by returning an empty array.
        QCOMPARE(!file.isEmpty(), taken);
        if (taken) {
            // Offset 28 holds the bytes per second: rate times channels times 2 bytes a sample,
            // 96000 for mono at 48000 Hz.
            QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 28),
                     quint32(rate) * quint32(channels) * 2);
            wav::Pcm16 back;
            QVERIFY(wav::parse(file, back));
            QCOMPARE(back.sampleRate, rate);
            QCOMPARE(back.channels, channels);
            QCOMPARE(back.samples, pcm.samples);
        }
        // The same format in a header made by hand is refused by the reader.
        QByteArray header = wav::serialize(toneWithNoise(8000, 0, 1, 0));
        // Only the channel count at 22 and the rate at 24 are patched. The byte rate and frame
        // size keep their 8000 Hz mono values, so rows marked as taken also require the reader to
        // accept that mismatch.
        qToLittleEndian<quint16>(static_cast<quint16>(channels), header.data() + 22);
        qToLittleEndian<quint32>(static_cast<quint32>(rate), header.data() + 24);
        wav::Pcm16 read;
        QCOMPARE(wav::parse(header, read), taken);
    }

    void wavRejectsWhatItCannotRead() {
        wav::Pcm16 pcm;
        QVERIFY(!wav::parse(QByteArray(), pcm));
        // The length is passed because the literal contains zero bytes. A RIFF header with no
        // chunks after it is not enough to parse.
        QVERIFY(!wav::parse(QByteArray("RIFF\0\0\0\0WAVE", 12), pcm));
        QByteArray eightBit = wav::serialize(toneWithNoise(8000, 1, 1, 1));
        // Offset 34 is the bits per sample field; only 16 is supported.
        qToLittleEndian<quint16>(8, eightBit.data() + 34);
        QVERIFY(!wav::parse(eightBit, pcm));
        // A data chunk cut short keeps its whole frames; odd chunks before it are skipped.
        QByteArray file = wav::serialize(toneWithNoise(8000, 0, 10, 0));
        // The data chunk starts at 36, so the extra chunk lands just before it. Its size says 3,
        // and a padding byte brings it to an even length, which the reader has to step over as
        // well.
        file.insert(36, QByteArray("LIST\3\0\0\0abc\0", 12));
        file.chop(1);
        QVERIFY(wav::parse(file, pcm));
        // 10 ms at 8000 Hz is 80 frames or 160 bytes. With one byte gone, 159 bytes hold 79 whole
        // frames.
        QCOMPARE(pcm.frames(), 79);
    }

    void settingsFile() {
        QTemporaryDir dir;
        // The directory sub does not exist yet: load has to answer with defaults, and save has to
        // create it.
        const QString path = dir.filePath(QStringLiteral("sub/speech.ini"));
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
        // Numbers out of range are pulled to the nearest limit, while nan has no nearest limit and
        // falls back to 0.
        f.write("[speech]\nspeed=9\npitch=-40\nvolume=nan\n");
        f.close();
        const SpeechSettings clamped = SpeechSettings::load(path);
        QCOMPARE(clamped.speed, SpeechSettings::kMaxSpeed);
        QCOMPARE(clamped.pitch, SpeechSettings::kMinPitch);
        QCOMPARE(clamped.volume, 0.0);
    }

    // Whatever the table holds comes back from its file as it was.
    void readingTableRoundTrip_data() {
        QTest::addColumn<QStringList>("pairs"); // written, reading, written, reading, ...
        QTest::addColumn<int>("kept");
        // A line starting with # is a comment in the file, so toText has to write this entry in a
        // form that fromText does not skip.
        QTest::newRow("written form starting with #") << QStringList{"#1", "ばんいち", "駅", "えき"} << 2;
        QTest::newRow("# after a blank") << QStringList{" #2 ", "ばんに"} << 1;
        QTest::newRow("# inside and at the end") << QStringList{"a#b", "えーびー", "c#", "しー"} << 2;
        QTest::newRow("blanks around") << QStringList{"  前扉 ", " まえとびら  "} << 1;
        // The tab separates the two columns of the file, so set refuses a text containing one. The
        // pair after it is still stored.
        QTest::newRow("tab inside refused") << QStringList{"a\tb", "x", "ok", "おけ"} << 1;
        // A line break is refused on either side of a pair, which leaves only the third one.
        QTest::newRow("line breaks refused") << QStringList{"a\nb", "x", "c", "y\r\nz", "d", "でぃー"} << 1;
        QTest::newRow("# reading") << QStringList{"井桁", "#"} << 1;
    }
    void readingTableRoundTrip() {
        QFETCH(QStringList, pairs);
        QFETCH(int, kept);
        ReadingTable table;
        // The list is read two at a time, and the bound keeps i + 1 inside it.
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            table.set(pairs[i], pairs[i + 1]);
        QCOMPARE(table.entries().size(), kept);
        const ReadingTable back = ReadingTable::fromText(table.toText());
        QCOMPARE(back.entries(), table.entries());
        // And once more, as the dialog saves what it loaded.
        QCOMPARE(ReadingTable::fromText(back.toText()), table);
    }

    // The file holds plain numbers and texts; nothing in it is ever decoded as a serialized value.
    void settingsFileIsPlainValues_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<QString>("voice");
        // A value typed as a polygon of some 930 million points, in a few bytes.
        QTest::newRow("serialized polygon")
            << QByteArray(
                   "[speech]\nspeed=@Variant(\\0\\0\\0G7p\\0\\0)\nvoice=@Variant(\\0\\0\\0G7p\\0\\0)\n")
            << 1.0 << 0.0 << QString();
        QTest::newRow("serialized byte array")
            << QByteArray("[speech]\nvoice=@ByteArray(abc)\npitch=2\n") << 1.0 << 2.0 << QString();
        // A doubled @ stands for one literal @, which keeps such a text apart from a typed value.
        QTest::newRow("escaped @ kept as text")
            << QByteArray("[speech]\nvoice=@@v.htsvoice\n") << 1.0 << 0.0 << "@v.htsvoice";
        // The file spells the last letter as a hex escape, \x3042, which must come back as the
        // character U+3042.
        QTest::newRow("quoted with escapes") << QByteArray("[speech]\nvoice=\"/a, b\\\\c\\\"d\\x3042\"\n")
                                             << 1.0 << 0.0 << "/a, b\\c\"d\u3042";
        // A broken line costs only its own value; the speed on the next line is still read.
        QTest::newRow("unclosed quote ignored")
            << QByteArray("[speech]\nvoice=\"/a\nspeed=1.5\n") << 1.5 << 0.0 << QString();
        QTest::newRow("other sections, comments, CR LF")
            << QByteArray(
                   "; note\r\n[other]\r\nspeed=2\r\n[speech]\r\n# x\r\n speed = 0.75 \r\npitch=-1.5\r\n")
            << 0.75 << -1.5 << QString();
        // 1e999 is too large for a double and gives the default, unlike a finite number out of
        // range, which is clamped.
        QTest::newRow("not numbers") << QByteArray("[speech]\nspeed=fast\npitch=1e999\n") << 1.0 << 0.0
                                     << QString();
        QTest::newRow("not UTF-8 or binary")
            << QByteArray("[speech]\nspeed=1.5\n\xff\xfe\0\x01\n") << 1.5 << 0.0 << QString();
    }
    void settingsFileIsPlainValues() {
        QFETCH(QByteArray, file);
        QFETCH(double, speed);
        QFETCH(double, pitch);
        QFETCH(QString, voice);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("speech.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        // Closing flushes the bytes to disk before load opens the same path.
        f.close();
        const SpeechSettings s = SpeechSettings::load(path);
        QCOMPARE(s.speed, speed);
        QCOMPARE(s.pitch, pitch);
        QCOMPARE(s.voice, voice);
    }

    // Files written by the earlier versions' QSettings keep their values.
    void settingsOfEarlierVersionsAreKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("speech.ini"));
        const QString voice = QStringLiteral("/home/利用者/voices, mine/m 001.htsvoice");
        {
            // QSettings writes its file at the latest when destroyed, so the inner block must end
            // before load reads the path. The comma, blank and non-ASCII letters in the voice path
            // make it quote and escape the value.
            QSettings old(path, QSettings::IniFormat);
            old.setValue(QStringLiteral("speech/speed"), 1.35);
            old.setValue(QStringLiteral("speech/pitch"), -2.5);
            old.setValue(QStringLiteral("speech/volume"), 3.0);
            old.setValue(QStringLiteral("speech/voice"), voice);
        }
        const SpeechSettings s = SpeechSettings::load(path);
        QCOMPARE(s.speed, 1.35);
        QCOMPARE(s.pitch, -2.5);
        QCOMPARE(s.volume, 3.0);
        QCOMPARE(s.voice, voice);
    }

    void settingsTextsComeBackAsSaved_data() {
        QTest::addColumn<QString>("voice");
        QTest::newRow("plain path") << "/usr/share/hts-voice/a/a.htsvoice";
        // This text has blanks at both ends, a quote, the comment and key separators, a backslash,
        // a tab and a line break, each of which would be lost or misread if written raw.
        QTest::newRow("specials") << " \"lead, ;=\\ and\ttab\nline ";
        // Saved as it is, this would look like a typed value and be ignored on loading, so save
        // has to escape the @.
        QTest::newRow("starts with @") << "@Variant(x)";
        QTest::newRow("non-ASCII") << "/声/𠮷.htsvoice";
        QTest::newRow("empty") << "";
    }
    void settingsTextsComeBackAsSaved() {
        QFETCH(QString, voice);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("speech.ini"));
        SpeechSettings s;
        // 0.8125 is 13/16, exact in binary and short in decimal, so the equality below does not
        // hinge on rounding.
        s.speed = 0.8125;
        s.voice = voice;
        QVERIFY(s.save(path));
        QCOMPARE(SpeechSettings::load(path), s);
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
        // Voices are found in the folder itself and one level down, not in deep/er. Other file
        // names and a missing folder are passed over, and a.htsvoice comes first although it was
        // created second.
        QCOMPARE(findVoices({dir.path(), dir.filePath(QStringLiteral("missing"))}),
                 QStringList({d.filePath(QStringLiteral("a.htsvoice")),
                              d.filePath(QStringLiteral("b-voice/b.htsvoice"))}));
    }
};

MIRAX_TEST_MAIN(TestSpeechText)
#include "test_speechtext.moc"
