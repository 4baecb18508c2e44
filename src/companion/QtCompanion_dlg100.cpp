#include "companion/QtCompanion.h"

// Not built yet: fails as a call, never as a silent success.
namespace mirax {

qint32 QtCompanion::Call_dlg100(QWidget*, qint16, qint16&, qint16&, qint16&) {
    throw CompanionError("Call_dlg100: the digit settings dialog is not available");
}

} // namespace mirax
