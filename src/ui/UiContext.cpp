#include "ui/UiContext.h"

#include "devices/sound/mdlQ_Tape.h"
#include "devices/sound/mdlSndAPI.h"
#include "ui/options/mdlIniIoEx.h"
#include "ui/preview/SeirikenPreview.h"

namespace mirax {

UiContext::UiContext() = default;
UiContext::~UiContext() = default;

} // namespace mirax
