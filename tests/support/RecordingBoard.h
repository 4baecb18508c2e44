#pragma once
// A board behind the operating interface that records the presses it took: each action
// is refused while `refuse` is set (as the panel's buttons are during 表示消去).
#include <QStringList>
#include <functional>

#include "core/BoardOperations.h"

namespace mirax::test {

class RecordingBoard : public BoardOperations {
  public:
    bool refuse = false;
    // Runs inside each step after it has shown (as a long name's scroll runs inside the step).
    std::function<void()> afterStep;
    QStringList calls;
    BoardState s;

    bool setRoute(int route, int section) override {
        if (!press(QStringLiteral("setRoute %1 %2").arg(route).arg(section))) return false;
        s.route = route;
        s.section = section;
        s.record = 1;
        s.recordCount = 5;
        return changed();
    }
    bool dataNext() override { return press(QStringLiteral("dataNext")) && step(1); }
    bool dataBack() override { return press(QStringLiteral("dataBack")) && step(-1); }
    bool announceNext() override { return press(QStringLiteral("announceNext")) && changed(); }
    bool announceBack() override { return press(QStringLiteral("announceBack")) && changed(); }
    bool stopSpeaking() override { return press(QStringLiteral("stopSpeaking")) && changed(); }
    bool toggleLateNight() override {
        if (!press(QStringLiteral("toggleLateNight"))) return false;
        s.lateNight = !s.lateNight;
        return changed();
    }
    bool setBacklight(int level) override {
        if (!press(QStringLiteral("setBacklight %1").arg(level))) return false;
        s.backlight = level;
        return changed();
    }
    bool showRecord(int record) override {
        if (!press(QStringLiteral("showRecord %1").arg(record))) return false;
        s.record = record;
        return changed();
    }
    BoardState state() const override { return s; }

  private:
    bool press(const QString& call) {
        if (refuse) return false;
        calls.append(call);
        return true;
    }
    bool step(int by) {
        s.record += by;
        changed();
        if (afterStep) afterStep();
        return true;
    }
    bool changed() {
        emit stateChanged();
        return true;
    }
};

} // namespace mirax::test
