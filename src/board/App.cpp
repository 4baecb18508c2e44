/*
 * Holds the parts of the running board together, from start-up to exit. start() builds the sound,
 * tape, settings and preview objects before Form1, so Form_Load runs with all of them in place.
 * The route editor is created only when first asked for and then reused. quit() either hides the
 * windows and returns, or ends the process on the spot.
 */
#include "board/App.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

#include "board/Form1.h"
#include "board/ViewSettings.h"
#include "board/frmCtl.h"
#include "preview/SeirikenPreview.h"
#include "route/RouteEditor.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "sound/PlatformAudio.h"
#include "sound/mdlQ_Tape.h"
#include "sound/mdlSndAPI.h"
#include "widgets/ChimeiCtl_C2.h"

namespace mirax {

App::App(const QString& exePath) : viewSettingsPath(ViewSettings::defaultPath()), m_exePath(exePath) {}

// The windows go first: snd, tape, ini and preview are destroyed after this body, so they still
// exist while the windows are torn down.
App::~App() {
    delete routeEditor;
    delete ctl;
    delete form1;
    delete option;
}

QString App::exeBaseName() const {
    if (!m_model.isEmpty()) return m_model;
    return QFileInfo(m_exePath).completeBaseName();
}

QString App::exeDir() const {
    return QFileInfo(m_exePath).absolutePath();
}

void App::start(AudioDevice* audio, SpeechEngine* speech) {
    if (!audio) audio = platformAudioDevice();
    if (!speech) speech = platformSpeechEngine();
    snd = std::make_unique<mdlSndAPI>(exeBaseName(), audio);
    tape = std::make_unique<mdlQ_Tape>(*this, speech);
    ini = std::make_unique<mdlIniIoEx>(*this);
    preview = std::make_unique<SeirikenPreview>(*this);
    form1 = new Form1(*this);
    form1->Form_Load();
}

void App::openRouteEditor(const QString& fareFile) {
    if (!routeEditor) routeEditor = new RouteEditor(*this);
    routeEditor->show();
    routeEditor->raise();
    routeEditor->activateWindow();
    // maybeSave() is asked only when there is a file to open; if it returns false, the route in
    // the editor stays.
    if (!fareFile.isEmpty() && routeEditor->maybeSave()) routeEditor->openFile(fareFile);
}

void App::quit() {
    m_quitRequested = true;
    if (!m_exitOnQuit) {
        if (routeEditor) routeEditor->hide();
        if (ctl) ctl->hide();
        if (form1) {
            form1->hide();
            // The calls on the stack return instead of ending with the process.
            form1->ChimeiCtl->stopScroll();
        }
        return;
    }
    // Ends at once, as the original's End: no further events run.
    std::fflush(nullptr);
    // _exit skips destructors, exit handlers and stdio buffers, hence the flush before it.
    _exit(0);
}

} // namespace mirax
