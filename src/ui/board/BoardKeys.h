#pragma once
// The keyboard on the control panel and the board, whichever has focus: each key
// clicks the panel button it stands for, so a disabled button's key does nothing.
namespace mirax {

class App;

// Installs the keys for the run's panel and board (after the panel's load) and
// names each key in its button's tool tip.
void installBoardKeys(App& app);

} // namespace mirax
