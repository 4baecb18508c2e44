/*
 * Builds the options dialog on first request, creating the options store beforehand because the
 * dialog's constructor receives this context.
 */
#include "ui/UiContext.h"

#include "core/formats/OptionsStore.h"
#include "devices/sound/mdlQ_Tape.h"
#include "devices/sound/mdlSndAPI.h"
#include "ui/options/frmOption.h"
#include "ui/options/mdlIniIoEx.h"
#include "ui/preview/SeirikenPreview.h"

namespace mirax {

// Defined here, where the unique_ptr members' types are complete.
UiContext::UiContext() = default;
UiContext::~UiContext() = default;

frmOption* UiContext::optionsDialog() {
    if (!options) options = std::make_unique<OptionsStore>();
    if (!option) option = new frmOption(*this, pluginPageHost());
    return option;
}

} // namespace mirax
