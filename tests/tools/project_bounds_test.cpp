// The project folder the user opened bounds what the programs read and write, on copies of the
// starter: a map folder or an export's source folder linked out of it is neither read nor
// written, and an export never replaces another project unless the author says so.
#include <gtest/gtest.h>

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

}  // namespace

// The editor's floor commands on a map folder linked out of the project: the floor is not read
// from there, and nothing is saved there.
TEST_F(ProjectBounds, AMapFolderLinkedOutOfTheProjectIsNeitherReadNorWritten) {
    linkOut("Project", "proj");
    const std::string before = listing(outside / "proj");
    const DkitResult edit = runDkit({"editor", "floor", "--project", project.string(), "--open", "B1", "--step", "layer 1",
                                     "--step", "tile 5", "--step", "stroke left @1,1 @2,1 @3,1", "--step", "save-all"});
    EXPECT_NE(edit.out.find("open B1 false"), std::string::npos) << edit.out << edit.err;
    EXPECT_EQ(listing(outside / "proj"), before);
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

// A picture, a script or a list of 3 GB (a sparse file of zeros) is refused by its size before it
// is read, with a warning naming the file: the game reaches its title at once, or refuses to
// start on a list it could not read.
TEST_F(ProjectBounds, FilesNoFileOfTheirKindCanBeAreRefusedUnread) {
    for (const char* name : {"Graphics/Pictures/title.png", "Scripts/Game.txt", "Data/Items.xml"}) {
        SCOPED_TRACE(name);
        const fs::path file = project / name;
        const std::string kept = readBytes(file);
        fs::resize_file(file, uint64_t{3} << 30);
        const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--frames", "3"});
        EXPECT_NE(play.err.find(file.string() + ": file too large (3221225472 bytes; at most "), std::string::npos)
            << play.err;
        writeBytes(file, kept);
    }
}
