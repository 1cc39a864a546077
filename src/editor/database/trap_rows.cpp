/*
 * Translates between a trap record and the table and editors that show it, and keeps item tables
 * in step when traps change places. editorsFor turns a record into editor values and store writes
 * one of them back, so both must agree on the language order of the names and on the script entry
 * offset of one. An item table refers to traps by position through the bits of a 32-bit set, which
 * is why swap exchanges bits as well as records. boxedMask and mergeChecks protect the bits that
 * have no row on screen.
 */
#include "editor/database/trap_rows.h"

#include <utility>

#include "database/database_choices.h"
#include "database/editor_lists.h"
#include "database/item_table_list.h"
#include "database/skill_database.h"
#include "editor/database/held_fields.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"

namespace editor {

namespace {

bool secondLanguage() { return LanguageSetting::getInstance().isSecondLanguage(); }

// Both bits are read before either is written, else the second write would copy the first. A
// position of 32 or more reads as unset and is not written, since shifting a 32-bit value that far
// is undefined. With set 1, i = 0 and j = 1 the result is 2.
uint32_t swapBits(uint32_t set, int i, int j) {
    const bool a = i < TrapRows::kBoxedTraps && (set >> i & 1u);
    const bool b = j < TrapRows::kBoxedTraps && (set >> j & 1u);
    if (i < TrapRows::kBoxedTraps) set = (set & ~(1u << i)) | (static_cast<uint32_t>(b) << i);
    if (j < TrapRows::kBoxedTraps) set = (set & ~(1u << j)) | (static_cast<uint32_t>(a) << j);
    return set;
}

}  // namespace

std::string TrapRows::scriptEntryText(int entry) {
    if (entry == 0) return StringTable::getNarrow("None");
    if (entry < 0) return {};
    // Entry 0 is taken by "None", so entry 1 is the script at position 0.
    return toMultiByte(getScriptNameAt(entry - 1));
}

std::string TrapRows::targetText(int target) {
    static const char* const keys[kTargets] = {"Opener", "Random", "Party"};
    return target >= 0 && target < kTargets ? StringTable::getNarrow(keys[target]) : std::string();
}

std::array<std::string, TrapRows::kColumns> TrapRows::cells(const TreasureBoxTrapData& trap) {
    const Editors shown = editorsFor(trap);
    return {toMultiByte(shown.name),
            toMultiByte(shown.otherName),
            getSkillNameById(trap.getSkillId()),
            scriptEntryText(shown.script),
            trap.isContentsObtainable() ? "true" : "false",
            targetText(trap.getTarget())};
}

TrapRows::Editors TrapRows::editorsFor(const TreasureBoxTrapData& trap) {
    Editors shown;
    const bool second = secondLanguage();
    shown.name = second ? trap.getName2() : trap.getName();
    shown.otherName = second ? trap.getName() : trap.getName2();
    shown.skill = getSkillIndexById(trap.getSkillId());
    if (trap.getScriptId() == -1) {
        shown.script = 0;
    } else {
        const int index = getScriptIndexById(trap.getScriptId());
        // A script at position 4 becomes entry 5. An id that is not in the list becomes -1, which
        // keeps it apart from entry 0, the trap without a script.
        shown.script = index < 0 ? -1 : index + 1;
    }
    shown.contents = trap.isContentsObtainable() ? 1 : 0;
    shown.target = trap.getTarget() >= 0 && trap.getTarget() < kTargets ? trap.getTarget() : -1;
    return shown;
}

void TrapRows::store(TreasureBoxTrapData& trap, Field field, const Editors& editors) {
    const bool second = secondLanguage();
    switch (field) {
    // With the second language active, the first editor edits name2 and the other one edits name,
    // mirroring editorsFor.
    case NameField:
        if (second) trap.setName2(editors.name);
        else trap.setName(editors.name);
        break;
    case OtherNameField:
        if (second) trap.setName(editors.otherName);
        else trap.setName2(editors.otherName);
        break;
    case SkillField:
        // The box gives a list position but the trap keeps the skill's id. A position without a
        // skill leaves the stored id alone.
        if (const SkillModel* skill = SkillDatabase::getInstance().get(editors.skill)) trap.setSkillId(skill->getId());
        break;
    case ScriptField:
        if (editors.script == 0) trap.setScriptId(-1);
        else if (editors.script > 0 && getScriptIdAt(editors.script - 1) >= 0) trap.setScriptId(getScriptIdAt(editors.script - 1));
        break;
    case ContentsField: trap.setContentsObtainable(editors.contents != 0); break;
    case TargetField:
        if (editors.target >= 0 && editors.target < kTargets) trap.setTarget(editors.target);
        break;
    }
}

bool TrapRows::canSwap(int i, int j) {
    const TreasureBoxTrapList& traps = TreasureBoxTrapList::getInstance();
    if (i == j || !traps.get(i) || !traps.get(j)) return false;
    // On the same side of the limit nothing can get lost: two boxed traps exchange their bits, and
    // two later traps have none.
    if ((i < kBoxedTraps) == (j < kBoxedTraps)) return true;
    const int boxed = i < kBoxedTraps ? i : j;
    const ItemTableList& tables = ItemTableList::getInstance();
    for (int t = 0; t < tables.size(); ++t) {
        // The boxed trap would move to a position without a bit. Swapping 31 with 32 is therefore
        // refused as soon as one table holds trap 31.
        if (tables.get(t)->hasTrap(boxed)) return false;
    }
    return true;
}

bool TrapRows::swap(int i, int j) {
    if (!canSwap(i, j)) return false;
    TreasureBoxTrapList& traps = TreasureBoxTrapList::getInstance();
    std::swap(*traps.get(i), *traps.get(j));
    ItemTableList& tables = ItemTableList::getInstance();
    for (int t = 0; t < tables.size(); ++t) {
        ItemTableData& table = *tables.get(t);
        // The set is handled as unsigned so that bit 31, the sign bit of the stored number, moves
        // like the others.
        table.setTraps(static_cast<int32_t>(swapBits(static_cast<uint32_t>(table.getTraps()), i, j)));
    }
    return true;
}

// The bits in the item tables are not touched, so a table that held this position now holds the
// default trap.
void TrapRows::clear(int i) {
    if (TreasureBoxTrapData* trap = TreasureBoxTrapList::getInstance().get(i)) *trap = TreasureBoxTrapData();
}

uint32_t TrapRows::boxedMask(int traps) {
    if (traps <= 0) return 0;
    // The full set needs its own case because shifting by 32 is undefined. Below that, 5 traps
    // give binary 11111.
    if (traps >= kBoxedTraps) return 0xFFFFFFFFu;
    return (1u << traps) - 1u;
}

// The number of rows decides which bits the check boxes may change; with 3 rows these are bits 0
// to 2.
int32_t TrapRows::mergeChecks(int32_t stored, uint32_t checked, int traps) {
    return static_cast<int32_t>(HeldFields::mergeMask(static_cast<uint32_t>(stored), checked, boxedMask(traps)));
}

}  // namespace editor
