#pragma once
// What the program reports without a window: a line on standard error and the same line,
// dated, in the log ($XDG_STATE_HOME/miraxboard/miraxboard.log, by default
// ~/.local/state/miraxboard/miraxboard.log). Used where a message box would block, such as
// a shutdown or a driver setting a route.
#include <QString>

namespace mirax::programlog {

// $XDG_STATE_HOME (absolute), else ~/.local/state.
QString stateHome();
QString path();

// "miraxboard: <line>" on standard error, and appended to the log; the log is started
// afresh (the old one kept as miraxboard.log.old) once it passes 1 MiB.
void warn(const QString& line);

} // namespace mirax::programlog
