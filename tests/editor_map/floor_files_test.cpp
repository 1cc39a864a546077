// Opening floors, working copies, renaming and save-all, with the failures that must leave the
// project as it was.
#include "editor_map/floor_editor_project.h"

#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include "foundation/path_utilities.h"
#include "platform/atomic_save.h"
#include "map/myr_map.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Binary mode keeps zero bytes and line breaks as given, which the malformed floors below depend
// on. The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next line runs.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The stream buffer iterators copy raw bytes without skipping white space. A file that cannot be
// opened gives an empty string, so a comparison alone cannot tell a missing file from an empty
// one.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the map folder is a floor file, the hierarchy or an expected backup.
void expectOnlyFloorFiles(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Names are judged by their ending, so a leftover with another ending fails here.
        // E3.xml.bak does not end in .xml and needs its own test.
        const bool floorFile = name.ends_with(".map") || name.ends_with(".xml") || name == "MapHierarchy.ini" ||
                               name.ends_with(".xml.bak");
        EXPECT_TRUE(floorFile) << name;
    }
}

class FloorFiles : public FloorEditorTest {};

TEST_F(FloorFiles, OpenRefusesMissingAndUnsafeNamesAndMatchesCase) {
    EXPECT_FALSE(run("Gone", {}));
    // run succeeds although both opens are refused; the refusals appear in the transcript. E1
    // stays the open floor, so save-all copies it and nothing else.
    ASSERT_TRUE(run("E1", {"open Gone", "open ../E2", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"open Gone false", "open ../E2 false", "copied E1", "save-all true"}));
    EXPECT_EQ(controller->getMapName(), "E1");
    EXPECT_FALSE(fs::exists(mapFolder() / "Gone.map"));
    EXPECT_FALSE(fs::exists(tempFolder / "Gone.map"));

    transcript.clear();
    ASSERT_TRUE(run("e1", {"save-all"}));
    // The transcript repeats the name as it was asked for, while the file on disk keeps the
    // spelling E1.map. The check that e1.map is absent needs a file system that tells case apart.
    EXPECT_EQ(transcript, (Lines{"copied e1", "save-all true"}));
    EXPECT_TRUE(fs::exists(mapFolder() / "E1.map"));
    EXPECT_FALSE(fs::exists(mapFolder() / "e1.map"));
    expectOnlyFloorFiles(mapFolder());
}

TEST_F(FloorFiles, RenameMovesTheFloorAndChecksTheName) {
    ASSERT_TRUE(run("E1", {"layer 1", "tile 5", "stroke left @1,1", "rename B2", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"rename B2 true", "copied B2", "deleted E1", "save-all true"}));
    // The edit was made under the old name and must arrive under the new one. The five bytes of a
    // cell are its north, east, south and west walls and then its kind, so kind 5 stands last.
    expectCells("B2", 8, 6, {{1, 1, {0, 0, 0, 0, 5}}});
    EXPECT_FALSE(fs::exists(mapFolder() / "E1.map"));
    EXPECT_FALSE(fs::exists(mapFolder() / "E1.xml"));

    transcript.clear();
    // E1 can be opened again although the rename above deleted it, because a run without the false
    // argument starts from fresh folders.
    ASSERT_TRUE(run("E1", {"rename E2"}));
    EXPECT_EQ(transcript, (Lines{"message There is a file with the same name. please change the name", "rename E2 false"}));

    transcript.clear();
    // Renaming a floor to its own name is accepted and queues no deletion. With one queued,
    // save-all would remove the file it had just written.
    ASSERT_TRUE(run("E1", {"rename E1", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"rename E1 true", "copied E1", "save-all true"}));

    transcript.clear();
    // Deleting E2 first frees its name for the rename. The deletion still pending for E2 must then
    // be dropped, or the renamed floor would be lost; the transcript therefore lists E1 as the one
    // deleted floor.
    ASSERT_TRUE(run("E1", {"delete-map E2", "rename E2", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"rename E2 true", "copied E2", "deleted E1", "save-all true"}));
    EXPECT_EQ(projectBytes("E2.map"), fixtureBytes("E1.map"));
}

// A file that is no whole floor (too short for a size, a size outside 1-100, fewer bytes than
// its cells) is named with the reason and not opened: the open floor stays and saves, and the
// file is never written over.
TEST_F(FloorFiles, AFloorThatDoesNotLoadLeavesTheOpenOneAlone) {
    // The sizes are two little-endian 16-bit numbers: "ga" is 0x6167, or 24935, and "rb" is
    // 0x6272, or 25202. In the last case 8 x 6 cells of 5 bytes plus the 4-byte header need 244
    // bytes, but 4 + 20 = 24 are there.
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"AB", "it holds 2 bytes, fewer than a floor's size"},
        {"garbage", "it declares 24935 x 25202 cells, and a floor has 1 to 100 each way"},
        {std::string("\x08\x00\x06\x00", 4) + std::string(20, '\x01'), "it declares 8 x 6 cells but holds 24 of their 244 bytes"},
    };
    for (const auto& c : cases) {
        resetFolders();
        writeFile(mapFolder() / "Bad.map", c.bytes);
        writeFile(mapFolder() / "Bad.xml", "AB");
        transcript.clear();
        // The false argument keeps the files planted after resetFolders. The stroke comes before
        // the failing open, so the saved cell proves that an unsaved edit survives the refusal.
        ASSERT_TRUE(run("E1", {"tile 5", "stroke left @1,1", "open Bad", "save-all"}, false));
        // The count must stop the test on a mismatch, since the entries are indexed below. It also
        // shows that the unreadable Bad.xml brings no second message once the map is refused.
        ASSERT_EQ(transcript.size(), 4u) << c.reason;
        EXPECT_EQ(transcript[0], "message Couldn't open " + (mapFolder() / "Bad.map").string() + ": " + c.reason +
                                     ". The file is left as it is.");
        EXPECT_EQ((Lines{transcript.begin() + 1, transcript.end()}), (Lines{"open Bad false", "copied E1", "save-all true"}));
        expectCells("E1", 8, 6, {{1, 1, {0, 0, 0, 0, 5}}});
        EXPECT_EQ(projectBytes("Bad.map"), c.bytes);
        EXPECT_EQ(projectBytes("Bad.xml"), "AB");
    }
}

TEST_F(FloorFiles, SaveAllThatFailsDeletesNothing) {
    resetFolders();
    // A folder standing where the floor file belongs makes the copy fail with a real file system
    // error. The rename itself still succeeds, so the failure first shows in save-all.
    fs::create_directory(mapFolder() / "Blocked.map");
    ASSERT_TRUE(run("E1", {"rename Blocked", "save-all"}, false));
    ASSERT_EQ(transcript.size(), 3u);
    EXPECT_EQ(transcript[0], "rename Blocked true");
    // The transcript writes a line break as a backslash and an n, hence the doubled backslash. The
    // text after the path is the system's own reason and differs between platforms, so just the
    // start is compared.
    EXPECT_TRUE(transcript[1].starts_with("message Not every map could be saved; the working copies are kept and no "
                                          "project file was deleted:\\n" +
                                          (mapFolder() / "Blocked.map").string() + ": "))
        << transcript[1];
    EXPECT_EQ(transcript[2], "save-all false");
    // The rename queued the deletion of E1, but deletions wait until the copying has succeeded.
    // Otherwise the floor would be gone from the project under both names.
    EXPECT_TRUE(fs::exists(mapFolder() / "E1.map"));
    EXPECT_TRUE(fs::exists(mapFolder() / "E1.xml"));
    EXPECT_TRUE(fs::is_directory(mapFolder() / "Blocked.map"));
    EXPECT_FALSE(fs::exists(mapFolder() / "Blocked.xml"));
    EXPECT_TRUE(fs::exists(tempFolder / "Blocked.map")) << "the working copy is kept";
}

TEST_F(FloorFiles, AnUnreadableCompanionIsKeptAndTheFloorGetsDefaultSettings) {
    resetFolders();
    fs::copy_file(mapFolder() / "E1.map", mapFolder() / "E3.map");
    writeFile(mapFolder() / "E3.xml", "not xml");
    ASSERT_TRUE(run("B1", {"open E3", "save-all"}, false));
    ASSERT_EQ(transcript.size(), 5u) << testing::PrintToString(transcript);
    EXPECT_TRUE(transcript[0].starts_with("message Couldn't load this xml file.")) << transcript[0];
    // Opening E3 leaves B1's working copy behind, so save-all copies both floors, B1 first. B1 was
    // never edited and must come out byte for byte as it was.
    EXPECT_EQ((Lines{transcript.begin() + 1, transcript.end()}),
              (Lines{"open E3 true", "copied B1", "copied E3", "save-all true"}));
    // The unreadable text is moved to a backup before new settings take its place. The new E3.xml
    // equals the one of E1, whose fixture holds the default settings.
    EXPECT_EQ(projectBytes("E3.xml.bak"), "not xml");
    EXPECT_EQ(projectBytes("E3.xml"), fixtureBytes("E1.xml"));
    EXPECT_EQ(projectBytes("B1.map"), fixtureBytes("B1.map"));
    EXPECT_EQ(projectBytes("B1.xml"), fixtureBytes("B1.xml"));
    expectOnlyFloorFiles(mapFolder());
}

TEST_F(FloorFiles, AWorkingFolderThatCannotBeWrittenStopsSaveAll) {
    ASSERT_TRUE(run("E1", {"tile 5", "stroke left @1,1"}));
    fs::remove_all(tempFolder);
    transcript.clear();
    // more continues with the floor that is already open, whereas run would start again and bring
    // the removed folder back.
    more({"save", "save-all"});
    ASSERT_EQ(transcript.size(), 4u);
    EXPECT_EQ(transcript[0], "message Couldn't save the .map file: " + (tempFolder / "E1").string());
    EXPECT_EQ(transcript[1], "save false");
    EXPECT_EQ(transcript[3], "save-all false");
    EXPECT_EQ(projectBytes("E1.map"), fixtureBytes("E1.map"));
    EXPECT_EQ(controller->getMapName(), "E1");
}

// Working copies without the controller: the writer is replaced to fail on chosen files.
class WorkingCopiesTest : public FloorEditorTest {};

TEST_F(WorkingCopiesTest, OnlyWrittenPairsAreCopiedAndAFailureKeepsDeletions) {
    editor::WorkingCopies copies(tempFolder);
    copies.setMapFolder(mapFolder());
    for (const char* name : {"A", "B"}) {
        // This is a 1 x 1 floor: 4 header bytes and 5 cell bytes make 9. The length is passed
        // because the literal holds zero bytes, and without it the string would end after the
        // first byte.
        writeFile(tempFolder / (std::string(name) + ".map"), std::string("\x01\x00\x01\x00\0\0\0\0\0", 9));
        writeFile(tempFolder / (std::string(name) + ".xml"), "xml");
        copies.noteWritten(name);
    }
    // These two files lie in the working folder but were not announced with noteWritten, so
    // copyToProject must pass over them.
    writeFile(tempFolder / "owner.ini", "stray");
    writeFile(tempFolder / "C.map", "not written in this run");
    // The call records the name and leaves the file in place; the removal happens in
    // copyToProject.
    ASSERT_TRUE(copies.deleteMapFiles("E2"));
    EXPECT_EQ(copies.getDeletedMapNames(), (std::set<std::string>{"E2"}));

    // A returned text makes the write of that file fail with this reason, and nullopt lets the
    // write go ahead. A pair counts as copied when both files succeed, so A is missing from the
    // report while B still gets through.
    copies.setWriteFault([](const fs::path& path) -> std::optional<std::string> {
        if (path.filename() == "A.xml") return std::string("disk full");
        return std::nullopt;
    });
    auto report = copies.copyToProject();
    EXPECT_EQ(report.copied, (std::vector<std::string>{"B"}));
    EXPECT_EQ(report.failures, (std::vector<std::string>{(mapFolder() / "A.xml").string() + ": disk full"}));
    EXPECT_TRUE(report.deleted.empty());
    EXPECT_TRUE(fs::exists(mapFolder() / "E2.map")) << "nothing is deleted after a failed copy";
    EXPECT_FALSE(fs::exists(mapFolder() / "owner.ini"));
    EXPECT_FALSE(fs::exists(mapFolder() / "C.map"));

    copies.setWriteFault(nullptr);
    // The retry copies B again along with A, because a finished copy does not take a floor off the
    // list. With no failure left, the queued deletion of E2 runs and its name is cleared.
    report = copies.copyToProject();
    EXPECT_EQ(report.copied, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(report.deleted, (std::vector<std::string>{"E2"}));
    EXPECT_FALSE(fs::exists(mapFolder() / "E2.map"));
    EXPECT_TRUE(copies.getDeletedMapNames().empty());
    EXPECT_TRUE(fs::exists(tempFolder / "A.map")) << "working copies stay";
}

TEST_F(WorkingCopiesTest, RefusedNamesTouchNothing) {
    editor::WorkingCopies copies(tempFolder);
    copies.setMapFolder(mapFolder());
    // The names climb out of the folder, are empty, or hold a separator of either kind. A refused
    // name must not be queued either, since a later save-all would act on it.
    for (const char* name : {"../E1", "", "a/b", "x\\y"}) {
        EXPECT_FALSE(copies.deleteMapFiles(name)) << name;
        EXPECT_FALSE(copies.mapFileExists(name)) << name;
    }
    EXPECT_TRUE(copies.getDeletedMapNames().empty());
    EXPECT_TRUE(fs::exists(mapFolder() / "E1.map"));
}

// A map folder that is a link out of the project (the folder above it) holds nothing for the
// editor: no floor is found there and save-all writes nothing through it; inside the project a
// floor file that is a link out of it is not found either.
TEST_F(WorkingCopiesTest, NothingIsReadOrWrittenThroughALinkOutOfTheProject) {
    const fs::path outside = root.string() + "-outside";
    fs::create_directories(outside);
    // A shared pointer calls its deleter even for a null pointer, which a unique_ptr would not.
    // The outside folder is thus removed however the test ends.
    const std::shared_ptr<void> removed(nullptr, [&](void*) { fs::remove_all(outside); });
    fs::rename(mapFolder(), outside / "proj");
    fs::create_directory_symlink(outside / "proj", mapFolder());
    const std::string before = fileBytes(outside / "proj/E1.map");
    editor::WorkingCopies copies(tempFolder);
    copies.setMapFolder(mapFolder());
    EXPECT_FALSE(copies.mapFileExists("E1"));
    // Both working copies exist and are announced, so the link is the one thing that can stop the
    // copy. The refusal is reported once for the folder, not once for each file.
    writeFile(tempFolder / "E1.map", "edited");
    writeFile(tempFolder / "E1.xml", "edited");
    copies.noteWritten("E1");
    const auto report = copies.copyToProject();
    EXPECT_EQ(report.failures, (std::vector<std::string>{"The map folder " + mapFolder().string() +
                                                         " leads outside the project folder through a link. Its maps "
                                                         "and map tree are not read or written."}));
    EXPECT_EQ(fileBytes(outside / "proj/E1.map"), before);

    // remove deletes the link and leaves the folder it points to. The map folder is then a real
    // one, and E1.map inside it becomes the link under test.
    fs::remove(mapFolder());
    fs::create_directories(mapFolder());
    fs::remove(tempFolder / "E1.map");
    fs::create_symlink(outside / "proj/E1.map", mapFolder() / "E1.map");
    EXPECT_FALSE(copies.mapFileExists("E1"));
}

TEST_F(WorkingCopiesTest, TheEditorsWorkingCopiesLieInThePrivateTemporaryFolder) {
    const std::string temp = getTempFolderPath();
    ASSERT_FALSE(temp.empty());
    // Braces are needed here: with parentheses the line would declare a function that takes a path
    // named temp.
    editor::FloorEditController editor{fs::path(temp)};
    editor.setMapFolder(mapFolder());
    ASSERT_TRUE(editor.openMap("E1"));
    ASSERT_TRUE(editor.saveMapToTemp());
    EXPECT_TRUE(fs::exists(fs::path(temp) / "E1.map"));
    EXPECT_EQ(editor.getTempMapPath(), fs::path(temp) / "E1.map");
    // The mask drops special bits such as set-group-id, so the comparison covers the plain
    // permissions: full access for the owner and none for group or others.
    EXPECT_EQ(fs::status(temp).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
