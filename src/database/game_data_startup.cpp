#include "database/game_data_startup.h"

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/tile_setting_list.h"
#include "foundation/exception.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/runtime_settings.h"
#include "foundation/xml_parser.h"

namespace {

constexpr int kResourceRow = -1;

// One row of the start-up table: how a database is read from its element or from its file.
struct StartupRow {
    std::u16string tag;
    int archiveMinimum;
    std::string file;
    int fileMinimum;
    std::function<bool(const Element*, int)> readXml;
    std::function<bool(const std::string&, int)> load;
    std::function<int()> size;
    std::function<std::vector<std::u16string>()> texts;
};

template <class List>
StartupRow listRow(const char* file, int archiveMinimum, int fileMinimum) {
    return {List::getTagName(),
            archiveMinimum,
            file,
            fileMinimum,
            [](const Element* element, int minimum) { return List::getInstance().readXml(element, minimum); },
            [](const std::string& path, int minimum) { return List::getInstance().load(path, minimum); },
            [] { return List::getInstance().size(); },
            [] { return List::getInstance().recordTexts(); }};
}

// The table of the start-up, in order. The resource catalogue's turn is a row of its own.
const std::vector<StartupRow>& startupRows() {
    static const std::vector<StartupRow> rows = {
        listRow<MyrAttributeList>("Attribute.dat", 16, 16),
        listRow<EnemyActionList>("Action.dat", 255, 16),
        listRow<MyrCharRace>("Race.dat", 16, 16),
        listRow<StateDatabase>("State.dat", 16, 16),
        listRow<SkillDatabase>("Skill.dat", 0, 16),
        listRow<MyrCharClassList>("Class.dat", 0, 16),
        listRow<MyrEnemyList>("Enemy.dat", 16, 16),
        listRow<EnemyTableDatabase>("EnemyTable.dat", 16, 16),
        listRow<MyrItemList>("Item.dat", 16, 16),
        listRow<ItemTableList>("ItemTable.dat", 16, 16),
        listRow<TileSettingList>("TileSetting.xml", 16, 16),
        listRow<MyrFloorList>("EventFloor.xml", 16, 16),
        listRow<TreasureBoxTrapList>("TrapList.xml", 16, 16),
        listRow<FlagDatabase>("FlagList.xml", 0, 0),
        StartupRow{u"ResourceManager", kResourceRow, {}, kResourceRow, {}, {}, {}, {}},
        listRow<MyrCharacterList>("CharacterList.xml", 0, 0),
    };
    return rows;
}

}  // namespace

void openGameArchive(const std::filesystem::path& dataFolder) { openGameArchiveFile(dataFolder / "GameData.gamedata"); }

void openGameArchiveFile(const std::filesystem::path& archivePath) {
    auto& archive = GameResourceFile::getInstance();
    auto& parser = GameDataIO::getInstance().getParser();
    parser.clear();
    RuntimeSettings::getInstance().setArchiveMode(false);
    try {
        archive.load(archivePath);
    } catch (const FileNotFoundException&) {
        archive.clear();
        return;
    }
    RuntimeSettings::getInstance().setArchiveMode(true);
    const std::u16string text = archive.getText(u"DATABASE");
    if (!text.empty()) parser.parse(text);
}

std::vector<GameDatabaseOutcome> loadGameDatabases(const GameDatabaseOptions& options) {
    const auto& parser = GameDataIO::getInstance().getParser();
    std::vector<GameDatabaseOutcome> outcomes;
    for (const StartupRow& row : startupRows()) {
        const Element* element = parser.findElement(row.tag);
        if (row.archiveMinimum == kResourceRow) {
            if (options.resourceHook) options.resourceHook(element);
            continue;
        }
        GameDatabaseOutcome outcome{row.tag};
        bool ok = false;
        if (element) {
            ok = row.readXml(element, options.noPadding ? 0 : row.archiveMinimum);
            outcome.source = GameDatabaseOutcome::Source::Archive;
        } else {
            ok = row.load(row.file, options.noPadding ? 0 : row.fileMinimum);
        }
        outcome.failed = !ok;
        outcome.records = row.size();
        outcomes.push_back(outcome);
    }
    return outcomes;
}

std::vector<GameDatabaseTexts> gameDatabaseTexts() {
    std::vector<GameDatabaseTexts> result;
    for (const StartupRow& row : startupRows())
        if (row.texts) result.push_back({row.tag, row.texts()});
    return result;
}
