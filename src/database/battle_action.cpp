/*
 * Turns the kind of a battle action into the text shown to the player.
 */
#include "database/battle_action.h"

#include "database/skill_database.h"
#include "foundation/string_table.h"

std::u16string BattleAction::getTypeName() const {
    // The string table keys of the kinds; kinds 0 and 2 are named otherwise.
    static constexpr const char16_t* kKeys[] = {nullptr, u"Fight", nullptr, u"Defend", u"Item",
                                                u"Run", u"Call for Help", u"Dispell", u"Breath"};
    if (kind == kNone) return u"None";
    if (kind == kSkill) {
        const SkillModel* skill = SkillDatabase::getInstance().getById(skillId);
        return skill ? skill->getLocalizedName() : std::u16string();
    }
    if (kind < 0 || kind >= int32_t(std::size(kKeys))) return u"???";
    return StringTable::getInstance().get(kKeys[kind]);
}
