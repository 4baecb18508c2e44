// The start-up's font thread ends with the program, wherever the start-up ends.
#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

#include "TestMain.h"
#include "app/FontWarmer.h"
#include "devices/display/Fonts.h"

using namespace mirax;

class TestFontWarmer : public QObject {
    Q_OBJECT
  private slots:
    void endsWhereverTheStartUpEnds_data() {
        QTest::addColumn<bool>("warmed");
        QTest::addColumn<bool>("windowsBuilt");
        // --help, a bad option, a display that fails: before the fonts were asked for.
        QTest::newRow("ended before the application's fonts") << false << false;
        // The same after the application: the thread is stopped part way.
        QTest::newRow("ended as the warming starts") << true << false;
        QTest::newRow("ended after the windows asked for their fonts") << true << true;
    }

    void endsWhereverTheStartUpEnds() {
        QFETCH(bool, warmed);
        QFETCH(bool, windowsBuilt);
        // Several times: the thread is then met both on fontconfig and waiting.
        for (int run = 0; run < 5; ++run) {
            FontWarmer warmer;
            if (!warmed) continue;
            const FontWarmer::Warming warming = warmer.warm(QApplication::font());
            if (!windowsBuilt) continue;
            QVERIFY(!fonts::family(fonts::kPGothic).isEmpty());
            QVERIFY(QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("リセット 戻し")) >
                    0);
        }
    }
};

MIRAX_TEST_MAIN(TestFontWarmer)
#include "test_font_warmer.moc"
