#include "settings/frmOption.h"

// Placeholder until the plug-in host lands.
namespace mirax {

void frmOption::connectPluginPage() {}

qint32 frmOption::SetPlgin(const QString& path) {
    if (path.isEmpty()) return 0;
    return 0;
}

} // namespace mirax
