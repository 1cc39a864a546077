#pragma once
// Component type ids of the shared windows, and the registry of the factories that create the
// standard window of an id when a window is asked for a child it does not have yet.
#include <functional>

namespace game {

class GameWindow;

enum WindowTypeId : int {
    kCharacterListWindowId = 1001,
    kPlayerStatusWindowId = 1002,
    kPartyStatusWindowId = 1003,
    kTitleLabelId = 1004,
    kGameListId = 1006,
    kGameTableId = 1007,
    kMenuWindowId = 1008,
    kMenuWindow2Id = 1009,
    kMenuWindow3Id = 1010,
    kYesNoMenuWindowId = 1011,
    kTextFieldId = 1012,
    kCommandWindowId = 1013,
    kMessageWindowId = 1014,
    kMagicWindowId = 1015,
    kItemWindowId = 1016,
    kBattleWindowId = 1017,
};

// Who serves an id: every window, or only window containers.
enum class WindowTypeScope { AnyWindow, Container };

// Makes the standard window of an id for a parent; the parent adds it under the id.
using WindowFactory = std::function<GameWindow*(GameWindow& parent)>;

// Registers (or replaces) the factory of an id. A shared window is never deleted by its
// parent: deleting it only closes it (GameWindow::destroy).
void registerWindowType(int typeId, WindowTypeScope scope, WindowFactory factory, bool shared = false);
bool isSharedWindowType(int typeId);
// Whether a factory is registered for the id (in any scope).
bool isWindowTypeRegistered(int typeId);

// Creates the window of an id for the parent asked in that scope (a container also serves the
// ids of any window), adds it under the id and answers it. An unregistered id, or a container id
// asked of a plain window, shows "Undefined WindowID" and answers null.
GameWindow* createStandardWindow(GameWindow& parent, int typeId, WindowTypeScope askedAs);

// The newest child of the parent with the type id, or null; never makes one.
GameWindow* findChildOfType(const GameWindow& parent, int typeId);

}  // namespace game
