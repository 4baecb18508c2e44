#pragma once
// A whole board (the three windows and their modules) on the offscreen
// platform, with recorded sound, answerable message boxes and its own folder.
#include <QTemporaryDir>
#include <memory>

#include "app/App.h"
#include "devices/sound/AudioDevice.h"
#include "ui/MessageBox.h"

namespace mirax::test {

struct BoardFixture {
    QTemporaryDir dir;
    RecordingAudioDevice audio;
    std::unique_ptr<App> app;

    explicit BoardFixture(const QString& exeName = QStringLiteral("miraxboard")) {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        app = std::make_unique<App>(dir.filePath(exeName));
        app->setExitOnQuit(false);
    }
    void start() { app->start(&audio); }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace mirax::test
