#pragma once
// What the route editor needs of the running program: the folders the board reads its routes
// from, the speech engine for trying an announcement, and the board for 盤に表示. The program
// implements it and hands it to the editor.
#include <QString>

#include "core/text/SpeechText.h"

namespace mirax {

class BoardOperations;
class SpeechEngine;

class RouteEditorHost {
  public:
    virtual ~RouteEditorHost() = default;
    // The options' fare and broadcast folders.
    virtual QString fareFolder() const = 0;
    virtual QString tapeFolder() const = 0;
    // The engine with the board's speech settings; nullptr when there is none.
    virtual SpeechEngine* speechEngine() const = 0;
    // The board's operating interface; nullptr while there is no board.
    virtual BoardOperations* board() const = 0;
    // Brings the board's window to the front.
    virtual void raiseBoard() = 0;
    // The readings the speech uses for words it would misread, for announcements made here.
    virtual ReadingTable readingTable() const { return ReadingTable::defaults(); }
};

} // namespace mirax
