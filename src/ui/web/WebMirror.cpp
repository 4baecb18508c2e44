#include "ui/web/WebMirror.h"

#include "devices/platform/NetModule.h"

namespace mirax {

WebModule* webModule(QString* error) {
    using Entry = WebModule* (*)();
    const auto entry = reinterpret_cast<Entry>(netModuleEntry("mirax_web_module", error));
    return entry ? entry() : nullptr;
}

} // namespace mirax
