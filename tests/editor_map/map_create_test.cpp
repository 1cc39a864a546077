// The map properties' "Data" element applied by the floor editor: a new map starts empty with
// the element's properties, an edit keeps the floor, a rename removes the old working files
// only once the new ones are written, and refused names or failed saves change nothing.
#include <set>
#include <gtest/gtest.h>

#include "editor_map/floor_editor_project.h"
#include "foundation/xml_element.h"
#include "map/area_manager.h"
#include "map/event_manager.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// The dialog's element with B1-like values; `name` and the extra attributes as given.
Element data(const std::u16string& name, std::vector<std::pair<std::u16string, std::u16string>> extra = {}) {
    // The values are chosen to differ from what E2 holds, so a test can tell an applied element
    // from an ignored one: the element has col 10 and level 3, while E2 is 6 wide and not at level
    // 3.
    Element element(u"Data");
    element.setAttribute(u"name", name);
    element.setAttribute(u"displayName", u"Cellar");
    element.setAttribute(u"displayName2", u"地下倉庫");
    // Picture names share one tab-separated attribute, one slot per picture. Four tabs before
    // cave.png and four after it make nine slots, with just the fifth filled.
    element.setAttribute(u"imageNames", u"\t\t\t\tcave.png\t\t\t\t");
    element.setAttribute(u"bgm", u"boss/battle.ogg");
    element.setAttribute(u"bgs", u"");
    element.setIntAttribute(u"col", 10);
    element.setIntAttribute(u"row", 7);
    element.setIntAttribute(u"level", 3);
    element.setIntAttribute(u"visibleDistance", 2);
    element.setIntAttribute(u"enemyTableID", 7);
    element.setIntAttribute(u"encounterSteps", 12);
    element.setIntAttribute(u"teleportable", 1);
    element.setIntAttribute(u"displayable", 0);
    // The extras go in last. Neither footstep nor door is set above, so a test that needs them
    // present, even as empty text, has to pass them here.
    for (const auto& [key, value] : extra) element.setAttribute(key, value);
    return element;
}

// Gives the bare names of a folder's entries, subfolders included. The set makes the comparison
// independent of the order in which the directory is read. The iterator throws if the folder does
// not exist.
std::set<std::string> tempFiles(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class MapCreate : public FloorEditorTest {
protected:
    // Asks the controller on each call, so a check made after createMap reads the map that is open
    // then.
    MyrMap& floor() { return controller->getMapData(); }
    // Picks the message lines out of the transcript and leaves its other entries aside. The
    // "message " prefix stays on, so expected texts must carry it too.
    Lines messages() const {
        Lines lines;
        for (const std::string& line : transcript)
            if (line.starts_with("message ")) lines.push_back(line);
        return lines;
    }
};

TEST_F(MapCreate, ANewMapIsEmptyWithTheElementsPropertiesAndTheOldFloorIsSaved) {
    // The stroke leaves E2 with an edit that has not been saved, which creating the next map must
    // not lose.
    ASSERT_TRUE(run("E2", {"stroke left @0,0 @0,0"}));
    ASSERT_TRUE(controller->createMap(data(u"E3"), false));
    EXPECT_EQ(controller->getMapName(), "E3");
    // Both pairs have to be there: E2's because the open floor is written before the switch, E3's
    // because the new map is saved as part of being created.
    EXPECT_EQ(tempFiles(tempFolder), (std::set<std::string>{"E2.map", "E2.xml", "E3.map", "E3.xml"}));
    EXPECT_FALSE(controller->canUndo());
    EXPECT_EQ(floor().getEventManager().getEventCount(), 0);
    EXPECT_EQ(floor().getAreaManager().getAreaCount(), 0);
    // The bounds are the element's row 7 and col 10, so all 70 cells of the new floor are compared
    // with a default cell.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(floor().getCell(x, y), FloorCell{}) << x << "," << y;
    // The committed cells must move to the new floor as well; otherwise they would still describe
    // the floor that was left.
    EXPECT_EQ(controller->getCommittedCells(), floor().getCells());
    EXPECT_EQ(floor().getWidth(), 10);
    EXPECT_EQ(floor().getHeight(), 7);
    EXPECT_EQ(floor().getName(0), u"Cellar");
    EXPECT_EQ(floor().getName(1), u"地下倉庫");
    EXPECT_EQ(floor().getLevel(), 3);
    EXPECT_EQ(floor().getOwnVisibleDistance(), 2);
    EXPECT_EQ(floor().getEnemyTableID(), 7);
    EXPECT_EQ(floor().getEncounterSteps(), 12);
    EXPECT_TRUE(floor().isTeleportable());
    EXPECT_FALSE(floor().isDisplayable());
    EXPECT_EQ(floor().getBgm(), u"boss/battle.ogg");
    // Absent sound attributes take the defaults; a picture slot left empty has no picture.
    EXPECT_EQ(floor().getFootstep(), u"footstep.wav");
    EXPECT_EQ(floor().getDoorSe(), u"door.wav");
    EXPECT_TRUE(floor().hasImage(MyrMapImage::Background));
    EXPECT_FALSE(floor().hasImage(MyrMapImage::Floor2D));
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
}

TEST_F(MapCreate, AnEditKeepsCellsEventsAreasAndHistory) {
    ASSERT_TRUE(run("E2", {"stroke left @0,0 @0,0"}));
    ASSERT_TRUE(controller->canUndo());
    const MyrMap::CellGrid cells = floor().getCells();
    // The name stays E2 and keepMap is true, so this is an edit in place. The element's col is 10
    // while E2 is 6 wide, yet the cell grid must come out equal.
    ASSERT_TRUE(controller->createMap(data(u"E2", {{u"footstep", u""}, {u"door", u""}}), true));
    EXPECT_EQ(controller->getMapName(), "E2");
    EXPECT_EQ(floor().getCells(), cells);
    EXPECT_EQ(floor().getEventManager().getEventCount(), 2);
    EXPECT_EQ(floor().getAreaManager().getAreaCount(), 1);
    EXPECT_TRUE(controller->canUndo());
    // "None" stores an empty sound; the default applies only to an absent attribute.
    EXPECT_EQ(floor().getFootstep(), u"");
    EXPECT_EQ(floor().getDoorSe(), u"");
    // An unchanged name must not count as a rename: the pair just written would be the one
    // removed.
    EXPECT_EQ(tempFiles(tempFolder), (std::set<std::string>{"E2.map", "E2.xml"}));
}

TEST_F(MapCreate, ARenameReplacesTheWorkingFilesAndMarksTheProjectPairForDeletion) {
    ASSERT_TRUE(run("E2", {"stroke left @0,0 @0,0"}));
    // Puts E2's working pair on disk first, so that the rename has old files to remove.
    ASSERT_TRUE(controller->saveMapToTemp());
    ASSERT_TRUE(controller->createMap(data(u"Cellar1"), true));
    EXPECT_EQ(controller->getMapName(), "Cellar1");
    EXPECT_EQ(tempFiles(tempFolder), (std::set<std::string>{"Cellar1.map", "Cellar1.xml"}));
    // The project folder still holds E2 at this point. The rename just records the name, and
    // saveAll below carries out the deletion together with writing Cellar1.
    EXPECT_EQ(controller->workingCopies().getDeletedMapNames(), (std::set<std::string>{"E2"}));
    ASSERT_TRUE(controller->saveAll());
    EXPECT_FALSE(fs::exists(mapFolder() / "E2.map"));
    EXPECT_TRUE(fs::exists(mapFolder() / "Cellar1.map"));
}

TEST_F(MapCreate, RefusedNamesChangeNothing) {
    // keepMap true stands for an edit and false for a new map. E2 is refused just for a new map,
    // since an edit may keep its own name. "e1" clashes with E1, so case does not make a name
    // free. The long name is 200 characters of three UTF-8 bytes each, 600 bytes in all.
    const struct {
        std::u16string name;
        bool keepMap;
        std::string message;
    } cases[] = {
        {u"", true, "A map name must not be empty."},
        {u"", false, "A map name must not be empty."},
        {u"../x", true, "This name cannot be stored in the map list."},
        {u"🐉", false, "This name cannot be stored in the map list."},
        {std::u16string(200, u'地'), true, "This name cannot be stored in the map list."},
        {u"E1", true, "There is a file with the same name. please change the name"},
        {u"e1", false, "There is a file with the same name. please change the name"},
        {u"E2", false, "There is a file with the same name. please change the name"},
    };
    for (const auto& c : cases) {
        // Each case starts from a cleared transcript and a reopened E2, so exactly one message is
        // expected per case.
        transcript.clear();
        ASSERT_TRUE(run("E2", {"stroke left @0,0 @0,0"}));
        const MyrMap::CellGrid cells = floor().getCells();
        EXPECT_FALSE(controller->createMap(data(c.name), c.keepMap));
        EXPECT_EQ(messages(), Lines{"message " + c.message});
        EXPECT_EQ(controller->getMapName(), "E2");
        EXPECT_EQ(floor().getCells(), cells);
        // Width 6 instead of 10 and a level other than 3 show that none of the element was applied
        // before the refusal.
        EXPECT_EQ(floor().getWidth(), 6);
        EXPECT_NE(floor().getLevel(), 3);
        EXPECT_TRUE(controller->canUndo());
        // An accepted new map would first save the open floor. With the stroke still unsaved, an
        // empty folder proves that the name is checked before any file is written.
        EXPECT_TRUE(tempFiles(tempFolder).empty());
    }
}

TEST_F(MapCreate, AFailedSaveKeepsTheOldNameAndFiles) {
    // A folder where the new working copy would go makes the save fail.
    ASSERT_TRUE(run("E2", {}));
    ASSERT_TRUE(controller->saveMapToTemp());
    fs::create_directory(tempFolder / "Cellar1.map");
    EXPECT_FALSE(controller->createMap(data(u"Cellar1"), true));
    EXPECT_EQ(controller->getMapName(), "E2");
    // The old pair may go only after the new one is written. Here the new write fails, so both E2
    // files must still be there.
    EXPECT_TRUE(fs::is_regular_file(tempFolder / "E2.map"));
    EXPECT_TRUE(fs::is_regular_file(tempFolder / "E2.xml"));
    // A mark left behind by the failed rename would make the next saveAll delete E2 from the
    // project.
    EXPECT_TRUE(controller->workingCopies().getDeletedMapNames().empty());
    ASSERT_EQ(messages().size(), 1u);
    // Just the start of the message is fixed; what follows the colon is left open.
    EXPECT_TRUE(messages()[0].starts_with("message Couldn't save the .map file: ")) << messages()[0];

    // A new map whose save fails goes back to the previous map as step 3 saved it.
    transcript.clear();
    ASSERT_TRUE(run("E2", {"stroke left @0,0 @0,0"}));
    const MyrMap::CellGrid cells = floor().getCells();
    fs::create_directory(tempFolder / "E3.map");
    // E2 is saved without trouble and E3 then fails, so the controller has to come back to E2. The
    // stroke made above and both events must be there again.
    EXPECT_FALSE(controller->createMap(data(u"E3"), false));
    EXPECT_EQ(controller->getMapName(), "E2");
    EXPECT_EQ(floor().getCells(), cells);
    EXPECT_EQ(floor().getEventManager().getEventCount(), 2);

    // When the open floor cannot be saved first, nothing changes.
    transcript.clear();
    ASSERT_TRUE(run("E2", {"stroke left @0,0 @0,0"}));
    fs::create_directory(tempFolder / "E2.map");
    // This time the blocked file is E2's own, so the very first save fails. The map is not left at
    // all, which is why the undo history is checked here, and E3.map must not appear.
    EXPECT_FALSE(controller->createMap(data(u"E3"), false));
    EXPECT_EQ(controller->getMapName(), "E2");
    EXPECT_EQ(floor().getCells(), cells);
    EXPECT_TRUE(controller->canUndo());
    EXPECT_FALSE(fs::exists(tempFolder / "E3.map"));
}

TEST_F(MapCreate, ANamePendingDeletionCanBeTakenAgain) {
    // E1 was renamed away: its name is free again, and a failed save keeps it pending.
    ASSERT_TRUE(run("E1", {}));
    // The rename leaves E1 marked for deletion while its files are still in the project, so a
    // plain check for existing files would call the name taken.
    ASSERT_TRUE(controller->createMap(data(u"Moved"), true));
    ASSERT_EQ(controller->workingCopies().getDeletedMapNames(), (std::set<std::string>{"E1"}));
    fs::create_directory(tempFolder / "E1.map");
    EXPECT_FALSE(controller->createMap(data(u"E1"), true));
    // If the mark were dropped before the save had succeeded, the old E1 would stay in the project
    // after a later saveAll.
    EXPECT_EQ(controller->workingCopies().getDeletedMapNames(), (std::set<std::string>{"E1"}));
    fs::remove(tempFolder / "E1.map");
    EXPECT_TRUE(controller->createMap(data(u"E1"), true));
    EXPECT_EQ(controller->getMapName(), "E1");
    // Taking the name back must clear its mark, or saveAll would delete the map that now uses it.
    EXPECT_TRUE(controller->workingCopies().getDeletedMapNames().empty());
}

}  // namespace
