#pragma once
// A speech engine that only records what it was asked to do.
#include <QStringList>
#include <QWidget>

#include "devices/sound/SpeechEngine.h"

namespace mirax::test {

class FakeSpeechEngine : public SpeechEngine {
  public:
    explicit FakeSpeechEngine(QStringList* log) : m_log(log) {}
    bool available() const override { return isAvailable; }
    QString unavailableReason() const override { return isAvailable ? QString() : reason; }
    QString unavailableHint() const override { return isAvailable ? QString() : hint; }
    void speak(const QString& text) override {
        *m_log << QStringLiteral("speak ") + text;
        speaking = true;
    }
    void stop() override {
        *m_log << QStringLiteral("stop");
        speaking = false;
    }
    qint32 state() const override { return stateValue != 0 ? stateValue : (speaking ? 1 : 0); }
    void showSettingsDialog(QWidget* owner, const QString& title) override {
        *m_log
            << QStringLiteral("dialog %1 %2").arg(title, owner ? owner->objectName() : QStringLiteral("-"));
    }

    bool isAvailable = true;
    QString reason = QStringLiteral("speech is off: install the voice");
    QString hint = QStringLiteral("音声をインストールしてください");
    bool speaking = false;
    qint32 stateValue = 0; // non-zero: what state() reads
  private:
    QStringList* m_log;
};

} // namespace mirax::test
