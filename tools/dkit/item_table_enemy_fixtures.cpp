/*
 * Fills the process-wide lists of item tables, traps, enemy actions and enemies with fixed records
 * and writes them as XML, then adds a resource catalogue, solid PNG pictures and short text files
 * under audio and script names. The entry point first points the global data and picture folders
 * at the target; the list and catalogue saves after it name no folder and depend on that. Whatever
 * the lists held before is dropped. The steps are chained, so the first failure skips the rest and
 * leaves the files already written.
 */
#include "item_table_enemy_fixtures.h"

#include <fstream>
#include <memory>
#include <string>

#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/item_table_list.h"
#include "foundation/game_data_io.h"
#include "map/game_resource_manager.h"
#include "media/bitmap.h"
#include "media/picture_io.h"
#include "fixture_files.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;

// A solid picture; colour is 0xBBGGRR.
bool writeSolidPicture(const fs::path& file, int width, int height, uint32_t colour) {
    // With an error code the call does not throw; a folder that could not be made is left for the
    // save below to report.
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    Image image;
    if (!image.create(width, height)) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.getBitmap().setPixelRGB(x, y, colour);
    return image.saveAs(file.u16string());
}

// Saved, read back and saved again: the bytes a load and an untouched save keep.
template <class List>
bool saveTwice(List& list, const std::string& file, int minimum) {
    // The id is read before the insert, so it equals the old size: three item tables with minimum
    // 64 are padded with ids 3 to 63. A list already long enough gets nothing. get(0) stands only
    // inside decltype and is not called, so an empty list is fine.
    while (list.size() < minimum) {
        auto record = std::make_unique<std::remove_pointer_t<decltype(list.get(0))>>();
        // Record types without setId skip this at compile time.
        if constexpr (requires { record->setId(0); }) record->setId(list.size());
        list.insert(std::move(record), -1);
    }
    // save() takes no name, so the file passed in must be the one the list writes itself;
    // otherwise the load reads something else.
    if (!list.save()) return false;
    list.load(file, minimum);
    return list.save();
}

ItemTableData& addTable(ItemTableList& tables, int id, const char16_t* name, int traps) {
    auto table = std::make_unique<ItemTableData>();
    table->setId(id);
    table->setName(name);
    table->setTraps(traps);
    // Taken before the move empties the pointer. The reference holds only while the list keeps
    // this record, so callers finish their changes before saveTwice reloads the list.
    ItemTableData& added = *table;
    tables.insert(std::move(table), -1);
    return added;
}

void addTrap(TreasureBoxTrapList& traps, const char16_t* name, int skill, int target, bool contents, int script) {
    auto trap = std::make_unique<TreasureBoxTrapData>();
    trap->setName(name);
    trap->setSkillId(skill);
    trap->setTarget(target);
    trap->setContentsObtainable(contents);
    trap->setScriptId(script);
    traps.insert(std::move(trap), -1);
}

MyrEnemyData& addEnemy(MyrEnemyList& enemies, int id, const char16_t* name, int imageId, int race) {
    auto enemy = std::make_unique<MyrEnemyData>();
    enemy->setId(id);
    enemy->setName(name);
    enemy->setImageId(imageId);
    enemy->setRace(race);
    MyrEnemyData& added = *enemy;
    enemies.insert(std::move(enemy), -1);
    return added;
}

// The ids count from 0 in insertion order, as the padding expects: a gap here would make saveTwice
// repeat an id or leave one out.
bool writeLists() {
    ItemTableList& tables = ItemTableList::getInstance();
    tables.clear();
    ItemTableData& common = addTable(tables, 0, u"Common", 9);
    common.setGold(100);
    common.setGoldVariance(20);
    common.setRangeEntry(0, 1, 2, 50);
    common.setRangeEntry(1, 3, 3, 10);
    common.setRangeEntry(2, 0, 0, 0);
    addTable(tables, 1, u"Rare", 2);
    ItemTableData& boss = addTable(tables, 2, u"Boss", 3);
    boss.setGold(999999);
    boss.setGoldVariance(255);

    TreasureBoxTrapList& traps = TreasureBoxTrapList::getInstance();
    traps.clear();
    addTrap(traps, u"Needle", 1, 0, false, -1);
    addTrap(traps, u"Gas", 250, 2, true, 1);
    addTrap(traps, u"Alarm", 3, 1, false, 9);

    EnemyActionList& actions = EnemyActionList::getInstance();
    actions.clear();
    auto bite = std::make_unique<EnemyActionData>();
    bite->setId(0);
    bite->setName(u"Bite");
    actions.insert(std::move(bite), -1);

    MyrEnemyList& enemies = MyrEnemyList::getInstance();
    enemies.clear();
    MyrEnemyData& slime = addEnemy(enemies, 0, u"Slime", 0, 0);
    slime.setItemTableId(0);
    slime.setDropItemId(1);
    // Refers to the goblin, which is added further down; the link is a plain id, so the order of
    // the two does not matter here.
    slime.setFollowingEnemyId(1);
    slime.setActionId(0);
    slime.setAttackCount(1);
    slime.setAttackDice(0, Dice(1, 4, 0));
    slime.setHpDice(Dice(1, 8, 0));
    slime.setEmergeCountDice(Dice(1, 3, 0));
    slime.setAbility({5, 5, 5, 5, 5, 5});
    slime.setGold(10);
    slime.setExp(5);
    slime.setAc(8);
    slime.setSkillFlags(2);
    MyrEnemyData& goblin = addEnemy(enemies, 1, u"Goblin", 1, 2);
    goblin.setItemTableId(255);
    goblin.setDropItemId(255);
    goblin.setFollowingEnemyId(255);
    goblin.setAttackCount(2);
    goblin.setAttackDice(0, Dice(1, 6, 0));
    goblin.setAttackDice(1, Dice(1, 6, 0));
    goblin.setHpDice(Dice(2, 8, 0));
    goblin.setEmergeCountDice(Dice(1, 4, 0));
    goblin.setDescription(u"A small goblin.");
    goblin.getTraits().add(TraitModel(16, 7, 200));
    MyrEnemyData& wraith = addEnemy(enemies, 2, u"Wraith", 7, 9);
    wraith.setBreath(20);
    wraith.setSkillFlags(15);
    wraith.setDrainLevel(2);

    // The && stops at the first list that fails, so the later ones are then not written.
    return saveTwice(tables, "ItemTables.xml", 64) && saveTwice(traps, "TrapList.xml", 16) &&
           saveTwice(actions, "Actions.xml", 255) && saveTwice(enemies, "Enemies.xml", 255);
}

bool writeCatalogue() {
    GameResourceManager catalogue;
    catalogue.addItem(ResourceBackgroundMusic, std::make_unique<ResourceItem>(0, "theme.ogg"));
    // No file is written for this entry, unlike the other entries of the catalogue.
    catalogue.addItem(ResourceBackgroundSound, std::make_unique<ResourceItem>(0, "../outside.ogg"));
    catalogue.addItem(ResourceSoundEffect, std::make_unique<ResourceItem>(0, "run.sh"));
    catalogue.setScale(ResourceEnemyImage, 1.3f);
    catalogue.addItem(ResourceEnemyImage, std::make_unique<ResourceItem>(0, "slimes/green.png"));
    catalogue.addItem(ResourceEnemyImage, std::make_unique<ResourceItem>(1, "goblin.png"));
    catalogue.addItem(ResourceBackground, std::make_unique<ImageResourceItem>(0, "sky.png", 1, 0));
    return catalogue.save();
}

}  // namespace

bool writeItemTableEnemyFixtures(const fs::path& folder) {
    GameDataIO::getInstance().setDataFolder(folder / "Data");
    picture_io::setProjectFolder(folder);
    bool ok = writeLists() && writeCatalogue();
    const fs::path enemies = folder / "Graphics/Enemies";
    ok = ok && writeSolidPicture(enemies / "slimes/green.png", 100, 80, 0x3CA028);  // RGB 40, 160, 60
    // Blue is the high byte, so this is pure blue, not red. The picture has no catalogue entry.
    ok = ok && writeSolidPicture(enemies / "slimes/blue.png", 10, 10, 0xFF0000);
    ok = ok && writeSolidPicture(enemies / "goblin.png", 64, 64, 0x285A96);        // RGB 150, 90, 40
    // Read the same way, 0xEBCE87 is RGB 135, 206, 235.
    ok = ok && writeSolidPicture(folder / "Graphics/Backgrounds/sky.png", 32, 16, 0xEBCE87);
    // Two incoming names already exist in Audio/BGM: theme.ogg with the same content, d.ogg with a
    // different one. The others vary the extension, its letter case and the folder depth.
    const std::pair<const char*, const char*> files[] = {
        {"Audio/BGM/theme.ogg", "theme"}, {"Audio/BGM/d.ogg", "project d"}, {"Audio/SE/run.sh", "echo run\n"},
        {"Incoming/a.ogg", "a"},          {"Incoming/b.txt", "b"},          {"Incoming/d.ogg", "other d"},
        {"Incoming/e.OGG", "e"},          {"Incoming/sub/c.mp3", "c"},      {"Incoming/theme.ogg", "theme"}};
    for (const auto& [name, content] : files) ok = ok && writeText(folder / name, content);
    return ok;
}

}  // namespace dkit
