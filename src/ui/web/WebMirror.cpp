/*
 * Gets the web code's object from the network module by entry name.
 */
#include "ui/web/WebMirror.h"

#include "devices/platform/NetModule.h"

namespace mirax {

WebModule* webModule(QString* error) {
    return netModuleObject<WebModule>("mirax_web_module", error);
}

} // namespace mirax
