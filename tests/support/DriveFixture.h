#pragma once
// A whole board driven through the control panel's own controls, with fare
// files written by the fare file writer into the fixture's folder.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/formats/FareFile.h"
#include "core/platform/Clock.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "devices/sound/mdlQ_Tape.h"
#include "support/BoardFixture.h"
#include "support/Controls.h"
#include "ui/board/DigitList.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/frmOption.h"

namespace mirax::test {

// A route whose every cell tells where it came from: fare k of row r is 100 * r + k.
inline QList<RouteRecord> numberedRoute(int count, int salt = 0) {
    QList<RouteRecord> records;
    for (int r = 1; r <= count; ++r) {
        RouteRecord rec;
        rec.StopName = QStringLiteral("停留所%1").arg(r + salt);
        rec.TicketNumber = static_cast<qint16>(r + salt);
        for (int c = 1; c <= 150; ++c)
            rec.Column[static_cast<size_t>(c)] = static_cast<qint16>(100 * r + c + salt);
        records.append(rec);
    }
    return records;
}

// Records every wait and turn of the event loop; `onSleep` sees the board during a wait.
class ProbeClock final : public Clock {
  public:
    qint64 monotonicMs() const override { return m_ms; }
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); }
    void sleepMs(qint64 ms) override {
        log << QStringLiteral("sleep %1").arg(ms);
        if (onSleep) onSleep(ms);
        m_ms += ms;
    }
    void yield() override {
        log << QStringLiteral("yield");
        Clock::yield();
    }
    QStringList log;
    std::function<void(qint64)> onSleep;

  private:
    qint64 m_ms = 0;
};

// Installs a clock for one scope and puts the previous one back.
class ScopedClock {
  public:
    explicit ScopedClock(Clock& clock) : m_previous(&Clock::instance()) { Clock::setInstance(&clock); }
    ~ScopedClock() { Clock::setInstance(m_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

  private:
    Clock* m_previous;
};

struct DriveFixture : BoardFixture {
    // A long stop name scrolls until the next name is set; end it as the user's next step
    // would, so that every step returns with the line drawn.
    QTimer scrollEnder;

    DriveFixture() {
        start();
        scrollEnder.setInterval(0);
        QObject::connect(&scrollEnder, &QTimer::timeout, [this] {
            if (test::control<ChimeiCtl_C2>(board(), "ChimeiCtl")->isScrolling())
                test::control<ChimeiCtl_C2>(board(), "ChimeiCtl")->stopScroll();
        });
        scrollEnder.start();
        QDir(dir.path()).mkpath(QStringLiteral("fare"));
        test::control<QLineEdit>(opt(), "Text2(0)")->setText(path(QStringLiteral("fare")));
    }

    frmCtl* ctl() const { return app->ctl; }
    Form1* board() const { return app->form1; }
    frmOption* opt() const { return app->optionsDialog(); }
    Q_Degit* degit(int k) const { return test::control<Q_Degit>(app->form1, "Degit", k); }
    QString farePath(const QString& name) const { return path(QStringLiteral("fare/") + name); }

    void writeFile(const QString& file, const QByteArray& bytes) const {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    void writeRoute(const QString& route, const QList<RouteRecord>& records) const {
        writeFile(farePath(route + QStringLiteral(".hy3")), farefile::write(records));
    }

    // An empty file that the sound module accepts as a sound.
    QString sound(const QString& name) const {
        const QString p = path(name);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly)) f.close();
        return p;
    }
    int plays(const QString& channel) const {
        return static_cast<int>(audio.log.filter(QStringLiteral("play miraxboard%1").arg(channel)).size());
    }

    // Types digits into the digit lists, as a user choosing each position.
    void typeIntoLists(const QString& route, const QString& section) const {
        for (int i = 0; i < route.size(); ++i)
            QTest::keyClick(test::control<DigitList>(ctl(), "List2", i),
                            static_cast<Qt::Key>(Qt::Key_0 + route[i].digitValue()));
        for (int i = 0; i < section.size(); ++i)
            QTest::keyClick(test::control<DigitList>(ctl(), "List3", i),
                            static_cast<Qt::Key>(Qt::Key_0 + section[i].digitValue()));
    }
    void click(QWidget* w) const { QTest::mouseClick(w, Qt::LeftButton); }
    void reset(int index = 0) const { click(test::control<QPushButton>(ctl(), "Command1", index)); }
    // Route set from the lists; the lists must still be empty.
    void setRoute(const QString& route, const QString& section) const {
        typeIntoLists(route, section);
        reset(0);
    }
    void forward() const { click(test::control<QPushButton>(ctl(), "Command2(1)")); }
    // Steps forward once. A name that scrolls holds the click until a later name ends
    // the scroll: then `whileScrolling` runs inside the scroll and a second step ends it.
    // Returns the number of steps taken.
    int forwardPastScroll(const std::function<void()>& whileScrolling = {}) const {
        int steps = 1;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!test::control<ChimeiCtl_C2>(app->form1, "ChimeiCtl")->isScrolling()) return;
            poll.stop();
            if (whileScrolling) whileScrolling();
            ++steps;
            forward();
        });
        poll.start(0);
        forward();
        poll.stop();
        return steps;
    }
    void back() const { click(test::control<QPushButton>(ctl(), "Command2(0)")); }

    // Double-clicks the empty part of the visible entry frame.
    void switchEntry() const {
        const int front = test::control<ClickFrame>(ctl(), "Frame1(0)")->isVisible() ? 0 : 1;
        QTest::mouseDClick(test::control<ClickFrame>(ctl(), "Frame1", front), Qt::LeftButton, {},
                           QPoint(5, 150));
    }

    QString lastMessage() const {
        return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last().text;
    }

    // What the stop-name line shows for `text` when drawn with the given 「次は」 mode.
    QImage chimeiDrawnAs(const QString& text, qint16 mode) const {
        ChimeiCtl_C2* line = test::control<ChimeiCtl_C2>(app->form1, "ChimeiCtl");
        const qint16 kept = line->TsugiwaMode();
        line->setTsugiwaMode(mode);
        line->SetChimei(text);
        QImage drawn = line->surface().copy();
        line->setTsugiwaMode(kept);
        return drawn;
    }
};

// The fares of row `row` of `records` as the windows from `first` to 30 show them.
inline bool showsRow(const DriveFixture& f, const QList<RouteRecord>& records, int row, int first = 1) {
    for (int k = first; k <= 30; ++k)
        if (f.degit(k)->Value().toInt() != records[row - 1].Column[static_cast<size_t>(k)]) return false;
    return true;
}

} // namespace mirax::test
