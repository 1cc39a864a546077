#pragma once
// TrapRows: the rules of the trap table under the item-table page, without widgets. What each
// row and editor shows for a trap, the store of the one field the author changed (a skill or
// script the boxes cannot show stays as it is), the swap of two traps together with their bits
// in every item table, and the item table's trap set under the rows' check boxes.
#include <array>
#include <cstdint>
#include <string>

class TreasureBoxTrapData;

namespace editor {

class TrapRows {
public:
    enum Column { NameColumn, OtherNameColumn, SkillColumn, ScriptColumn, ContentsColumn, TargetColumn, kColumns };
    // The editors under the table, in the order of the columns.
    enum Field { NameField, OtherNameField, SkillField, ScriptField, ContentsField, TargetField };
    // Only the first 32 traps have a bit in an item table's trap set.
    static constexpr int kBoxedTraps = 32;
    static constexpr int kTargets = 3;

    // What the editors show; -1 is a box without selection (a value it has no entry for).
    struct Editors {
        std::u16string name;       // the name in the current data language
        std::u16string otherName;  // the name in the other language
        int skill = -1;            // skill list position
        int script = -1;           // script box entry: 0 "None", k the script at position k - 1
        int contents = 0;
        int target = -1;
    };

    static std::array<std::string, kColumns> cells(const TreasureBoxTrapData& trap);
    static Editors editorsFor(const TreasureBoxTrapData& trap);
    // Stores the editor's value of that field only; a box without selection stores nothing.
    static void store(TreasureBoxTrapData& trap, Field field, const Editors& editors);
    // The texts of the script box's entries and of the target box's.
    static std::string scriptEntryText(int entry);
    static std::string targetText(int target);

    // Swaps traps i and j of the trap list and their bits in every item table. Refused (false)
    // for a trap that does not exist or when a table would lose a trap: one of the two is past
    // the boxed traps while a table holds the bit of the other.
    static bool canSwap(int i, int j);
    static bool swap(int i, int j);
    // Puts a default trap at i (the tables keep pointing at that position).
    static void clear(int i);

    // The bits of the trap set that have a row with a box among traps traps.
    static uint32_t boxedMask(int traps);
    // The trap set to store: the boxed bits from the checks, the others as stored.
    static int32_t mergeChecks(int32_t stored, uint32_t checked, int traps);
};

}  // namespace editor
