#include "ui/companion/QtCompanion.h"

#include "devices/platform/Services.h"

#include "core/platform/OsInfo.h"
#include "core/text/Cp932.h"

namespace mirax {

QString QtCompanion::GetOsInfo() {
    return osName();
}

qint32 QtCompanion::LenB_ASCII(const QString& text) {
    return cp932::lenB(text);
}

QString QtCompanion::MidB_ASCII(const QString& text, qint32 position, qint32 count) {
    // The stop-name line cuts one text pair after pair: its bytes are made once.
    if (text != m_midBText || m_midBText.isNull()) {
        m_midBText = text;
        m_midBBytes = cp932::encode(text);
    }
    return cp932::decode(cp932::midBytes(m_midBBytes, position, count));
}

void installQtCompanion() {
    static QtCompanion real;
    setDefaultCompanion(&real);
}

} // namespace mirax
