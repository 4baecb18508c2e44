#pragma once
// Work that the first frame does not need, run once the windows have painted it.
#include <QList>
#include <functional>

class QWidget;

namespace mirax {

// Runs `then` from the event loop once each of `windows` (or a widget in it) has been
// painted, or after `longestWaitMs` if one never is (a window left hidden).
void afterFirstFrame(const QList<QWidget*>& windows, std::function<void()> then, int longestWaitMs = 3000);

} // namespace mirax
