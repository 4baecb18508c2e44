#pragma once
// Fills a route's fare triangle from a fare chart: one fare for each number of
// ticket sections travelled.
//
// For stop j and ticket k (1..30): when the first stop that issues k comes before
// stop j, the passenger has travelled s = max(1, ticket(j) - k) sections and pays
// fares[s - 1], or the last fare when the list is shorter. Otherwise the fare is 0.
// Columns 31..150 are left as they are.
#include <QList>
#include <QString>

#include "core/formats/RouteTable.h"

namespace mirax::farefill {

// Reads "170, 190, 210" (commas, spaces, tabs, line breaks or 、 between fares).
// False, with `error` set, when a value is no whole number 0..32767 or the list is empty.
bool parseFares(const QString& text, QList<qint16>& fares, QString* error = nullptr);

// Gives every stop its own ticket number 1, 2, 3, ... (the stops after the 30th keep 30).
void numberTicketsPerStop(QList<RouteRecord>& records);

// Writes columns 1..30 of every record from `fares` by the rule above.
void fill(QList<RouteRecord>& records, const QList<qint16>& fares);

} // namespace mirax::farefill
