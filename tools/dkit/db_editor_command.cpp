// dkit db resave|npcs|flags|choices|message-code|paste-filter: the editor's data files and
// choice logic from outside, headless.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/attribute_database.h"
#include "database/class_database.h"
#include "database/database_choices.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/field_formats.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "map/game_resource_manager.h"
#include "media/picture_io.h"
#include "script/string_literal.h"

namespace db_editor_command {

namespace fs = std::filesystem;

namespace {

// A record text on one output line: UTF-8 with "\\", CR, LF and TAB escaped.
std::string line(std::u16string_view text) {
    std::u16string escaped;
    escaped.reserve(text.size());
    // Each source character is looked at once, so a backslash added here is not escaped again. A
    // real line feed comes out as \n, and the two characters backslash and n as \\n, which keeps
    // the two apart in the output.
    for (const char16_t c : text) {
        switch (c) {
        case u'\\': escaped += u"\\\\"; break;
        case u'\r': escaped += u"\\r"; break;
        case u'\n': escaped += u"\\n"; break;
        case u'\t': escaped += u"\\t"; break;
        default: escaped += c;
        }
    }
    return toMultiByte(escaped);
}

// Points the data folder at DIR/Data for the length of a command.
struct DataFolder {
    explicit DataFolder(const fs::path& project) { set(project); }
    // Runs on early error returns too, so a command cannot leave the data folder pointing at the
    // project it worked on.
    ~DataFolder() { GameDataIO::getInstance().resetDataFolder(); }
    // Static, so that a command can read from one project and then switch to the output project
    // while its object lives on; the destructor resets the folder whichever was set last.
    static void set(const fs::path& project) { GameDataIO::getInstance().setDataFolder(project / "Data"); }
};

std::string couldNotRead(const std::string& path) { return path + " could not be read; not written"; }

// ---- db resave ----

struct ListFile {
    // Handed to load as its second argument: 1 for NPCs.xml, 0 for the other lists.
    int minCount;
    std::function<bool(const std::string&, int)> load;
    // Asked after load and before save; true ends resave, so a list that was not read does not
    // overwrite anything in the output folder.
    std::function<bool()> unread;
    std::function<std::string()> unreadSource;
    std::function<bool()> save;
    std::function<int()> count;
};

// Wraps the one instance of a list class in callables, so that resave can treat unrelated list
// types alike. The lambdas hold a reference to that instance, not a copy, so save and count work
// on what load left in it.
template <class List>
ListFile listFile(int minCount) {
    auto& list = List::getInstance();
    return {minCount,
            [&list](const std::string& file, int min) { return list.load(file, min); },
            [&list] { return list.isUnread(); },
            [&list] { return list.getUnreadSource(); },
            [&list] { return list.save(); },
            [&list] { return list.size(); }};
}

// Builds the table rows from the flags now in the database, in list order. The id becomes decimal
// text and a value other than 0 becomes "true": a flag with id 12 and value 5 gives the row "12",
// its name, "true".
std::vector<FlagTableRow> flagRows() {
    std::vector<FlagTableRow> rows;
    const FlagDatabase& flags = FlagDatabase::getInstance();
    for (int i = 0; i < flags.size(); ++i) {
        const FlagModel& flag = *flags.get(i);
        std::u16string id;
        appendDecimal(id, flag.getId());
        rows.push_back({id, flag.getName(), flag.getValue() != 0 ? u"true" : u"false"});
    }
    return rows;
}

// The keys serve both as the names accepted on the command line and as the file names handed to
// load. ResourceManager.xml has no entry because resave sends it to resaveCatalogue instead.
std::map<std::string, ListFile> listFiles() {
    std::map<std::string, ListFile> files;
    files.emplace("NPCs.xml", listFile<NPCList>(1));
    files.emplace("MessageTable.xml", listFile<MessageTable>(0));
    files.emplace("Scripts.xml", listFile<ScriptDatabase>(0));
    files.emplace("NovelScripts.xml", listFile<NovelScriptDatabase>(0));
    files.emplace("Formulas.xml", listFile<FormulaDatabase>(0));
    files.emplace("Markers.xml", listFile<MarkerDatabase>(0));
    ListFile flags = listFile<FlagDatabase>(0);
    // Replaces the list's own save, as the flag file is written from table rows. The rows are
    // built when save is called, so they hold the flags loaded by then and not those present while
    // this map is made.
    flags.save = [] { return writeFlagTable(flagRows()); };
    files.emplace("FlagList.xml", flags);
    // One file holds two lists here, so free functions stand in for the methods of a single list,
    // and the count is a sum: 4 weapon types and 6 spell types are reported as 10 records. The
    // minimum count is ignored.
    files.emplace("Types.xml",
                  ListFile{0, [](const std::string& file, int) { return loadTypeDatabases(file); }, isTypesFileUnread,
                           getUnreadTypesFile, writeTypesFile,
                           [] { return WeaponTypeDatabase::getCount() + SpellTypeDatabase::getCount(); }});
    return files;
}

// The catalogue goes by the picture code's project folder, not by DataFolder, so that folder is
// set to the source for the load and to the output for the save. The unread check stands between
// the two: a catalogue that could not be read ends the command with 1 before anything is written.
int resaveCatalogue(const fs::path& project, const fs::path& out) {
    GameResourceManager catalogue;
    picture_io::setProjectFolder(project);
    catalogue.load();
    if (catalogue.isUnread()) return dkit::fail(couldNotRead((project / "Data/ResourceManager.xml").string()));
    picture_io::setProjectFolder(out);
    if (!catalogue.save()) return dkit::fail((out / "Data/ResourceManager.xml").string() + " could not be written");
    int entries = 0;
    // Kinds count from 1, so both ends of the range belong to it; the total printed is the sum
    // over these lists.
    for (int kind = 1; kind <= 9; ++kind) entries += catalogue.getList(kind).getCount();
    std::printf("ResourceManager.xml: %d entries\n", entries);
    return 0;
}

int resave(const std::vector<std::string>& args) {
    std::optional<fs::path> project, out;
    std::vector<std::string> names;
    const std::map<std::string, ListFile> files = listFiles();
    dkit::OptionReader reader;
    reader.path("--project", project).path("--out", out);
    if (!reader.read(args, names)) return dkit::usageError("db resave");
    // The names are checked before the first file is touched, so a misspelt last name is a usage
    // error with nothing written, instead of a run that stops halfway.
    for (const std::string& name : names) {
        if (!files.count(name) && name != "ResourceManager.xml") return dkit::usageError("db resave");
    }
    if (!project || !out || names.empty()) return dkit::usageError("db resave");
    for (const std::string& name : names) {
        if (name == "ResourceManager.xml") {
            // A status other than 0 becomes the exit status of the whole command; 0 goes on to the
            // next name.
            if (const int status = resaveCatalogue(*project, *out)) return status;
            continue;
        }
        const ListFile& file = files.at(name);
        // A new object for each name: the previous turn ended with the folder on the output
        // project, and this puts it back on the source before the next load.
        DataFolder data(*project);
        file.load(name, file.minCount);
        // This test decides, not the return value of load, which is dropped. Returning here leaves
        // the files of earlier names written and those of later names untouched.
        if (file.unread()) return dkit::fail(couldNotRead(file.unreadSource()));
        DataFolder::set(*out);
        if (!file.save()) return dkit::fail((*out / "Data" / name).string() + " could not be written");
        std::printf("%s: %d records\n", name.c_str(), file.count());
    }
    return 0;
}

// ---- db npcs ----

void printMessage(const NPC::Message& message) {
    // Texts and names go through line, so a tab or line end inside one cannot add a column or a
    // row to the output.
    std::printf("message\t%d\t%d\t%s\t%d\t%d\t%d\t%s\t%s\t%s\n", message.getId(), message.getType(),
                line(NPC::Message::getTypeName(message.getType())).c_str(), message.getNovel(),
                message.isMemorizable() ? 1 : 0, message.getEnemyId(), line(message.getBgm()).c_str(),
                line(message.getName(0)).c_str(), line(message.getName(1)).c_str());
    for (const auto& [id, condition] : message.getConditions()) {
        std::string attributes;
        for (const XmlAttribute& attribute : condition.getAttributes()) {
            // The id has its own column, taken from the map key, so it is not repeated among the
            // attributes.
            if (attribute.name == u"id") continue;
            // A tab sets off the first attribute and spaces the later ones, so condition 3 with
            // a=1 and b=2 prints three columns: "condition", "3" and "a=1 b=2". A condition
            // without attributes ends after its id.
            attributes += (attributes.empty() ? "\t" : " ") + line(attribute.name) + "=" + line(attribute.value);
        }
        std::printf("condition\t%d%s\n", id, attributes.c_str());
    }
    std::printf("summary\t[%s]\n", line(message.getConditionText()).c_str());
    std::printf("text0\t%s\ntext1\t%s\n", line(message.getText(0)).c_str(), line(message.getText(1)).c_str());
}

int npcs(const std::vector<std::string>& args) {
    std::optional<fs::path> project;
    std::vector<std::string> words;
    dkit::OptionReader reader;
    reader.path("--project", project);
    if (!reader.read(args, words) || !words.empty() || !project) return dkit::usageError("db npcs");
    DataFolder data(*project);
    // Flags and items are loaded ahead of the NPCs and their results are not looked at; only an
    // unread NPC list ends the command.
    FlagDatabase::getInstance().load("FlagList.xml", 0);
    MyrItemList::getInstance().load("Item.dat", 0);
    NPCList& list = NPCList::getInstance();
    loadNpcList("NPCs.xml", 1);
    if (list.isUnread()) return dkit::fail(list.getUnreadSource() + " could not be read");
    for (int i = 0; i < list.size(); ++i) {
        const NPC& npc = *list.get(i);
        std::printf("npc\t%d\t%d\t%d\t%s\t%s\n", i, npc.getId(), npc.getEnemyId(), line(npc.getName(0)).c_str(),
                    line(npc.getName(1)).c_str());
        for (const NPC::Item& item : npc.getItems()) std::printf("item\t%d\t%d\n", item.getId(), item.getGold());
        for (const NPC::Message& message : npc.getMessages()) printMessage(message);
    }
    return 0;
}

// ---- db flags ----

int flags(const std::vector<std::string>& args) {
    std::optional<fs::path> project, out;
    std::vector<std::u16string> added;
    std::vector<std::string> words;
    dkit::OptionReader reader;
    // The names are kept in the order given. The handler accepts whatever it is handed, so a name
    // given twice adds two rows.
    reader.path("--project", project).path("--out", out).value("--new", [&added](const std::string& value) {
        added.push_back(toWide(value));
        return true;
    });
    if (!reader.read(args, words) || !words.empty() || !project || !out) return dkit::usageError("db flags");
    DataFolder data(*project);
    FlagDatabase& list = FlagDatabase::getInstance();
    list.load("FlagList.xml", 0);
    std::vector<FlagTableRow> rows = flagRows();
    for (std::u16string& name : added) {
        std::u16string id;
        // Worked out anew in each turn, from rows that already include the one appended before, so
        // that several --new names do not all start from the same table.
        appendDecimal(id, nextFlagId(rows));
        rows.push_back({id, std::move(name), u"false"});
    }
    // From here on the folder is the output project. The table is written there and loaded back,
    // so the lines printed below show what the new file yields and not the rows held in memory.
    // The rows had to be taken from the source list before this reload.
    DataFolder::set(*out);
    if (!writeFlagTable(rows)) return dkit::fail((*out / "Data/FlagList.xml").string() + " was not written");
    list.load("FlagList.xml", 0);
    for (int i = 0; i < list.size(); ++i)
        std::printf("%03d\t%d\t%s\t%s\n", i, list.get(i)->getId(), line(list.get(i)->getName()).c_str(),
                    list.get(i)->getValue() != 0 ? "true" : "false");
    return 0;
}

// ---- db choices ----

struct ChoiceList {
    std::function<int()> count;
    // The full listing asks for 0 up to count minus 1, but --value passes its number on as given,
    // so the function has to cope with one outside that range.
    std::function<std::string(int)> text;
    std::function<std::string(int)> byId;          // null: no --id
    std::function<int(int, int)> afterRefill;      // null: no --previous
};

// For lists that are only a count and a name per index. The two null members make choices answer
// --id and --previous with a usage error.
ChoiceList enumeration(int (*count)(), std::string (*text)(int)) { return {count, text, nullptr, nullptr}; }

// The size is asked of the list at each call, so it is the size after loading. Leaving out byId
// leaves that member null, which rules out --id for the list.
template <class List>
ChoiceList records(std::string (*text)(int), std::string (*byId)(int) = nullptr) {
    return {[] { return List::getInstance().size(); }, text, byId, nullptr};
}

// make builds the whole entry list at each call, so the result follows the databases as they are
// at that moment. entryOffset is taken off the number of entries before the rule sees it: with 1,
// as for script-choices, 6 entries reach the rule as 5. The count passed to afterRefill is ignored
// and worked out again here.
ChoiceList entries(std::vector<std::string> (*make)(), int (*rule)(int, int), int entryOffset) {
    return {[make] { return int(make().size()); },
            [make](int i) {
                const auto all = make();
                // An index outside the list gives an empty text, so --value 7 on a list of 5
                // entries prints 7, a tab and nothing more.
                return i >= 0 && i < int(all.size()) ? all[size_t(i)] : std::string();
            },
            nullptr, [rule, make, entryOffset](int previous, int) { return rule(previous, int(make().size()) - entryOffset); }};
}

// Only the three lists made by entries take --previous, and only skill-names and race-names take
// --id. Building the map calls none of the name or count functions, so choices can make it before
// a project is loaded.
std::map<std::string, ChoiceList> choiceLists() {
    return {
        {"skill-types", enumeration(getSkillTypeCount, getSkillTypeName)},
        {"skill-special-types", enumeration(getSkillSpecialTypeCount, getSkillSpecialTypeName)},
        {"targets", enumeration(getTargetCount, getTargetName)},
        {"usable-places", enumeration(getUsablePlaceCount, getUsablePlaceName)},
        {"ability-changes", enumeration(getAbilityChangeCount, getAbilityChangeName)},
        {"item-kinds", enumeration(getItemKindCount, getItemKindName)},
        {"enemy-choices", entries(enemyChoiceEntries, choiceAfterRefill, 0)},
        {"skill-choices", entries(skillChoiceEntries, choiceAfterRefill, 0)},
        {"script-choices", entries(scriptChoiceEntries, scriptChoiceAfterRefill, 1)},
        {"skill-rows", records<SkillDatabase>(getSkillRowText)},
        {"enemy-rows", records<MyrEnemyList>(getEnemyRowText)},
        {"skill-names", records<SkillDatabase>(getSkillNameAt, getSkillNameById)},
        {"state-names", records<StateDatabase>(getStateNameAt)},
        {"attribute-names", records<MyrAttributeList>(getAttributeNameAt)},
        {"race-names", records<MyrCharRace>(getRaceNameAt, getRaceNameById)},
        {"class-names", records<MyrCharClassList>(getClassNameAt)},
        {"action-names", records<EnemyActionList>(getEnemyActionNameAt)},
        {"item-table-names", records<ItemTableList>(getItemTableNameAt)},
        {"spell-type-names", records<SpellTypeDatabase>(getSpellTypeNameAt)},
        {"weapon-type-names", records<WeaponTypeDatabase>(getWeaponTypeNameAt)},
    };
}

// The text is converted to UTF-16 because line escapes that form and converts back. The number is
// printed as it was asked for, be it an index or an id.
std::string choiceLine(int n, const std::string& text) {
    return std::to_string(n) + "\t" + line(toWide(text)) + "\n";
}

int choices(const std::vector<std::string>& args) {
    const std::map<std::string, ChoiceList> lists = choiceLists();
    std::optional<fs::path> project;
    const ChoiceList* list = nullptr;
    std::vector<int> values, ids;
    std::optional<int> previous;
    // Every --value and --id in command-line order.
    auto collect = [](std::vector<int>& target) {
        // Holds the caller's vector by reference, so values and ids must still exist when the
        // reader calls this. Text that is not a number returns false and adds nothing.
        return [&target](const std::string& value) {
            int number = 0;
            if (!dkit::parseNumber(value, number)) return false;
            target.push_back(number);
            return true;
        };
    };
    dkit::OptionReader reader;
    reader.path("--project", project)
        .value("--value", collect(values))
        .value("--id", collect(ids))
        .number("--previous", previous);
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() != 1 || !lists.count(words[0])) return dkit::usageError("db choices");
    list = &lists.at(words[0]);
    // Options the list has no function for are refused here, before any loading; calling an empty
    // std::function further down would throw.
    if (!project || !list || (!ids.empty() && !list->byId) || (previous && !list->afterRefill))
        return dkit::usageError("db choices");
    DataFolder data(*project);
    // The same databases are loaded whichever list was asked for, and none of the results is
    // checked here.
    loadTypeDatabases("Types.xml");
    SkillDatabase::getInstance().load("Skill.dat", 0);
    StateDatabase::getInstance().load("State.dat", 0);
    MyrAttributeList::getInstance().load("Attribute.dat", 0);
    MyrCharRace::getInstance().load("Race.dat", 0);
    MyrCharClassList::getInstance().load("Class.dat", 0);
    EnemyActionList::getInstance().load("Action.dat", 0);
    ItemTableList::getInstance().load("ItemTable.dat", 0);
    MyrEnemyList::getInstance().load("Enemy.dat", 0);
    loadScriptDatabase("Scripts.xml", 0);
    std::string output;
    // The full listing appears only when no single entry was asked for. --previous does not count
    // as one: given alone, it prints the whole list first and the "selected" line last.
    if (values.empty() && ids.empty())
        for (int i = 0, n = list->count(); i < n; ++i) output += choiceLine(i, list->text(i));
    for (const int value : values) output += choiceLine(value, list->text(value));
    // Ids follow the values, whatever their order on the command line was.
    for (const int id : ids) output += choiceLine(id, list->byId(id));
    // An optional and not a plain number, so a previous index of 0 still counts as given.
    if (previous) output += "selected " + std::to_string(list->afterRefill(*previous, list->count())) + "\n";
    std::fputs(output.c_str(), stdout);
    return 0;
}

// ---- db message-code, db paste-filter ----

int messageCode(const std::vector<std::string>& args) {
    bool novel = false;
    std::vector<std::string> names;
    dkit::OptionReader reader;
    reader.flag("--novel", novel);
    if (!reader.read(args, names) || names.empty()) return dkit::usageError("db message-code");
    for (const std::string& each : names) {
        const std::u16string name = toWide(each);
        // The options have been read in full by now, so --novel applies to all the names.
        std::printf("%s\n", toMultiByte(novel ? novelCodeLine(name) : messageTableCodeLine(name)).c_str());
    }
    return 0;
}

int pasteFilter(const std::vector<std::string>& args) {
    // The arguments do not pass through an option reader, so a text that begins with dashes is
    // filtered like the others.
    if (args.empty()) return dkit::usageError("db paste-filter");
    for (const std::string& text : args) std::printf("%s\n", toMultiByte(removeSpaceAfterBackslash(toWide(text))).c_str());
    return 0;
}

// The first string of each entry is the key under which the command is found. It has to match what
// the command passes to usageError; with another spelling the list of commands would be printed in
// place of the command's own usage line.
const dkit::Registration dbEditorRegistrations[] = {
    dkit::Registration({"db resave", "db resave --project DIR --out OUT NAME...",
                        "Reads each named file (NPCs.xml, MessageTable.xml, Scripts.xml, NovelScripts.xml,\n"
                        "Formulas.xml, Markers.xml, FlagList.xml, Types.xml, ResourceManager.xml) from DIR/Data as\n"
                        "its editor dialog does and writes it into OUT/Data with that dialog's writer, printing\n"
                        "\"NAME: N records\" (the catalogue: \"N entries\"). A file that exists but cannot be read is\n"
                        "not written: exit 1.",
                        resave}),
    dkit::Registration({"db npcs", "db npcs --project DIR",
                        "Prints every NPC of DIR/Data/NPCs.xml with its items, messages, conditions, condition\n"
                        "summaries and texts, one tab-separated line each.",
                        npcs}),
    dkit::Registration({"db flags", "db flags --project DIR --out OUT [--new NAME]...",
                        "Builds the flag manager's table from DIR's flag list, appends a row per --new, writes\n"
                        "OUT/Data/FlagList.xml, reloads it and prints \"NNN<TAB>ID<TAB>NAME<TAB>true|false\" per flag.",
                        flags}),
    dkit::Registration({"db choices", "db choices --project DIR LIST [--value N]... [--id N]... [--previous N]",
                        "Prints the entries of a choice list of the database pages (skill-types,\n"
                        "skill-special-types, targets, usable-places, ability-changes, item-kinds, enemy-choices,\n"
                        "skill-choices, script-choices, skill-rows, enemy-rows, skill-names, state-names,\n"
                        "attribute-names, race-names, class-names, action-names, item-table-names,\n"
                        "spell-type-names, weapon-type-names); --value prints one entry, --id a name by id,\n"
                        "--previous the entry a refill selects.",
                        choices}),
    dkit::Registration({"db message-code", "db message-code [--novel] NAME...",
                        "Prints the code line that fetches each message-table entry (with --novel: that plays\n"
                        "each novel script).",
                        messageCode}),
    dkit::Registration({"db paste-filter", "db paste-filter TEXT...",
                        "Prints each text as the message table's paste filter leaves it.", pasteFilter}),
};

}  // namespace

}  // namespace db_editor_command
