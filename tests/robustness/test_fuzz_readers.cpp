// Every reader of outside input, fed mutations of valid files: each must answer
// with a value or an error, never crash, hang or grow beyond its input.
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "core/formats/FareFile.h"
#include "core/formats/SettingsRecord.h"
#include "core/formats/TapeFile.h"
#include "core/formats/TicketPlugin.h"
#include "core/platform/ErrorNumbers.h"
#include "core/text/Cp932.h"
#include "devices/display/PanelPicture.h"
#include "devices/ticket/TicketRenderer.h"
#include "support/Mutator.h"

using namespace mirax;
using mirax::test::fuzzCases;
using mirax::test::mutate;
using mirax::test::Rng;

namespace {

QByteArray example(const QString& name) {
    QFile f(qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing example %s", qPrintable(name));
    return f.readAll();
}

// Builds valid records whose values differ by row and column, such as 10 * 2 + 3 = 23 in row 2,
// column 3. The largest, 3160 for row 301 and column 150, still fits 16 bits. Columns are filled
// from index 1.
QList<RouteRecord> sampleRoute(int count) {
    QList<RouteRecord> records;
    for (int r = 1; r <= count; ++r) {
        RouteRecord rec;
        // Each seventh name is 300 double-byte characters, 600 bytes in CP932, so its length does
        // not fit in one byte.
        rec.StopName = r % 7 == 0 ? QString(300, QChar(u'停')) : QStringLiteral("停留所%1前").arg(r);
        rec.TicketNumber = static_cast<qint16>(r);
        for (int c = 1; c <= 150; ++c)
            rec.Column[static_cast<size_t>(c)] = static_cast<qint16>(10 * r + c);
        records.append(rec);
    }
    return records;
}

// Fills some texts and leaves others empty, so the saved record holds both kinds for the mutations
// to hit.
SettingsRecord sampleSettings() {
    SettingsRecord r;
    r.FareFolder = QStringLiteral("/data/運賃");
    r.BroadcastFolder = QStringLiteral("/data/放送");
    r.PanelFile[1] = QStringLiteral("panel1.bmp");
    r.RouteSetSound = QStringLiteral("set.wav");
    r.TapeSoundFor[2] = QStringLiteral("chime3.wav");
    r.PluginFile = QStringLiteral("plain.4SP");
    r.FixedDate = QStringLiteral("2008/12/24");
    r.ScrollSpeed = 5;
    r.FormLeft = 1500;
    for (int i = 0; i < 30; ++i)
        r.Degit[i] = {qint16(i % 3), qint16(i % 2), qint16(i % 4)};
    return r;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) qFatal("cannot write %s", format);
    return out;
}

// A 2 x 2 GIF made by hand (Qt writes no GIF): header, palette, one LZW-coded image.
QByteArray tinyGif() {
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    return QByteArray("GIF89a\x02\x00\x02\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF"
                      ",\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x03\x44\x34\x05\x00;",
                      37);
}

// The cases a reader is fed: each example mutated `perBase` times, seeds fixed by the reader.
struct Cases {
    QList<QByteArray> bases;
    quint64 salt;
    int perBase;
    template <typename F> void each(F&& check) const {
        for (int b = 0; b < bases.size(); ++b)
            for (int i = 0; i < perBase; ++i) {
                // With salt 3, base 1 and case 5 the seed is 3000009 + 7919 + 5 = 3007933. Bases
                // keep separate seeds as long as there are no more than 7919 cases each.
                const quint64 seed = salt * 1000003ull + quint64(b) * 7919ull + quint64(i);
                check(mutate(bases[b], seed), seed);
                // A failed QVERIFY returns only from the check function it stands in. Without this
                // test the loop would run on and the failing seed would be lost among later cases.
                if (QTest::currentTestFailed()) {
                    qWarning("failing seed %llu (base %d)", static_cast<unsigned long long>(seed), b);
                    return;
                }
            }
    }
};

// Decodes the bytes and encodes the result again, holding both directions to a size limit. The
// second text need not equal the input, since bad bytes have been replaced.
void checkDecode(const QByteArray& bytes) {
    bool ok = true;
    const QString text = cp932::decode(bytes, &ok);
    // One character per byte at most: a bad byte is one U+FFFD, a pair one character.
    QVERIFY(text.size() <= bytes.size());
    // Bad input may not vanish silently: as long as there are bytes, there is some text.
    QVERIFY(bytes.isEmpty() || !text.isEmpty());
    const QByteArray back = cp932::encode(text);
    // A UTF-16 unit takes two bytes in CP932 at most.
    QVERIFY(back.size() <= 2 * text.size());
}

// Follows the order in which a fare file is used: read the count, check it against the section,
// and fill the table only when the check passes. The list reader is tried in either case.
void checkFare(const QByteArray& bytes, quint64 seed) {
    const qint16 count = farefile::recordCount(bytes);
    Rng rng(seed);
    // Sections as the panel passes them: 1 to 300.
    const qint16 section = static_cast<qint16>(1 + rng.below(300));
    const farefile::Check verdict = farefile::check(count, section);
    if (verdict == farefile::Check::Ok) {
        QVERIFY(count >= 1 && count <= RouteTable::kRows);
        QVERIFY(section < count);
        // A new table for each case, so a name found past the count can only have been put there
        // by this read.
        auto table = std::make_unique<RouteTable>();
        farefile::readInto(bytes, count, *table);
        for (int k = count + 1; k <= RouteTable::kRows; ++k)
            QVERIFY(table->rows[static_cast<size_t>(k)].StopName.isEmpty());
        qsizetype names = 0;
        for (int k = 1; k <= count; ++k)
            names += table->rows[static_cast<size_t>(k)].StopName.size();
        // Each character of a name comes from at least one byte, so names longer than the file
        // would mean bytes were read twice or made up.
        QVERIFY(names <= bytes.size());
    }
    // The count is a signed 16-bit number straight from the file: -5 becomes 0, and 32767 becomes
    // one more than a full table. The reader must return exactly that many records even when the
    // bytes run out first.
    const int wanted = qBound(0, int(count), RouteTable::kRows + 1);
    const QList<RouteRecord> records = farefile::readRecords(bytes, wanted);
    QCOMPARE(records.size(), wanted);
}

void checkTape(const QByteArray& bytes) {
    const TapeFileResult r = parseTapeFile(bytes);
    // The last line needs no line end, hence one more than the number of line feeds.
    const qsizetype lines = bytes.count('\n') + 1;
    QVERIFY(r.entries.size() <= lines);
    if (r.ok()) {
        QVERIFY(!r.entries.isEmpty());
        QCOMPARE(r.errorLine, 0);
    } else {
        QVERIFY(r.errorLine >= 0 && r.errorLine <= lines);
        if (r.error != QStringLiteral("no entry")) QVERIFY(r.errorLine >= 1);
    }
}

// Any bytes give a record, and the flag tells whether the input was complete. The limits checked
// here hold for cut and broken input too.
void checkSettings(const QByteArray& bytes) {
    bool complete = false;
    const SettingsRecord r = SettingsRecord::fromBytes(bytes, &complete);
    if (complete) QVERIFY(bytes.size() >= SettingsRecord::kFixedBytes);
    qsizetype texts = r.FareFolder.size() + r.BroadcastFolder.size() + r.RouteSetSound.size() +
                      r.ResetSound.size() + r.StepSound.size() + r.TapeSound.size() + r.PluginFile.size() +
                      r.FixedDate.size();
    for (int i = 0; i < 3; ++i)
        texts += r.PanelFile[i].size() + r.StepSoundFor[i].size() + r.TapeSoundFor[i].size();
    // A text count in the file may claim far more than follows it. Summing the texts shows that
    // nothing beyond the input was produced.
    QVERIFY(texts <= bytes.size());
    // What was read saves again.
    QVERIFY(r.toBytes().has_value() || texts > SettingsRecord::kMaxTextBytes / 2);
}

// A plug-in is either refused with a message and a line within the file, or accepted and then used
// in full: information, texts, barcode and drawing. Errors that show only in use are reached this
// way.
void checkPlugin(const QByteArray& bytes, quint64 seed) {
    ticket::ParseError error;
    const std::optional<ticket::Plugin> plugin = ticket::parse(bytes, &error);
    if (!plugin) {
        QVERIFY(!error.message.isEmpty());
        QVERIFY(error.line >= 0 && error.line <= bytes.count('\n') + 1);
        return;
    }
    // These limits come before the drawing below, which allocates an image of just this size.
    QVERIFY(plugin->width >= ticket::kMinSize && plugin->width <= ticket::kMaxSize);
    QVERIFY(plugin->height >= ticket::kMinSize && plugin->height <= ticket::kMaxSize);
    QVERIFY(plugin->items.size() <= ticket::kMaxItems);
    Rng rng(seed);
    ticket::Values v;
    v.stopName = QStringLiteral("停留所");
    v.date = rng.below(2) ? QStringLiteral("12-24-2008") : QStringLiteral("2008/12/24");
    v.time = QStringLiteral("07:05:09");
    // Random bits cut to the field's width give negative and extreme values as well as ordinary
    // ones.
    v.route = static_cast<qint32>(rng.next());
    v.ticketNumber = static_cast<qint16>(rng.next());
    v.position = static_cast<qint16>(rng.next());
    // Gives -2 to 37, so the index falls below zero in some cases.
    v.companyIndex = static_cast<qint16>(static_cast<int>(rng.below(40)) - 2);
    (void)plugin->info();
    // Bounds the expanded text, as a short item with a wide field could otherwise grow far beyond
    // its source.
    for (const ticket::Item& item : plugin->items)
        QVERIFY(ticket::expand(*plugin, item.segments, v).size() <= 100000);
    (void)ticket::barcodeData(*plugin, v.route, v.position);
    QImage image(plugin->width, plugin->height, QImage::Format_RGB32);
    QPainter painter(&image);
    // No pixel is compared; the drawing only has to come to an end.
    ticket::draw(painter, *plugin, v);
}

void checkPicture(const QString& file, const QByteArray& bytes) {
    {
        // The inner block closes the file before the loader opens it, so the bytes are all on disk
        // by then.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    const PanelPictureLoad load = loadPanelPicture(file);
    if (load.errorNumber == 0) {
        QVERIFY(!load.image.isNull());
        // The product is taken in 64 bits so that it cannot overflow. The limit is 67108864
        // pixels, which a picture of 8192 x 8192 just meets.
        QVERIFY(qint64(load.image.width()) * load.image.height() <= qint64(64) * 1024 * 1024);
    } else {
        // A refused picture must leave no half-decoded image behind and must carry one of three
        // known error numbers.
        QVERIFY(load.image.isNull());
        QVERIFY(load.errorNumber == errnum::OutOfMemory || load.errorNumber == errnum::DeviceIO ||
                load.errorNumber == errnum::InvalidPicture);
    }
}

} // namespace

// Each reader has its check function above, and the tests here differ in where the bytes come
// from: tables of hand-made edge cases, or mutations of valid files. Each mutation test passes its
// own salt, so the readers do not share seeds.
class TestFuzzReaders : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The image plug-ins report every broken picture; the verdicts are checked instead.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    }

    void cp932Decoder() {
        const QByteArray text = cp932::encode(QStringLiteral("次は、緑ヶ丘二丁目です。ｱｲｳ ABC ①Ⅻ髙"));
        // The cut at 400 bytes may split a double-byte character. The empty input is a base too,
        // so mutations also start from nothing.
        Cases{{text, example(QStringLiteral("1tp.csv")).left(400), QByteArray()}, 1, fuzzCases(1500)}.each(
            [](const QByteArray& bytes, quint64) { checkDecode(bytes); });
    }

    void cp932Cuts() {
        Rng rng(2);
        const QString text = QStringLiteral("次は、ｱｲｳABC①髙");
        for (int i = 0; i < fuzzCases(1500); ++i) {
            // Position and count take any 32-bit value, negative ones included, so that adding the
            // two inside the function would overflow if done carelessly. The small position, -5 to
            // 34, lands in or near the text.
            const qint32 pos = static_cast<qint32>(rng.next());
            const qint32 count = static_cast<qint32>(rng.next());
            const qint32 small = static_cast<qint32>(rng.below(40)) - 5;
            QVERIFY(cp932::midB(text, pos, count).size() <= text.size() * 2);
            QVERIFY(cp932::midB(text, small, count).size() <= text.size() * 2);
            QVERIFY(
                cp932::midBytes(cp932::encode(text), small, static_cast<qint32>(rng.below(50)) - 5).size() <=
                cp932::lenB(text));
            // Lone surrogates and every other unit encode to something.
            QString units(static_cast<qsizetype>(rng.below(12)), QChar());
            for (QChar& c : units)
                c = QChar(static_cast<char16_t>(rng.next()));
            QVERIFY(cp932::encode(units).size() <= 2 * units.size());
        }
    }

    void fareFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("\x05", 1);
        // The count is stored low byte first: 2D 01 is 0x012D, or 301 records with no data behind
        // them.
        QTest::newRow("count only") << QByteArray("\x2D\x01", 2);
        // One record whose name claims 65535 bytes while 100 follow.
        QTest::newRow("largest name, nothing after")
            << QByteArray("\x01\x00\xFF\xFF", 4) + QByteArray(100, '\x82');
        // 00 80 is -32768 as a signed number. mid(2) drops the true count, so two valid records
        // follow the false one.
        QTest::newRow("smallest count") << QByteArray("\x00\x80", 2) + farefile::write(sampleRoute(2)).mid(2);
        QTest::newRow("largest count") << QByteArray("\xFF\x7F", 2) + farefile::write(sampleRoute(2)).mid(2);
    }
    void fareFile() {
        QFETCH(QByteArray, bytes);
        // The bytes stay the same; the seed changes only the section asked for.
        for (quint64 seed = 0; seed < 20; ++seed)
            checkFare(bytes, seed);
    }

    void fareFileMutations() {
        // The three bases are a short route, a middling one with long names in it, and one of 301
        // records.
        Cases{{farefile::write(sampleRoute(3)), farefile::write(sampleRoute(20)),
               farefile::write(sampleRoute(301))},
              3,
              fuzzCases(1000)}
            .each([](const QByteArray& bytes, quint64 seed) { checkFare(bytes, seed); });
    }

    void fareFileFromDisk() {
        // The file reader stops at what a full table can use, whatever the file's size.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("1.hy3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // resize() extends the file without writing its content, 5 MiB past the useful size.
        QVERIFY(f.resize(farefile::kMaxUsefulBytes + 5 * 1024 * 1024));
        f.close();
        QByteArray bytes;
        QVERIFY(farefile::readFile(path, bytes));
        QCOMPARE(bytes.size(), farefile::kMaxUsefulBytes);
        // A directory may fail to open or read as empty. The buffer is still full from the read
        // before, so a success that left it untouched would be caught.
        QVERIFY(!farefile::readFile(dir.path(), bytes) || bytes.isEmpty());
    }

    void tapeFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("lone quote") << QByteArray("\"");
        QTest::newRow("quote then nothing") << QByteArray("\"\",");
        QTest::newRow("only separators") << QByteArray(",,,,,,\r\n\r\n,");
        QTest::newRow("lone CR") << QByteArray("\r");
        // 0x81 opens a double-byte character whose second byte is missing.
        QTest::newRow("lead byte at the end") << QByteArray("a,1,2\n\x81");
        // The number is too large for any integer type, so its conversion has to fail or be
        // limited without overflow.
        QTest::newRow("huge flag") << QByteArray("a,99999999999999999999999,1");
        QTest::newRow("sign only") << QByteArray("a,-,+");
    }
    void tapeFile() {
        QFETCH(QByteArray, bytes);
        checkTape(bytes);
    }

    void tapeFileMutations() {
        const Cases cases{
            {example(QStringLiteral("1tp.csv")), QByteArray("\"a, b\" , 1 , -2\r\nc,32767,-32768\n")},
            4,
            fuzzCases(1500)};
        // A base that did not parse would leave the mutations testing little but the first error
        // path.
        for (const QByteArray& base : cases.bases)
            QVERIFY(parseTapeFile(base).ok());
        cases.each([](const QByteArray& bytes, quint64) { checkTape(bytes); });
    }

    void settingsRecordMutations() {
        const SettingsRecord empty;
        // One base has texts and the other is a default record. Both must be able to save, since
        // the results are dereferenced unchecked.
        Cases{{*sampleSettings().toBytes(), *empty.toBytes()}, 5, fuzzCases(1500)}.each(
            [](const QByteArray& bytes, quint64) { checkSettings(bytes); });
    }

    void settingsRecordHugeTexts() {
        // Every text count at its largest, with and without the bytes behind it.
        QByteArray bytes;
        // FF FF is a count of 65535, and as many letters follow, so each text takes 65537 bytes.
        for (int i = 0; i < SettingsRecord::kTextCount; ++i)
            bytes += QByteArray("\xFF\xFF", 2) + QByteArray(0xFFFF, 'a');
        checkSettings(bytes);
        // Cutting to a third ends the input while texts are still announced; the last case has a
        // count and nothing after it.
        checkSettings(bytes.left(bytes.size() / 3));
        checkSettings(QByteArray("\xFF\xFF", 2));
    }

    void ticketPluginMutations() {
        const Cases cases{{example(QStringLiteral("plain.4SP")), example(QStringLiteral("barcode.4SP"))},
                          6,
                          fuzzCases(1500)};
        for (const QByteArray& base : cases.bases)
            QVERIFY(ticket::parse(base).has_value());
        cases.each([](const QByteArray& bytes, quint64 seed) { checkPlugin(bytes, seed); });
    }

    void panelPictureMutations() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("panel.pic"));
        // A small picture keeps each decoding short. Qt writes it in three formats, and the
        // hand-made GIF stands in for the fourth.
        const QImage small = builtInPanelPicture(1).scaled(31, 13);
        const Cases cases{{encoded(small, "bmp"), encoded(small, "png"), encoded(small, "jpeg"), tinyGif()},
                          7,
                          fuzzCases(400)};
        // The starting points are pictures.
        for (const QByteArray& base : cases.bases) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(base);
            // Closed before loading, so the loader sees the complete base.
            f.close();
            QCOMPARE(loadPanelPicture(file).errorNumber, 0);
        }
        // All cases use the one path, and checkPicture truncates it each time.
        cases.each([&](const QByteArray& bytes, quint64) { checkPicture(file, bytes); });
    }

    void panelPictureHugeSizes_data() {
        QTest::addColumn<QByteArray>("bytes");
        // A BMP header claiming 0x7FFFFFFF x 0x7FFFFFFF pixels.
        QByteArray bmp = encoded(QImage(4, 4, QImage::Format_RGB32), "bmp");
        // Bytes 18 to 25 of a BMP hold width and height, four bytes each with the low byte first.
        // The pixel data stays that of a 4 x 4 picture.
        bmp.replace(18, 8, QByteArray("\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F", 8));
        QTest::newRow("bmp 2^31 square") << bmp;
        QByteArray bmpWide = bmp;
        // 65536 times 16384 is 2^30: the product still fits a signed 32-bit number, so a check for
        // overflow alone would let it pass, yet it is 16 times the limit in checkPicture.
        bmpWide.replace(18, 8, QByteArray("\x00\x00\x01\x00\x00\x40\x00\x00", 8));
        QTest::newRow("bmp 65536 x 16384") << bmpWide;
        QByteArray gif = tinyGif();
        // Bytes 6 to 9 are the width and height of the GIF's screen, two bytes each.
        gif.replace(6, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
        gif.replace(27, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
        QTest::newRow("gif 65535 square") << gif;
    }
    void panelPictureHugeSizes() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // checkPicture accepts an error or an image within the limit, so these headers must not
        // lead to an image of the size they claim.
        checkPicture(dir.filePath(QStringLiteral("huge.pic")), bytes);
    }
};

MIRAX_TEST_MAIN(TestFuzzReaders)
#include "test_fuzz_readers.moc"
