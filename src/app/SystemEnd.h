#pragma once
// Ends that come from the system rather than from the panel's close box: the termination
// signals (a shutdown or logout sends SIGTERM, a closed terminal SIGHUP, Ctrl+C SIGINT) and
// the session manager's logout.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace mirax {

class App;

class SystemEnd : public QObject {
    Q_OBJECT
  public:
    // Catches SIGTERM, SIGHUP and SIGINT until destroyed, and answers the session manager.
    explicit SystemEnd(App& app);
    ~SystemEnd() override;
    SystemEnd(const SystemEnd&) = delete;
    SystemEnd& operator=(const SystemEnd&) = delete;

    // The session manager asks to save before a logout. Where it lets the program interact,
    // the exit question is asked; `releaseInteraction` runs once it is answered. No cancels the
    // logout (false is returned) and leaves everything as it was; Yes, or no interaction,
    // runs the shutdown.
    bool commitData(bool interactionAllowed, const std::function<void()>& releaseInteraction = {});

  private:
    // A termination signal reached the event loop: no question can be asked; shut down.
    void signalArrived();

    App& m_app;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace mirax
