#include "ui/preview/SeirikenPreview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <limits>

#include "core/formats/RouteTable.h"
#include "core/platform/Clock.h"
#include "core/text/Cp932.h"
#include "devices/display/PictureBox.h"
#include "devices/platform/Companion.h"
#include "devices/platform/Services.h"
#include "ui/preview/PreviewHost.h"

namespace mirax {

SeirikenPreview::SeirikenPreview(PreviewHost& host) : m_host(host) {}
SeirikenPreview::~SeirikenPreview() = default;

qint32 SeirikenPreview::routeNumber(const QString& routeText) {
    // Leading digits only, as a number conversion of typed text reads them.
    qint64 value = 0;
    for (QChar c : routeText.trimmed()) {
        if (!c.isDigit() || c.unicode() > '9') break;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
    }
    return static_cast<qint32>(value);
}

void SeirikenPreview::DrawPreview(qint16 n) {
    if (!m_host.ready()) return;

    const PreviewHost::TicketSettings settings = m_host.ticketSettings();
    Ticket ticket;
    ticket.n = n;
    ticket.now = Clock::instance().now();
    switch (settings.date) {
    case PreviewHost::TicketDate::Today:
        ticket.todayDate = true; // from `now`, when drawn
        break;
    case PreviewHost::TicketDate::KeptFromRouteSet:
        ticket.date = m_host.routeSetDate();
        break;
    case PreviewHost::TicketDate::Fixed:
        ticket.date = settings.fixedDate;
        break;
    }
    ticket.previewOn = settings.previewOn;
    ticket.plugin = settings.plugin;
    ticket.route = routeNumber(m_host.routeNumberText());
    ticket.company = m_host.companyIndex();
    // Nobody sees a closed pane: drawn when it opens, as this display would have drawn it.
    if (!m_host.paneOpen()) {
        m_waiting = ticket;
        return;
    }
    m_waiting.reset();
    draw(ticket);
}

void SeirikenPreview::draw(const Ticket& ticket) {
    PictureBox* pic = &m_host.picture();
    pic->Cls();
    if (!ticket.previewOn) return;

    const QString date =
        ticket.todayDate ? ticket.now.date().toString(QStringLiteral("MM-dd-yyyy")) : ticket.date;
    const QString time = ticket.now.time().toString(QStringLiteral("HH:mm:ss"));
    const qint16 n = ticket.n;
    RouteRecord* record = m_host.record(n);
    const bool inTable = record != nullptr;
    RouteRecord empty;
    RouteRecord& row = inTable ? *record : empty;
    QByteArray stopName = cp932::encode(row.StopName);
    const QByteArray sentStopName = stopName;
    QByteArray dateBuffer = cp932::encode(date);
    {
        QPainter painter(&pic->image());
        companion().KZ4_DrawSeiriken(ticket.plugin, &painter, stopName, dateBuffer, time, ticket.route,
                                     row.TicketNumber, n, ticket.company);
    }
    // Only a changed buffer is taken back: the round trip through the code page
    // must not alter a name the plug-in left alone.
    if (inTable && stopName != sentStopName) {
        const qsizetype nul = stopName.indexOf('\0');
        row.StopName = cp932::decode(nul < 0 ? stopName : stopName.left(nul));
    }
    pic->repaint();
}

void SeirikenPreview::Check4_Click() {
    const bool open = m_host.paneOpen();
    // The outer widths 600 and 359 are those of a frame of 3 pixels a side: the client is
    // 353 when closed and widens by their difference, whatever frame this window system draws.
    constexpr int kClosedClient = 359 - 2 * 3;
    m_host.showPane(open ? kClosedClient + (600 - 359) : kClosedClient,
                    open ? QStringLiteral("<<") : QStringLiteral(">>"),
                    open ? QStringLiteral("整理券プレビューを隠します")
                         : QStringLiteral("整理券プレビューを開きます"));
    if (open && m_waiting) {
        const Ticket ticket = *m_waiting;
        m_waiting.reset();
        draw(ticket);
    }
}

void SeirikenPreview::picSeirikenPrev_MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button != Qt::RightButton) return;
    m_host.popupMenu(globalPos);
}

void SeirikenPreview::MnuHideCopy_Click() {
    const PictureBox* pic = &m_host.picture();
    // Exactly what the box shows: its image at the box's size on the white back.
    QImage shown(pic->size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter p(&shown);
        p.drawImage(0, 0, pic->image());
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(shown);
}

} // namespace mirax
