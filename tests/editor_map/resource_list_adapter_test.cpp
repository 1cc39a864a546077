// The rows, texts, values and paths of the resource drop-downs over a catalogue built in code.
#include "editor/map/resource_list_adapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "map/game_resource_manager.h"

namespace {

using editor::ResourceListAdapter;
using Texts = std::vector<std::string>;

// Fills the global resource lists with a small catalogue and reads it back through
// ResourceListAdapter. The adapter turns a kind into rows: perhaps a None row, then the kind's own
// files, then textures of related kinds under their full path. Each test builds its adapter after
// SetUp has filled the lists and checks the rows, labels, values and paths by index.
class ResourceRows : public ::testing::Test {
protected:
    void SetUp() override {
        fill(ResourceBackgroundMusic, {"town.ogg", "boss/battle.ogg"});
        fill(ResourceBackgroundSound, {});
        // The same file is listed twice on purpose: the adapter shows it as one row, while the
        // list itself keeps two entries.
        fill(ResourceFloor, {"stone.png", "stone.png"});
        fill(ResourceCeiling, {"rock.png"});
        fill(ResourceWall, {"brick.png"});
        fill(ResourceDoor, {"oak.png"});
        fill(ResourceTile, {});
    }
    void TearDown() override {
        // The lists are shared by the whole program, so kinds 1 to 10 are emptied to keep these
        // entries out of other tests.
        for (int kind = 1; kind <= 10; ++kind) getResourceList(kind).clear();
    }
    static void fill(int kind, const Texts& paths) {
        getResourceList(kind).clear();
        for (const std::string& path : paths)
            GameResourceManager::getInstance().addItem(kind, std::make_unique<ResourceItem>(-1, path));
    }
    // Collects the stored rows; shown, below, collects the labels a user reads. The two differ for
    // files in subfolders and for related kinds.
    static Texts rows(const ResourceListAdapter& adapter) {
        Texts texts;
        for (int i = 0; i < adapter.getCount(); ++i) texts.push_back(adapter.getRow(i));
        return texts;
    }
    static Texts shown(const ResourceListAdapter& adapter) {
        Texts texts;
        for (int i = 0; i < adapter.getCount(); ++i) texts.push_back(adapter.getItemText(i));
        return texts;
    }
};

TEST_F(ResourceRows, KindsListTheirRelatedTexturesAndTheNoneRow) {
    struct Case {
        int kind;
        Texts rows;
        Texts shown;
    };
    // For a floor, stone.png stands bare as its own kind, while rock.png keeps its full path as a
    // row and is labelled with its folder in brackets. Sounds have a None row even with no files;
    // tiles have no rows at all.
    const Case cases[] = {
        {ResourceFloor,
         {"None", "stone.png", "Graphics/Dungeon/Ceilings/rock.png", "Graphics/Dungeon/Walls/brick.png"},
         {"None", "stone.png", "rock.png (Ceilings)", "brick.png (Walls)"}},
        {ResourceWall,
         {"brick.png", "Graphics/Dungeon/Floors/stone.png", "Graphics/Dungeon/Ceilings/rock.png",
          "Graphics/Dungeon/Doors/oak.png"},
         {"brick.png", "stone.png (Floors)", "rock.png (Ceilings)", "oak.png (Doors)"}},
        {ResourceDoor, {"oak.png"}, {"oak.png"}},
        {ResourceBackgroundSound, {"None"}, {"None"}},
        {ResourceBackgroundMusic, {"None", "town.ogg", "boss/battle.ogg"}, {"None", "town.ogg", "battle.ogg (boss)"}},
        {ResourceTile, {}, {}},
    };
    for (const Case& c : cases) {
        ResourceListAdapter adapter(c.kind);
        EXPECT_EQ(rows(adapter), c.rows) << c.kind;
        EXPECT_EQ(shown(adapter), c.shown) << c.kind;
    }
}

TEST_F(ResourceRows, ValuesPathsAndLookups) {
    ResourceListAdapter floors(ResourceFloor);
    // Row 0 is None, and it answers empty texts instead of the word.
    EXPECT_EQ(floors.getValue(0), "");
    EXPECT_EQ(floors.getPath(0), "");
    // A file of the adapter's own kind has the short name as its value, and the path adds the
    // kind's folder. For a related texture both are the full path.
    EXPECT_EQ(floors.getValue(1), "stone.png");
    EXPECT_EQ(floors.getPath(1), "Graphics/Dungeon/Floors/stone.png");
    EXPECT_EQ(floors.getValue(2), "Graphics/Dungeon/Ceilings/rock.png");
    EXPECT_EQ(floors.getPath(2), "Graphics/Dungeon/Ceilings/rock.png");
    // The None row shifts the files by one, so index 2 is the second piece of music.
    EXPECT_EQ(ResourceListAdapter(ResourceBackgroundMusic).getPath(2), "Audio/BGM/boss/battle.ogg");

    struct Lookup {
        std::string path;
        int index;
    };
    // A file of the own kind is found by its short name and by its full path, both at row 1.
    // Letter case must match, and an empty path finds the None row.
    for (const Lookup& l : {Lookup{"stone.png", 1}, Lookup{"Graphics/Dungeon/Floors/stone.png", 1},
                            Lookup{"graphics/dungeon/floors/stone.png", -1}, Lookup{"", 0}, Lookup{"x.png", -1}})
        EXPECT_EQ(floors.indexOfPath(l.path), l.index) << l.path;
    // Doors have no None row, so an empty path has nothing to match.
    EXPECT_EQ(ResourceListAdapter(ResourceDoor).indexOfPath(""), -1);

    // A row added in other letter case still counts as a dungeon path.
    floors.add("GRAPHICS/dungeon/Walls/x.png");
    // If the prefix were not recognised, the floor folder would be put in front of it.
    EXPECT_EQ(floors.getPath(floors.getCount() - 1), "GRAPHICS/dungeon/Walls/x.png");
}

TEST_F(ResourceRows, AddKeepsRowsUniqueUntilRemoved) {
    ResourceListAdapter floors(ResourceFloor);
    floors.add("stone.png");
    EXPECT_EQ(floors.getCount(), 4);
    // Removing row 1 leaves three rows. The name is then free again, and adding it puts it at the
    // end instead of its old place.
    floors.remove(1);
    floors.add("stone.png");
    EXPECT_EQ(rows(floors).back(), "stone.png");
    EXPECT_EQ(floors.getCount(), 4);
}

TEST_F(ResourceRows, ListenerDecidesTheNoneRow) {
    // The listener's answer overrules the default in both directions: walls gain the None row and
    // floors lose theirs.
    struct Walls : ResourceListAdapter::Listener {
        bool showsNoneFor(int kind) const override { return kind == ResourceWall; }
    } listener;
    ResourceListAdapter walls(ResourceWall, &listener);
    EXPECT_TRUE(walls.hasNoneEntry());
    EXPECT_EQ(walls.getRow(0), "None");
    EXPECT_EQ(walls.getValue(0), "");
    EXPECT_FALSE(ResourceListAdapter(ResourceFloor, &listener).hasNoneEntry());
}

// Rows outside the list answer empty texts instead of throwing out of a dialog.
TEST_F(ResourceRows, RowsOutsideTheListAnswerEmptyTexts) {
    ResourceListAdapter floors(ResourceFloor);
    // The floor list has four rows, 0 to 3, so 4 is the first index past the end.
    for (int index : {-1, 4, 1000}) {
        EXPECT_EQ(floors.getValue(index), "") << index;
        EXPECT_EQ(floors.getPath(index), "") << index;
        EXPECT_EQ(floors.getItemText(index), "") << index;
    }
    floors.remove(-1);
    floors.remove(99);
    EXPECT_EQ(floors.getCount(), 4);
    // The resource list has no None row and holds two entries, so index 2 is already outside it.
    EXPECT_EQ(editor::getResourceFileName(getResourceList(ResourceFloor), 2), "");
    EXPECT_EQ(editor::getResourceFileName(getResourceList(ResourceFloor), -1), "");
}

}  // namespace
