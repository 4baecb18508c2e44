// The settings record: any bytes read as a record, and the record written back
// reads as the same record.
#include "FuzzSupport.h"
#include "core/formats/SettingsRecord.h"
#include "core/text/Cp932.h"

using namespace mirax;

namespace {

// Hands f a pointer to each of the record's 17 texts, so f can change them in place. A text field
// left out of this list skips the CP932 pass in asStored(), and the round trip then fails as soon
// as that field holds a character CP932 cannot carry.
template <typename F> void eachText(SettingsRecord& r, F&& f) {
    for (QString* t : {&r.FareFolder, &r.BroadcastFolder, &r.PanelFile[0], &r.PanelFile[1], &r.PanelFile[2],
                       &r.RouteSetSound, &r.ResetSound, &r.StepSound, &r.StepSoundFor[0], &r.StepSoundFor[1],
                       &r.StepSoundFor[2], &r.TapeSound, &r.TapeSoundFor[0], &r.TapeSoundFor[1],
                       &r.TapeSoundFor[2], &r.PluginFile, &r.FixedDate})
        f(*t);
}

// What a record becomes in the file: texts in their CP932 form, 30 per-window entries declared.
SettingsRecord asStored(SettingsRecord r) {
    // Encoding and decoding at once gives the text the file would give back, so a character that
    // CP932 lacks counts as stored, not as a mismatch.
    eachText(r, [](QString& t) { t = cp932::decode(cp932::encode(t)); });
    r.DegitCount = 30;
    return r;
}

QList<QByteArray> builtSeeds() {
    SettingsRecord r;
    r.FareFolder = QStringLiteral("/home/運転士/運賃");
    r.BroadcastFolder = QStringLiteral("/home/運転士/放送");
    r.TicketColor[1] = 0x0000FF;
    r.TicketStyle = -1;
    r.PanelsIndividual = -1;
    r.PanelFile[2] = QStringLiteral("夜間.bmp");
    r.RouteSetSound = QStringLiteral("set.wav");
    r.StepSoundFor[1] = QStringLiteral("ﾁｬｲﾑ.mid");
    r.PluginFile = QStringLiteral("barcode.4SP");
    r.FixedDate = QStringLiteral("2008/12/24");
    r.ScrollSpeed = 5;
    r.ScrollInterval = -3;
    r.CtlLeft = 15 * 640;
    r.FormTop = -15;
    r.CustomColors[16] = 0xFFFFFF;
    // The three remainders make neighbouring entries differ, so shifted entries or swapped members
    // show in the round trip: entry 5 is {2, 1, 1} and entry 6 is {0, 0, 2}.
    for (int i = 0; i < 30; ++i)
        r.Degit[i] = {qint16(i % 3), qint16(i % 2), qint16(i % 4)};
    const QByteArray full = *r.toBytes();
    QByteArray otherCount = full;
    // The entries take the last 30 * 6 = 180 bytes, so 182 from the end is the first byte of the
    // two-byte count.
    otherCount[full.size() - 182] = 7; // field 76, before the 30 six-byte entries
    return {*SettingsRecord().toBytes(), full, full.left(full.size() / 2), otherCount};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);
    bool complete = false;
    const SettingsRecord read = SettingsRecord::fromBytes(in, &complete);
    // Checked one way only: a long input may still be reported as incomplete.
    if (complete) FUZZ_CHECK(in.size() >= SettingsRecord::kFixedBytes);

    QString error;
    const std::optional<QByteArray> written = read.toBytes(&error);
    // Whatever fromBytes() gives, even from a cut or empty input, must be a record that toBytes()
    // accepts.
    FUZZ_CHECK(written.has_value() && error.isEmpty());
    FUZZ_CHECK(written->size() >= SettingsRecord::kFixedBytes &&
               written->size() <= SettingsRecord::kMaxBytes);

    bool writtenComplete = false;
    const SettingsRecord back = SettingsRecord::fromBytes(*written, &writtenComplete);
    FUZZ_CHECK(writtenComplete);
    FUZZ_CHECK(back == asStored(read));
    // Storing changes a record at most once: the second write gives the same bytes as the first.
    FUZZ_CHECK(back.toBytes() == written);
    // A whole file needs nothing past the record.
    if (complete) FUZZ_CHECK(SettingsRecord::fromBytes(in + QByteArray(8, '\x5A')) == read);
    return 0;
}
