/*
 * Keeps one table of the game's databases, each row a set of callbacks around its list, and runs
 * the start of the game's data through it. Opening an archive parses its DATABASE entry into the
 * parser that `GameDataIO` shares; loading and reloading then look there for the element of a row
 * and turn to the row's own file when there is none. An archive therefore has to be opened before
 * the lists are loaded, and the shared document must stay in place while they are read.
 */
#include "database/game_data_startup.h"

#include <unordered_map>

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
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/tile_setting_list.h"
#include "database/type_databases.h"
#include "foundation/exception.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_report_capture.h"

namespace {

// The first element of each name in document order (what findElement answers), found in one
// walk of the archive document instead of one walk per list: the lists near its end would
// otherwise each walk past every record of the lists before them.
class FirstElements {
public:
    // The map is keyed by views, so the characters behind the names must outlive this object.
    FirstElements(const Element* root, const std::vector<std::u16string_view>& names) {
        size_t missing = 0;
        // `missing` counts distinct names that are not empty: for A, B, A and an empty name it is
        // 2. Counting a repeated name twice would keep the walk below from stopping early.
        for (std::u16string_view name : names)
            if (!name.empty() && found.emplace(name, nullptr).second) ++missing;
        for (const Element* e = root; e && missing > 0; e = nextInPreOrder(e, root)) {
            if (!e->isElementNode()) continue;
            const auto it = found.find(e->name16());
            // A name already found keeps its first element; a later one of that name neither
            // replaces it nor lowers `missing` again.
            if (it != found.end() && !it->second) {
                it->second = e;
                --missing;
            }
        }
    }
    const Element* find(std::u16string_view name) const {
        const auto it = found.find(name);
        return it == found.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::u16string_view, const Element*> found;
};

// Both type lists: one "Types" element or one "Types.xml" file.
GameDatabase typeDatabases() {
    // Built by hand because two lists share one element and one file, so each callback has to
    // serve both.
    GameDatabase db;
    db.tag = u"Types";
    db.file = "Types.xml";
    db.readXml = [](const Element* element, int minimum) {
        // A "Types" element without one of the two lists leaves that list empty.
        SpellTypeDatabase::getInstance().readXml(element, minimum);
        WeaponTypeDatabase::getInstance().readXml(element, minimum);
        // True whatever the two reads returned, so a missing list does not count as a failure of
        // the row.
        return true;
    };
    // The minimum is dropped here: only the path is passed on.
    db.load = [](const std::string& path, int) { return loadTypeDatabases(path); };
    db.size = [] { return WeaponTypeDatabase::getInstance().size() + SpellTypeDatabase::getInstance().size(); };
    db.save = [] { return writeTypesFile(); };
    db.isUnread = [] { return isTypesFileUnread(); };
    db.unreadPath = [] { return getUnreadTypesFile(); };
    db.texts = [] {
        return std::vector<GameDatabaseTexts>{
            {WeaponTypeDatabase::getTagName(), WeaponTypeDatabase::getInstance().recordTexts()},
            {SpellTypeDatabase::getTagName(), SpellTypeDatabase::getInstance().recordTexts()}};
    };
    db.listText = [] { return writeTypeDatabases(); };
    return db;
}

GameDatabase withResourceTurnAfter(GameDatabase db) {
    db.resourceTurnAfter = true;
    return db;
}

}  // namespace

// Built on the first call and kept until the program ends, so references to rows stay valid. The
// order of the rows is the order of loading, and the marked flag row puts the resource hook
// between FlagList.xml and NPCs.xml.
const std::vector<GameDatabase>& gameDatabases() {
    static const std::vector<GameDatabase> rows = {
        listDatabase<MyrAttributeList>("Attribute.dat", 16, 16),
        listDatabase<SystemDatabase>("System.xml", 0, 0),
        typeDatabases(),
        listDatabase<EnemyActionList>("Action.dat", 255, 16),
        listDatabase<MyrCharRace>("Race.dat", 16, 16),
        listDatabase<StateDatabase>("State.dat", 16, 16),
        listDatabase<SkillDatabase>("Skill.dat", 0, 16),
        listDatabase<MyrCharClassList>("Class.dat", 0, 16),
        listDatabase<MyrEnemyList>("Enemy.dat", 16, 16),
        listDatabase<EnemyTableDatabase>("EnemyTable.dat", 16, 16),
        listDatabase<MyrItemList>("Item.dat", 16, 16),
        listDatabase<ItemTableList>("ItemTable.dat", 16, 16),
        listDatabase<TileSettingList>("TileSetting.xml", 16, 16),
        listDatabase<MyrFloorList>("EventFloor.xml", 16, 16),
        listDatabase<TreasureBoxTrapList>("TrapList.xml", 16, 16),
        withResourceTurnAfter(listDatabase<FlagDatabase>("FlagList.xml", 0, 0)),
        listDatabase<NPCList>("NPCs.xml", 0, 0),
        listDatabase<MyrCharacterList>("CharacterList.xml", 0, 0),
        listDatabase<MessageTable>("MessageTable.xml", 0, 0),
        listDatabase<ScriptDatabase>("Scripts.xml", 0, 0),
        listDatabase<NovelScriptDatabase>("NovelScripts.xml", 0, 0),
        listDatabase<FormulaDatabase>("Formulas.xml", 0, 0),
        listDatabase<VersionControlDatabase>("VersionControls.xml", 0, 0),
    };
    return rows;
}

void openGameArchive(const std::filesystem::path& dataFolder) { openGameArchiveFile(dataFolder / "GameData.gamedata"); }

void openGameArchiveFile(const std::filesystem::path& archivePath) {
    auto& archive = GameResourceFile::getInstance();
    auto& parser = GameDataIO::getInstance().getParser();
    // Done before anything can fail: elements left from an earlier archive would otherwise be
    // taken by the next load in place of the files.
    parser.clear();
    RuntimeSettings::getInstance().setArchiveMode(false);
    try {
        // A missing archive is no error: archive mode stays off and the empty document sends every
        // row to its file. Other exceptions pass to the caller, also with the mode off.
        archive.load(archivePath);
    } catch (const FileNotFoundException&) {
        archive.clear();
        return;
    }
    const std::u16string text = archive.getText(u"DATABASE");
    if (!text.empty()) {
        // An entry that does not parse is an archive that was not read: the lists it holds would
        // start empty, and a game played on them would write its save from them.
        XmlReportCapture capture;
        if (!parser.parse(text)) {
            // Both are emptied before the throw, so a caller that catches it is not left with part
            // of a document.
            archive.clear();
            parser.clear();
            std::u16string message = u"The gamedata is broken: its DATABASE entry does not parse, so it was not read. " +
                                     toWide(archivePath.string());
            if (!capture.text().empty()) message += u"\r\n" + capture.text();
            throw Exception(message);
        }
    }
    // Reached also when the DATABASE entry is empty; the mode is then on although the lists still
    // come from their files.
    RuntimeSettings::getInstance().setArchiveMode(true);
}

std::vector<GameDatabaseOutcome> loadGameDatabases(const GameDatabaseOptions& options) {
    const auto& parser = GameDataIO::getInstance().getParser();
    const std::vector<GameDatabase>& rows = gameDatabases();
    // ResourceManager is no row of the table; it is looked up in the same walk for the hook below.
    std::vector<std::u16string_view> tags{u"ResourceManager"};
    for (const GameDatabase& row : rows) tags.push_back(row.tag);
    const FirstElements elements(parser.getRootElement(), tags);
    std::vector<GameDatabaseOutcome> outcomes;
    for (const GameDatabase& row : rows) {
        const Element* element = elements.find(row.tag);
        GameDatabaseOutcome outcome;
        outcome.tag = row.tag;
        bool ok = false;
        if (element) {
            // The element decides the source: if reading it fails, the row's file is not tried
            // instead.
            ok = row.readXml(element, options.noPadding ? 0 : row.archiveMinimum);
            outcome.source = GameDatabaseOutcome::Source::Archive;
        } else {
            ok = row.load(row.file, options.noPadding ? 0 : row.fileMinimum);
        }
        // Both tests are needed: `GameDataList::readXml` clears the unread path, so its failure
        // shows only in the result. In that case `path` can be empty although `failed` is set.
        outcome.failed = !ok || row.isUnread();
        if (outcome.failed) outcome.path = row.unreadPath();
        outcome.records = row.size();
        outcomes.push_back(outcome);
        // Runs before the next row is read, even if this row failed, and passes null when the
        // document has no such element.
        if (row.resourceTurnAfter && options.resourceHook) options.resourceHook(elements.find(u"ResourceManager"));
    }
    return outcomes;
}

// Chooses between archive and file as the full load does, but always pads to the row's minimum and
// never calls the resource hook. False means either an unknown tag or a failed read.
bool reloadGameDatabase(std::u16string_view tag) {
    for (const GameDatabase& row : gameDatabases()) {
        if (row.tag != tag) continue;
        const Element* element = GameDataIO::getInstance().getParser().findElement(row.tag);
        const bool ok = element ? row.readXml(element, row.archiveMinimum) : row.load(row.file, row.fileMinimum);
        return ok && !row.isUnread();
    }
    return false;
}

std::vector<GameDatabaseTexts> gameDatabaseTexts() {
    std::vector<GameDatabaseTexts> result;
    // A row may give several entries: the types row adds two, weapons before spells, so the result
    // can't be matched to rows by position.
    for (const GameDatabase& row : gameDatabases())
        for (auto& texts : row.texts()) result.push_back(std::move(texts));
    return result;
}
