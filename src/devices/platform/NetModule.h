#pragma once
// The network, web and position code (and the libraries it needs: Qt Network, HTTP server,
// WebSockets, Positioning, SerialPort, libqrencode) is a module of its own, opened the first
// time the web mirror or a GPS drive is used: a start-up without them loads none of it.
// The module comes with the program: beside it in the build tree, in the library folder of
// an installed copy; never from a folder that others may write to.
#include <QString>

namespace mirax {

// Finds an entry of the linked code instead of the module's (tests link it in).
using NetModuleResolver = void* (*)(const char* name);

// The C function `name` of the module, which is opened on first use (and stays open);
// null with `error` set when the module cannot be opened or lacks the entry.
void* netModuleEntry(const char* name, QString* error);
// What the module's entry `name` (a C function taking nothing) returns; null with `error` set.
template <class T> T* netModuleObject(const char* name, QString* error) {
    const auto entry = reinterpret_cast<T* (*)()>(netModuleEntry(name, error));
    return entry ? entry() : nullptr;
}
// Entries come from `resolve` from now on, the module is not opened.
void setLinkedNetModule(NetModuleResolver resolve);

// Where the module is looked for, in order (the program's folder first).
QStringList netModuleCandidates(const QString& programFolder);
// Opens the first of `paths` that is there, may be run (neither it nor its folder writable by
// others) and is of this version; null with `error` set to why none was.
void* openNetModule(const QStringList& paths, QString* error);

} // namespace mirax
