/*
 * Builds the windows and services of one run and connects them through small host classes, which
 * answer the lower parts' questions from App's members. The constructor makes the hosts, start()
 * makes the sound, the announcements and the board, and the board's load calls panelCreated() for
 * the operating interface, the keys and the drives. The hosts look up App's pointers at each call,
 * because they exist before the windows do. Destruction runs the other way, services before the
 * windows they refer to, while quit() normally ends the process without any destruction.
 */
#include "app/App.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <unistd.h>

#include "app/DriveHost.h"
#include "app/OptionsHosts.h"
#include "app/PanelOperations.h"
#include "core/formats/OptionsStore.h"
#include "core/formats/ViewSettings.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/sound/PlatformAudio.h"
#include "devices/sound/SpeechEngine.h"
#include "devices/sound/SpeechTuning.h"
#include "devices/sound/TapeHost.h"
#include "devices/sound/mdlQ_Tape.h"
#include "devices/sound/mdlSndAPI.h"
#include "ui/board/BoardKeys.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/companion/QtCompanion.h"
#include "ui/editor/RouteEditor.h"
#include "ui/editor/RouteEditorHost.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/SeirikenPreview.h"
#include "ui/speech/SpeechSettingsDialog.h"
#include "ui/web/WebService.h"

namespace mirax {
namespace {

// The announcement queue's view of the panel and the options.
class PanelTapeHost : public TapeHost {
  public:
    // Only the reference is kept. Apart from the hint that a speech engine exists, nothing is
    // checked here: ctl, options and snd must be set before the announcement queue calls any of
    // these methods.
    explicit PanelTapeHost(App& app) : m_app(app) {}
    void setFrameTitle(const QString& title) override { m_app.ctl->setTapeFrameTitle(title); }
    void setFrameEnabled(bool enabled) override { m_app.ctl->setTapeFrameEnabled(enabled); }
    void setFrameHint(const QString& hint) override { m_app.ctl->setTapeFrameHint(hint); }
    void enableFrameButtons() override { m_app.ctl->enableTapeButtons(); }
    QString soundFile(int index) const override { return m_app.options->soundFile(index); }
    // Yes is passed on as -1 and no as 0.
    qint16 syncBeforeSpeech() const override { return m_app.options->tapeSoundSync() ? -1 : 0; }
    bool sameSoundBeforeEach() const override { return m_app.options->tapeSoundFixed(); }
    void playSound(const QString& path, const QString& channel, qint16 sync) override {
        m_app.snd->SndPlay(path, channel, sync, 0);
    }
    // Goes through the panel's own click handler, so an announcement steps the board by the same
    // code as a press.
    void stepBoard(int index) override { m_app.ctl->Command2_Click(index); }
    void showSpeechSettings(SpeechEngine& speech, const QString& title) override {
        SpeechSettingsDialog::edit(m_app.ctl, title, speech);
    }

  private:
    App& m_app;
};

// The route editor's view of the options, the speech and the board.
class BoardEditorHost : public RouteEditorHost {
  public:
    // Unlike the tape host, this one checks the pointers and answers with an empty text or null,
    // so the editor can ask before the options, the speech or the panel exist.
    explicit BoardEditorHost(App& app) : m_app(app) {}
    QString fareFolder() const override { return m_app.options ? m_app.options->fareFolder() : QString(); }
    QString tapeFolder() const override { return m_app.options ? m_app.options->tapeFolder() : QString(); }
    SpeechEngine* speechEngine() const override { return m_app.tape ? m_app.tape->speechEngine() : nullptr; }
    BoardOperations* board() const override { return m_app.operations(); }
    void raiseBoard() override {
        if (m_app.form1) m_app.form1->raise();
    }
    ReadingTable readingTable() const override {
        // Both the engine and its tuning may be null; in either case the shipped readings are
        // used.
        if (SpeechTuning* tuning = speechEngine() ? speechEngine()->tuning() : nullptr)
            return tuning->readings();
        return ReadingTable::defaults();
    }

  private:
    App& m_app;
};

// The ticket preview's view of the options' ticket page, the loaded route and the panel's pane.
class PanelPreviewHost : public PreviewHost {
  public:
    explicit PanelPreviewHost(App& app) : m_app(app) {}
    // The guard for the rest of this class: the other methods use ctl and options unchecked, so
    // ready() has to be true before they are called.
    bool ready() const override { return m_app.ctl && m_app.options; }
    TicketSettings ticketSettings() const override {
        // Filled afresh on each call, so the preview sees changed options only when it asks again.
        const OptionsStore& opt = *m_app.options;
        TicketSettings s;
        s.previewOn = opt.previewOn();
        s.plugin = opt.pluginFile();
        s.date = opt.ticketDate();
        s.fixedDate = opt.fixedTicketDate();
        return s;
    }
    QString routeNumberText() const override { return m_app.ctl->RouteNumberText; }
    QString routeSetDate() const override { return m_app.ctl->RouteSetDate; }
    RouteRecord* record(qint16 n) override {
        // Rows count from 1: 0 and kRows + 1 both give null. The pointer leads into the panel's
        // own route table, so the caller does not own it and a write through it changes the loaded
        // route.
        return n >= 1 && n <= RouteTable::kRows ? &m_app.ctl->Route.row(n) : nullptr;
    }
    qint16 companyIndex() const override { return m_app.ctl->companyIndex(); }
    bool paneOpen() const override { return m_app.ctl->previewToggled(); }
    PictureBox& picture() override { return m_app.ctl->previewPicture(); }
    void showPane(int clientWidth, const QString& toggleCaption, const QString& toggleTip) override {
        m_app.ctl->setClientWidth(clientWidth);
        m_app.ctl->setPreviewToggle(toggleCaption, toggleTip);
    }
    void popupMenu(const QPoint& globalPos) override { m_app.ctl->popupPreviewMenu(globalPos); }

  private:
    App& m_app;
};

} // namespace

// The hosts receive *this while App is still under construction, so their constructors may store
// the reference but ask nothing of it; m_exePath, for one, is set after them.
App::App(const QString& exePath)
    : m_tapeHost(std::make_unique<PanelTapeHost>(*this)),
      m_editorHost(std::make_unique<BoardEditorHost>(*this)),
      m_previewHost(std::make_unique<PanelPreviewHost>(*this)),
      m_settingsHost(std::make_unique<BoardSettingsHost>(*this)),
      m_pluginHost(std::make_unique<PanelPluginHost>(*this)), m_exePath(exePath) {
    viewSettingsPath = ViewSettings::defaultPath();
    installQtCompanion();
}

// The web service refers to the board and the operations, the drive host to the operations, and
// the operations to the panel, so each goes before what it uses. Left to the members' own
// destruction, they would outlive the windows deleted here. The hosts are still alive until after
// this body, so a closing window can reach them.
App::~App() {
    m_web.reset();
    m_driveHost.reset();
    m_operations.reset();
    delete routeEditor;
    delete ctl;
    delete form1;
    delete option;
}

// Cuts at the last dot only: "a.b.exe" gives "a.b". A name from setModel() is used whole, dots
// included.
QString App::exeBaseName() const {
    if (!m_model.isEmpty()) return m_model;
    return QFileInfo(m_exePath).completeBaseName();
}

// Follows the executable's path even when setModel() has named another model. A symbolic link is
// not resolved, so the folder is the link's own.
QString App::exeDir() const {
    return QFileInfo(m_exePath).absolutePath();
}

// The model has to be set before this, since the sound aliases take exeBaseName() here. Each
// service is made before the board, whose load may already use it.
void App::start(AudioDevice* audio, SpeechEngine* speech) {
    if (!audio) audio = platformAudioDevice();
    if (!speech) speech = platformSpeechEngine();
    snd = std::make_unique<mdlSndAPI>(exeBaseName(), audio);
    tape = std::make_unique<mdlQ_Tape>(*m_tapeHost, speech);
    ini = std::make_unique<mdlIniIoEx>(*m_settingsHost);
    preview = std::make_unique<SeirikenPreview>(*m_previewHost);
    form1 = new Form1(*this);
    // form1 is assigned before its load runs because the load leads to panelCreated(), which
    // connects to form1. That call also makes m_operations, which the next line dereferences.
    form1->Form_Load();
    m_web = std::make_unique<WebService>(*form1, *m_operations);
}

// Needs ctl and form1 set. The operations come first, as the keys and the drive host are both
// given a reference to them.
void App::panelCreated() {
    m_operations = std::make_unique<PanelOperations>(*ctl);
    installBoardKeys(*this, *m_operations);
    m_driveHost = std::make_unique<DriveHost>(*this, *m_operations);
    // Either window can ask for the drive window. The drive host is the receiver, so its
    // destruction also ends both connections.
    QObject::connect(form1, &Form1::driveWindowRequested, m_driveHost.get(), &DriveHost::openWindow);
    QObject::connect(ctl, &frmCtl::driveWindowRequested, m_driveHost.get(), &DriveHost::openWindow);
}

PluginPageHost& App::pluginPageHost() {
    return *m_pluginHost;
}

// Null until panelCreated() has run, so callers have to check.
BoardOperations* App::operations() const {
    return m_operations.get();
}

void App::openRouteEditor(const QString& fareFile) {
    // Noted before show(), after which the editor would always count as visible. An editor already
    // open and called without a file is only brought to the front and keeps the route being
    // edited.
    const bool opening = !routeEditor || !routeEditor->isVisible();
    if (!routeEditor) routeEditor = new RouteEditor(*m_editorHost);
    routeEditor->show();
    routeEditor->raise();
    routeEditor->activateWindow();
    if (!fareFile.isEmpty()) {
        // The file is opened only if maybeSave() agrees; otherwise the editor stays on what it
        // holds.
        if (routeEditor->maybeSave()) routeEditor->openFile(fareFile);
    } else if (opening) {
        // Opened without a file: on the route the board shows, as a user expects.
        BoardOperations* board = operations();
        // Route 0 is passed while there is no operating interface yet.
        routeEditor->openBoardRoute(board ? board->state().route : 0);
    }
}

void App::quit() {
    // Recorded before anything is hidden, so code that runs because of the hiding already sees the
    // request.
    m_quitRequested = true;
    if (!m_exitOnQuit) {
        if (routeEditor) routeEditor->hide();
        if (ctl) ctl->hide();
        if (form1) {
            form1->hide();
            // The calls on the stack return instead of ending with the process.
            form1->stopScroll();
        }
        return;
    }
    // Ends at once, as the original's End: no further events run.
    std::fflush(nullptr);
    // _exit() skips destructors, exit handlers and the flushing of C streams, which is why the
    // flush has to come before it.
    _exit(0);
}

} // namespace mirax
