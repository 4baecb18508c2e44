// WAV: any bytes parse or are refused; what parses writes back to a file that
// parses the same; the silence trim stays inside the sound.
#include "FuzzSupport.h"
#include "core/formats/Wav.h"

using namespace mirax;

namespace {

// Quiet frames, a square wave, then as many quiet frames again: tone(8000, 2, 20, 30) gives 70
// frames, or 280 bytes. The quiet part runs through -1, 0 and 1 instead of plain zeros, and each
// further channel has half the level of the one before (9000, 4500, 2250).
wav::Pcm16 tone(int rate, int channels, int silentFrames, int soundFrames) {
    wav::Pcm16 p;
    p.sampleRate = rate;
    p.channels = channels;
    for (int f = 0; f < 2 * silentFrames + soundFrames; ++f)
        for (int c = 0; c < channels; ++c) {
            const bool sounding = f >= silentFrames && f < silentFrames + soundFrames;
            const qint16 v =
                sounding ? static_cast<qint16>((f % 8 < 4 ? 9000 : -9000) >> c) : qint16(f % 3 - 1);
            // Low byte first, as WAV stores 16-bit samples, with the channels of one frame side by
            // side.
            p.samples.append(static_cast<char>(v & 0xFF));
            p.samples.append(static_cast<char>((v >> 8) & 0xFF));
        }
    return p;
}

QList<QByteArray> builtSeeds() {
    QByteArray withList = wav::serialize(tone(8000, 2, 20, 30));
    // Offset 36 is where the data chunk starts after a 12-byte RIFF header and a 24-byte format
    // chunk. The 14 bytes are an 8-byte chunk header, 5 bytes of content and the pad byte that
    // makes an odd chunk even; the length is given because the literal holds zero bytes.
    withList.insert(36, QByteArray("LIST\x05\x00\x00\x00INFOx\x00", 14)); // an odd chunk before the data
    return {wav::serialize(tone(48000, 1, 50, 40)), withList, wav::serialize(tone(22050, 1, 30, 0)),
            wav::serialize(tone(11025, 3, 5, 5)).left(60)};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);
    wav::Pcm16 pcm;
    if (!wav::parse(in, pcm)) return 0;
    FUZZ_CHECK(pcm.channels >= 1 && pcm.sampleRate >= 1);
    // Only whole frames come out, and never more bytes than went in, whatever size the header
    // declares.
    FUZZ_CHECK(pcm.samples.size() % (2 * pcm.channels) == 0 && pcm.samples.size() <= in.size());

    const QByteArray file = wav::serialize(pcm);
    wav::Pcm16 back;
    FUZZ_CHECK(wav::parse(file, back));
    FUZZ_CHECK(back.sampleRate == pcm.sampleRate && back.channels == pcm.channels &&
               back.samples == pcm.samples);
    FUZZ_CHECK(wav::serialize(back) == file);

    // The sound is the half-open range from first to end; a recording without sound gives a
    // negative first and an end of 0.
    const qint64 first = wav::firstSoundFrame(pcm);
    const qint64 end = wav::endSoundFrame(pcm);
    if (first < 0)
        FUZZ_CHECK(end == 0);
    else
        FUZZ_CHECK(first < end && end <= pcm.frames());

    // Taken from the input's hash, so the same input repeats the same trim; lead and tail are each
    // 0 to 2999.
    const quint64 h = fuzz::hashOf(in);
    const int lead = static_cast<int>(h % 3000), tail = static_cast<int>((h >> 16) % 3000);
    wav::Pcm16 trimmed = pcm;
    const bool sounded = wav::trimSilence(trimmed, lead, tail);
    FUZZ_CHECK(sounded == (first >= 0));
    if (sounded) {
        FUZZ_CHECK(trimmed.frames() >= end - first && trimmed.frames() <= pcm.frames());
        FUZZ_CHECK(trimmed.samples.size() % (2 * pcm.channels) == 0);
        // The trim may only cut at the ends: what remains is one unbroken piece of the samples.
        FUZZ_CHECK(pcm.samples.contains(trimmed.samples));
    } else {
        FUZZ_CHECK(trimmed.samples == pcm.samples);
    }
    return 0;
}
