#include "ui/companion/QtCompanion.h"

#include "devices/platform/Services.h"

#include "core/platform/OsInfo.h"
#include "core/text/Cp932.h"

namespace mirax {

QString QtCompanion::GetOsInfo() {
    return osName();
}

const QByteArray& QtCompanion::bytesOf(const QString& text) {
    // The stop-name line measures one text and cuts it pair after pair: its bytes are made once.
    if (text != m_midBText || m_midBText.isNull()) {
        m_midBText = text;
        m_midBBytes = cp932::encode(text);
    }
    return m_midBBytes;
}

qint32 QtCompanion::LenB_ASCII(const QString& text) {
    return static_cast<qint32>(bytesOf(text).size());
}

QString QtCompanion::MidB_ASCII(const QString& text, qint32 position, qint32 count) {
    const QByteArray& bytes = bytesOf(text);
    // The line asks for as many pairs again past the end of the name: they are empty.
    if (position < 1 || count < 1 || position > bytes.size()) return QString();
    if (count > 2) return cp932::decode(cp932::midBytes(bytes, position, count));
    // Names are cut into the same few hundred characters again and again: each pair is decoded once.
    const auto* pair = reinterpret_cast<const uchar*>(bytes.constData()) + (position - 1);
    const int length = static_cast<int>(qMin<qsizetype>(count, bytes.size() - (position - 1)));
    const quint32 key = quint32(length) << 16 | quint32(pair[0]) << 8 | (length == 2 ? pair[1] : 0u);
    auto it = m_decodedPairs.constFind(key);
    if (it == m_decodedPairs.cend()) {
        constexpr qsizetype kMaxPairs = 4096;
        if (m_decodedPairs.size() >= kMaxPairs) m_decodedPairs.clear();
        it = m_decodedPairs.insert(key,
                                   cp932::decode(QByteArray(reinterpret_cast<const char*>(pair), length)));
    }
    return *it;
}

void installQtCompanion() {
    static QtCompanion real;
    setDefaultCompanion(&real);
}

} // namespace mirax
