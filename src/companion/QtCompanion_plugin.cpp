/*
 * Every plug-in entry here throws CompanionError at once, so its caller gets no return code to
 * test.
 */
#include "companion/QtCompanion.h"

// Not built yet: fails as a call, never as a silent success.
namespace mirax {

// The PlgInfo is left untouched, so a caller that catches the error must not read results from it.
qint32 QtCompanion::KZ4_GetPlgInfo(const QString&, PlgInfo*) {
    throw CompanionError("KZ4_GetPlgInfo: the plug-in host is not available");
}
qint32 QtCompanion::KZ4_SetPlgComment(const QString&, QPlainTextEdit*) {
    throw CompanionError("KZ4_SetPlgComment: the plug-in host is not available");
}
qint32 QtCompanion::KZ4_SetCorpAddList(const QString&, QComboBox*) {
    throw CompanionError("KZ4_SetCorpAddList: the plug-in host is not available");
}
// Throws before anything is painted or either byte array changes.
qint32 QtCompanion::KZ4_DrawSeiriken(const QString&, QPainter*, QByteArray&, QByteArray&, const QString&,
                                     qint32, qint16, qint16, qint16) {
    throw CompanionError("KZ4_DrawSeiriken: the plug-in host is not available");
}

} // namespace mirax
