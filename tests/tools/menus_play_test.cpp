// The player's menus in the game: dkit game play on a copy of the menus' fixture project. A
// load leaves no party active, so the title resumes the saved party (restartAdventure, one
// Return on its row); the maze then camps at once, and the project's onCamp opens the camp
// menu and saves when it closes. The checks compare the menus' transcript lines and the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class MenusPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = makeScratchFolder("dkit_menus_play");
        fs::copy(fixturePath("menus/project"), root / "fixture", fs::copy_options::recursive);
        ASSERT_EQ(runDkit({"game", "menu-fixtures", (root / "fixture").string()}).status, 0);
        writeBytes(root / "fixture" / "Scripts" / "Game.txt", "restartAdventure();\n");
        writeBytes(root / "fixture" / "Scripts" / "Maze.txt", "function onCamp(room) {\n    SceneManager.camp();\n    save(0);\n}\n");
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    // A fresh copy; the keys one every 10 frames after the Return on the party's row (frame
    // 10), then 20 frames more. `shot`: a screenshot 10 frames after the last key.
    static DkitResult play(const std::string& name, const Lines& keys, const std::string& shot = {}) {
        const fs::path project = root / name;
        fs::remove_all(project);
        fs::copy(root / "fixture", project, fs::copy_options::recursive);
        std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--key", "10:Return"};
        int frame = 10;
        for (const std::string& key : keys) {
            frame += 10;
            args.insert(args.end(), {"--key", std::to_string(frame) + ":" + key});
        }
        if (!shot.empty()) args.insert(args.end(), {"--shot", std::to_string(frame + 10) + ":" + (root / shot).string()});
        args.insert(args.end(), {"--frames", std::to_string(frame + 20)});
        return runDkit(args);
    }
    static std::string saved(const std::string& name) { return readBytes(root / name / "Data" / "Save.xml"); }
    static void compareShot(const std::string& golden, const std::string& shot) {
        const DkitResult compared = runDkit({"picture", "compare", "--tolerance", "8",
                                             (fixturePath("menus/golden") / golden).string(), (root / shot).string()});
        EXPECT_EQ(compared.status, 0) << golden << ": " << compared.out << compared.err;
    }

    static inline fs::path root;
};

// The menus' words and the saves, without their frame numbers.
Lines menuEvents(const std::string& out) {
    return transcriptEvents(out, {"open", "close", "menu", "rows", "grid", "message", "save"}, false);
}

TEST_F(MenusPlay, CampMenuOffersWhatThePartyCanDoAndSaves) {
    const DkitResult shown = play("camp-shot", {}, "camp.png");
    EXPECT_EQ(shown.status, 0) << shown.err;
    compareShot("camp.png", "camp.png");

    const DkitResult result = play("camp", {"X"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(inOrder(menuEvents(result.out), {"open CommandWindow", "menu 呪文|調べる|装備|並び替え|冒険を中断する",
                                                 "close CommandWindow", "save 0"}))
        << result.out;
    const std::string text = asciiOfUtf16(saved("camp"));
    EXPECT_EQ(attributeOf(text, "Character", 0, "HP"), "10");
    EXPECT_TRUE(attributeOf(text, "Character", 0, "priestMP").starts_with("0,3,1,")) << text;
    EXPECT_EQ(attributeOf(text, "Character", 1, "HP"), "50");
    EXPECT_TRUE(attributeOf(text, "Character", 1, "itemState").starts_with("128,0,0,0,0,128,32,")) << text;
}

// Gorm takes the Long Sword in hand; cancel goes back one kind, then out.
TEST_F(MenusPlay, EquipmentChangesReachTheSave) {
    const DkitResult result =
        play("equip", {"Down", "Down", "Return", "Down", "Return", "Down", "Return", "X", "X", "X", "X"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(inOrder(menuEvents(result.out), {"menu Ilsa|Gorm|Tam", "open EquipmentWindow",
                                                 "rows *Dagger| Long Sword| Greatsword|装備していない", "rows 装備していない",
                                                 "close EquipmentWindow", "save 0"}))
        << result.out;
    const std::string text = asciiOfUtf16(saved("equip"));
    EXPECT_TRUE(attributeOf(text, "Character", 1, "itemState").starts_with("0,128,0,0,0,128,32,")) << text;
    EXPECT_EQ(attributeOf(text, "Character", 1, "AC"), "10");
}

// Gorm goes through his kinds keeping what he wears; the worn Ring's special power, invoked,
// runs its script: its message is shown and Gorm is left with 1 hit point.
TEST_F(MenusPlay, TheRingsSpecialPowerRunsItsScript) {
    const DkitResult result = play("power", {"Down", "Down", "Return", "Down", "Return", "Return", "Return", "Return",
                                             "Return", "Return", "Return", "Return", "Return", "X", "X", "X", "X"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(inOrder(menuEvents(result.out), {"open EquipmentWindow", "message The ring glows.", "save 0"})) << result.out;
    EXPECT_EQ(attributeOf(asciiOfUtf16(saved("power")), "Character", 1, "HP"), "1");
}

// Ilsa heals herself with her first spell.
TEST_F(MenusPlay, FieldSpellHealsAndSpendsItsPoint) {
    const DkitResult result = play("cast", {"Return", "Return", "Return", "Return", "Return", "X", "X"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(inOrder(menuEvents(result.out), {"open FieldMagicWindow", "rows Heal|Bless|Cure Poison|Map", "grid Ilsa",
                                                 "message Ilsaの傷が10回復した。", "close FieldMagicWindow",
                                                 "save 0"}))
        << result.out;
    const std::string text = asciiOfUtf16(saved("cast"));
    EXPECT_EQ(attributeOf(text, "Character", 0, "HP"), "20");
    EXPECT_TRUE(attributeOf(text, "Character", 0, "priestMP").starts_with("0,2,1,")) << text;
}

// The menus as the player sees them, each stopped where its window is shown (goldens looked
// at): Gorm's status sheet, the field magic window, the item window and the equipment window on
// the shield kind.
TEST_F(MenusPlay, WindowsMatchTheirGoldens) {
    const struct {
        const char* golden;
        Lines keys;
    } cases[] = {{"status.png", {"Down", "Return", "Down", "Return"}},
                 {"field-magic.png", {"Return"}},
                 {"items.png", {"Down", "Return", "Down", "Return", "Return"}},
                 {"equip-shield.png", {"Down", "Down", "Return", "Down", "Return", "Down", "Return", "Return"}}};
    for (const auto& c : cases) {
        const DkitResult shown = play(std::string("shot-") + c.golden, c.keys, c.golden);
        EXPECT_EQ(shown.status, 0) << c.golden << ": " << shown.err;
        compareShot(c.golden, c.golden);
    }
}

// Gorm's status sheet: its opening is told before its command menu, which has the cursor on its
// first entry, so Return uses an item at once; the Potion heals him and breaks, the later slots
// moving up.
TEST_F(MenusPlay, StatusSheetUsesAnItem) {
    const DkitResult result = play("item", {"Down", "Return", "Down", "Return", "Return", "Down", "Down", "Down", "Down",
                                            "Return", "Return", "Return", "Return", "X", "X", "X", "X"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(inOrder(menuEvents(result.out),
                        {"open PlayerStatusWindow", "menu アイテムを使う|アイテムを渡す|装備|整理する|呪文を調べる|所持金を集める|アイテムを捨てる",
                         "rows *Dagger| Long Sword| Greatsword| Buckler| Potion|*Ring|?Odd Helm", "open ItemUseWindow",
                         "message Gormは Potionを使った。", "message Gormの傷が5回復した。",
                         "message  Potionは壊れた!", "close PlayerStatusWindow", "save 0"}))
        << result.out;
    const std::string text = asciiOfUtf16(saved("item"));
    EXPECT_EQ(attributeOf(text, "Character", 1, "HP"), "55");
    EXPECT_TRUE(attributeOf(text, "Character", 1, "itemState").starts_with("128,0,0,0,128,32,0,")) << text;
}

// The Map spell opens the automap viewer on the party's floor, the floors by their display
// names, the visited cells drawn with the floor's overhead pictures; leaving it goes back to
// the spell list, and the spell's point is spent.
TEST_F(MenusPlay, MapSpellOpensTheAutomap) {
    const Lines cast = {"Return", "Down", "Down", "Down", "Return", "Return"};
    const DkitResult shown = play("map-shot", cast, "automap.png");
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(inOrder(menuEvents(shown.out), {"grid Ilsa", "open MapHistoryPane", "rows First Floor|Deep Floor"}))
        << shown.out;
    compareShot("automap-play.png", "automap.png");

    Lines keys = cast;
    keys.insert(keys.end(), {"X", "X", "X"});
    const DkitResult result = play("map", keys);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(inOrder(menuEvents(result.out), {"close MapHistoryPane", "close FieldMagicWindow",
                                                 "menu 呪文|調べる|装備|並び替え|冒険を中断する", "save 0"}))
        << result.out;
    EXPECT_TRUE(attributeOf(asciiOfUtf16(saved("map")), "Character", 0, "priestMP").starts_with("0,3,0,"));
}

}  // namespace
