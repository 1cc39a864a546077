/*
 * Reloads the project's databases and writes what they hold as one "<Database>" text. Both halves
 * find their lists by tag in one shared table, exportLists. The databases are singletons that keep
 * their content between calls, and buildDatabaseText reads them as they are, so
 * reloadProjectDatabases has to run first and succeed for the text to match the files. Types, the
 * resource catalogue and the string tables are not in that table and have steps of their own.
 */
#include "editor/frame/database_text.h"

#include <functional>
#include <vector>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/game_data_startup.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/npc_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/project_data_file.h"
#include "foundation/game_data_io.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "map/game_resource_manager.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

// One list of the export: the block it writes and how it is reloaded.
struct ExportList {
    GameDatabase database;
    // Kept beside the database because reload has to pass it to load again.
    int minimum = 0;
};

template <class List>
ExportList exportList(const char* file, int minimum) {
    return {listDatabase<List>(file, 0, minimum), minimum};
}

// The lists in the order of their blocks in the text.
const std::vector<ExportList>& exportLists() {
    // Built once, on the first call, and unchanged after that, so the references listOf returns
    // stay valid. The order here reaches only exportDatabaseFiles; reloading and writing follow
    // tag orders of their own, and a new list must be added to those as well.
    static const std::vector<ExportList> lists = {
        exportList<MyrCharacterList>("CharacterList.xml", 0),
        exportList<MyrCharRace>("Race.dat", 64),
        exportList<MyrAttributeList>("Attribute.dat", 16),
        exportList<StateDatabase>("State.dat", 16),
        exportList<MyrCharClassList>("Class.dat", 16),
        exportList<SkillDatabase>("Skill.dat", 255),
        exportList<MyrItemList>("Item.dat", 255),
        exportList<MyrEnemyList>("Enemy.dat", 255),
        exportList<ItemTableList>("ItemTable.dat", 64),
        exportList<EnemyActionList>("Action.dat", 255),
        exportList<EnemyTableDatabase>("EnemyTable.dat", 64),
        exportList<TreasureBoxTrapList>("TrapList.xml", 16),
        exportList<FlagDatabase>("FlagList.xml", 0),
        exportList<ScriptDatabase>("Scripts.xml", 0),
        exportList<NovelScriptDatabase>("NovelScripts.xml", 0),
        exportList<FormulaDatabase>("Formulas.xml", 0),
        exportList<NPCList>("NPCs.xml", 1),
        exportList<SystemDatabase>("System.xml", 1),
        exportList<MessageTable>("MessageTable.xml", 0),
        exportList<MyrFloorList>("EventFloor.xml", 16),
        exportList<VersionControlDatabase>("VersionControls.xml", 0),
    };
    return lists;
}

// Tags are fixed in the code, so a miss is a programming mistake and throws instead of being
// reported like an unreadable file.
const ExportList& listOf(std::u16string_view tag) {
    for (const ExportList& list : exportLists())
        if (list.database.tag == tag) return list;
    throw std::logic_error("no export list of that tag");
}

// Reloads one list; the unread file's path when it exists but could not be read.
std::optional<std::string> reload(std::u16string_view tag) {
    const ExportList& list = listOf(tag);
    list.database.load(list.database.file, list.minimum);
    if (list.database.isUnread()) return list.database.unreadPath();
    return std::nullopt;
}

// Types.xml fills two databases at once, so it cannot be an entry of exportLists and is reloaded
// here.
std::optional<std::string> reloadTypes() {
    const fs::path file = fs::path(GameDataIO::getInstance().getDataFolder()) / "Types.xml";
    std::error_code error;
    // The error_code form does not throw: a check that fails counts as a missing file. Clearing
    // both lists keeps the types of a project loaded earlier from staying behind.
    if (!fs::exists(file, error)) {
        WeaponTypeDatabase::getInstance().clear();
        SpellTypeDatabase::getInstance().clear();
        return std::nullopt;
    }
    if (!loadTypeDatabases("Types.xml") || isTypesFileUnread()) {
        const std::string& unread = getUnreadTypesFile();
        // The loader may fail without naming a file; the fixed path makes sure the caller still
        // gets a value, since nullopt would mean success.
        return unread.empty() ? std::string("Data/Types.xml") : unread;
    }
    return std::nullopt;
}

// A string table of the editor's file merged with the project's file of the same name.
std::u16string stringTableText(const fs::path& project, const fs::path& program, const char* fileName) {
    const fs::path editorFile = findResourceFile(project, program, fs::path("Resources") / fileName);
    // With no file found, the table is still given the program folder's path, so it exists and can
    // take the project's entries.
    StringTable table(editorFile.empty() ? program / "Resources" / fileName : editorFile);
    table.load();
    std::error_code error;
    const auto projectFile = projectDataFile(project, fileName);
    // The project's table is read second, into the same object. If it is absent, does not parse or
    // has no StringTable element, the text holds the editor's entries alone.
    if (projectFile && fs::exists(*projectFile, error)) {
        XMLParser parser;
        if (parser.load(*projectFile)) {
            if (const Element* element = parser.findElement(u"StringTable")) table.readElement(element);
        }
    }
    return table.toXmlText();
}

// Removes all line ends at the end, not just one: "</A>\r\n\r\n" becomes "</A>". Callers then add
// a single "\r\n", so the blocks follow each other without blank lines.
void trimLineEnd(std::u16string& text) {
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
}

}  // namespace

// Stops at the first unreadable file: the loops run on but load nothing more. The lists after it
// then still hold their earlier content, so after a non-empty answer the databases may be a mix of
// old and new.
std::optional<std::string> reloadProjectDatabases() {
    // These 13 tags and the 8 in kAfterTypes cover the 21 lists of exportLists. A list missing
    // from both would be exported with whatever it held before. System stands here because the
    // characters, loaded after the types, depend on it.
    static constexpr const char16_t* kOrder[] = {
        u"Attributes", u"States", u"Races",     u"Classes",   u"Skills",   u"Items",    u"Enemies",
        u"ItemTables", u"Actions", u"EnemyTables", u"TrapList", u"EventFloor", u"System",
    };
    static constexpr const char16_t* kAfterTypes[] = {
        u"CharacterList", u"NPCs", u"MessageTable", u"FlagList", u"Scripts", u"NovelScripts", u"Formulas",
        u"VersionControls",
    };
    std::optional<std::string> unread;
    for (const char16_t* tag : kOrder)
        if (!unread) unread = reload(tag);
    if (!unread) unread = reloadTypes();
    for (const char16_t* tag : kAfterTypes)
        if (!unread) unread = reload(tag);
    if (unread) return unread;
    GameResourceManager& catalogue = GameResourceManager::getInstance();
    catalogue.load();
    if (catalogue.isUnread()) return std::string("Data/ResourceManager.xml");
    return std::nullopt;
}

std::vector<std::string> exportDatabaseFiles() {
    std::vector<std::string> names;
    for (const ExportList& list : exportLists()) {
        names.push_back(list.database.file);
        // Added for each list without looking at the file's extension: file "Race.dat" with tag
        // "Races" gives "Race.dat" and "Races.xml". Where the file is already tag + ".xml" the
        // name appears twice, so callers must accept duplicates.
        names.push_back(toMultiByte(list.database.tag) + ".xml");
    }
    return names;
}

std::u16string getResourceManagerText() {
    std::u16string text = GameResourceManager::getInstance().toXmlElement()->writeElement();
    trimLineEnd(text);
    return text;
}

std::u16string buildDatabaseText(const fs::path& project, const fs::path& program) {
    std::u16string text = u"<Database>\r\n";
    // Throws through listOf when a tag has no list, so a misspelt tag below ends the export
    // instead of dropping a block.
    auto block = [&](std::u16string_view tag) { text += listOf(tag).database.listText() + u"\r\n"; };
    for (const char16_t* tag : {u"CharacterList", u"Races", u"Attributes", u"States", u"Classes", u"Skills", u"Items",
                                u"Enemies", u"ItemTables", u"Actions", u"EnemyTables", u"TrapList"}) {
        block(tag);
    }
    text += writeTypeDatabases() + u"\r\n";
    for (const char16_t* tag : {u"FlagList", u"Scripts", u"NovelScripts", u"Formulas", u"NPCs", u"System",
                                u"MessageTable", u"EventFloor"}) {
        block(tag);
    }
    // The catalogue goes between EventFloor and VersionControls, which is why VersionControls is
    // written by a call of its own and not in the loop above.
    text += getResourceManagerText() + u"\r\n";
    block(u"VersionControls");
    std::u16string strings = stringTableText(project, program, "StringTable.xml");
    trimLineEnd(strings);
    text += strings + u"\r\n";
    const SystemDatabaseData* settings = SystemDatabase::getInstance().getSettings();
    // Without loaded system settings the second table is left out, as if the project had no second
    // language.
    if (settings && settings->isSupportSecondLanguage()) {
        std::u16string second = stringTableText(project, program, "StringTable2.xml");
        trimLineEnd(second);
        text += second + u"\r\n";
    }
    return text + u"</Database>\r\n";
}

}  // namespace editor
