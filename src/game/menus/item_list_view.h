#pragma once
// One character's item table with the description of the item under the cursor above it. In
// list mode 1 every item is listed; in mode 0 only the items usable in battle.
#include <string>

#include "game/windows/game_window.h"

class MyrCharacter;

namespace game {

class ItemListAdapter;
class ItemTable;
class MessageWindow;

class ItemListView : public GameWindow {
public:
    ItemListView();

    void update() override;
    void setFocused(bool flag) override;
    void setBounds(int newX, int newY, int newWidth, int newHeight) override;
    // Covers the screen but draws only its description and table.
    void paint(Graphics& g) override { paintComponents(g); }
    // 1 all items, 0 usable items only; a new adapter for the character given later.
    void setListMode(int mode);
    int getListMode() const { return listMode; }
    void setCharacter(MyrCharacter* character);
    // The view and its table get min(alpha, 255).
    void setViewOpacity(int alpha);
    void setFramed(bool on);
    ItemListAdapter& items();

    ItemTable* table = nullptr;
    MessageWindow* descriptionWindow = nullptr;

private:
    // The description window's place and width by the mode, above the table.
    void placeDescription();
    int listMode = 1;
    MyrCharacter* shown = nullptr;
    std::u16string described;
};

}  // namespace game
