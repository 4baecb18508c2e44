#pragma once
// What both soak benchmarks share: a clock whose waits take no time, the resident memory,
// a mouse-like press, and the fare records they drive the board with.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QTest>
#include <QWidget>
#include <unistd.h>

#include "core/formats/FareFile.h"
#include "core/platform/Clock.h"

namespace mirax::soak {

// Waits take no time; the event loop still turns where the board lets it. With
// advancingNow the wall clock moves with the waits (the board's clock then ticks).
class NoWaitClock final : public Clock {
  public:
    explicit NoWaitClock(bool advancingNow = false) : m_advancingNow(advancingNow) {}
    qint64 monotonicMs() const override { return m_ms; }
    QDateTime now() const override {
        const QDateTime start(QDate(2026, 1, 1), QTime(12, 0));
        return m_advancingNow ? start.addMSecs(m_ms) : start;
    }
    void sleepMs(qint64 ms) override { m_ms += ms; }
    void yield() override {
        m_ms += 1;
        Clock::yield();
    }

  private:
    qint64 m_ms = 0;
    bool m_advancingNow;
};

inline qint64 residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() < 2 ? -1 : fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// A press as the mouse makes it: down, drawn pressed, up (the click), drawn again. A
// click() alone never paints the pressed state.
inline void press(QWidget* button) {
    const QPoint at = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    button->repaint();
    QCoreApplication::processEvents();
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    button->repaint();
    QCoreApplication::processEvents();
}

// A route of `stops` records whose fares fill `columns` ticket columns; with longNameEvery
// every such record gets a name long enough to scroll.
inline QList<RouteRecord> route(int stops, int salt, int columns, int longNameEvery = 0) {
    QList<RouteRecord> records;
    for (int r = 1; r <= stops; ++r) {
        RouteRecord rec;
        rec.StopName = longNameEvery > 0 && r % longNameEvery == 0
                           ? QStringLiteral("とても長い名前の停留所前%1番のりば").arg(r)
                           : QStringLiteral("停留所%1").arg((r + salt) % 100);
        rec.TicketNumber = static_cast<qint16>(columns <= 30 ? qMin(r, 30) : r);
        for (int c = 1; c <= columns; ++c)
            rec.Column[static_cast<size_t>(c)] =
                static_cast<qint16>(c <= r ? 170 + 10 * ((r - c + salt) % 40) : 0);
        records.append(rec);
    }
    return records;
}

} // namespace mirax::soak
