/*
 * Passes system name queries to osName and byte-wise text measuring and slicing to the cp932
 * helpers.
 */
#include "companion/QtCompanion.h"

#include "companion/Cp932.h"
#include "companion/OsInfo.h"

namespace mirax {

QString QtCompanion::GetOsInfo() {
    return osName();
}

qint32 QtCompanion::LenB_ASCII(const QString& text) {
    return cp932::lenB(text);
}

QString QtCompanion::MidB_ASCII(const QString& text, qint32 position, qint32 count) {
    return cp932::midB(text, position, count);
}

} // namespace mirax
