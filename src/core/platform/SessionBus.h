#pragma once
#include <QByteArray>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace mirax {

// Without a session bus address, libdbus forks a launcher for one whenever a library asks
// (Qt's accessibility on the main thread, SDL's audio start on a thread of its own). Where no
// launcher is installed that can only fail, and a fork among running threads can hang the child
// and with it the start-up: name an address that fails at once instead. Call before any thread.
inline void avoidSessionBusLaunch() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime) + QStringLiteral("/bus")))
        return;
    if (!QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty()) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-session-bus");
}

} // namespace mirax
