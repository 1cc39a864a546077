#pragma once
// The training grounds and their roster rules, shared with character creation: the class
// requirements, unique names, the class change and the deletion that renumbers every party.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/windows/game_window_container.h"

class MyrCharacter;

namespace game {

class MenuWindow;
class MyrCharacterListWindow;

// Whether abilities (six values in ability order) reach the class's base abilities and the
// class's alignment flags (0: every alignment) allow the alignment. False for a position
// outside the class list.
bool meetsClassRequirements(int classIndex, const int8_t* abilities, int alignment);
// The first character whose name has exactly these UTF-16 units (case and width matter); -1.
int findCharacterByName(std::u16string_view name);
// The name a typed text becomes when stored, when no character has it yet; empty when the text
// is empty or the stored name is taken (the test is on the name as stored).
std::u16string newUniqueName(std::u16string_view typed);
// A living character of another class starts over in the class: level 1, no experience, the
// race's base abilities, five years older (255 from 250 on), spell points recomputed and full,
// every item unequipped. False when nothing changed.
bool changeCharacterClass(MyrCharacter& character, int32_t classId);
// Erases the character at that list index: it leaves every party that lists it and every
// member id above it moves down by one. False for an index outside the list.
bool deleteRosterCharacter(int index);
// Deletes the character of the list's cursor row as deleteRosterCharacter does and refills the
// list with everyone; the cursor keeps its row, or the new last row when it was past it.
bool deleteListedCharacter(MyrCharacterListWindow& list);

// The training grounds: a command menu whose commands each pick a state; the roster (the
// shared character list, 1001) and the state's window (status window, yes/no menu, text field,
// class menu, creation window) do the rest. Leave takes the window's focus away, which ends the
// town script's wait; a reset of the whole game also asks for the title scene.
class TrainingGroundsWindow : public GameWindowContainer {
public:
    enum State : int {
        Create = 0,
        Inspect = 1,
        Delete = 2,
        ResetQuestion = 3,
        Rename = 4,
        ChangeClass = 5,
        Reorder = 6,
        Leave = 7,
        Menu = 8,
    };
    // The type id the creation window is added under.
    static constexpr int kCreateWindowId = 3;

    TrainingGroundsWindow();
    ~TrainingGroundsWindow() override;

    void update() override;
    void setState(int next);
    int getState() const { return state; }
    MenuWindow& getMenu() { return *menu; }
    // The roster while a list command is open, else null.
    MyrCharacterListWindow* findRoster() const;

private:
    void updateListCommand();
    void inspect(MyrCharacterListWindow& list);
    void confirmDelete(MyrCharacterListWindow& list);
    void confirmReset();
    void rename(MyrCharacterListWindow& list);
    void changeClass(MyrCharacterListWindow& list);
    void reorder(MyrCharacterListWindow& list);
    // The list takes the focus again with its choice cleared.
    void backToList(MyrCharacterListWindow& list);
    // The yes/no menu's answer: 0 yes, 1 no, -1 while none is given, -2 when cancelled. The
    // first call opens the menu with the question, the cursor on "No".
    int askYesNo(const std::u16string& question);

    MenuWindow* menu = nullptr;
    int state = Menu;
    // The row carried by the reorder's swap mark as last seen, -1 when none.
    int carriedRow = -1;
};

}  // namespace game
