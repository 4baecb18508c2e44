#include "devices/platform/NetModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <dlfcn.h>

#include "core/platform/SettingsLocation.h"

namespace mirax {
namespace {

NetModuleResolver g_linked = nullptr;
void* g_module = nullptr;

using VersionEntry = const char* (*)();

} // namespace

void* openNetModule(const QStringList& paths, QString* error) {
    QStringList why;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) continue;
        // A pipe or a device in its place would hold the loader's read for ever.
        if (!info.isFile()) {
            why << QStringLiteral("%1 is not a regular file").arg(path);
            continue;
        }
        // As with Qt's plug-ins: what anyone may put there is not run.
        if (writableByOthers(info.absolutePath()) || writableByOthers(path)) {
            why << QStringLiteral("%1 is not loaded: others may write there").arg(path);
            continue;
        }
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why << QString::fromLocal8Bit(dlerror());
            continue;
        }
        const auto version = reinterpret_cast<VersionEntry>(dlsym(handle, "mirax_net_version"));
        if (!version || std::strcmp(version(), MIRAX_VERSION) != 0) {
            // Another version's module would not match this program's code.
            dlclose(handle);
            why << QStringLiteral("%1 is not of version %2").arg(path, QStringLiteral(MIRAX_VERSION));
            continue;
        }
        return handle;
    }
    if (error)
        *error = why.isEmpty()
                     ? QStringLiteral("%1 is not installed (looked in: %2)")
                           .arg(QStringLiteral(MIRAX_NET_MODULE_NAME), paths.join(QStringLiteral(", ")))
                     : why.join(QStringLiteral("; "));
    return nullptr;
}

QStringList netModuleCandidates(const QString& programFolder) {
    QStringList paths;
    if (!programFolder.isEmpty()) {
        const QDir program(programFolder);
        // The build tree keeps it beside the program.
        paths << program.filePath(QStringLiteral(MIRAX_NET_MODULE_NAME));
        // An installed copy, under any prefix.
        paths << QDir::cleanPath(
            program.filePath(QStringLiteral(MIRAX_NET_MODULE_FROM_BIN "/" MIRAX_NET_MODULE_NAME)));
    }
    // A copy of the installed program elsewhere (a portable one) uses the installed module.
    paths << QStringLiteral(MIRAX_NET_MODULE_DIR "/" MIRAX_NET_MODULE_NAME);
    paths.removeDuplicates();
    return paths;
}

void setLinkedNetModule(NetModuleResolver resolve) {
    g_linked = resolve;
}

void* netModuleEntry(const char* name, QString* error) {
    if (g_linked) {
        void* entry = g_linked(name);
        if (!entry && error) *error = QStringLiteral("no %1 in the linked code").arg(QLatin1String(name));
        return entry;
    }
    if (!g_module) {
        const QString programFolder =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        g_module = openNetModule(netModuleCandidates(programFolder), error);
    }
    if (!g_module) return nullptr;
    void* entry = dlsym(g_module, name);
    if (!entry && error) *error = QString::fromLocal8Bit(dlerror());
    return entry;
}

} // namespace mirax
