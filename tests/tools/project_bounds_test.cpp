// The project folder the user opened bounds what the programs read and write, on copies of the
// starter: a map folder or an export's source folder linked out of it is neither read nor
// written, and an export never replaces another project unless the author says so.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

class ProjectBounds : public starter_support::StarterCopyTest {
protected:
    void SetUp() override {
        StarterCopyTest::SetUp();
        outside = folder / "outside";
        fs::create_directories(outside);
    }

    // Moves the project's folder NAME to <outside>/TARGET and leaves a link to it in its place.
    void linkOut(const std::string& name, const std::string& target) {
        fs::rename(project / name, outside / target);
        fs::create_directory_symlink(outside / target, project / name);
    }

    fs::path outside;
};

// Every file below the folder with its bytes, links not followed.
std::string listing(const fs::path& root) {
    std::string text;
    for (const auto& [name, path] : starter_support::filesBelow(root)) text += name + " " + readBytes(path) + "\n";
    return text;
}

// Every file and folder below the folder with its modification time, and the files' bytes.
std::string listingWithTimes(const fs::path& root) {
    std::string text = listing(root);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        text += entry.path().string() + " " + std::to_string(entry.last_write_time().time_since_epoch().count()) + "\n";
    return text;
}

// Watches a folder and the folders below it for any file opened, read or changed in them.
class OpenWatch {
public:
    explicit OpenWatch(const fs::path& root) : handle(inotify_init1(IN_NONBLOCK)) {
        constexpr uint32_t kEvents = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO;
        // The folders are listed before any is watched: the listing itself opens them.
        std::vector<fs::path> folders = {root};
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_directory()) folders.push_back(entry.path());
        for (const fs::path& watched : folders) inotify_add_watch(handle, watched.c_str(), kEvents);
    }
    ~OpenWatch() { ::close(handle); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    // What was opened or touched since the watch began: "NAME MASK" per event; empty when nothing.
    std::string touched() const {
        alignas(inotify_event) char events[4096];
        std::string text;
        for (ssize_t got; (got = ::read(handle, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                text += std::string(event->len ? event->name : ".") + " " + std::to_string(event->mask) + "\n";
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return text;
    }

private:
    int handle;
};


// The ways a name stored in a project can point at outside/FILE, whatever folder of the project
// it is taken in: up with "..", up with backslashes, absolute, with a drive letter.
std::vector<std::string> namesLeadingTo(const fs::path& outside, const std::string& file) {
    std::string up;
    for (int i = 0; i < 24; ++i) up += "../";
    const std::string relative = (outside / file).relative_path().string();
    std::string back = up + relative;
    std::replace(back.begin(), back.end(), '/', '\\');
    std::string drive = "C:\\" + relative;
    std::replace(drive.begin(), drive.end(), '/', '\\');
    return {up + relative, back, (outside / file).string(), drive};
}

// A link at AT (a file of the project, replaced when it exists) to TARGET; answers the name of
// the link as stored (relative to `base`).
std::string linkOutAt(const fs::path& base, const std::string& at, const fs::path& target) {
    fs::create_directories((base / at).parent_path());
    fs::remove(base / at);
    fs::create_symlink(target, base / at);
    return at;
}

// A script string literal of the text.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The UTF-16 companion of a floor as UTF-8 text, and back into the file as UTF-8.
std::string companionText(const fs::path& file) {
    const std::string bytes = readBytes(file);
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return platform::utf16ToUtf8(text);
}
}  // namespace

// The editor's floor commands on a map folder linked out of the project, or linked to a folder
// that does not exist (which a save would make there): the floor is not read from there, saying
// why, and nothing is saved or made there.
TEST_F(ProjectBounds, AMapFolderLinkedOutOfTheProjectIsNeitherReadNorWritten) {
    linkOut("Project", "proj");
    for (const char* target : {"proj", "missing"}) {
        SCOPED_TRACE(target);
        fs::remove(project / "Project");
        fs::create_directory_symlink(outside / target, project / "Project");
        const std::string before = listingWithTimes(outside);
        const DkitResult edit = runDkit({"editor", "floor", "--project", project.string(), "--open", "B1", "--step",
                                         "layer 1", "--step", "tile 5", "--step", "stroke left @1,1 @2,1 @3,1", "--step",
                                         "save-all"});
        EXPECT_NE(edit.out.find("open B1 false"), std::string::npos) << edit.out << edit.err;
        // The author is told why the floor does not open.
        EXPECT_NE(edit.out.find((project / "Project").string() + " leads outside the project folder through a link."),
                  std::string::npos)
            << edit.out;
        EXPECT_EQ(listingWithTimes(outside), before);
    }
}

// The editor started on a project whose map folder is a link out of it tells the author so, in
// the chosen language; its map tree shows nothing from there, a save writes nothing there and says
// why. Nothing there is opened.
TEST_F(ProjectBounds, TheEditorNeitherReadsNorWritesAMapFolderLinkedOutOfTheProject) {
    linkOut("Project", "proj");
    const std::string before = listingWithTimes(outside);
    const OpenWatch watch(outside);
    const struct {
        const char* language;
        const char* told;
    } languages[] = {
        {"Languages/English.xml", " leads outside the project folder through a link. Its maps and map tree are not read or written."},
        {"Languages/Japanese.xml", " はリンクでプロジェクトフォルダの外を指しています。"},
    };
    for (const auto& [language, told] : languages) {
        SCOPED_TRACE(language);
        const DkitResult run = runDkit({"editor", "run", "--project", project.string(), "--settings",
                                        (folder / "editor.ini").string(), "--language", language, "--dump-tree",
                                        "--select", "B1", "--command", "save", "--answer", "yes"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string named = (project / "Project").string() + told;
        // Told once as the editor opens, once more when the save lists what it could not write.
        size_t shown = 0;
        for (const std::string& line : starter_support::linesOf(run.out))
            if (line.rfind("message ", 0) == 0 && line.find(named) != std::string::npos) ++shown;
        EXPECT_EQ(shown, 2u) << run.out;
        EXPECT_TRUE(has(run.out, "message no tree item is named B1")) << run.out;
    }
    EXPECT_EQ(watch.touched(), "") << "a file of the linked map folder was opened";
    EXPECT_EQ(listingWithTimes(outside), before);
}

// With any one folder of the project linked out of it, neither program opens anything there: the
// game played from its title into the town, the editor started on a floor and saved, its message
// table opened with its list of music.
TEST_F(ProjectBounds, NeitherProgramOpensAFolderLinkedOutOfTheProject) {
    for (const char* name : {"Data", "Project", "Project2D", "Scripts", "Audio", "Graphics", "Movies"}) {
        SCOPED_TRACE(name);
        const fs::path copy = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, name);
        const fs::path away = outside / name;
        fs::create_directories(copy / name);
        writeBytes(copy / name / "kept.txt", "kept");
        fs::rename(copy / name, away);
        fs::create_directory_symlink(away, copy / name);
        const std::string before = listingWithTimes(away);
        const OpenWatch watch(away);
        runDkit({"game", "play", "--project", copy.string(), "--frames", "60", "--key", "20:Return"});
        runDkit({"editor", "run", "--project", copy.string(), "--settings", (folder / (std::string(name) + ".ini")).string(),
                 "--select", "B1", "--command", "save", "--answer", "yes"});
        runDkit({"editor", "dialog", "--project", copy.string(), "--settings", (folder / (std::string(name) + ".ini")).string(),
                 "message-table", "pick:tag=4", "items:src", "cancel"});
        EXPECT_EQ(watch.touched(), "") << "a file of the linked folder was opened";
        EXPECT_EQ(listingWithTimes(away), before);
    }
}

// Names stored in a project that lead out of it (up with "..", with backslashes, absolute, with
// a drive letter, a link of the project to a file outside), in each kind of data that names a
// file: the resource catalogue, a floor's companion (pictures and sounds), the floor's own files
// and the map tree linked out, the
// sprite list, and the game's scripts (music, sounds, movies, pictures read and written, text
// files read and written, scripts of the script bridge, maps). Neither program opens, reads or
// writes anything outside, and each run ends normally: the game played from its title into the
// town and on the floor, the editor started on the floor and saved, its message table with its
// list of music, the floor editor drawing on another floor, renaming it to the floor's name and
// saving, then opening the floor.
TEST_F(ProjectBounds, StoredNamesLeadingOutOfTheProjectReachNothingThere) {
    for (const char* file : {"evil.mid", "evil.wav", "evil.png", "evil.txt", "evil.js"})
        writeBytes(outside / file, readBytes(project / (std::string(file) == "evil.mid"   ? "Audio/BGM/title.mid"
                                                        : std::string(file) == "evil.wav" ? "Audio/SE/door.wav"
                                                        : std::string(file) == "evil.png" ? "Graphics/cloud.png"
                                                                                           : "Scripts/Global.txt")));
    fs::copy_file(project / "Project/B1.map", outside / "Evil.map");
    fs::copy_file(project / "Project/B1.xml", outside / "Evil.xml");
    fs::copy_file(project / "Project/MapHierarchy.ini", outside / "MapHierarchy.ini");
    // Every name of a kind in turn: the four ways up and out, then the link.
    const auto names = [&](const std::string& file, const fs::path& base, const std::string& link) {
        std::vector<std::string> all = namesLeadingTo(outside, file);
        all.push_back(linkOutAt(base, link, outside / file));
        return all;
    };
    const struct {
        const char* name;
        std::function<void(const fs::path& copy)> spoil;
    } kinds[] = {
        {"the resource catalogue",
         [&](const fs::path& copy) {
             const fs::path catalogue = copy / "Data/ResourceManager.xml";
             std::string text = readBytes(catalogue);
             const std::regex path("path=\"[^\"]*\\.(mid|ogg|wav|png)\"");
             std::string spoilt;
             size_t at = 0;
             int index = 0;
             for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator(); ++it, ++index) {
                 const std::string kind = (*it)[1];
                 const std::string file = kind == "png" ? "evil.png" : kind == "wav" ? "evil.wav" : "evil.mid";
                 const std::vector<std::string> ways = namesLeadingTo(outside, file);
                 spoilt += text.substr(at, size_t(it->position()) - at) + "path=\"" + ways[size_t(index) % ways.size()] + "\"";
                 at = size_t(it->position() + it->length());
             }
             writeBytes(catalogue, spoilt + text.substr(at));
             linkOutAt(copy, "Audio/BGM/title.mid", outside / "evil.mid");
             linkOutAt(copy, "Graphics/Enemies/rat.png", outside / "evil.png");
         }},
        {"a floor's companion",
         [&](const fs::path& copy) {
             std::string text = companionText(copy / "Project/B1.xml");
             text = std::regex_replace(text, std::regex("encoding=\"UTF-16\""), "encoding=\"UTF-8\"");
             const std::vector<std::string> pictures = names("evil.png", copy, "Graphics/link.png");
             const std::vector<std::string> sounds = names("evil.wav", copy, "Audio/SE/link.wav");
             int index = 0;
             for (const char* key : {"bgm", "bgs", "footstep", "doorSe", "floor2D", "wall2D", "background", "floor", "ceiling",
                                     "wall", "door"}) {
                 const bool sound = index < 4;
                 const std::string value = (sound ? sounds : pictures)[size_t(index) % 5];
                 text = std::regex_replace(text, std::regex(std::string(" ") + key + "=\"[^\"]*\""), " " + std::string(key) + "=\"" + value + "\"",
                                           std::regex_constants::format_first_only);
                 ++index;
             }
             writeBytes(copy / "Project/B1.xml", text);
         }},
        {"a floor's files",
         [&](const fs::path& copy) {
             for (const char* extension : {".map", ".xml"})
                 linkOutAt(copy, std::string("Project/B1") + extension, outside / (std::string("Evil") + extension));
         }},
        {"the map tree",
         [&](const fs::path& copy) {
             writeBytes(outside / "MapHierarchy.ini", readBytes(copy / "Project/MapHierarchy.ini") + "0 4096 Evil\r\n");
             linkOutAt(copy, "Project/MapHierarchy.ini", outside / "MapHierarchy.ini");
             // The game reads the map tree to find the floor a number names.
             const fs::path game = copy / "Scripts/Game.txt";
             writeBytes(game, "setLocation(1);\n" + readBytes(game));
         }},
        {"the sprite list",
         [&](const fs::path& copy) {
             const std::vector<std::string> pictures = names("evil.png", copy, "Graphics/Characters/link.png");
             std::string text = readBytes(copy / "Data/SpriteList.xml");
             for (const std::string& name : {pictures[0], pictures[4]})
                 text = std::regex_replace(text, std::regex("image=\"[^\"]*\""), "image=\"" + name + "\"", std::regex_constants::format_first_only);
             writeBytes(copy / "Data/SpriteList.xml", text);
         }},
        {"the game's scripts",
         [&](const fs::path& copy) {
             std::string calls;
             // One call a line (a refused write is a script error that does not end the script),
             // each with variables of its own.
             int line = 0;
             const auto each = [&](const std::vector<std::string>& all, const std::string& call) {
                 for (const std::string& name : all) {
                     const std::string numbered = std::regex_replace(call, std::regex("VAR"), "v" + std::to_string(line++));
                     calls += std::regex_replace(numbered, std::regex("NAME"), quoted(name)) + ";\n";
                 }
             };
             each(names("evil.mid", copy, "Audio/BGM/link.mid"), "playBGM(NAME)");
             each(names("evil.mid", copy, "Audio/BGM/link2.mid"), "Audio.playMusic(NAME)");
             each(names("evil.wav", copy, "Audio/SE/link.wav"), "playSound(NAME)");
             each(names("evil.png", copy, "Movies/link.mkv"), "playVideo(NAME)");
             each(names("evil.png", copy, "Graphics/link.png"), "var VAR = new Image(); VAR.load(NAME)");
             each(names("evil.txt", copy, "link.txt"), "trace(File.readText(NAME))");
             each(names("evil.js", copy, "link.js"), "var VAR = new JScript(); VAR.load(NAME)");
             each(names("Evil.map", copy, "Project/Link.map"), "setLocation(NAME, 1, 1, 1)");
             each(namesLeadingTo(outside, "written.txt"), "File.writeText(NAME, \"x\", \"UTF-8\")");
             each({linkOutAt(copy, "dangling.txt", outside / "written.txt"), linkOutAt(copy, "existing.txt", outside / "evil.txt")},
                  "File.writeText(NAME, \"x\", \"UTF-8\")");
             each(namesLeadingTo(outside, "written.png"), "var VAR = new Graphics(4, 4); var VARi = VAR.getImage(); VARi.saveAs(NAME)");
             each({linkOutAt(copy, "dangling.png", outside / "written.png"), linkOutAt(copy, "existing.png", outside / "evil.png")},
                  "var VAR = new Graphics(4, 4); var VARi = VAR.getImage(); VARi.saveAs(NAME)");
             const fs::path game = copy / "Scripts/Game.txt";
             writeBytes(game, calls + "trace(\"calls done\");\n" + readBytes(game));
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const fs::path copy = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, kind.name);
        kind.spoil(copy);
        const std::string before = listingWithTimes(outside);
        const fs::path settings = folder / (std::string(kind.name) + ".ini");
        const OpenWatch watch(outside);
        const std::vector<std::vector<std::string>> runs = {
            {"game", "play", "--project", copy.string(), "--frames", "90", "--key", "40:Return"},
            {"game", "play", "--project", copy.string(), "--map", "B1", "--frames", "40"},
            {"editor", "run", "--project", copy.string(), "--settings", settings.string(), "--select", "B1", "--command", "save",
             "--answer", "yes"},
            {"editor", "dialog", "--project", copy.string(), "--settings", settings.string(), "message-table", "pick:tag=4",
             "items:src", "cancel"},
            {"editor", "floor", "--project", copy.string(), "--open", "B2", "--step", "layer 1", "--step", "tile 5", "--step",
             "stroke left @1,1 @2,1", "--step", "rename B1", "--step", "save-all", "--step", "open B1"},
        };
        for (const std::vector<std::string>& run : runs) {
            const DkitResult result = runDkit(run);
            EXPECT_TRUE(result.status == 0 || result.status == 1) << run[0] << " " << run[1] << ": " << result.status << "\n" << result.err;
            if (std::string(kind.name) == "the game's scripts" && run[0] == "game" && run[4] == "--frames")
                EXPECT_NE(result.out.find("trace calls done"), std::string::npos) << result.out;
        }
        EXPECT_EQ(watch.touched(), "") << "a file outside the project was opened";
        EXPECT_EQ(listingWithTimes(outside), before);
    }
}

// The files of the program's kind a project may hold to take their place (its language file, the
// string tables of its Resources folder) and its own string tables in Data, each a link to a
// copy outside the project, are not read there: the editor's string table read again in English
// and the export's DATABASE text open nothing there.
TEST_F(ProjectBounds, TheEditorsLanguageAndStringTableFilesAreNotReadThroughLinksOut) {
    const fs::path resources = starter_support::resourcesFolder();
    const struct {
        const char* name;
        fs::path from;
    } files[] = {
        {"Languages/English.xml", resources / "Languages/English.xml"},
        {"Resources/StringTable.xml", resources / "Resources/StringTable.xml"},
        {"Resources/StringTable2.xml", resources / "Resources/StringTable2.xml"},
        {"Data/StringTable.xml", project / "Data/StringTable.xml"},
        {"Data/StringTable2.xml", project / "Data/StringTable2.xml"},
    };
    for (const auto& [name, from] : files) {
        std::string flat = name;
        std::replace(flat.begin(), flat.end(), '/', '-');
        writeBytes(outside / flat, readBytes(from));
        linkOutAt(project, name, outside / flat);
    }
    const OpenWatch watch(outside);
    const DkitResult strings = runDkit({"editor", "strings", "--project", project.string(), "--settings",
                                        (folder / "editor.ini").string(), "--language", "Languages/English.xml"});
    EXPECT_EQ(strings.status, 0) << strings.err;
    const DkitResult text = runDkit({"editor", "database-text", "--project", project.string(), (folder / "DATABASE").string()});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(watch.touched(), "") << "a file outside the project was opened";
}

// The export's sources linked out of the project (Scripts with a file of its own, Audio) are left
// out and said so; the archive holds no script from there and the export no sound.
TEST_F(ProjectBounds, AnExportShipsNothingFromFoldersLinkedOutOfTheProject) {
    linkOut("Scripts", "scr");
    writeBytes(outside / "scr/id_secret.txt", "secret");
    linkOut("Audio", "secret");
    const fs::path out = folder / "E";
    fs::create_directories(out);
    const DkitResult exported =
        runDkit({"editor", "export", "--project", project.string(), "--media", "Audio,Graphics", out.string()});
    ASSERT_EQ(exported.status, 0) << exported.err << exported.out;
    for (const char* name : {"Scripts", "Audio"}) {
        EXPECT_NE(exported.out.find("left out " + (project / name).string() + " leads outside the project folder through a link"),
                  std::string::npos)
            << exported.out;
    }
    EXPECT_EQ(exported.out.find("entry TEXT Scripts/"), std::string::npos) << exported.out;
    const DkitResult entries = runDkit({"gres", "list", "--stored", (out / "Data/GameData.gamedata").string()});
    ASSERT_EQ(entries.status, 0) << entries.err;
    EXPECT_EQ(entries.out.find("Scripts/"), std::string::npos) << entries.out;
    EXPECT_FALSE(fs::exists(out / "Audio"));
    EXPECT_TRUE(fs::exists(out / "Graphics/Pictures/title.png"));
}

// An export into a folder holding another project (a Data folder with lists) replaces nothing
// unless --replace-project confirms it; an export folder of an earlier export is no project.
TEST_F(ProjectBounds, AnExportReplacesAnotherProjectOnlyWhenConfirmed) {
    const fs::path other = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "Q");
    writeBytes(other / "Data/Save.xml", "its own save");
    writeBytes(other / "Graphics/Pictures/title.png", "its own title");
    const std::string before = listing(other);
    const auto exportTo = [&](const fs::path& target, std::vector<std::string> extra) {
        std::vector<std::string> args = {"editor", "export", "--project", project.string(), "--media", "Audio,Graphics"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(target.string());
        return runDkit(args);
    };
    const DkitResult refused = exportTo(other, {});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(other.string() + " holds a project"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--replace-project"), std::string::npos) << refused.err;
    EXPECT_EQ(listing(other), before);

    const DkitResult replaced = exportTo(other, {"--replace-project"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(readBytes(other / "Graphics/Pictures/title.png"), readBytes(project / "Graphics/Pictures/title.png"));

    const fs::path earlier = folder / "E";
    fs::create_directories(earlier);
    ASSERT_EQ(exportTo(earlier, {}).status, 0);
    const DkitResult again = exportTo(earlier, {});
    EXPECT_EQ(again.status, 0) << again.err;
}

// A file larger than any of its kind (a sparse file of zeros) is refused by its size before it
// is read, with a warning naming the file: a picture, a script or a list of 3 GB, and music,
// a sound or a floor of 1 GB, below the bound every read has; the floor of a test play (whose
// start cell is looked for in it) and its companion (read for its display name in the automap) of
// 48 MB, below the bound of text files. The game reaches its title at once, or
// refuses to start on a list it could not read; the sound channel plays nothing; the editor does
// not open the floor.
TEST_F(ProjectBounds, FilesNoFileOfTheirKindCanBeAreRefusedUnread) {
    const std::vector<std::string> play = {"game", "play", "--project", project.string(), "--frames", "3"};
    // A test play of a project without a save, the camp it opens in closed and the automap opened.
    const std::vector<std::string> testPlay = {"game", "play", "--project", project.string(), "--map",
                                               (project / "Project/B1.map").string(), "--save",
                                               (folder / "test-play.sav").string(), "--frames", "60", "--key", "10:X",
                                               "--key", "30:M"};
    const std::vector<std::string> playSound = {"audio", "render", "--project", project.string(), "--seconds", "0.2",
                                                "--at", "0", "se cursor_move", (folder / "sound.wav").string()};
    const std::vector<std::string> editFloor = {"editor", "floor", "--project", project.string(), "--open", "B1"};
    const struct {
        const char* name;
        uint64_t size;
        const std::vector<std::string>& run;
    } files[] = {
        {"Graphics/Pictures/title.png", uint64_t{3} << 30, play},
        {"Scripts/Game.txt", uint64_t{3} << 30, play},
        {"Data/Items.xml", uint64_t{3} << 30, play},
        {"Audio/BGM/title.mid", uint64_t{1} << 30, play},
        {"Audio/SE/cursor_move.wav", uint64_t{1} << 30, playSound},
        {"Project/B1.map", uint64_t{1} << 30, editFloor},
        {"Project/B1.map", uint64_t{48} << 20, testPlay},
        {"Project/B1.xml", uint64_t{48} << 20, testPlay},
    };
    for (const auto& [name, size, run] : files) {
        SCOPED_TRACE(name);
        const fs::path file = project / name;
        const std::string kept = readBytes(file);
        fs::resize_file(file, size);
        const DkitResult result = runDkit(run);
        // Named as the program resolved it: relative to the project, or whole.
        EXPECT_NE((result.err + result.out).find(std::string(name) + ": file too large (" + std::to_string(size) + " bytes; at most "),
                  std::string::npos)
            << result.err << result.out;
        writeBytes(file, kept);
    }
}
