// The export's headless parts: media copy, destination checks, the map list, map entry names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editor/frame/export_project_dialog.h"
#include "editor/frame/media_copy.h"
#include "editor/frame/project_export.h"
#include "fixture_files.h"
#include "foundation/game_data_io.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"
#include "platform/temp_folder.h"

namespace export_cores_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

// Checks the parts of the project export that need no window, on small file trees built under one
// scratch root per process. Media copy, folder sizes and destination checks are called directly;
// the map tests fill a request with exportOf, add their hierarchy text, and compare the report of
// runProjectExport with the expected entries and left-out lines. SetUp clears the root before use,
// since an aborted run with the same process id may have left files there, and TearDown removes
// it.
class ExportCores : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("export-cores-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // An export of `project` into root/out with the kit's string table and no game program.
    ExportRequest exportOf(const fs::path& project) const {
        fs::create_directories(root / "out");
        // This sets a process-wide object, so the data folder stays on this project until another
        // call changes it.
        GameDataIO::getInstance().setDataFolder(project / "Data");
        dkit::writeText(root / "Resources/StringTable.xml", "<StringTable />");  // the kit's table the game needs
        ExportRequest request;
        request.project = project;
        request.program = root;
        request.mapFolder = project / "Project";
        request.destination = root / "out";
        // Nothing exists at this path, so the report lists the game program as missing; both map
        // tests count on that line in leftOut.
        request.gameProgram = root / "no-game";
        return request;
    }

    fs::path root;
};

TEST_F(ExportCores, MediaCopySkipsDotNamesAndLinksAndReplacesOlderCopies) {
    const fs::path source = root / "Graphics";
    dkit::writeText(source / "Dungeon/wall.png", "new");
    dkit::writeText(source / ".cache/x", "x");
    dkit::writeText(source / "Dungeon/.hidden", "h");
    dkit::writeText(root / "outside.txt", "secret");
    fs::create_symlink(root / "outside.txt", source / "link.png");
    // The link points at an ancestor of its own folder: a copy that followed it would come back to
    // Graphics again and again.
    fs::create_directory_symlink(root, source / "loop");
    // The copy turns wall.png into wall.dat, so this is the older file it has to replace.
    dkit::writeText(root / "out/Graphics/Dungeon/wall.dat", "old");

    const MediaCopyReport report = copyMediaFolder(source, root / "out/Graphics", true);
    EXPECT_EQ(report.copied, 1);
    EXPECT_EQ(readWholeFile(root / "out/Graphics/Dungeon/wall.dat"), "new");
    EXPECT_FALSE(fs::exists(root / "out/Graphics/.cache"));
    EXPECT_FALSE(fs::exists(root / "out/Graphics/Dungeon/.hidden"));
    EXPECT_FALSE(fs::exists(root / "out/Graphics/link.dat"));
    EXPECT_FALSE(fs::exists(root / "out/Graphics/loop"));
    // Four names were skipped but only two are reported, so being skipped does not by itself put a
    // name in this list.
    EXPECT_EQ(report.leftOut.size(), 2u);

    dkit::writeText(source / "Dungeon/wall.bmp", "bmp");
    // wall.bmp and wall.png would both be written as wall.dat and one would overwrite the other,
    // so the pair is reported.
    const auto collision = findDatCollision(source);
    ASSERT_TRUE(collision);
    EXPECT_EQ(collision->first.filename().string() + " " + collision->second.filename().string(), "wall.bmp wall.png");
}

TEST_F(ExportCores, FolderSizesAreSixtyFourBit) {
    // 1572864 is 1.5 * 1048576. This file is 10 bytes short and sub/ten supplies them, so the
    // exact total needs the subfolder counted.
    dkit::writeText(root / "Graphics/small", std::string(1572864 - 10, 'x'));
    dkit::writeText(root / "Graphics/sub/ten", "0123456789");
    EXPECT_EQ(ExportProjectDialog::folderItemText("Graphics", folderSize(root / "Graphics")), "Graphics (1.50MB)");
    // A sparse file of 5 GiB takes no disk space but must be counted whole.
    dkit::writeText(root / "Audio/big", "");
    fs::resize_file(root / "Audio/big", 5ull << 30);
    // 5 GiB is 5368709120, above the 32-bit limit of 4294967295; a 32-bit sum would wrap to 1 GiB.
    // The ull suffix matters too, as 5 << 30 does not fit an int.
    EXPECT_EQ(folderSize(root / "Audio"), 5ull << 30);
}

TEST_F(ExportCores, DestinationChecks) {
    const fs::path project = root / "project";
    fs::create_directories(project / "Graphics/out");
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(project, root / "link");
    struct Case {
        fs::path destination;
        const char* refusal;  // a part of the message, or null
    } const cases[] = {
        {project, "inside the project"},
        {project / "Graphics/out", "inside the project"},
        {project / "Graphics/out/..", "inside the project"},
        {root / "link", "inside the project"},
        {root / "missing", "This directory is not found."},
        {root / "elsewhere", nullptr},
        {root / "project-other", "This directory is not found."},
    };
    // The cases with ".." and the link need resolved paths, since their text alone does not show
    // where they lead. project-other begins with the same text as project but must not count as
    // inside it, so a plain string prefix test would give the wrong message.
    for (const Case& c : cases) {
        const auto refusal = checkExportDestination(project, c.destination, {"Audio"}, false);
        if (!c.refusal) {
            EXPECT_FALSE(refusal) << c.destination << ": " << refusal.value_or("");
        } else {
            // Has to be an ASSERT: it leaves the test before the next line dereferences an empty
            // optional.
            ASSERT_TRUE(refusal) << c.destination;
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
        }
    }
}

TEST_F(ExportCores, MapNamesThatCouldLeaveTheFolderOrRepeatAreLeftOut) {
    const fs::path project = root / "project";
    for (const char* name : {"Town", "B1"}) dkit::writeText(project / "Project" / (std::string(name) + ".map"), name);
    dkit::writeText(root / "evil.map", "evil");
    platform::ScopedRecordingNotifier notifier;
    ExportRequest request = exportOf(project);
    request.hierarchy = "4 8288 Project\n0 4096 Town\n0 4096 ../evil\n0 4096 Town\n0 4096 B1\n";
    const ExportReport report = runProjectExport(request);
    ASSERT_TRUE(report.written) << report.error;
    std::vector<std::string> maps;
    for (const auto& [kind, name] : report.entries)
        if (kind == "FILE") maps.push_back(name);
    EXPECT_EQ(maps, (std::vector<std::string>{"Dungeon/Town.map", "Dungeon/B1.map"}));
    const std::vector<std::string> expected = {"game program " + (root / "no-game").string() + ": missing",
                                               "map ../evil: a name that leaves the folder", "map Town: listed twice"};
    // The whole list is compared, so order matters: the missing program first, then the maps in
    // hierarchy order. Only the second Town is dropped; the first is exported.
    EXPECT_EQ(report.leftOut, expected);

    const std::vector<MapListItem> list = mapListOf(request.hierarchy);
    // mapListOf keeps all five lines, the repeated and the unsafe name included; the filtering
    // shows only in the export's report.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[0].isFolder);
    EXPECT_FALSE(list[1].isFolder);
}

// A floor open in the editor is exported from its working copy in the editor's temporary
// folder (named with a final slash, as the editor has it), as the author's last edit.
TEST_F(ExportCores, OpenFloorsAreExportedFromTheirWorkingCopies) {
    const fs::path project = root / "project";
    dkit::writeText(project / "Project/B1.map", "saved");
    dkit::writeText(project / "Project/B1.xml", "<Map />");
    const fs::path temp = platform::getTempFolder();
    dkit::writeText(temp / "B1.map", "edited");
    dkit::writeText(temp / "B1.xml", "<Map />");
    platform::ScopedRecordingNotifier notifier;
    ExportRequest request = exportOf(project);
    request.tempFolder = temp;
    request.hierarchy = "1 8288 Project\n0 4096 B1\n";
    const ExportReport report = runProjectExport(request);
    // These two files lie in the shared temporary folder, which TearDown does not clear. They go
    // before the ASSERT, since a failure there would return early and leave them for later tests.
    fs::remove(temp / "B1.map");
    fs::remove(temp / "B1.xml");
    ASSERT_TRUE(report.written) << report.error;
    EXPECT_EQ(report.leftOut, std::vector<std::string>{"game program " + (root / "no-game").string() + ": missing"});
    EXPECT_NE(std::find(report.entries.begin(), report.entries.end(), std::pair<std::string, std::string>("FILE", "Dungeon/B1.map")),
              report.entries.end());
}

}  // namespace
}  // namespace export_cores_test
