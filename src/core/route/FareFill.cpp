/*
 * Parses a typed list of fares and spreads it over the ticket columns of route records. fill goes
 * by the TicketNumber each record holds, so numberTicketsPerStop, where wanted, has to run before
 * it.
 */
#include "core/route/FareFill.h"

#include <QRegularExpression>
#include <array>

namespace mirax::farefill {

bool parseFares(const QString& text, QList<qint16>& fares, QString* error) {
    static const QRegularExpression separators(QStringLiteral("[\\s,、，;]+"));
    fares.clear();
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 32767) {
            if (error) *error = QStringLiteral("「%1」は運賃(0～32767の整数)ではありません。").arg(part);
            fares.clear();
            return false;
        }
        fares << static_cast<qint16>(value);
    }
    if (fares.isEmpty()) {
        if (error) *error = QStringLiteral("運賃が入力されていません。");
        return false;
    }
    return true;
}

void numberTicketsPerStop(QList<RouteRecord>& records) {
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].TicketNumber = static_cast<qint16>(qMin<qsizetype>(i + 1, 30));
}

void fill(QList<RouteRecord>& records, const QList<qint16>& fares) {
    if (fares.isEmpty()) return;
    // issuedBefore[k]: some stop before the current one issued ticket k.
    std::array<bool, 31> issuedBefore{};
    for (RouteRecord& r : records) {
        for (int k = 1; k <= 30; ++k) {
            qint16 fare = 0;
            if (issuedBefore[static_cast<size_t>(k)]) {
                // A stop that repeats ticket k would give 0 sections and the index -1; it pays for
                // one section.
                const int sections = qMax(1, r.TicketNumber - k);
                // With fares 170, 190, 210, ticket 4 against k = 1 gives 3 sections and fares[2] =
                // 210; ticket 9 gives 8, capped at 3, so 210 again.
                fare = fares[qMin<qsizetype>(sections, fares.size()) - 1];
            }
            r.Column[static_cast<size_t>(k)] = fare;
        }
        // Set after the columns are written, so a stop charges nothing for a ticket first issued
        // there.
        if (r.TicketNumber >= 1 && r.TicketNumber <= 30)
            issuedBefore[static_cast<size_t>(r.TicketNumber)] = true;
    }
}

} // namespace mirax::farefill
