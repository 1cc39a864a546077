// The project folder the user opened bounds what the programs read and write, on copies of the
// starter: a map folder or an export's source folder linked out of it is neither read nor
// written, and an export never replaces another project unless the author says so.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

class ProjectBounds : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("project_bounds");
        project = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "P");
        outside = folder / "outside";
        fs::create_directories(outside);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Moves the project's folder NAME to <outside>/TARGET and leaves a link to it in its place.
    void linkOut(const std::string& name, const std::string& target) {
        fs::rename(project / name, outside / target);
        fs::create_directory_symlink(outside / target, project / name);
    }

    fs::path folder;
    fs::path project;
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
// a sound or a floor of 1 GB, below the bound every read has. The game reaches its title at
// once, or refuses to start on a list it could not read; the sound channel plays nothing; the
// editor does not open the floor.
TEST_F(ProjectBounds, FilesNoFileOfTheirKindCanBeAreRefusedUnread) {
    const std::vector<std::string> play = {"game", "play", "--project", project.string(), "--frames", "3"};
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
