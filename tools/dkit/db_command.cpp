// dkit db convert: reads every database of a data folder and writes it as canonical XML.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "database/attribute_database.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "dkit_commands.h"
#include "foundation/game_data_io.h"

namespace {

// One database of the folder: how to find, read and save it.
struct Database {
    std::string label;
    std::string loadName;  // what load is given: a `.dat` name or an XML file name
    std::function<bool(const std::string&)> load;
    std::function<int()> count;
    std::function<bool()> save;
    std::function<bool()> unread;
};

template <class List>
Database listEntry(const char* label, const char* loadName) {
    auto list = std::make_shared<List>();
    return {label, loadName, [list](const std::string& name) { return list->load(name, 0); },
            [list] { return list->size(); }, [list] { return list->save(); }, [list] { return list->isUnread(); }};
}

Database systemEntry() {
    auto& system = SystemDatabase::getInstance();
    return {"System", "System.xml", [&system](const std::string& name) { return system.load(name, 0); },
            [&system] { return system.size(); }, [&system] { return system.save(); },
            [&system] { return system.isUnread(); }};
}

Database typesEntry() {
    return {"Types", "Types.xml", [](const std::string& name) { return loadTypeDatabases(name); },
            [] { return WeaponTypeDatabase::getInstance().size() + SpellTypeDatabase::getInstance().size(); },
            [] { return writeTypesFile(); }, [] { return isTypesFileUnread(); }};
}

// The game's start-up order, then the lists only the editor reads.
std::vector<Database> databases() {
    return {
        listEntry<MyrAttributeList>("Attributes", "Attribute.dat"),
        systemEntry(),
        typesEntry(),
        listEntry<EnemyActionList>("Actions", "Action.dat"),
        listEntry<MyrCharRace>("Races", "Race.dat"),
        listEntry<StateDatabase>("States", "State.dat"),
        listEntry<SkillDatabase>("Skills", "Skill.dat"),
        listEntry<MyrCharClassList>("Classes", "Class.dat"),
        listEntry<NPCList>("NPCs", "NPCs.xml"),
        listEntry<MessageTable>("MessageTable", "MessageTable.xml"),
        listEntry<ScriptDatabase>("Scripts", "Scripts.xml"),
        listEntry<NovelScriptDatabase>("NovelScripts", "NovelScripts.xml"),
        listEntry<FormulaDatabase>("Formulas", "Formulas.xml"),
        listEntry<VersionControlDatabase>("VersionControls", "VersionControls.xml"),
        listEntry<MarkerDatabase>("Markers", "Markers.xml"),
    };
}

// The file a database is read from: its XML file when present, else the `.dat` file; empty
// when neither exists.
std::string sourceFile(const Database& db) {
    auto& io = GameDataIO::getInstance();
    const std::string xml = db.label + ".xml";
    if (io.findFile(xml)) return xml;
    if (io.findFile(db.loadName)) return db.loadName;
    return {};
}

int convert(const std::vector<std::string>& args) {
    if (args.size() != 2) return dkit::usageError("db convert");
    auto& io = GameDataIO::getInstance();
    std::vector<Database> all = databases();
    std::vector<std::pair<Database*, std::string>> read;
    bool failed = false;
    io.setDataFolder(args[0]);
    for (auto& db : all) {
        const std::string source = sourceFile(db);
        if (source.empty()) continue;
        const bool ok = db.load(db.loadName) && !db.unread();
        if (!ok) {
            std::printf("%s: could not read %s\n", db.label.c_str(), source.c_str());
            failed = true;
            continue;
        }
        read.emplace_back(&db, source);
    }
    io.setDataFolder(args[1]);
    for (auto& [db, source] : read) {
        if (!db->save()) {
            std::printf("%s: could not write %s.xml\n", db->label.c_str(), db->label.c_str());
            failed = true;
            continue;
        }
        std::printf("%s: %d records from %s -> %s.xml\n", db->label.c_str(), db->count(), source.c_str(),
                    db->label.c_str());
    }
    io.resetDataFolder();
    return failed ? 1 : 0;
}

const dkit::Registration registration({
    "db convert",
    "db convert DATA_DIR OUT_DIR",
    "Reads every database of DATA_DIR (XML files, or .dat files where the XML file is missing)\n"
    "and writes each one read as canonical UTF-16 XML into OUT_DIR, one summary line per list.\n"
    "Exit 1 when a list could not be read (it is not written), 2 for bad arguments.",
    convert,
});

}  // namespace
