#pragma once
// Casting outside battle: the player pages through four spell filters, picks a spell that some
// member knows, the member who casts it, and a target when the spell wants one; the outcome is
// shown in a message. The camp menu opens it as its child 300 and deletes it when it is closed.
#include <string>
#include <vector>

#include "game/menus/magic_menus.h"

namespace game {

class GameGridView;
class HelpWindow;

class FieldMagicWindow : public BaseMagicWindow {
public:
    struct Filter {
        int key;
        std::u16string label;
    };

    FieldMagicWindow();
    ~FieldMagicWindow() override;

    // Shows the spells of a filter; false (nothing changed) when it has none.
    bool showSpellFilter(int filterKey);
    void setPhase(int next) override;
    void handleSpellPhase() override;
    void handleCasterPhase() override;
    void refreshSpellStates() override;
    void paint(Graphics& g) override;
    void setFocused(bool flag) override;
    void setCaster(MyrCharacter* chosen) { caster = chosen; }

    GameLabel* mpLabel = nullptr;
    GameGridView* casterGrid = nullptr;
    HelpWindow* helpWindow = nullptr;
    std::vector<Filter> filters;
    int filterIndex = 0;

private:
    // Steps the filter by direction (-1, +1) until one has spells, at most five tries.
    void pageFilter(int direction);
    // The caster's points for the spell ("Pri (3▶2)/1/0..." or "MP:n ▶ m").
    std::u16string pointsLine() const;
};

}  // namespace game
