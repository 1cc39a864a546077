/*
 * Builds small projects in a temporary folder, feeds XML lists to the sprite list and the resource
 * catalogue, and checks which pictures, animations, numbers and paths come out. The sprite tests
 * fill the shared SpriteList, sometimes the shared floor kinds too, and read the result back
 * through a GameObject. The catalogue tests write the list file to disk and load it, or add items
 * directly. Paths are resolved against the project folder held by picture_io, so that folder is
 * set before a list is read. Lists, picture cache and project folder outlive a test, so what one
 * test fills is emptied or pointed elsewhere afterwards.
 */
#include <gtest/gtest.h>

#include "comma_locale.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "database/event_floor_list.h"
#include "foundation/text_conversion.h"
#include "map/game_resource_manager.h"
#include "map/sprite.h"
#include "map/sprite_list.h"
#include "media/image_manager.h"
#include "media/picture_io.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"

namespace {

// Leftovers of an earlier run are deleted first, so a test finds just what it wrote itself. The
// name has to differ between tests, because a second call with the same name wipes the first
// project.
std::filesystem::path makeProject(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    auto folder = std::filesystem::path(tmp ? tmp : "/tmp") / ("map_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Data");
    std::filesystem::create_directories(folder / "Graphics");
    return folder;
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// line loads it. An existing file is replaced, and binary mode keeps the line ends as given.
void writeText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Parse reports go to a recording notifier instead of the terminal.
class QuietNotifier : public testing::Test {
protected:
    // The former notifier is kept so that TearDown can put it back for the tests that follow.
    void SetUp() override { previous = platform::setNotifier(std::make_shared<platform::RecordingNotifier>()); }
    void TearDown() override {
        platform::setNotifier(previous);
        // The project folder is shared by the whole process. Without this, a later test would
        // resolve its paths inside this test's temporary project.
        picture_io::setProjectFolder(std::filesystem::current_path());
    }
    std::shared_ptr<platform::Notifier> previous;
};

// A project with one 64 × 64 sheet, Graphics/<sheetName>, made the current project.
class SpriteListTest : public QuietNotifier {
protected:
    // A failed ASSERT leaves just this helper and not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    void useProjectWithSheet(const std::string& name, const std::string& sheetName) {
        const auto project = makeProject(name);
        Image sheet;
        ASSERT_TRUE(sheet.create(64, 64));
        ASSERT_TRUE(sheet.saveAs((project / "Graphics" / sheetName).u16string()));
        picture_io::setProjectFolder(project);
    }
};

TEST_F(SpriteListTest, AnimationsFromTheList) {
    ASSERT_NO_FATAL_FAILURE(useProjectWithSheet("sprites", "hero.bmp"));
    SpriteList& list = SpriteList::getInstance();
    ASSERT_TRUE(list.parse(uR"(<SpriteList>
  <Sprite id="Hero" image="graphics\HERO.bmp" colorKey="#ff00ff" offsetX="2" offsetY="3">
    <Animation action="walk" direction="South" sound="step.wav">
      <frame time="100" x="0" y="0" width="16" height="32"/>
      <frame time="200" x="16" y="0" width="16" height="32"/>
    </Animation>
    <Animation action="" direction="North"><frame time="5"/></Animation>
    <Animation action="stand" direction="North" loop="0"><frame time="5"/></Animation>
  </Sprite>
  <Sprite id="Hero" image="Graphics/other.bmp"/>
  <Group><Sprite id="Outside" image="/etc/hostname"/></Group>
  <Sprite id="Up" image="../hero.bmp"/>
  <Sprite id="Missing" image="Graphics/none.png"/>
</SpriteList>)"));
    // Sprites inside a Group count as well, and duplicates are kept: Hero, Hero, Outside, Up,
    // Missing. In document order Outside therefore has index 2.
    EXPECT_EQ(list.getSpriteCount(), 5);
    EXPECT_EQ(list.getSpriteElement(2)->getAttribute(u"id"), u"Outside");
    EXPECT_EQ(list.readSprite(u""), nullptr);

    GameObject hero;
    ASSERT_TRUE(readAnimations(hero, u"Hero"));  // the first of the two
    // The list says graphics\HERO.bmp while the file is Graphics/hero.bmp, so a picture here shows
    // that separators and letter case were both settled.
    ASSERT_NE(hero.getImage(), nullptr);
    EXPECT_EQ(hero.getImage()->getBitmap().getColorKey(), 0xFF00FFu);
    auto& animations = hero.getAnimations();
    ASSERT_EQ(animations.size(), 2u);  // the one without an action adds nothing
    // The key is the action followed by the direction, "walk" and "South".
    const AnimationList& walk = animations.at(u"walkSouth");
    ASSERT_EQ(walk.frames.size(), 2u);
    // The sprite's offset is added to the frame's position: 16 + 2 = 18 and 0 + 3 = 3. The size
    // stays as written.
    EXPECT_EQ(walk.frames[1].rect, Rect(18, 3, 16, 32));
    EXPECT_EQ(walk.frames[1].time, 200);
    // An animation without a loop attribute repeats; loop="0", as on the standing one, turns that
    // off.
    EXPECT_TRUE(walk.loop);
    EXPECT_EQ(walk.sound, u"step.wav");
    EXPECT_FALSE(animations.at(u"standNorth").loop);

    // Outside has an absolute path, Up climbs out of the project, Missing names a file that is not
    // there and Nobody has no entry. Each fails and leaves the object without a picture.
    for (const char16_t* id : {u"Outside", u"Up", u"Missing", u"Nobody"}) {
        GameObject other;
        EXPECT_FALSE(readAnimations(other, id)) << toMultiByte(id);
        EXPECT_EQ(other.getImage(), nullptr);
    }
    // A broken list: empty, false.
    EXPECT_FALSE(list.parse(u"<SpriteList><Sprite"));
    // The five sprites of the earlier parse are gone too: a failed parse does not fall back to the
    // former list.
    EXPECT_EQ(list.getSpriteCount(), 0);
    ImageManager::getInstance().clear();
}

// An object's event-floor kind gives its type name and, when the kind names one, its sprite.
TEST_F(SpriteListTest, TypeNameAndSpriteFromTheFloorKind) {
    ASSERT_NO_FATAL_FAILURE(useProjectWithSheet("kinds", "door.bmp"));
    ASSERT_TRUE(SpriteList::getInstance().parse(uR"(<SpriteList>
  <Sprite id="DoorSprite" image="Graphics/door.bmp"><Animation action="walk" direction="None"><frame time="9" width="32" height="32"/></Animation></Sprite>
  <Sprite id="BrokenSprite" image="Graphics/none.bmp"/>
</SpriteList>)"));
    MyrFloorList& kinds = MyrFloorList::getInstance();
    kinds.clear();
    const struct { const char16_t* name; const char16_t* sprite; } table[] = {
        {u"Door", u"DoorSprite"}, {u"Plain", u""}, {u"Unlisted", u"NoSuchSprite"}, {u"Broken", u"BrokenSprite"},
    };
    for (const auto& row : table) {
        auto kind = std::make_unique<MyrFloorData>();
        kind->setName(row.name);
        kind->setSprite(row.sprite);
        // Inserting at the current size appends, so a kind's index is its row in the table, and
        // type 2 below means Unlisted.
        kinds.insert(std::move(kind), kinds.size());
    }

    // The result of applyTypeSprite tells whether the kind names a sprite, not whether a picture
    // was loaded: type 2 returns true and takes the name, yet gets neither picture nor animation.
    const struct { int type; const char16_t* name; bool applied; const char16_t* spriteName; bool animated; } cases[] = {
        {0, u"Door", true, u"DoorSprite", true},
        {1, u"Plain", false, u"before", false},           // the kind names no sprite
        {2, u"Unlisted", true, u"NoSuchSprite", false},   // named, but the list lacks it
        {3, u"Broken", true, u"BrokenSprite", false},     // named, its picture does not load
        {4, u"", false, u"before", false},                // one past the last kind
        {-1, u"", false, u"before", false},
    };
    for (const auto& c : cases) {
        GameObject object;
        object.setType(c.type);
        // The preset name shows that an object whose kind gives no sprite keeps the name it had.
        object.setSpriteName(u"before");
        EXPECT_EQ(object.getTypeName(), c.name) << c.type;
        EXPECT_EQ(object.applyTypeSprite(), c.applied) << c.type;
        EXPECT_EQ(object.getSpriteName(), c.spriteName) << c.type;
        EXPECT_EQ(object.getAnimations().count(u"walkNone"), c.animated ? 1u : 0u) << c.type;
        EXPECT_EQ(object.getImage() != nullptr, c.animated) << c.type;
    }
    kinds.clear();
    // Parsing an empty list is how the shared sprite list is emptied for the next test.
    SpriteList::getInstance().parse(u"<SpriteList/>");
    ImageManager::getInstance().clear();
}

using CatalogueTest = QuietNotifier;

TEST_F(CatalogueTest, NumberingPathsAndLookups) {
    const auto project = makeProject("catalogue");
    picture_io::setProjectFolder(project);
    writeText(project / "Data" / "ResourceManager.xml", R"(<ResourceManager>
  <BackgroundMusicList><Item id="3" path="a.ogg"/><Item id="3" path="b.ogg"/><Item path="c.ogg"/></BackgroundMusicList>
  <EnemyImageList scale="2.5"><Item id="0" path="Slime.png"/></EnemyImageList>
  <Lists><WallList><Texture id="7" path="Stone\Wall.png"/><Item id="2147483647" path="x.png"/><Item id="2147483647" path="y.png"/></WallList></Lists>
  <BackgroundList><Background id="1" path="sky.png" movementType="2" scalingType="1"/><Background id="2" path="sea.png"/></BackgroundList>
</ResourceManager>)");
    GameResourceManager catalogue;
    {
        // The decimal point is a point on every desktop.
        CommaLocale comma;
        // Only the load runs while the locale object lives. The number at stake is scale="2.5",
        // checked further down.
        ASSERT_TRUE(catalogue.loadFile(u"Data/ResourceManager.xml"));
    }
    ResourceItemList& music = catalogue.getList(ResourceBackgroundMusic);
    ASSERT_EQ(music.getCount(), 3);
    EXPECT_EQ(music.get(1)->getId(), 4);  // a second 3 becomes 4
    EXPECT_EQ(music.get(2)->getId(), 2);  // no id in a list of two: 2
    EXPECT_EQ(music.get(3), nullptr);
    EXPECT_FLOAT_EQ(catalogue.getEnemyImageScale(), 2.5f);
    // Enemy pictures by catalogue index; one past the list, or an item without a file, is none.
    EXPECT_EQ(catalogue.getPicturePath(0), u"Graphics/Enemies/Slime.png");
    EXPECT_EQ(catalogue.getPicturePath(1), u"");
    EXPECT_EQ(catalogue.getPicturePath(-1), u"");
    // Index 1 now exists but has no file, so the empty answer below has another cause than the one
    // two lines up, where the index was past the end.
    catalogue.addItem(ResourceEnemyImage, std::make_unique<ResourceItem>(-1, ""));
    EXPECT_EQ(catalogue.getPicturePath(1), u"");
    ResourceItemList& walls = catalogue.getList(ResourceWall);
    // WallList sits one level deeper, inside a Lists element, and is found all the same.
    ASSERT_EQ(walls.getCount(), 3);
    // The element's tag chooses the class: a Texture element becomes a TextureResourceItem.
    EXPECT_NE(dynamic_cast<TextureResourceItem*>(walls.get(0)), nullptr);
    EXPECT_EQ(walls.get(0)->getPath(), "Stone/Wall.png");
    // One more than 2147483647 does not fit an int. The numbers in use are 7 and 2147483647, so
    // the lowest free one is 0.
    EXPECT_EQ(walls.get(2)->getId(), 0);  // a collision at the largest int takes the lowest free number
    auto* sky = dynamic_cast<ImageResourceItem*>(catalogue.getList(ResourceBackground).get(0));
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getMovementType(), 2);
    EXPECT_EQ(sky->getScalingType(), 1);
    auto element = sky->toXML(u"Background");
    EXPECT_EQ(element->writeStartTag(), u"<Background id=\"1\" path=\"sky.png\" movementType=\"2\" scalingType=\"1\" />");

    // A file that does not parse leaves the lists as they were; a missing one empties them.
    writeText(project / "Data" / "ResourceManager.xml", "<ResourceManager><BackgroundMusicList>");
    catalogue.loadFile(u"Data/ResourceManager.xml");
    EXPECT_EQ(catalogue.getList(ResourceBackgroundMusic).getCount(), 3);
    std::filesystem::remove(project / "Data" / "ResourceManager.xml");
    catalogue.loadFile(u"Data/ResourceManager.xml");
    EXPECT_EQ(catalogue.getList(ResourceBackgroundMusic).getCount(), 0);
    EXPECT_FLOAT_EQ(GameResourceManager().getEnemyImageScale(), 1.3f);
    EXPECT_FALSE(catalogue.readDocument(nullptr));
}

TEST_F(CatalogueTest, FindingEntriesAndNamingRules) {
    const auto project = makeProject("find");
    picture_io::setProjectFolder(project);
    GameResourceManager& catalogue = GameResourceManager::getInstance();
    // This is the shared catalogue, so the wall list is emptied before the test and again after
    // it.
    catalogue.getList(ResourceWall).clear();
    catalogue.addItem(ResourceWall, std::make_unique<ResourceItem>(-1, "Brick.png"));
    // The item stores just "Brick.png". The search takes the whole path with the list's folder in
    // front, and accepts either separator and any letter case.
    EXPECT_NE(findResourceItem(ResourceWall, u"Graphics\\Dungeon\\Walls\\Brick.png"), nullptr);
    EXPECT_NE(findResourceItem(ResourceWall, u"graphics/dungeon/walls/BRICK.png"), nullptr);
    EXPECT_EQ(findResourceItem(ResourceWall, u"Graphics/Dungeon/Walls/Other.png"), nullptr);
    catalogue.getList(ResourceWall).clear();

    // Names end at index 8, but folders go further: 10 still has one and 11 does not.
    EXPECT_EQ(getResourceTypeCount(), 9);
    EXPECT_EQ(getResourceTypeName(8), u"DoorList");
    EXPECT_EQ(getResourceTypeName(9), u"");
    EXPECT_EQ(getResourceFolder(10), u"Graphics/Tile");
    EXPECT_EQ(getResourceFolder(11), u"");
    // Types 15 to 18 give the kinds 6 to 9 in order, and 23 and 24 give 6 and 7 again. The
    // remaining rows give kind 5, though their folders differ.
    const struct { int type; const char16_t* folder; int kind; } rules[] = {
        {10, u"Graphics/Backgrounds", 5}, {11, u"Graphics/System", 5}, {13, u"Graphics/System", 5},
        {15, u"Graphics/Dungeon", 6}, {16, u"Graphics/Dungeon", 7}, {17, u"Graphics/Dungeon", 8},
        {18, u"Graphics/Dungeon", 9}, {22, u"Graphics/Backgrounds", 5}, {23, u"Graphics/Dungeon", 6},
        {24, u"Graphics/Dungeon", 7}, {3, u"Graphics/Dungeon", 5},
    };
    for (const auto& rule : rules) {
        EXPECT_EQ(getImageFolder(rule.type), rule.folder) << rule.type;
        EXPECT_EQ(getFloorImageResourceType(rule.type), rule.kind) << rule.type;
    }
    EXPECT_EQ(getDirectionSuffix(2), u"_e");
    EXPECT_EQ(getDirectionSuffix(0), u"_n");
    // Either separator ends the folder part, even when both occur in one path. The flag decides
    // whether the extension is cut off.
    EXPECT_EQ(getFileTitle(u"Graphics\\Dungeon/wall.png", true), u"wall");
    EXPECT_EQ(getFileTitle(u"wall.png", false), u"wall.png");
}

}  // namespace
