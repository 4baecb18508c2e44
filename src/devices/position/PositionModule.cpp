#include "devices/position/PositionModule.h"

#include "devices/platform/NetModule.h"

namespace mirax {

PositionModule* positionModule(QString* error) {
    using Entry = PositionModule* (*)();
    const auto entry = reinterpret_cast<Entry>(netModuleEntry("mirax_position_module", error));
    return entry ? entry() : nullptr;
}

} // namespace mirax
