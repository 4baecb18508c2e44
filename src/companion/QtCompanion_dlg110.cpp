#include "companion/QtCompanion.h"

// Not built yet: fails as a call, never as a silent success.
namespace mirax {

qint32 QtCompanion::Call_dlg110(QWidget*, qint32, const QString&) {
    throw CompanionError("Call_dlg110: the version dialog is not available");
}

} // namespace mirax
