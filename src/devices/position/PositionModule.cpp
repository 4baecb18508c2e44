/*
 * Fetches the position module's object by the name of its entry function.
 */
#include "devices/position/PositionModule.h"

#include "devices/platform/NetModule.h"

namespace mirax {

PositionModule* positionModule(QString* error) {
    return netModuleObject<PositionModule>("mirax_position_module", error);
}

} // namespace mirax
