#pragma once
// Sound files made on the spot for the sound tests and benchmarks, and a
// reader for the mixed output that SDL's disk driver writes.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cmath>
#include <numbers>
#include <vector>

namespace mirax::test {

// A mono 16-bit WAV of a sine (or square) wave.
inline bool writeTone(const QString& path, double hz, double seconds, double amplitude = 0.8,
                      bool square = false, int rate = 48000) {
    const int frames = static_cast<int>(seconds * rate);
    QByteArray data;
    data.resize(frames * 2);
    for (int i = 0; i < frames; ++i) {
        double v = std::sin(2 * std::numbers::pi * hz * i / rate);
        if (square) v = v >= 0 ? 1.0 : -1.0;
        const auto s = static_cast<qint16>(std::lround(std::clamp(v * amplitude, -1.0, 1.0) * 32767));
        qToLittleEndian<qint16>(s, data.data() + 2 * i);
    }
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    u32(36 + data.size());
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(data.size());
    wav.append(data);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// A format-0 MIDI file that holds one note of `key` on `program` for `seconds` (120 beats a minute).
inline bool writeMidi(const QString& path, int program, int key, double seconds) {
    const auto vlq = [](quint32 n) {
        QByteArray b(1, char(n & 0x7f));
        while (n >>= 7)
            b.prepend(char((n & 0x7f) | 0x80));
        return b;
    };
    const quint32 ticks = static_cast<quint32>(seconds * 960); // 480 ticks a beat, 2 beats a second
    QByteArray track;
    track += vlq(0) + QByteArray("\xC0", 1) + char(program);
    track += vlq(0) + QByteArray("\x90", 1) + char(key) + char(100);
    track += vlq(ticks) + QByteArray("\x80", 1) + char(key) + char(0);
    track += vlq(0) + QByteArray("\xFF\x2F\x00", 3);
    QByteArray midi("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);
    midi += "MTrk";
    char len[4];
    qToBigEndian<quint32>(static_cast<quint32>(track.size()), len);
    midi.append(len, 4);
    midi += track;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(midi) == midi.size();
}

// The left channel of what SDL's disk driver wrote (interleaved stereo 32-bit floats).
struct MixedOutput {
    std::vector<float> left;
    int rate = 48000;

    static MixedOutput read(const QString& path, int rate = 48000) {
        MixedOutput out;
        out.rate = rate;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QByteArray bytes = f.readAll();
        const auto* samples = reinterpret_cast<const float*>(bytes.constData());
        const qsizetype frames = bytes.size() / 8;
        out.left.reserve(frames);
        for (qsizetype i = 0; i < frames; ++i)
            out.left.push_back(samples[2 * i]);
        return out;
    }

    // Seconds of 10 ms windows whose RMS is above `threshold`.
    double activeSeconds(double threshold = 0.01) const { return activeWindows(threshold).size() * 0.01; }
    // First and last sample of the sounding part (-1 when all is silent).
    std::pair<qsizetype, qsizetype> activeRange(double threshold = 0.01) const {
        const std::vector<qsizetype> w = activeWindows(threshold);
        if (w.empty()) return {-1, -1};
        const qsizetype win = rate / 100;
        return {w.front() * win, (w.back() + 1) * win};
    }
    float peak() const {
        float p = 0;
        for (float s : left)
            p = std::max(p, std::fabs(s));
        return p;
    }
    // RMS amplitude of the `hz` component in [from, to) (Goertzel).
    double toneLevel(double hz, qsizetype from, qsizetype to) const {
        from = std::max<qsizetype>(0, from);
        to = std::min<qsizetype>(static_cast<qsizetype>(left.size()), to);
        if (to <= from) return 0;
        const double w = 2 * std::numbers::pi * hz / rate;
        const double c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (qsizetype i = from; i < to; ++i) {
            const double s0 = left[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        return std::sqrt(2 * power) / (to - from);
    }

  private:
    std::vector<qsizetype> activeWindows(double threshold) const {
        std::vector<qsizetype> out;
        const qsizetype win = rate / 100;
        for (qsizetype w = 0; (w + 1) * win <= static_cast<qsizetype>(left.size()); ++w) {
            double sum = 0;
            for (qsizetype i = w * win; i < (w + 1) * win; ++i)
                sum += double(left[i]) * left[i];
            if (std::sqrt(sum / win) > threshold) out.push_back(w);
        }
        return out;
    }
};

} // namespace mirax::test
