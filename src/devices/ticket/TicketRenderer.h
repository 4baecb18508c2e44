#pragma once
// Draws a ticket plug-in's layout with the values of one stop.
#include "core/formats/TicketPlugin.h"

class QPainter;

namespace mirax::ticket {

void draw(QPainter& painter, const Plugin& plugin, const Values& values);

} // namespace mirax::ticket
