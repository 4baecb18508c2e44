/*
 * Holds two process-wide pointers: a lookup takes the override first, then the default, and ends
 * the program through qFatal when both are null.
 */
#include "devices/platform/Services.h"

#include <QtGlobal>

namespace mirax {
namespace {
Companion* g_companion = nullptr;
Companion* g_default = nullptr;
} // namespace

Companion& companion() {
    if (g_companion) return *g_companion;
    if (!g_default) qFatal("no companion installed");
    return *g_default;
}

void setCompanion(Companion* c) {
    g_companion = c;
}

void setDefaultCompanion(Companion* c) {
    g_default = c;
}

} // namespace mirax
