#include "app/SystemEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "app/App.h"
#include "ui/board/frmCtl.h"

namespace mirax {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The write end of the pipe the handler reports into; -1 while no SystemEnd exists.
volatile sig_atomic_t g_writeFd = -1;

// Only async-signal-safe work here: one byte into the pipe, read by the event loop.
extern "C" void onTerminationSignal(int signal) {
    const int saved = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

SystemEnd::SystemEnd(App& app) : m_app(app) {
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { signalArrived(); });
        g_writeFd = m_pipe[1];
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int s : kSignals)
            ::sigaction(s, &action, nullptr);
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            const bool interaction = manager.allowsInteraction();
            if (!commitData(interaction, [&manager] { manager.release(); })) manager.cancel();
        });
    }
}

SystemEnd::~SystemEnd() {
    if (m_pipe[1] >= 0) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int s : kSignals)
            ::sigaction(s, &action, nullptr);
        g_writeFd = -1;
    }
    for (int& fd : m_pipe)
        if (fd >= 0) ::close(fd);
}

void SystemEnd::signalArrived() {
    unsigned char bytes[16];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // Whatever the panel was doing (a dialog, a scroll, the exit question), the settings are
    // saved as they stand and the program ends.
    if (m_app.ctl && !m_app.quitRequested()) m_app.ctl->Shutdown();
}

bool SystemEnd::commitData(bool interactionAllowed, const std::function<void()>& releaseInteraction) {
    if (!m_app.ctl || m_app.quitRequested()) return true;
    if (interactionAllowed) {
        const bool yes = m_app.ctl->AskExit();
        if (releaseInteraction) releaseInteraction();
        if (!yes) return false;
    }
    m_app.ctl->Shutdown();
    return true;
}

} // namespace mirax
