#pragma once
// A grid of texts with a row and column cursor, for short fixed sets.
#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"
#include "game/windows/list_adapter.h"

namespace game {

class GameGridView : public GameWindow {
public:
    GameGridView();

    void update() override;
    void paint(Graphics& g) override;
    // Bounds from the grid size: at (0, 0), columns x cell width by rows x row height, plus margins.
    void fitSize();
    DefaultListAdapter& getAdapter() { return adapter; }

    GameCursor cursor;
    int cursorRow = 0;
    int cursorColumn = 0;
    int cellWidth = 0;
    int rowHeight = 0;
    int columns = 2;
    int rows = 3;

private:
    DefaultListAdapter adapter;
};

}  // namespace game
