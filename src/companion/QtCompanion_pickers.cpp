#include "companion/QtCompanion.h"

// Not built yet: fails as a call, never as a silent success.
namespace mirax {

qint32 QtCompanion::Call_dlg111(QWidget*, SystemTime&) {
    throw CompanionError("Call_dlg111: the date picker is not available");
}
qint32 QtCompanion::Kz3ChooseColor(QWidget*, quint32&, quint32*) {
    throw CompanionError("Kz3ChooseColor: the colour picker is not available");
}
QString QtCompanion::Kz3FileDlg(QWidget*, qint32, const QList<FileFilter>&, const QString&, const QString&) {
    throw CompanionError("Kz3FileDlg: the file picker is not available");
}
QString QtCompanion::Kz3FolderDlg(QWidget*, const QString&) {
    throw CompanionError("Kz3FolderDlg: the folder picker is not available");
}

} // namespace mirax
