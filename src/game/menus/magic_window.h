#pragma once
// The battle's spell window (window type 1015): a table of the caster's spell points by type
// and level, the learned spells of the highlighted cell beside it, and the target the chosen
// spell needs. The battle reads the chosen spell, targetMember and targetGroup once the window
// reports closed. Also the spell names of one type and level for the status window's book.
#include <string>
#include <vector>

#include "game/menus/magic_menus.h"
#include "game/windows/game_grid_view.h"

class MyrCharacter;

namespace game {

class GameList;

// The caster's spell points: one column per spell type, one row per spell level 1..7.
class MagicTable : public GameGridView {
public:
    MagicTable();
    // 4 with four or more spell types, the type count with 2 or 3, else 2.
    static int columnCount();
    void setCharacter(MyrCharacter* shown);
    MyrCharacter* getCharacter() const { return character; }
    // The cell texts again from the character ("0" without one); reports `grid` on a change.
    void refreshCells();
    // Turns the `grid` event on (the window opened: the table is reported once) or off.
    void setReporting(bool on);
    // The cursor on the first cell (by type, then level) with points above 0, else on cell 0.
    void placeCursorOnFirstPoints();
    bool hasChoice() const { return cursor.state == 1 && !cursor.cancelled; }
    void resetChoice();
    void update() override;

private:
    MyrCharacter* character = nullptr;
    std::u16string reported;
    // Whether the `grid` event is reported (its window is open).
    bool reporting = false;
};

class MagicWindow : public BaseMagicWindow {
public:
    MagicWindow();
    ~MagicWindow() override;

    // The list of the learned spells of a type (2..5, 6 all) and level.
    void buildSpellList(int listMode, int type, int level);
    void setPhase(int next) override;
    void handleLevelPhase() override;
    void handleSpellPhase() override;
    void handleTargetPhase() override;
    void showSpellDescription() override;
    void update() override;
    void setFocused(bool flag) override;
    // The chosen spell's id, -1 when none is chosen.
    int getChosenSpellId();

    // 1 outside battle, 0 in battle.
    int mode = 1;
    GameList* enemyGroupList = nullptr;
    MagicTable* table = nullptr;
    int targetMember = -1;
    int targetGroup = -1;

private:
    void finish();
    std::u16string reportedRows;
    // The party table was just given the focus for a target: the press that chose the spell
    // reaches it too (it is updated again in that frame), and is not the choice of a member.
    bool memberChoiceFresh = false;
};

// The names of the spells of a type (0..3, 4 all) and level for the spell book; a spell the
// character has not learned shows the centred "UNLEARNED SKILL" text.
std::vector<std::u16string> listSpellNames(const MyrCharacter& character, int type, int level);
// Display width: characters up to U+0080 and half-width katakana count 1, others 2.
int displayWidth(std::u16string_view text);

}  // namespace game
