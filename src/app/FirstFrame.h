#pragma once
// Work that the first frame does not need, run once the windows have painted it.
#include <QList>
#include <functional>

class QWidget;

namespace mirax {

class App;

// Runs `then` from the event loop once each of `windows` (or a widget in it) has been
// painted, or after `longestWaitMs` if one never is (a window left hidden).
void afterFirstFrame(const QList<QWidget*>& windows, std::function<void()> then, int longestWaitMs = 3000);

// What the program leaves until both its windows have painted their first frame: the window
// icon (its loading scans the image plug-ins), the faces, glyphs and sounds the first route set
// and step need, and the sound libraries, the mixer and the soundfont (their loading holds the
// loader's lock, which the main thread needs for the threads and plug-ins of its start).
// `then` runs after it; `app` must outlive it.
void afterProgramFirstFrame(App& app, std::function<void()> then = {});

} // namespace mirax
