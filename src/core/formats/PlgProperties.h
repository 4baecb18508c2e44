#pragma once
// The property lines that the plug-in page lists for a plug-in.
#include <QStringList>

#include "core/formats/PlgInfo.h"

namespace mirax {

// Six lines, or ten when the plug-in prints a barcode.
QStringList plgPropertyLines(const PlgInfo& info);

} // namespace mirax
