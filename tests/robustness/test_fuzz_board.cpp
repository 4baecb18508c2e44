// The whole board fed mutated outside files: a route set on a broken fare file,
// a broken announcement file, a broken settings file. No crash, and every
// message is one of the board's own.
#include <QRegularExpression>
#include <QTest>

#include "TestMain.h"
#include "core/formats/SettingsRecord.h"
#include "support/Controls.h"
#include "support/DriveFixture.h"
#include "support/Mutator.h"
#include "ui/options/mdlIniIoEx.h"

using namespace mirax;
using namespace mirax::test;

namespace {

// A missing example aborts the run, because no mutation can be made without its starting file.
QByteArray example(const QString& name) {
    QFile f(qEnvironmentVariable("MIRAX_TEST_SOURCE_DIR") + QStringLiteral("/examples/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing example %s", qPrintable(name));
    return f.readAll();
}

// The texts a route set may answer with.
bool isRouteSetMessage(const QString& text) {
    static const QStringList fixed = {
        QStringLiteral("パスが見つかりません。"),
        QStringLiteral("指定した系統のデータがありません..."),
        QStringLiteral("パス/ファイル アクセス エラーです。"),
        QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."),
        QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい."),
        QStringLiteral("オーバーフローしました。"),
    };
    static const QRegularExpression tooMany(
        QStringLiteral("^指定した系統のデータの数\\(\\d+\\)が多すぎます。読み込めるのは301件までです。$"));
    return fixed.contains(text) || tooMany.match(text).hasMatch();
}

} // namespace

// Both tests follow one scheme: write mutated bytes where the board looks for its files, clear the
// recorded messages, trigger the load, then judge the board by the messages it showed. The seed in
// a failure text is enough to make the same bytes again.
class TestFuzzBoard : public QObject {
    Q_OBJECT

  private slots:
    void routeSetOnMutatedFiles() {
        DriveFixture f;
        QDir(f.dir.path()).mkpath(QStringLiteral("tape"));
        // Points the board at the temporary folder, where each round writes its announcement file.
        test::control<QLineEdit>(f.opt(), "Text2(1)")->setText(f.path(QStringLiteral("tape")));
        const QByteArray fare = farefile::write(numberedRoute(12));
        const QByteArray tape = example(QStringLiteral("1tp.csv"));
        const int cases = fuzzCases(60);
        for (int i = 0; i < cases; ++i) {
            const quint64 seed = 1000 + quint64(i);
            // The fare and announcement files are both broken in the same round, from one seed,
            // and overwrite those of the round before.
            f.writeFile(f.farePath(QStringLiteral("7.hy3")), mutate(fare, seed));
            f.writeFile(f.path(QStringLiteral("tape/7tp.csv")), mutate(tape, seed));
            MessageBox::clearShown();
            test::control<QLabel>(f.ctl(), "Label2(0)")->setText(QStringLiteral("007"));
            // Runs through 1 to 14 on a route of 12 records, so sections past the end are asked
            // for even when the count survived the mutation.
            test::control<QLabel>(f.ctl(), "Label2(2)")->setText(QString::number(1 + i % 14));
            f.reset(1);
            const QList<MessageBox::Shown> shown = MessageBox::shown();
            // One route set may stop with one message at most; a second would mean it went on
            // after failing.
            QVERIFY2(shown.size() <= 1, qPrintable(QStringLiteral("seed %1").arg(seed)));
            if (!shown.isEmpty())
                QVERIFY2(isRouteSetMessage(shown.first().text),
                         qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(shown.first().text)));
            // The announcements loaded whole or not at all.
            const TapeFileResult parsed = parseTapeFile(mutate(tape, seed));
            // Mutating with the same seed again gives the bytes that were written, so a direct
            // parse tells what the board should hold. A file with an error must leave 0 entries,
            // not those read before the bad line nor those of the previous round.
            QCOMPARE(f.app->tape->entryCount(), parsed.ok() ? qint32(parsed.entries.size()) : 0);
            if (shown.isEmpty()) {
                // A route that was set can be driven over its (broken) stops.
                if (i % 4 == 0) {
                    f.forwardPastScroll();
                    f.back();
                }
            }
        }
    }

    // The starting bytes come from a real save of a freshly started board, and both steps must
    // pass without a message before any are broken.
    void settingsLoadOnMutatedFiles() {
        BoardFixture f;
        f.start();
        QVERIFY(MessageBox::shown().isEmpty());
        f.app->ini->SaveSettings();
        QVERIFY(MessageBox::shown().isEmpty());
        QFile saved(f.app->ini->settingsPath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Kept in memory so that each round mutates the valid record and not the damaged file of
        // the round before.
        const QByteArray base = saved.readAll();
        saved.close();
        // The description after the code may run over several lines, so the dot has to match line
        // breaks too.
        static const QRegularExpression form(QStringLiteral("^エラー Code:\\d+\\r\\n内容:.+$"),
                                             QRegularExpression::DotMatchesEverythingOption);
        const int cases = fuzzCases(150);
        for (int i = 0; i < cases; ++i) {
            const quint64 seed = 5000 + quint64(i);
            QFile file(f.app->ini->settingsPath());
            // Truncating matters when the mutation is shorter than the last one: an old tail would
            // otherwise stay in the file.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray bytes = mutate(base, seed);
            QCOMPARE(file.write(bytes), bytes.size());
            // Closing flushes the bytes to disk before the board opens the same path.
            file.close();
            MessageBox::clearShown();
            f.app->ini->LoadSettings();
            for (const MessageBox::Shown& m : MessageBox::shown())
                QVERIFY2(form.match(m.text).hasMatch(),
                         qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(m.text)));
            QVERIFY(MessageBox::shown().size() <= 1);
        }
    }
};

MIRAX_TEST_MAIN(TestFuzzBoard)
#include "test_fuzz_board.moc"
