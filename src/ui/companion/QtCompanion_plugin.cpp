#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>

#include "core/formats/TicketPlugin.h"
#include "core/platform/FileStamp.h"
#include "core/text/Cp932.h"
#include "devices/ticket/TicketRenderer.h"
#include "ui/companion/QtCompanion.h"

// The plug-in host on our own declarative format. A plug-in is parsed once and
// again only when its file changed, so an edited plug-in shows at the next call.
namespace mirax {
namespace {

std::optional<ticket::Plugin> loadPlugin(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    // The display draws the preview at every stop: keep what the file gave (a rejection too).
    static StampedCache<std::optional<ticket::Plugin>> parsed(8 * ticket::kMaxFileBytes, 8);
    return parsed.get(path, path, [&] {
        ticket::ParseError error;
        auto plugin = ticket::load(path, &error);
        if (!plugin)
            qWarning().noquote() << QStringLiteral("ticket plug-in %1: %2").arg(path, error.toString());
        return std::pair{plugin, qMax<qint64>(1, QFileInfo(path).size())};
    });
}

// A writable buffer holds its text up to the first NUL.
QString bufferText(const QByteArray& buffer) {
    const qsizetype nul = buffer.indexOf('\0');
    return cp932::decode(nul < 0 ? buffer : buffer.left(nul));
}

} // namespace

qint32 QtCompanion::KZ4_GetPlgInfo(const QString& path, PlgInfo* info) {
    m_lastRefusal.clear();
    if (!info) return 0;
    const auto plugin = loadPlugin(path);
    if (!plugin) {
        // The reason for the refusal's message; the file is read again only when refused.
        ticket::ParseError error;
        if (!path.isEmpty() && !ticket::load(path, &error)) m_lastRefusal = error.toString();
        return 0;
    }
    *info = plugin->info();
    return 1;
}

qint32 QtCompanion::KZ4_SetPlgComment(const QString& path, QPlainTextEdit* commentBox) {
    const auto plugin = loadPlugin(path);
    if (!plugin || !commentBox) return 0;
    commentBox->setPlainText(plugin->notes);
    return 1;
}

qint32 QtCompanion::KZ4_SetCorpAddList(const QString& path, QComboBox* companyList) {
    const auto plugin = loadPlugin(path);
    if (!plugin || !companyList) return 0;
    // Adding entries leaves the choice as it was: a list with none chosen stays at -1
    // until the user picks a company (Qt would otherwise select the first entry).
    const int chosen = companyList->currentIndex();
    companyList->addItems(plugin->companies);
    companyList->setCurrentIndex(chosen);
    return static_cast<qint32>(plugin->companies.size());
}

qint32 QtCompanion::KZ4_DrawSeiriken(const QString& path, QPainter* painter, QByteArray& stopName,
                                     QByteArray& date, const QString& time, qint32 route, qint16 ticketNumber,
                                     qint16 position, qint16 companyIndex) {
    if (!painter) return 0;
    const auto plugin = loadPlugin(path);
    if (!plugin) return 0;
    ticket::Values values;
    values.stopName = bufferText(stopName);
    values.date = bufferText(date);
    values.time = time;
    values.route = route;
    values.ticketNumber = ticketNumber;
    values.position = position;
    values.companyIndex = companyIndex;
    ticket::draw(*painter, *plugin, values);
    return 1;
}

} // namespace mirax
