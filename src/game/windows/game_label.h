#pragma once
// One line of text inside a window: the items of menus, titles and captions.
#include <string>

#include "game/windows/game_window.h"

namespace game {

class GameLabel : public GameComponent {
public:
    GameLabel();
    GameLabel(GameWindow* parent, std::u16string text, int x, int y, int width, int height);

    void paint(Graphics& g) override;
    // A label's text, colours and title change only when someone sets them.
    bool isStill() override;
    // Width of the text in the label's font plus the side margins, at most the screen width.
    int getFitWidth(std::u16string_view value) const;

    int alignment = kAlignLeft;
};

// The framed title label of type 1004: the string table's "FRAME_TITLE", centred at the top.
GameLabel* makeTitleLabel(GameWindow& parent);

}  // namespace game
