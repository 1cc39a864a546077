#pragma once
// `dkit project check`: reads a project as the game does, writes nothing into it, and reports
// every problem a player would meet: unread files, maps that do not load, files named but
// missing, records naming records that do not exist, messages that do not exist or do not
// parse, and (once the game's script API is registered) scripts that do not compile.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "check_report.h"

namespace project_check {

// The map companion files (Project/*.xml of the hierarchy, Project2D/*.xml), parsed once.
struct MapFile {
    std::string name;   // "B1"
    std::string shown;  // "Project/B1.xml"
    std::unique_ptr<XMLParser> parser;
    bool floor = true;  // false for a 2D map
};

// One record of a list file as written, with the reader's defaults applied by the caller.
struct Record {
    const Element* element = nullptr;
    int id = 0;  // the "id" attribute, else the position
};

struct Context {
    std::filesystem::path root;  // the project folder (absolute)
    check_report::Report report;
    std::set<std::string> pictures;  // distinct files named
    std::set<std::string> sounds;
    int lists = 0;
    int maps = 0;
    int scripts = 0;
    bool compiled = false;
    // Parsed list files of Data/, by file name; null when missing or unreadable.
    std::map<std::string, std::unique_ptr<XMLParser>> data;
    std::vector<MapFile> mapCache;
    bool mapsListed = false;
    // The ids of Data/FILE's records, gathered at the first hasId of the file.
    std::map<std::string, std::unordered_set<int>> idSets;

    // The records of Data/FILE (child elements of its root); empty when the file is missing.
    std::vector<Record> records(const std::string& file);
    // Whether a record of Data/FILE has `id`; a lookup in a set, so that checking every
    // reference stays linear in the project's size.
    bool hasId(const std::string& file, int id);
    const Element* listRoot(const std::string& file);
};

void checkStartup(Context& context);
void checkMaps(Context& context);
void checkNamedFiles(Context& context);
void checkProgramFiles(Context& context);
void checkIds(Context& context);
void checkReferences(Context& context);
void checkTexts(Context& context);
void checkScripts(Context& context);

// The records of a list: the children of the element `element` of Data/FILE (null: of its root;
// "WeaponTypes" falls back to the root, as its reader does). Empty when the file is missing.
std::vector<const Element*> listRecords(Context& context, const std::string& file, const char16_t* element);
// Text helpers: UTF-8 of a wide text with line breaks as blanks.
std::string oneLine(std::u16string_view text);
std::string oneLine(std::string_view text);
// The "Event" elements of the floors and 2D maps with where they stand: "Project/B1.xml event
// Sign (3, 4)".
struct EventSite {
    std::string where;
    const Element* element;
};
std::vector<EventSite> mapEvents(Context& context);
// The map companion files, parsed once.
std::vector<MapFile>& mapFiles(Context& context);
// The script files of Scripts/ (name, text).
std::vector<std::pair<std::string, std::u16string>> scriptFiles(Context& context);
// Every string literal passed as the first argument of `function(` in a text, with its line.
std::vector<std::pair<std::u16string, int>> literalArguments(std::u16string_view text, std::u16string_view function);

}  // namespace project_check
