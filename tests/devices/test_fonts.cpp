// The faces that stand in for the Windows names.
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

#include "TestMain.h"
#include "devices/display/Fonts.h"

using namespace mirax;

class TestFonts : public QObject {
    Q_OBJECT
  private slots:
    // The start-up's font thread and the windows ask at once, the first time in the process
    // (the font database is read then): every thread gets the one answer for a name.
    void facesAskedFromThreadsAtOnceAgree() {
        const QStringList names = {fonts::kGothic, fonts::kPGothic, fonts::kMincho, fonts::kNumeral,
                                   QStringLiteral("Arial")};
        constexpr int kThreads = 8;
        std::vector<QStringList> answers(kThreads);
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                started.fetch_add(1);
                while (started.load() < kThreads)
                    std::this_thread::yield();
                // Each thread in its own order, so that they meet on different names.
                for (int i = 0; i < names.size(); ++i)
                    answers[t].append(fonts::family(names[(i + t) % names.size()]));
            });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < names.size(); ++i)
                QCOMPARE(answers[t][i], fonts::family(names[(i + t) % names.size()]));
        QVERIFY(!fonts::family(fonts::kGothic).isEmpty());
        QCOMPARE(fonts::family(QStringLiteral("Arial")), QStringLiteral("Arial"));
    }
};

MIRAX_TEST_MAIN(TestFonts)
#include "test_fonts.moc"
