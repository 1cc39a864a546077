#pragma once
// Casting outside battle and the machinery the battle spell window shares with it: the names of
// target kinds and states, the spells a party can cast under a filter, and BaseMagicWindow with
// its phase machine, the spell description and the cast itself.
#include <string>
#include <vector>

#include "game/windows/game_window_container.h"

class MyrCharacter;
class MyrParty;
class SkillModel;

namespace game {

class GameLabel;
class MapHistoryPane;
class MessageWindow;
class PartyStatusWindow;
class SkillList;

// The string table's name of a target kind (0..6); "" for any other kind.
std::u16string getTargetKindName(int kind);
// The name of the state at a list index, "Null" outside the state list.
std::u16string getStateNameByIndex(int index);
// The spell-type index of a skill: type 2..5 gives 0..3, anything else 4.
int spellTypeIndex(const SkillModel& skill);
// Whether a skill passes a field-magic filter (1 all, 2 healing, 3 cure, 4 duration; any other
// key passes everything).
bool passesSpellFilter(const SkillModel& skill, int filterKey);
// The ids of the skills the party can be offered outside battle under a filter, in database
// order: index 0 never, a skill of rank 0 or usable only in battle never; the first member who
// has learned a skill decides whether it passes.
std::vector<int> collectCastableSpells(const MyrParty& party, int filterKey);
// The dice written "%dD%d+%d".
std::u16string diceText(int count, int sides, int bonus);

class BaseMagicWindow : public GameWindowContainer {
public:
    BaseMagicWindow();
    ~BaseMagicWindow() override;

    virtual bool isCancelled() { return cancelled; }
    virtual void setParty(MyrParty* shown) { party = shown; }
    virtual void setPhase(int next) = 0;
    virtual void showSpellDescription();
    virtual void handleCasterPhase() {}
    virtual void handleLevelPhase() {}
    virtual void handleSpellPhase() {}
    virtual void refreshSpellStates() {}
    virtual void handleTargetPhase() {}

    // The per-frame step: the result message first, then the focused child and the phase.
    void update() override;
    bool isClosed() override { return closed; }
    void refreshTexts() override { showSpellDescription(); }

    int phase = 0;
    MyrParty* party = nullptr;
    MyrCharacter* caster = nullptr;
    SkillModel* spell = nullptr;
    PartyStatusWindow* partyWindow = nullptr;
    GameLabel* titleLabel = nullptr;
    MessageWindow* resultWindow = nullptr;
    MessageWindow* descriptionWindow = nullptr;
    SkillList* spellList = nullptr;
    bool closed = false;
    bool cancelled = false;
    // The automap viewer while a map spell (special type 4 or 5) is shown.
    MapHistoryPane* automapPane = nullptr;

protected:
    // The cast outside battle (phase 3).
    void castSpell();
    // The map spells' cast: the viewer opened once, then waited for until it closes.
    void showAutomap();
    // Clears the result window and shows a text in it.
    void showResult(const std::u16string& text);
    // Gives the focus to one child (null: none), the shared party window included.
    void focusChild(GameWindow* child);
    // The shared party window's row pick while it has the focus.
    void updatePartyWindow();
    // The member of the party at a slot, or null.
    MyrCharacter* memberAt(int slot) const;
    // The `rows` event of the spell list.
    void reportSpellRows();
};

}  // namespace game
