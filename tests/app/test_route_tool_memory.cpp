// The real route tool on a zip bomb: a small zip whose stops.txt unpacks to one line of
// 200 MB is refused at the line's first MiB, and the tool's peak memory stays near its
// peak on the sample feed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include "TestMain.h"

namespace {

// The shift gives 200 × 1,048,576 = 209,715,200 bytes.
constexpr qint64 kLineBytes = qint64(200) << 20;

// stops.txt as a stream: a header, then one stop whose name never ends, made as it is read.
struct EndlessLine {
    // Read position, kept between the callback's calls and set back to 0 on each open.
    qint64 at = 0;
    const QByteArray head = "stop_id,stop_name\n1,";
    // The header part, the run of letters and one closing newline: 20 + 209,715,200 + 1 bytes.
    qint64 size() const { return head.size() + kLineBytes + 1; }
};

// libzip calls this once per command, and the meaning of data and of the return value depends on
// the command. State is the EndlessLine given to zip_source_function.
zip_int64_t endless(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* line = static_cast<EndlessLine*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        line->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        zip_uint64_t n = 0;
        // Fills at most length bytes and goes on where the last call stopped. At the end nothing
        // is copied, and the 0 returned tells libzip that the data is over.
        while (n < length && line->at < line->size()) {
            const qint64 i = line->at++;
            out[n++] = i < line->head.size() ? line->head[i] : i == line->size() - 1 ? '\n' : 'A';
        }
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // The valid bit must be set too, or libzip ignores the size.
        st->size = zip_uint64_t(line->size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    // Nothing to release: the caller owns the EndlessLine.
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list ends with -1. Seeking is not offered, so libzip reads the source from front to
        // back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// The sample feed's tables, but stops.txt the endless line.
bool writeBomb(const QString& path, const QString& sampleFolder, EndlessLine& line) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    // zip_source_buffer keeps a pointer and does not copy, so these arrays must live until
    // zip_close has read them.
    QList<QByteArray> keep;
    for (const char* name : {"agency.txt", "routes.txt", "trips.txt", "stop_times.txt", "fare_attributes.txt",
                             "fare_rules.txt", "translations.txt"}) {
        QFile f(QDir(sampleFolder).filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::ReadOnly)) return false;
        keep << f.readAll();
        zip_file_add(z, name,
                     zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0), 0);
    }
    zip_file_add(z, "stops.txt", zip_source_function(z, endless, &line), 0);
    // Sources are read and compressed only here, so line must still exist at this point.
    return zip_close(z) == 0;
}

// An exit code of -1 stands for a tool that did not exit by itself, such as one killed by a
// signal.
struct Run {
    int exitCode = -1;
    long peakKiB = 0;
    QByteArray errors;
};

// The tool with `args`, its standard error and its peak resident memory.
Run runTool(const QStringList& args, const QString& errFile) {
    QList<QByteArray> raw{QByteArray(MIRAX_ROUTE_TOOL)};
    for (const QString& a : args)
        raw << QFile::encodeName(a);
    // The pointers lead into raw's arrays, so raw must stay unchanged until execv.
    std::vector<char*> argv;
    for (QByteArray& a : raw)
        argv.push_back(a.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const QByteArray err = QFile::encodeName(errFile);
    Run run;
    const pid_t child = ::fork();
    if (child == 0) {
        // Both streams go to one file. If execv fails, the child ends with 127 and the parent sees
        // that as the exit code.
        const int fd = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::dup2(fd, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // wait4 reports this child alone, so the two runs do not mix their peaks. Linux counts
    // ru_maxrss in KiB.
    run.peakKiB = usage.ru_maxrss;
    QFile f(errFile);
    if (f.open(QIODevice::ReadOnly)) run.errors = f.readAll();
    return run;
}

} // namespace

class TestRouteToolMemory : public QObject {
    Q_OBJECT
  private slots:
    void zipBombIsRefusedEarly() {
        const QString sample = qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") +
                               QStringLiteral("/tests/core/fixtures/gtfs-jp-sample");
        QTemporaryDir dir;
        EndlessLine line;
        const QString bomb = dir.filePath(QStringLiteral("bomb.zip"));
        QVERIFY(writeBomb(bomb, sample, line));
        // The limit is 2 MiB: the repeated letter must have shrunk to about a hundredth or less.
        QVERIFY2(QFileInfo(bomb).size() < 2 << 20, qPrintable(QString::number(QFileInfo(bomb).size())));

        const Run reference =
            runTool({QStringLiteral("from-gtfs"), sample + QStringLiteral("/gtfs-jp-sample.zip"),
                     QStringLiteral("--route"), QStringLiteral("21000-0"), QStringLiteral("--number"),
                     QStringLiteral("57"), QStringLiteral("--out"), dir.path()},
                    dir.filePath(QStringLiteral("reference.err")));
        QCOMPARE(reference.exitCode, 0);
        // Number 58 keeps this run's files apart from those of the reference run in the same
        // folder, so the check for 58.hy3 means something.
        const Run run =
            runTool({QStringLiteral("from-gtfs"), bomb, QStringLiteral("--route"), QStringLiteral("21000-0"),
                     QStringLiteral("--number"), QStringLiteral("58"), QStringLiteral("--out"), dir.path()},
                    dir.filePath(QStringLiteral("bomb.err")));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(QFile::encodeName(bomb) +
                                     ":stops.txt:2: a field is longer than 1048576 bytes"),
                 run.errors.constData());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("58.hy3"))));
        qInfo("peak resident memory: sample feed %ld KiB, zip bomb %ld KiB", reference.peakKiB, run.peakKiB);
        // 64 × 1024 KiB is 64 MiB, far below the line's 200 MiB, so a tool that held the whole
        // line would fail here.
        QVERIFY2(run.peakKiB - reference.peakKiB < 64 * 1024,
                 qPrintable(QStringLiteral("%1 KiB against %2 KiB").arg(run.peakKiB).arg(reference.peakKiB)));
    }
};

MIRAX_TEST_MAIN(TestRouteToolMemory)
#include "test_route_tool_memory.moc"
