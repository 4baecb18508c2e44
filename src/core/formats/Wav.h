#pragma once
// Just enough of RIFF WAVE for the speech engine: 16-bit PCM in, silence
// trimmed at both ends, 16-bit PCM out.
#include <QByteArray>
#include <QtGlobal>

namespace mirax::wav {

struct Pcm16 {
    int sampleRate = 0;
    int channels = 0;
    QByteArray samples; // interleaved little-endian 16-bit

    qint64 frames() const { return channels ? samples.size() / (2 * channels) : 0; }
};

// The formats taken in and written out; anything outside is no sound of ours.
inline constexpr int kMaxChannels = 16;
inline constexpr int kMaxSampleRate = 768000;

// False when `file` is not 16-bit PCM WAVE within the bounds above.
bool parse(const QByteArray& file, Pcm16& out);
// Empty when `pcm` lies outside the bounds above or its data does not fit a WAVE file.
QByteArray serialize(const Pcm16& pcm);

// The first frame whose level stands out of the background noise; -1 for silence.
qint64 firstSoundFrame(const Pcm16& pcm);
// The frame after the last sounding one; 0 for silence.
qint64 endSoundFrame(const Pcm16& pcm);

// Keeps `leadMs` before the first sound and `tailMs` after the last. Silence stays
// as it is, and the result is false.
bool trimSilence(Pcm16& pcm, int leadMs, int tailMs);

} // namespace mirax::wav
