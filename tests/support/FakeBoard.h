#pragma once
// A board behind the operating interface, as small as the drive needs: records that
// step by one, an announcement queue whose entries step or not, 表示消去 that refuses
// presses. Each press is recorded with the clock's time. `insidePress` runs inside a
// press after the board has changed, as whatever runs while a long name scrolls.
#include <QStringList>
#include <functional>

#include "core/BoardOperations.h"
#include "core/platform/Clock.h"

namespace mirax::test {

class FakeBoard : public BoardOperations {
  public:
    struct Press {
        QString what;
        qint64 wallMs;
        int record; // after the press
        bool operator==(const Press&) const = default;
    };

    QStringList names;    // record names
    QList<int> stepFlags; // per announcement entry; empty: no announcement file
    bool cleared = false; // 表示消去
    int route = 0;
    int record = 0;
    int announcement = 0;
    QList<Press> presses;
    std::function<void()> insidePress;

    bool setRoute(int r, int section) override {
        route = r;
        record = section;
        announcement = 0;
        note(QStringLiteral("setRoute"));
        if (insidePress) insidePress();
        return true;
    }
    bool dataNext() override {
        if (cleared) return false;
        step(QStringLiteral("dataNext"));
        return true;
    }
    bool dataBack() override {
        if (cleared) return false;
        if (record > 1) --record;
        note(QStringLiteral("dataBack"));
        return true;
    }
    bool announceNext() override {
        if (cleared) return false;
        if (announcement < stepFlags.size()) ++announcement;
        if (stepFlags.value(announcement - 1) == 1)
            step(QStringLiteral("announceNext"));
        else
            note(QStringLiteral("announceNext"));
        return true;
    }
    bool announceBack() override { return !cleared; }
    bool stopSpeaking() override { return true; }
    bool toggleLateNight() override { return true; }
    bool setBacklight(int) override { return true; }
    bool showRecord(int n) override {
        if (cleared || n < 1 || n > names.size()) return false;
        record = n;
        note(QStringLiteral("showRecord"));
        return true;
    }
    BoardState state() const override {
        BoardState s;
        s.route = route;
        s.section = 1;
        s.record = record;
        s.recordCount = int(names.size());
        s.stopName = names.value(record - 1);
        s.displayCleared = cleared;
        s.announcement = announcement;
        s.hasAnnouncements = !stepFlags.isEmpty();
        s.nextAnnouncementSteps = stepFlags.value(announcement) == 1;
        return s;
    }

  private:
    void note(const QString& what) {
        presses << Press{what, Clock::instance().monotonicMs(), record};
        emit stateChanged();
    }
    void step(const QString& what) {
        if (record < names.size()) ++record;
        note(what);
        if (insidePress) insidePress();
    }
};

} // namespace mirax::test
