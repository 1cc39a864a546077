// dkit editor resource-rows and unique-map-name over a small project made here: the catalogue's
// rows as the map properties dialog lists them, and the names proposed for new maps.
#include <gtest/gtest.h>

#include <sstream>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Works on a scratch project that SetUp builds anew for each test and TearDown removes, so a test
// may add files without affecting another. The helper rows serves the resource-rows checks that
// must succeed; the usage error and the name proposals call runDkit directly.
class EditorMapCommands : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("editor_map_commands");
        // FloorList names stone.png twice, under ids 0 and 1, and the rows below expect a single
        // entry for both.
        writeBytes(folder / "Data" / "ResourceManager.xml", R"(<ResourceManager>
<BackgroundMusicList><BGM id="0" path="town.ogg"/><BGM id="1" path="boss/battle.ogg"/></BackgroundMusicList>
<FloorList><Texture id="0" path="stone.png"/><Texture id="1" path="stone.png"/></FloorList>
<CeilingList><Texture id="0" path="rock.png"/></CeilingList>
<WallList><Texture id="0" path="brick.png"/></WallList>
<DoorList><Texture id="0" path="oak.png"/></DoorList>
</ResourceManager>)");
        for (const char* map : {"Town", "Map05", "Map06"}) writeBytes(folder / "Project" / (std::string(map) + ".map"), "");
    }
    void TearDown() override { fs::remove_all(folder); }
    // A failing run is reported with EXPECT, because ASSERT needs a void function; the caller
    // still gets whatever lines were printed.
    Lines rows(const Lines& options) {
        std::vector<std::string> args{"editor", "resource-rows", "--project", folder.string()};
        args.insert(args.end(), options.begin(), options.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return textLines(result.out);
    }
    fs::path folder;
};

// The --path lookups print as index lines after the rows. The short and the full path both find
// row 1, another letter case gives -1, and an empty path gives row 0, None.
TEST_F(EditorMapCommands, ResourceRows) {
    EXPECT_EQ(rows({"--path", "stone.png", "--path", "Graphics/Dungeon/Floors/stone.png", "--path",
                    "graphics/dungeon/floors/stone.png", "--path", "", "6"}),
              (Lines{"0\tNone\tNone\t\t", "1\tstone.png\tstone.png\tstone.png\tGraphics/Dungeon/Floors/stone.png",
                     "2\tGraphics/Dungeon/Ceilings/rock.png\trock.png (Ceilings)\tGraphics/Dungeon/Ceilings/rock.png\t"
                     "Graphics/Dungeon/Ceilings/rock.png",
                     "3\tGraphics/Dungeon/Walls/brick.png\tbrick.png (Walls)\tGraphics/Dungeon/Walls/brick.png\t"
                     "Graphics/Dungeon/Walls/brick.png",
                     "index stone.png 1", "index Graphics/Dungeon/Floors/stone.png 1",
                     "index graphics/dungeon/floors/stone.png -1", "index  0"}));
    EXPECT_EQ(rows({"1"})[2], "2\tboss/battle.ogg\tbattle.ogg (boss)\tboss/battle.ogg\tAudio/BGM/boss/battle.ogg");
    EXPECT_EQ(rows({"9"}), Lines{"0\toak.png\toak.png\toak.png\tGraphics/Dungeon/Doors/oak.png"});
    EXPECT_EQ(rows({"--none-for", "8", "8"})[0], "0\tNone\tNone\t\t");
    // With row 1 removed, rock.png and brick.png move up to 1 and 2, so stone.png added again
    // lands last as row 3. Twelve characters cover the number, the name and both tabs.
    EXPECT_EQ(rows({"--remove", "1", "--add", "stone.png", "6"}).back().substr(0, 12), "3\tstone.png\t");
    EXPECT_EQ(runDkit({"editor", "resource-rows", "x"}).status, 2);
}

TEST_F(EditorMapCommands, UniqueMapName) {
    const fs::path temp = folder / "temp";
    fs::create_directories(temp);
    writeBytes(temp / "Map1000.map", "");
    // The number counts on until a name is free: Map05 passes the existing Map06 and gives Map07.
    // Town has no number and gets 01; B9 widens to B10. Map999 is expected to give Map1000 even
    // with Map1000.map in temp.
    const struct {
        std::string name;
        bool withTemp;
        std::string proposal;
    } cases[] = {
        {"Map05", false, "Map07"}, {"Town", false, "Town01"}, {"B9", false, "B10"},
        {"Map999", true, "Map1000"}, {"Map1000", false, "Map1001"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"editor", "unique-map-name", "--project", folder.string()};
        if (c.withTemp) args.insert(args.end(), {"--temp", temp.string()});
        args.push_back(c.name);
        EXPECT_EQ(runDkit(args).out, c.proposal + "\n") << c.name;
    }
    // Here both folders count: Map06 is taken in the project and Map07 in temp, which leaves
    // Map08.
    writeBytes(temp / "Map07.map", "");
    EXPECT_EQ(runDkit({"editor", "unique-map-name", "--project", folder.string(), "--temp", temp.string(), "Map05"}).out,
              "Map08\n");
}

}  // namespace
