#pragma once
// Deterministic mutations of a valid file: every case is reproducible from its seed.
#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <cstdlib>

namespace mirax::test {

// How many cases per reader: the committed default, or MIRAX_FUZZ_CASES for a longer local run.
inline int fuzzCases(int byDefault) {
    const QByteArray env = qgetenv("MIRAX_FUZZ_CASES");
    bool ok = false;
    const int n = env.toInt(&ok);
    return ok && n > 0 ? n : byDefault;
}

// xorshift64*: small, fast and the same on every platform.
class Rng {
  public:
    explicit Rng(quint64 seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (m_state == 0) m_state = 1;
    }
    quint64 next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }
    // 0 .. n-1 (n > 0).
    qsizetype below(qsizetype n) { return static_cast<qsizetype>(next() % static_cast<quint64>(n)); }
    char byte() { return static_cast<char>(next() >> 56); }
    QByteArray bytes(qsizetype n) {
        QByteArray out(n, '\0');
        for (char& c : out)
            c = byte();
        return out;
    }

  private:
    quint64 m_state;
};

// Pieces that tend to matter to the readers: extreme 16/32-bit counts, separators, quotes.
inline const QList<QByteArray>& interestingPieces() {
    static const QList<QByteArray> pieces = {
        QByteArray("\xFF\xFF", 2),
        QByteArray("\x00\x80", 2),
        QByteArray("\xFF\x7F", 2),
        QByteArray("\x2D\x01", 2),
        QByteArray("\x2E\x01", 2),
        QByteArray("\x00\x00", 2),
        QByteArray("\xFF\xFF\xFF\x7F", 4),
        QByteArray("\x00\x00\x00\x80", 4),
        QByteArray("\xFF\xFF\xFF\xFF", 4),
        QByteArray("\x81", 1),
        QByteArray("\xFC", 1),
        QByteArray("\x82\xA0", 2),
        "\"",
        ",",
        "\r\n",
        "\n",
        "-32768",
        "32768",
        "99999999999999999999",
        "{",
        "}",
        "=",
        " ",
        "\t",
        "size=99999 99999",
        "end\n",
        "{number:999999}",
        "{date:yyyyyyyyyyyyyyyy}",
        "repeat 99999\n",
    };
    return pieces;
}

// One to four mutations of `base`: bit flips, byte sets, truncation, insertion and
// deletion of ranges, duplicated ranges, extreme counts, or plain garbage.
inline QByteArray mutate(const QByteArray& base, quint64 seed) {
    Rng rng(seed);
    QByteArray b = base;
    const int rounds = 1 + static_cast<int>(rng.below(4));
    for (int i = 0; i < rounds; ++i) {
        const qsizetype size = b.size();
        const qsizetype at = size > 0 ? rng.below(size) : 0;
        switch (rng.below(10)) {
        case 0: // bit flip
            if (size > 0) b[at] = static_cast<char>(b[at] ^ (1 << rng.below(8)));
            break;
        case 1: // byte set
            if (size > 0) b[at] = rng.byte();
            break;
        case 2: // truncation
            b.truncate(at);
            break;
        case 3: // random insertion
            b.insert(at, rng.bytes(1 + rng.below(16)));
            break;
        case 4: { // deletion
            b.remove(at, 1 + rng.below(64));
            break;
        }
        case 5: { // a range repeated
            const qsizetype n = qMin<qsizetype>(1 + rng.below(256), size - at);
            if (n > 0) b.insert(at, b.mid(at, n).repeated(1 + static_cast<int>(rng.below(8))));
            break;
        }
        case 6:
        case 7: { // an interesting piece written over or inserted
            const QByteArray& piece = interestingPieces()[rng.below(interestingPieces().size())];
            if (rng.below(2) == 0 && at + piece.size() <= size)
                b.replace(at, piece.size(), piece);
            else
                b.insert(at, piece);
            break;
        }
        case 8: // garbage over a range
            if (size > 0) {
                const QByteArray junk = rng.bytes(qMin<qsizetype>(1 + rng.below(32), size - at));
                b.replace(at, junk.size(), junk);
            }
            break;
        default: // all garbage, now and then
            if (rng.below(8) == 0)
                b = rng.bytes(rng.below(2048));
            else if (size > 0)
                b[at] = static_cast<char>(rng.below(2) ? 0xFF : 0x00);
            break;
        }
    }
    return b;
}

} // namespace mirax::test
