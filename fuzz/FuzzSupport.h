#pragma once
// Shared pieces of the fuzz targets: a check that stops the run on a broken
// property, and the seeds a target builds in code for its starting corpus.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property is a finding like a crash: print it and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// The seeds a target builds in code, written out when asked (see writeSeedsIfAsked); the
// libFuzzer start-up hook of targets that need nothing else before fuzzing.
#define MIRAX_FUZZ_SEEDS(builder)                                                                            \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                                     \
        mirax::fuzz::writeSeedsIfAsked(builder());                                                           \
        return 0;                                                                                            \
    }

namespace mirax::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// With MIRAX_FUZZ_WRITE_SEEDS=<folder> a target writes the seeds it builds in code
// into that folder and exits instead of fuzzing; scripts/fuzz starts every run so.
inline void writeSeedsIfAsked(const QList<QByteArray>& seeds) {
    const QString folder = qEnvironmentVariable("MIRAX_FUZZ_WRITE_SEEDS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile f(QDir(folder).filePath(QStringLiteral("built-%1").arg(++n)));
        if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size()) {
            std::fprintf(stderr, "cannot write seed %s\n", qPrintable(f.fileName()));
            std::exit(1);
        }
    }
    std::exit(0);
}

// A deterministic number from the input, for the values a reader's caller would pass.
inline quint64 hashOf(const QByteArray& bytes) {
    quint64 h = 1469598103934665603ull; // FNV-1a
    for (char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

} // namespace mirax::fuzz
