/*
 * Turns a project into a game folder: runProjectExport checks the request, copies the media
 * folders and the game program, packs Game.ini, the maps, the database text and the scripts into
 * Data/GameData.gamedata, and copies the loose files last. One ExportReport passes through the
 * helpers and collects archive entries, copy counts and left-out lines. Problems with a single
 * map, script or media folder go to leftOut and the run continues; a filled error with written
 * still false means that the run stopped.
 */
#include "editor/frame/project_export.h"

#include <algorithm>
#include <set>

#include "editor/frame/database_text.h"
#include "editor/frame/media_copy.h"
#include "foundation/game_resource_file.h"
#include "foundation/list_files.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "map/map_hierarchy.h"
#include "platform/path_resolver.h"
#include "platform/utf.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

void say(const ExportRequest& request, const std::string& text) {
    if (request.status) request.status(text);
}

bool pathExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Compares whole path components, not characters: "/a/b" holds "/a/b" itself and "/a/b/c", but not
// "/a/bc". Both paths must already be resolved, since links and ".." are not interpreted here.
bool isInside(const fs::path& folder, const fs::path& path) {
    auto f = folder.begin(), p = path.begin();
    for (; f != folder.end(); ++f, ++p) {
        // "/a/b/" ends in an empty component, which would otherwise fail to match the "c" of
        // "/a/b/c".
        if (f->empty() && std::next(f) == folder.end()) return true;  // a trailing separator
        if (p == path.end() || *f != *p) return false;
    }
    return true;
}

// Resolves links in the part of the path that exists, so a link from elsewhere into the project is
// recognised as lying inside it. When that fails, the absolute path is only tidied as text.
fs::path resolvedPath(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(fs::absolute(path), error);
    return error ? fs::absolute(path).lexically_normal() : result;
}

// Whether a source of the export (a folder of the project, or a file in one) may be read: one
// that is a link, or lies below one, leading out of the project is left out with the reason.
bool insideProject(const ExportRequest& request, const fs::path& source, const std::string& what,
                   ExportReport& report) {
    if (platform::folderWithinProject(source, request.project)) return true;
    report.leftOut.push_back(what + platform::folderOutsideProjectMessage(source));
    return false;
}

// An entry name may not name a path outside its folder, hold control characters or exceed
// the archive's limit.
std::optional<std::string> badEntryName(const std::string& name, const std::string& entry) {
    // Two dots are refused anywhere in the name, so "a..b" is left out as well.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return "a name that leaves the folder";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "a control character in the name";
    // UTF-8 and length are checked on the full entry, folder and extension included: map "cave"
    // gives "Dungeon/cave.map", 16 bytes. The companion's ".xml" is as long as ".map", so one
    // check covers both entries.
    if (!platform::isValidUtf8(entry)) return "a name that is not UTF-8";
    if (entry.size() > GameResourceFile::kMaxNameBytes) return "a name longer than the archive allows";
    return std::nullopt;
}

// The files of the data folder whose content the "DATABASE" text holds, the archive itself
// and the save (an exported game starts without one).
bool isCarriedByArchive(const fs::path& relative) {
    // GameData.gamedata has to stay in this set: the loose files are copied after the new archive
    // is written to the same Data folder, and the project's own archive could otherwise land on
    // top of it.
    static const std::set<std::string> names = [] {
        std::set<std::string> set = {"Save.xml", "GameData.gamedata", "Types.xml", "ResourceManager.xml",
                                     "StringTable.xml", "StringTable2.xml"};
        for (const std::string& name : exportDatabaseFiles()) set.insert(name);
        return set;
    }();
    // Only files directly in the data folder match; "Types.xml" does, "Old/Types.xml" does not.
    return relative.parent_path().empty() && names.count(relative.filename().string()) > 0;
}

// A map's file, from the project or from the editor's working copies.
bool insideProjectOrTemp(const ExportRequest& request, const fs::path& file, const std::string& what,
                         ExportReport& report) {
    // The temporary folder may be named with a final slash (the editor's is): compared as a folder.
    if (!request.tempFolder.empty() && file.parent_path() == (request.tempFolder / "").parent_path()) return true;
    return insideProject(request, file, what, report);
}

// Packs two entries for a map, the .map file and its .xml companion, after the name, duplicate,
// existence and link checks. A map that fails one is reported and skipped whole, so the archive
// does not get one half of a pair.
void addMaps(const ExportRequest& request, const std::vector<MapListItem>& maps, GameResourceFile& archive,
             ExportReport& report) {
    std::set<std::string> packed;
    for (const MapListItem& item : maps) {
        if (item.isFolder) continue;
        const std::string entry = "Dungeon/" + item.name + ".map";
        if (auto bad = badEntryName(item.name, entry)) {
            report.leftOut.push_back("map " + item.name + ": " + *bad);
            continue;
        }
        // Map names become entry names without their tree folder, so two maps of one name would
        // share an entry. The first in tree order wins. The name is taken even if that map is then
        // left out for another reason.
        if (!packed.insert(item.name).second) {
            report.leftOut.push_back("map " + item.name + ": listed twice");
            continue;
        }
        // The working copy in the temporary folder takes precedence over the project's file,
        // because it carries edits not yet saved to the project.
        fs::path file = request.mapFolder / (item.name + ".map");
        std::error_code error;
        if (!request.tempFolder.empty() && fs::is_regular_file(request.tempFolder / (item.name + ".map"), error))
            file = request.tempFolder / (item.name + ".map");
        if (!fs::is_regular_file(file, error)) {
            report.leftOut.push_back("map " + item.name + ": no file");
            continue;
        }
        // Derived from the file chosen above, so map and companion come from the same folder and
        // not from different states of the map.
        const fs::path companion = fs::path(file).replace_extension(".xml");
        // The second check runs only if the first passes, so a refused map file adds one line to
        // the report, not two.
        if (!insideProjectOrTemp(request, file, "map " + item.name + ": ", report) ||
            !insideProjectOrTemp(request, companion, "map " + item.name + ": ", report))
            continue;
        archive.addFileEntry(toWide(entry), file);
        report.entries.emplace_back("FILE", entry);
        std::u16string text;
        readTextFile(companion, text);
        const std::string xmlEntry = "Dungeon/" + item.name + ".xml";
        archive.addTextEntry(toWide(xmlEntry), std::move(text));
        report.entries.emplace_back("TEXT", xmlEntry);
    }
}

void addScripts(const ExportRequest& request, GameResourceFile& archive, ExportReport& report) {
    const fs::path folder = request.project / "Scripts";
    if (!pathExists(folder) || !insideProject(request, folder, "", report)) return;
    std::vector<std::string> list;
    listFiles(folder.string(), list, 2);
    // Cutting this prefix relies on listFiles returning paths that begin with the folder string:
    // "/p/Scripts/a/b.txt" becomes "Scripts/a/b.txt".
    const std::string prefix = folder.string() + "/";
    for (const std::string& path : list) {
        const std::string relative = "Scripts/" + path.substr(prefix.size());
        if (relative.find(".txt") == std::string::npos) continue;
        std::error_code error;
        // Links are not followed: a link to a script is reported as not a regular file. Folders
        // with ".txt" in their name are passed over without a report.
        const fs::file_status status = fs::symlink_status(path, error);
        if (status.type() == fs::file_type::directory) continue;
        if (status.type() != fs::file_type::regular) {
            report.leftOut.push_back("script " + relative + ": not a regular file");
            continue;
        }
        if (!platform::isValidUtf8(relative) || relative.size() > GameResourceFile::kMaxNameBytes) {
            report.leftOut.push_back("script " + relative + ": a name the archive cannot hold");
            continue;
        }
        std::u16string text;
        // An unreadable script keeps its entry and is reported too, so one bad file neither stops
        // the export nor goes unnoticed.
        if (readTextFile(fs::path(path), text) == TextEncoding::Undefined)
            report.leftOut.push_back("script " + relative + ": could not be read (packed empty)");
        archive.addTextEntry(toWide(relative), std::move(text));
        report.entries.emplace_back("TEXT", relative);
    }
}

// Files the game reads from its folder that the archive does not carry.
void copyLooseFiles(const ExportRequest& request, ExportReport& report) {
    // The flag says whether isCarriedByArchive filters the folder. Data needs it because much of
    // its content is already in the archive; Project2D is copied without a filter.
    const std::pair<const char*, bool> folders[] = {{"Data", true}, {"Project2D", false}};
    for (const auto& [name, filtered] : folders) {
        const fs::path source = request.project / name;
        if (!fs::is_directory(source) || !insideProject(request, source, "", report)) continue;
        say(request, std::string("Copying ") + name);
        MediaCopyReport copied = copyMediaFolder(source, request.destination / name, false,
                                                 filtered ? isCarriedByArchive : MediaCopyFilter());
        report.copied.emplace_back(name, copied.copied);
        for (std::string& line : copied.leftOut) report.leftOut.push_back(std::move(line));
    }
}

}  // namespace

std::vector<MapListItem> mapListOf(const std::string& hierarchy) {
    std::vector<MapListItem> maps;
    MapHierarchy tree;
    tree.read(toWide(hierarchy));
    // Pre-order keeps a parent ahead of its children. An item counts as a folder if it has the
    // folder image or any children, so an empty folder is not mistaken for a map, and an item with
    // children is not exported as one.
    for (const MapHierarchy::Item* item : tree.preOrder())
        maps.push_back({toMultiByte(item->name()), item->hasFolderImage() || !item->children.empty()});
    return maps;
}

// Returns the reason a destination is refused, or nullopt. The caller that only tests a remembered
// folder passes no media and no rename, which skips the collision search.
std::optional<std::string> checkExportDestination(const fs::path& project, const fs::path& destination,
                                                  const std::vector<std::string>& media, bool rename) {
    std::error_code error;
    if (destination.empty() || !fs::is_directory(destination, error))
        return destination.string() + ": " + StringTable::getNarrow("This directory is not found.");
    const fs::path folder = resolvedPath(destination);
    // The project folder itself is refused too, since isInside accepts equal paths. With project
    // "/p", "/p" and "/p/out" are refused and "/p2" is accepted.
    if (isInside(resolvedPath(project), folder)) {
        return StringTable::getNarrow(
                   "The export folder lies inside the project folder. Choose a folder outside it.") +
               " (" + destination.string() + ")";
    }
    // Renaming can give two graphics the same exported name, and one would then replace the other,
    // so this is settled before copying. A Graphics folder that leads out of the project is not
    // searched, as the export leaves it out anyway.
    if (rename && std::find(media.begin(), media.end(), "Graphics") != media.end() &&
        platform::folderWithinProject(project / "Graphics", project)) {
        if (auto collision = findDatCollision(project / "Graphics")) {
            const fs::path graphics("Graphics");
            return (graphics / collision->first).string() + " and " + (graphics / collision->second).string() +
                   " would both become " +
                   (graphics / collision->first.parent_path() / exportFileName(collision->first.filename(), true))
                       .string();
        }
    }
    return std::nullopt;
}

ExportTargetContents exportTargetContents(const fs::path& destination) {
    std::error_code error;
    // A destination that cannot be examined is reported as Empty as well; runProjectExport has
    // already made sure by then that it is a folder.
    if (fs::is_empty(destination, error) || error) return ExportTargetContents::Empty;
    // One database list in Data is enough to call the destination a project. A link of that name
    // counts even when its target is gone.
    for (const std::string& name : exportDatabaseFiles())
        if (fs::exists(fs::symlink_status(destination / "Data" / name, error))) return ExportTargetContents::Project;
    return ExportTargetContents::Files;
}

namespace {

// The kit's files an exported game cannot do without: the string table its texts come from and
// the Game.ini it starts with (when one is asked for). Without them the game would show raw keys,
// so the export stops and names the missing file.
std::optional<std::string> missingKitFile(const ExportRequest& request) {
    std::error_code error;
    const fs::path table = fs::path("Resources") / "StringTable.xml";
    // Either folder may supply the table. The message appears only when both lack it, and it names
    // the program's path.
    if (!fs::is_regular_file(request.project / table, error) && !fs::is_regular_file(request.program / table, error))
        return (request.program / table).string() + " was not found; nothing was exported.";
    if (request.gameIni && !fs::is_regular_file(*request.gameIni, error))
        return request.gameIni->string() + " was not found; nothing was exported.";
    return std::nullopt;
}

}  // namespace

// The order of the steps matters. Up to the database text nothing is written to the destination,
// so a refusal there leaves it as it was. Later errors return with the media already copied.
ExportReport runProjectExport(const ExportRequest& request) {
    ExportReport report;
    if (auto missing = missingKitFile(request)) {
        report.error = *missing;
        return report;
    }
    const std::vector<MapListItem> maps = mapListOf(request.hierarchy);
    if (std::none_of(maps.begin(), maps.end(), [](const MapListItem& item) { return !item.isFolder; })) {
        report.error = StringTable::getNarrow("There is no map that can be output");
        return report;
    }
    if (auto refusal = checkExportDestination(request.project, request.destination, request.media, request.rename)) {
        report.error = *refusal;
        return report;
    }
    // Without replaceProject, a destination that holds database lists stops the run; one with
    // other files does not.
    if (!request.replaceProject && exportTargetContents(request.destination) == ExportTargetContents::Project) {
        report.error = request.destination.string() +
                       " holds a project (its Data folder has lists), which is not replaced without a confirmation; "
                       "nothing was exported.";
        return report;
    }
    say(request, "Reading the databases");
    // A list that cannot be read ends the run here, before the database text is built and the
    // first file is copied.
    if (auto unread = reloadProjectDatabases()) {
        report.error = *unread + " could not be read; nothing was exported.";
        return report;
    }
    const std::u16string database = buildDatabaseText(request.project, request.program);
    for (const std::string& name : request.media) {
        const fs::path source = request.project / name;
        if (!fs::is_directory(source)) {
            report.leftOut.push_back(name + ": no such folder in the project");
            continue;
        }
        if (!insideProject(request, source, "", report)) continue;
        say(request, "Copying " + name);
        // Renaming applies to Graphics alone, the one folder that checkExportDestination searched
        // for collisions.
        MediaCopyReport copied = copyMediaFolder(source, request.destination / name, request.rename && name == "Graphics");
        report.copied.emplace_back(name, copied.copied);
        for (std::string& line : copied.leftOut) report.leftOut.push_back(std::move(line));
    }
    const fs::path dataFolder = request.destination / "Data";
    std::error_code error;
    fs::create_directories(dataFolder, error);
    // The folder is tested rather than the result of creating it, so one that already existed is
    // fine and a plain file named Data is caught.
    if (!fs::is_directory(dataFolder, error)) {
        report.error = dataFolder.string() + "\r\nThis path is not directory";
        return report;
    }
    // Remembered only once the Data folder is known to exist, and in resolved form, so that it
    // does not depend on the current directory. A later archive failure does not undo it.
    if (request.rememberDestination) request.rememberDestination(resolvedPath(request.destination));
    say(request, "Copying the game program");
    // A missing or uncopied game program is only reported; the archive is still written.
    if (!fs::is_regular_file(request.gameProgram, error)) {
        report.leftOut.push_back("game program " + request.gameProgram.string() + ": missing");
    } else if (auto failure = copyFileAtomically(request.gameProgram, request.destination / "game")) {
        report.leftOut.push_back("game program: " + *failure);
    }
    GameResourceFile archive;
    if (request.gameIni) {
        std::u16string text;
        readTextFile(*request.gameIni, text);
        archive.addTextEntry(u"Game.ini", std::move(text));
        report.entries.emplace_back("TEXT", "Game.ini");
    }
    // Has to run before addMaps, which prefers the working copies: the open map's edits reach the
    // archive through them. If saving fails, the export goes on with the files as they are and
    // says so in leftOut.
    if (request.saveMapToTemp) {
        std::string failure;
        if (!request.saveMapToTemp(&failure)) report.leftOut.push_back("the open map's unsaved edits: " + failure);
    }
    say(request, "Packing the maps");
    addMaps(request, maps, archive, report);
    // The hierarchy is packed as it was given, so it still lists maps that addMaps left out.
    archive.addTextEntry(u"Dungeon/MapHierarchy.ini", toWide(request.hierarchy));
    report.entries.emplace_back("TEXT", "Dungeon/MapHierarchy.ini");
    archive.addTextEntry(u"DATABASE", database);
    report.entries.emplace_back("TEXT", "DATABASE");
    addScripts(request, archive, report);
    say(request, "Writing the archive");
    // The archive is saved in one call once its entries are collected. If that fails, written
    // stays false, although report.entries is already filled.
    if (!archive.save(dataFolder / "GameData.gamedata")) {
        report.error = (dataFolder / "GameData.gamedata").string() + ": the archive could not be written";
        return report;
    }
    report.written = true;
    // Runs after the archive has succeeded, so a failed save does not leave the loose files
    // behind.
    copyLooseFiles(request, report);
    return report;
}

}  // namespace editor
