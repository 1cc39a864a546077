// The first byte picks a database list, the rest is its XML file. The file is loaded and saved
// three times through scratch folders: nothing may crash, a file the writer made must load
// again, and the second and third saved files must be equal (texts read through the
// second-level decoding may change once, never twice).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/tile_setting_list.h"
#include "database/treasure_box_list.h"
#include "database/type_databases.h"
#include "database/typing_word_list.h"
#include "foundation/game_data_io.h"
#include "platform/notifier.h"
#include "platform/temp_folder.h"
#include "quiet_notifier.h"

namespace fs = std::filesystem;

namespace {

// One list under test: its file name, and a fresh load (true when the file was read
// completely) and save of its data.
struct ListCase {
    std::string file;
    std::function<bool(const std::string&)> load;
    std::function<bool()> save;
    bool needsSingletons = false;
};

template <class List>
ListCase listCase(const char* file, bool needsSingletons = false) {
    auto list = std::make_shared<List>();
    return {file, [list](const std::string& name) { return list->load(name, 0) && !list->isUnread(); },
            [list] { return list->save(); }, needsSingletons};
}

ListCase systemCase() {
    auto system = std::make_shared<SystemDatabase>();
    return {"System.xml", [system](const std::string& name) { return system->load(name, 0) && !system->isUnread(); },
            [system] { return system->save(); }};
}

ListCase typesCase() {
    return {"Types.xml",
            [](const std::string& name) {
                WeaponTypeDatabase::getInstance().clear();
                SpellTypeDatabase::getInstance().clear();
                return loadTypeDatabases(name) && !isTypesFileUnread();
            },
            [] { return writeTypesFile(); }};
}

std::vector<ListCase> makeCases() {
    return {
        listCase<StateDatabase>("States.xml"),
        listCase<MyrAttributeList>("Attributes.xml"),
        listCase<SkillDatabase>("Skills.xml"),
        listCase<MyrCharRace>("Races.xml"),
        listCase<MyrCharClassList>("Classes.xml"),
        listCase<EnemyActionList>("Actions.xml"),
        typesCase(),
        systemCase(),
        listCase<MessageTable>("MessageTable.xml"),
        listCase<ScriptDatabase>("Scripts.xml"),
        listCase<NovelScriptDatabase>("NovelScripts.xml"),
        listCase<FormulaDatabase>("Formulas.xml"),
        listCase<MarkerDatabase>("Markers.xml"),
        listCase<VersionControlDatabase>("VersionControls.xml"),
        listCase<NPCList>("NPCs.xml"),
        listCase<MyrItemList>("Items.xml", true),
        listCase<MyrCharacterList>("CharacterList.xml", true),
        listCase<MyrPartyList>("PartyList.xml", true),
        listCase<MyrEnemyList>("Enemies.xml"),
        listCase<EnemyTableDatabase>("EnemyTables.xml"),
        listCase<ItemTableList>("ItemTables.xml"),
        listCase<TreasureBoxTrapList>("TrapList.xml"),
        listCase<FlagDatabase>("FlagList.xml"),
        listCase<MyrFloorList>("EventFloor.xml"),
        listCase<TreasureBoxList>("TreasureBoxList.xml"),
        listCase<TileSettingList>("TileSetting.xml"),
        listCase<TypingWordFileList>("WordFileList.xml"),
    };
}

// The project around a character: 12 item slots, three spell types, a few items, attributes
// and states (the item reader turns older flag attributes into traits by these counts).
const char* const kFixture[][2] = {
    {"System.xml", "<System><data title=\"T\" itemLimit=\"12\" /></System>"},
    {"Types.xml",
     "<Types><WeaponTypes><data id=\"1\" name=\"Sword\" /></WeaponTypes><SpellTypes><data id=\"1\" name=\"M\" />"
     "<data id=\"2\" name=\"P\" /><data id=\"3\" name=\"A\" /></SpellTypes></Types>"},
    {"Items.xml", "<Items><data id=\"0\" name=\"Dagger\" /><data id=\"1\" name=\"Potion\" type=\"3\" />"
                  "<data id=\"2\" name=\"Ring\" type=\"6\" /></Items>"},
    {"Attributes.xml", "<Attributes><data name=\"Fire\" /><data name=\"Ice\" /><data name=\"Wind\" /></Attributes>"},
    {"States.xml", "<States><data name=\"Dead\" deathState=\"1\" /><data name=\"Sleep\" /></States>"},
};

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Scratch {
    fs::path base;
    std::vector<ListCase> cases;
};

Scratch& listScratch() {
    static Scratch s = [] {
        Scratch made;
        made.base = fs::path(platform::getTempFolder()) / "fuzz_db_list_xml";
        fs::create_directories(made.base / "fixture");
        for (const auto& [name, text] : kFixture) writeBytes(made.base / "fixture" / name, text);
        platform::setNotifier(std::make_shared<QuietNotifier>());
        made.cases = makeCases();
        return made;
    }();
    return s;
}

// Fills the system, type, item, attribute and state singletons from the fixture.
void fillSingletons(const fs::path& fixture) {
    auto& io = GameDataIO::getInstance();
    io.setDataFolder(fixture);
    SystemDatabase::getInstance().load("System.xml", 0);
    WeaponTypeDatabase::getInstance().clear();
    SpellTypeDatabase::getInstance().clear();
    loadTypeDatabases("Types.xml");
    MyrAttributeList::getInstance().load("Attributes.xml", 0);
    StateDatabase::getInstance().load("States.xml", 0);
    MyrItemList::getInstance().load("Items.xml", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Scratch& s = listScratch();
    ListCase& list = s.cases[data[0] % s.cases.size()];
    if (list.needsSingletons) fillSingletons(s.base / "fixture");

    auto& io = GameDataIO::getInstance();
    const fs::path folders[] = {s.base / "in", s.base / "s1", s.base / "s2", s.base / "s3"};
    for (const auto& folder : folders) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    writeBytes(folders[0] / list.file, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    for (int round = 0; round < 3; ++round) {
        io.setDataFolder(folders[round]);
        const bool read = list.load(list.file);
        // The input may be refused; a file the writer made never is.
        if (!read && round > 0) std::abort();
        io.setDataFolder(folders[round + 1]);
        const bool saved = list.save();
        if (!read && saved) std::abort();  // an unreadable file is never replaced
        if (!read) return 0;
        if (!saved) std::abort();
    }
    if (readBytes(folders[2] / list.file) != readBytes(folders[3] / list.file)) std::abort();
    return 0;
}
