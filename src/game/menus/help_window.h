#pragma once
// A one-line bar with a title and button hints (LB, RB, X, Y), each hint a button picture or,
// without one, the button's name in an outlined box, then its label.
#include <memory>
#include <string>
#include <vector>

#include "game/windows/game_window.h"

class Image;

namespace game {

// The picture of a hint button (0 LB, 1 RB, 2 X, 3 Y) through the image cache; null for any
// other type or a picture that does not load.
std::shared_ptr<Image> getControllerIcon(int type);

class HelpWindow : public GameWindow {
public:
    struct Entry {
        int type = 0;
        std::u16string text;
        bool enabled = true;
        int alignment = kAlignLeft;
    };

    HelpWindow();
    void addEntry(int type, std::u16string label, int entryAlignment);
    // Shows or hides every hint of that button type.
    void setTypeEnabled(int type, bool flag);
    void paint(Graphics& g) override;

    std::vector<Entry> entries;
    int titleAlignment = kAlignCenter;
    int spacing = 0;

private:
    // Draws one hint at x (right-aligned hints end there) and answers the width it took.
    int drawEntry(Graphics& g, const Entry& entry, int entryX, int barY, bool fromRight);
};

}  // namespace game
