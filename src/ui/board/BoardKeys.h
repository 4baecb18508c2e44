#pragma once
// The keyboard on the control panel and the board, whichever has focus: each key
// clicks the panel button it stands for, so a disabled button's key does nothing.
namespace mirax {

class UiContext;
class BoardOperations;

// Installs the keys for the run's panel and board (after the panel's load) and
// names each key in its button's tool tip. Every action a key stands for goes through
// the board's operating interface `board`.
void installBoardKeys(UiContext& ui, BoardOperations& board);

} // namespace mirax
