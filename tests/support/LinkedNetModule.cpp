// The tests link the network module's code (mirax_net) into themselves: the program's
// interfaces find it there instead of opening the module.
#include <cstring>

#include "devices/platform/NetModule.h"
#include "devices/position/PositionModule.h"
#include "ui/web/WebMirror.h"

namespace {

void* linkedEntry(const char* name) {
    if (std::strcmp(name, "mirax_web_module") == 0) return reinterpret_cast<void*>(&mirax_web_module);
    if (std::strcmp(name, "mirax_position_module") == 0)
        return reinterpret_cast<void*>(&mirax_position_module);
    if (std::strcmp(name, "mirax_net_version") == 0) return reinterpret_cast<void*>(&mirax_net_version);
    return nullptr;
}

const bool g_linked = (mirax::setLinkedNetModule(&linkedEntry), true);

} // namespace
