#include <QCoreApplication>
#include <QFileInfo>

#include "devices/sound/OpenJTalkEngine.h"
#include "devices/sound/PlatformAudio.h"

namespace mirax {

SpeechEngine* platformSpeechEngine() {
    // Made once and kept to the end of the process; the program ends without destructors.
    static OpenJTalkEngine* engine = new OpenJTalkEngine(
        platformAudioDevice(),
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral("TTS"),
        OpenJTalkEngine::systemPaths());
    return engine;
}

} // namespace mirax
