/*
 * Chooses between an installed companion and a built-in one through a single pointer.
 */
#include "companion/Services.h"

#include "companion/QtCompanion.h"

namespace mirax {
namespace {
Companion* g_companion = nullptr;
}

Companion& companion() {
    // Built on the first call, even if a double is installed by then.
    static QtCompanion real;
    return g_companion ? *g_companion : real;
}

void setCompanion(Companion* c) {
    g_companion = c;
}

} // namespace mirax
