/*
 * Builds a small, fixed project on disk. Each writer clears a singleton list, appends a few
 * records to it and passes it to settle, which saves, reloads and saves it again. The data folder
 * is global state that the list files depend on, so the public function sets it before the first
 * writer runs and resets it after the last. The writers are chained and stop at the first failure.
 */
#include "races_enemies_fixtures.h"

#include <array>
#include <memory>
#include <string>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/item_database.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "foundation/game_data_io.h"
#include "item_table_enemy_fixtures.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;

// Puts a new record at the end of the list and returns it for further setup. The reference is
// taken before the pointer is moved, so it relies on the list keeping that same object.
template <class List, class Model>
Model& append(int id, const std::u16string& name) {
    auto record = std::make_unique<Model>();
    Model& added = *record;
    // Models without setId compile too; for them the id argument has no effect.
    if constexpr (requires { record->setId(id); }) record->setId(id);
    record->setName(name);
    List::getInstance().insert(std::move(record), List::getInstance().size());
    return added;
}

// Saved as built, then loaded (padded to minCount) and saved again in the form a load keeps.
template <class List>
bool settle(const char* file, int minCount) {
    // A failed first save returns with the list still as built, and a failed load skips the second
    // save. References that append returned must not be used after this call, because the list is
    // cleared and filled anew.
    List& list = List::getInstance();
    if (!list.save()) return false;
    list.clear();
    return list.load(file, minCount) && list.save();
}

bool writeRaces() {
    MyrCharRace::getInstance().clear();
    MyrCharRaceData& human = append<MyrCharRace, MyrCharRaceData>(0, u"Human");
    human.setShortName(u"Human");
    human.setFlags(128);
    human.setBaseAbility({8, 8, 8, 8, 8, 8});
    // The setter takes an unsigned 16-bit value, so -999 is passed as 65536 - 999 = 64537.
    human.setRate(2, static_cast<uint16_t>(-999));
    human.setStateResistance(1, 50);
    append<MyrCharRace, MyrCharRaceData>(2, u"Elf").setShortName(u"Elf");
    // A short name outside ASCII, so the round trip also covers such text.
    append<MyrCharRace, MyrCharRaceData>(7, u"Dwarf").setShortName(u"ドワー");
    return settle<MyrCharRace>("Races.xml", 64);
}

bool writeStates() {
    StateDatabase::getInstance().clear();
    StateModel& dead = append<StateDatabase, StateModel>(0, u"Dead");
    dead.setDeathState(true);
    dead.setIcon(0);
    StateModel& poison = append<StateDatabase, StateModel>(1, u"Poison");
    poison.setIcon(3);
    poison.setPriority(50);
    poison.setBaseFee(300);
    // 0x24 is 36, an id that none of the four states built here carries.
    poison.setNextStateId(0x24);
    poison.setHpChangeRateOnAction(-100);
    poison.setHpChangeValueOnAction(-127);
    poison.setRecoverRateOnStep(10);
    poison.setRemovalConditions(3);
    poison.setMessage(0, true, u"[target] is poisoned!");
    poison.setMessage(1, true, u"[target] feels better.");
    StateModel& sleep = append<StateDatabase, StateModel>(2, u"Sleep");
    sleep.setActionRestriction(1);
    sleep.setRemovalConditions(1);
    append<StateDatabase, StateModel>(3, u"Stone").setPriority(150);
    return settle<StateDatabase>("States.xml", 16);
}

bool writeCharacters() {
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    characters.clear();
    auto aldo = std::make_unique<MyrCharacter>();
    // Gives every slot the same starting value; it must run before slots 0 to 2 are set below, or
    // it would overwrite them.
    for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) aldo->setItemSlot(slot, 255, 0);
    aldo->setName(u"Aldo");
    aldo->setRace(0);
    aldo->setClass(0);
    aldo->setAlignment(0);
    aldo->setLevelValue(3);
    aldo->setAge(20);
    aldo->setMaxHP(30);
    aldo->setHPValue(30);
    aldo->setExp(500);
    aldo->setGold(200);
    const std::array<int8_t, 6> abilities = {12, 10, 9, 11, 10, 8};
    for (int i = 0; i < 6; ++i) aldo->setAbilityByte(i, abilities[size_t(i)]);
    // Indexed by the loop's level: index 1 gets 2, index 2 gets 1 and the rest 0, and the maximum
    // is set before the current value.
    const std::array<int, 9> mage = {0, 2, 1, 0, 0, 0, 0, 0, 0};
    for (int level = 0; level < 9; ++level) {
        aldo->setMaxMP(0, level, mage[size_t(level)]);
        aldo->setMP(0, level, mage[size_t(level)]);
    }
    aldo->setItemSlot(0, 1, 128);
    aldo->setItemSlot(1, 2, 32);
    aldo->setItemSlot(2, 99, 0);
    aldo->setSkillLearned(1, true);
    aldo->setSkillLearned(3, true);
    aldo->setParty(-1);
    auto bea = std::make_unique<MyrCharacter>();
    for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) bea->setItemSlot(slot, 255, 0);
    bea->setName(u"Bea");
    bea->setRace(7);
    // Class 9 is neither of the two ids that writeCommonLists gives a name (0 and 3), while race 7
    // is the Dwarf of writeRaces.
    bea->setClass(9);
    bea->setAlignment(1);
    bea->setLevelValue(1);
    bea->setAge(18);
    bea->setMaxHP(12);
    bea->setHPValue(12);
    for (int i = 0; i < 6; ++i) bea->setAbilityByte(i, 10);
    bea->setParty(-1);
    // Both characters are validated while these pointers still own them; the moves below leave
    // aldo and bea empty.
    for (auto* character : {aldo.get(), bea.get()}) character->validate();
    characters.insert(std::move(aldo), 0);
    characters.insert(std::move(bea), 1);
    return settle<MyrCharacterList>("CharacterList.xml", 0);
}

bool writeCommonLists() {
    SpellTypeDatabase::getInstance().clear();
    append<SpellTypeDatabase, SpellTypeModel>(0, u"Arcane");
    append<SpellTypeDatabase, SpellTypeModel>(1, u"Divine");
    // The spell types are in place before this call and, unlike the other lists here, do not go
    // through settle.
    if (!writeTypesFile()) return false;

    MyrAttributeList::getInstance().clear();
    for (const char16_t* name : {u"Fire", u"Ice", u"Bolt"}) append<MyrAttributeList, MyrAttributeData>(0, name);
    if (!settle<MyrAttributeList>("Attributes.xml", 16)) return false;

    SkillDatabase::getInstance().clear();
    // Ids follow the order of the names: None is 0, Fireball 1, Cure 2 and Strike 3, so a name
    // added in the middle shifts those after it.
    int id = 0;
    for (const char16_t* name : {u"None", u"Fireball", u"Cure", u"Strike"}) append<SkillDatabase, SkillModel>(id++, name);
    if (!settle<SkillDatabase>("Skills.xml", 255)) return false;

    ScriptDatabase::getInstance().clear();
    append<ScriptDatabase, ScriptData>(0, u"Heal all");
    append<ScriptDatabase, ScriptData>(1, u"Warp");
    if (!settle<ScriptDatabase>("Scripts.xml", 0)) return false;

    MyrItemList::getInstance().clear();
    append<MyrItemList, MyrItemModel>(0, u"None").setType(8);
    MyrItemModel& sword = append<MyrItemList, MyrItemModel>(1, u"Long Sword");
    sword.setType(0);
    sword.setEquipmentFlags(1);
    append<MyrItemList, MyrItemModel>(2, u"Helm").setType(3);
    MyrItemModel& mail = append<MyrItemList, MyrItemModel>(3, u"Cursed Mail");
    mail.setType(1);
    mail.setCurse(true);
    if (!settle<MyrItemList>("Items.xml", 255)) return false;

    MyrCharClassList::getInstance().clear();
    append<MyrCharClassList, MyrCharClassData>(0, u"Fighter");
    append<MyrCharClassList, MyrCharClassData>(3, u"Priest");
    return settle<MyrCharClassList>("Classes.xml", 16);
}

}  // namespace

bool writeRacesEnemiesProject(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder / "Data", error);
    GameDataIO::getInstance().setDataFolder(folder / "Data");
    // The item tables, traps, enemies and the catalogue come from their own writer.
    const bool ok = writeCommonLists() && writeRaces() && writeStates() && writeCharacters() &&
                    writeItemTableEnemyFixtures(folder);
    // Runs after a failure as well, so later code does not keep working in the fixture's folder.
    GameDataIO::getInstance().resetDataFolder();
    return ok;
}

}  // namespace dkit
