/*
 * Reads and writes 16-bit PCM WAVE data in memory and finds where the sound in it begins and ends.
 * Parsing walks the chunks up to the sample data and fills a Pcm16, which serializing turns back
 * into a file with a 44-byte header. The searches for sound share one threshold derived from the
 * loudest frame, so the samples are scanned once for the peak and again for the edges; trimming
 * cuts at those edges with a margin.
 */
#include "core/formats/Wav.h"

#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace mirax::wav {
namespace {

quint32 u32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 u16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

// Samples are interleaved, two bytes each: in stereo, channel 1 of frame 3 starts at byte 2 * (3 *
// 2 + 1) = 14. Nothing is range-checked, so `frame` must stay below frames().
int sampleAt(const Pcm16& pcm, qint64 frame, int channel) {
    return qFromLittleEndian<qint16>(pcm.samples.constData() + 2 * (frame * pcm.channels + channel));
}

int frameLevel(const Pcm16& pcm, qint64 frame) {
    int level = 0;
    for (int c = 0; c < pcm.channels; ++c)
        level = qMax(level, std::abs(sampleAt(pcm, frame, c)));
    return level;
}

// Below this peak a file is taken as silence; the synthesizer's own noise floor stays well under it.
constexpr int kSilentPeak = 200;

int threshold(const Pcm16& pcm) {
    int peak = 0;
    for (qint64 f = 0, n = pcm.frames(); f < n; ++f)
        peak = qMax(peak, frameLevel(pcm, f));
    if (peak < kSilentPeak) return -1;
    // A twentieth of the peak, but at least 32: a peak of 20000 gives 1000, one of 400 gives 32
    // rather than 20. The result never exceeds the peak, so at least one frame reaches it.
    return qMax(32, peak / 20);
}

} // namespace

bool parse(const QByteArray& file, Pcm16& out) {
    if (file.size() < 12 || std::memcmp(file.constData(), "RIFF", 4) != 0 ||
        std::memcmp(file.constData() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= file.size()) {
        const char* chunk = file.constData() + pos;
        const quint32 size = u32(chunk + 4);
        const qsizetype body = pos + 8;
        const qsizetype available = qMin<qsizetype>(size, file.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) return false;
            const char* f = file.constData() + body;
            if (u16(f) != 1 || u16(f + 14) != 16) return false; // PCM, 16 bits
            const quint16 channels = u16(f + 2);
            const quint32 rate = u32(f + 4);
            if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > quint32(kMaxSampleRate))
                return false;
            out.channels = channels;
            out.sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The channel count must be known to cut the data to whole frames: 10 bytes of stereo
            // keep 8.
            if (!haveFormat) return false;
            // A writer that stopped early leaves a short data chunk: keep what is there.
            const qsizetype whole = available - available % (2 * out.channels);
            out.samples = file.mid(body, whole);
            return true;
        }
        // Chunks are padded to an even length which `size` leaves out: a 5-byte chunk moves `pos`
        // on by 6 after its header.
        pos = body + size + (size & 1);
    }
    return false;
}

QByteArray serialize(const Pcm16& pcm) {
    if (pcm.channels < 1 || pcm.channels > kMaxChannels || pcm.sampleRate < 1 ||
        pcm.sampleRate > kMaxSampleRate)
        return {};
    // The RIFF size field counts the 44 header bytes less the first 8, plus the data, and that sum
    // must fit 32 bits.
    if (quint64(pcm.samples.size()) > quint64(std::numeric_limits<quint32>::max()) - 36) return {};
    QByteArray out(44, '\0');
    char* h = out.data();
    const auto put32 = [](char* p, quint32 v) { qToLittleEndian<quint32>(v, p); };
    const auto put16 = [](char* p, quint16 v) { qToLittleEndian<quint16>(v, p); };
    const auto dataSize = static_cast<quint32>(pcm.samples.size());
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataSize);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, static_cast<quint16>(pcm.channels));
    put32(h + 24, static_cast<quint32>(pcm.sampleRate));
    put32(h + 28, static_cast<quint32>(quint64(pcm.sampleRate) * quint64(pcm.channels) * 2));
    put16(h + 32, static_cast<quint16>(pcm.channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataSize);
    out.append(pcm.samples);
    return out;
}

namespace {

qint64 firstAbove(const Pcm16& pcm, int t) {
    for (qint64 f = 0, n = pcm.frames(); f < n; ++f)
        if (frameLevel(pcm, f) >= t) return f;
    return -1;
}

qint64 endAbove(const Pcm16& pcm, int t) {
    for (qint64 f = pcm.frames(); f > 0; --f)
        if (frameLevel(pcm, f - 1) >= t) return f;
    return 0;
}

} // namespace

qint64 firstSoundFrame(const Pcm16& pcm) {
    const int t = threshold(pcm);
    return t < 0 ? -1 : firstAbove(pcm, t);
}

qint64 endSoundFrame(const Pcm16& pcm) {
    const int t = threshold(pcm);
    return t < 0 ? 0 : endAbove(pcm, t);
}

bool trimSilence(Pcm16& pcm, int leadMs, int tailMs) {
    const int t = threshold(pcm);
    if (t < 0) return false;
    const qint64 first = firstAbove(pcm, t);
    const qint64 end = endAbove(pcm, t);
    // At 16000 Hz, 50 ms are 800 frames: a first sound at frame 1000 cuts at 200, one at 500 keeps
    // everything from 0.
    const qint64 from = qMax<qint64>(0, first - qint64(leadMs) * pcm.sampleRate / 1000);
    const qint64 to = qMin(pcm.frames(), end + qint64(tailMs) * pcm.sampleRate / 1000);
    const qint64 frameBytes = 2 * pcm.channels;
    pcm.samples = pcm.samples.mid(from * frameBytes, (to - from) * frameBytes);
    return true;
}

} // namespace mirax::wav
