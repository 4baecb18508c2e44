// Writes the sample route's fare data file: make_sample_route [path], default "1.hy3".
#include <QFile>
#include <cstdio>

#include "SampleRoute.h"
#include "core/formats/FareFile.h"

// Opens the target first, emptying a file that already exists, then serialises the sample route
// and writes it in one call. A short count is treated like a failed open: a message on stderr and
// exit code 1.
int main(int argc, char** argv) {
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("1.hy3");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "make_sample_route: cannot write %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = mirax::farefile::write(mirax::sample::sampleRoute());
    if (file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_sample_route: write failed for %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
