// The enemy side of a battle: group sizes and names, partner groups, totals, defeats and the
// enemies retired by a call for help.
#include "rules/enemy_party.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/battle_action.h"
#include "database/enemy_database.h"
#include "db_test_support.h"
#include "foundation/random.h"
#include "map/game_resource_manager.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "media/image_manager.h"
#include "media/picture_io.h"
#include "media/rect.h"

namespace {

class EnemyPartyTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        fillList<MyrEnemyList>(
            u"<Enemies><data id=\"0\" name=\"Slime\" name2=\"スライム\" hpDice=\"4,8,2\" emergeCountDice=\"0,0,3\" "
            u"exp=\"10\" gold=\"4\" itemTableID=\"7\" followingEnemyID=\"1\" followingEnemyEmergeRate=\"100\"/>"
            u"<data id=\"1\" name=\"Bat\" hpDice=\"0,0,5\" emergeCountDice=\"0,0,12\" exp=\"1\" gold=\"1\" "
            u"followingEnemyID=\"2\" followingEnemyEmergeRate=\"100\"/>"
            u"<data id=\"2\" name=\"Orc\" hpDice=\"0,0,0\" emergeCountDice=\"0,0,0\" followingEnemyID=\"1\" "
            u"followingEnemyEmergeRate=\"100\"/>"
            u"<data id=\"3\" name=\"Loner\" emergeCountDice=\"0,0,2\" followingEnemyID=\"1\" followingEnemyEmergeRate=\"0\"/>"
            u"</Enemies>");
        setRandomState({11, 22, 33, 44});
    }
    void TearDown() override {
        MyrEnemyList::getInstance().clear();
        DataFolderTest::TearDown();
    }
};

std::vector<std::u16string> namesOf(const MyrEnemyGroup& group) {
    std::vector<std::u16string> names;
    for (const auto& enemy : group.getEnemies()) names.push_back(enemy ? enemy->getName() : u"-");
    return names;
}

TEST_F(EnemyPartyTest, GroupsAndPartners) {
    MyrEnemyParty side;
    side.constructEnemyParty(0);
    // A rate of 100 always brings the partner, three times at most.
    ASSERT_EQ(side.getGroups().size(), 4u);
    const int32_t kinds[] = {0, 1, 2, 1};
    for (size_t g = 0; g < 4; ++g) EXPECT_EQ(side.getGroup(int(g))->getEnemyId(), kinds[g]) << g;
    const MyrEnemyGroup& slimes = *side.getGroup(0);
    EXPECT_EQ(namesOf(slimes), (std::vector<std::u16string>{u"Slime A", u"Slime B", u"Slime C"}));
    EXPECT_EQ(slimes.getEnemy(1)->getName(1), u"スライムB");
    EXPECT_EQ(side.getGroup(1)->getEnemies().size(), 9u);  // 12 is kept to nine
    EXPECT_EQ(namesOf(*side.getGroup(2)), std::vector<std::u16string>{u"Orc"});  // one, without a letter
    EXPECT_EQ(side.getGroup(2)->getEnemy(0)->getHP(), 1);  // a roll of 0 still gives 1 HP
    for (const auto& enemy : slimes.getEnemies()) {
        EXPECT_EQ(enemy->getLevel(), 4);
        EXPECT_GE(enemy->getHP(), 6);
        EXPECT_LE(enemy->getHP(), 34);
        EXPECT_EQ(enemy->getMaxHP(), enemy->getHP());
        EXPECT_EQ(enemy->getStoredParty(), &side);
    }
    EXPECT_EQ(side.getEnemyCounts(), (std::map<int32_t, int32_t>{{0, 3}, {1, 18}, {2, 1}}));
    EXPECT_EQ(side.getTotalExperience(), 3 * 10 + 18);
    EXPECT_EQ(side.getTotalGold(), 3 * 4 + 18);
    EXPECT_EQ(side.getItemTableId(), 7);
    EXPECT_TRUE(MyrEnemyList::getInstance().getById(2)->isEncountered());
    EXPECT_EQ(side.indexOf(side.getGroup(1)->getEnemy(4)), 13);
    std::vector<Battler*> members;
    side.getMembers(members);
    EXPECT_EQ(members.size(), 22u);
    EXPECT_EQ(side.getTotalLevel(), 3 * 4);

    side.constructEnemyParty(3);  // a rate of 0 never brings a partner
    EXPECT_EQ(side.getGroups().size(), 1u);
    EXPECT_EQ(side.getEnemyCounts(), (std::map<int32_t, int32_t>{{3, 2}}));
    side.constructEnemyParty(9);
    EXPECT_TRUE(side.getGroups().empty());
}

TEST_F(EnemyPartyTest, DefeatsAndCallsForHelp) {
    MyrEnemyParty side;
    side.constructEnemyParty(3);
    MyrEnemyGroup& group = *side.getGroup(0);
    MyrEnemy* second = group.getEnemy(1);
    BattleAction queued;
    queued.actor = second;
    second->damage(1000);
    EXPECT_EQ(MyrEnemyList::getInstance().getById(3)->getDefeatedCount(), 1);
    EXPECT_EQ(group.countLiving(), 1);

    // The new enemy takes the place of the defeated one, which stays readable until released.
    EXPECT_TRUE(group.addEnemy(side, false));
    EXPECT_EQ(namesOf(group), (std::vector<std::u16string>{u"Loner A", u"Loner C"}));
    EXPECT_EQ(side.getRetiredCount(), 1);
    EXPECT_TRUE(queued.actor->isDead());
    EXPECT_EQ(queued.actor->getName(), u"Loner B");
    EXPECT_EQ(queued.actor->getStoredParty(), nullptr);
    queued.actor->setHP(0);  // no listener is left to count it again
    EXPECT_EQ(MyrEnemyList::getInstance().getById(3)->getDefeatedCount(), 1);
    side.releaseRetiredEnemies();
    EXPECT_EQ(side.getRetiredCount(), 0);

    for (int i = 0; i < 7; ++i) EXPECT_TRUE(group.addEnemy(side, false));
    EXPECT_EQ(group.countLiving(), 9);
    EXPECT_FALSE(group.addEnemy(side, false));
    EXPECT_EQ(group.getEnemy(8)->getName(), u"Loner J");
}

// B, G, R of a surface pixel (alpha left out: the surface keeps its own).
uint32_t bgrAt(Graphics& graphics, int x, int y) {
    const Bitmap& bitmap = graphics.getImage().getBitmap();
    const uint8_t* p = bitmap.getBits() + y * bitmap.getStride() + x * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

TEST_F(EnemyPartyTest, PictureIsLetterboxedIntoTheRectangle) {
    // A 20 x 10 picture of one colour in the project's enemy-picture folder, catalogued as id 7.
    const std::filesystem::path project = folder / "project";
    std::filesystem::create_directories(project / "Graphics" / "Enemies");
    Image picture;
    ASSERT_TRUE(picture.create(20, 10));
    Bitmap& pixels = picture.getBitmap();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* q = pixels.getBits() + y * pixels.getStride() + x * 4;
            q[0] = 40, q[1] = 180, q[2] = 90, q[3] = 255;
        }
    ASSERT_TRUE(picture.saveAs((project / "Graphics" / "Enemies" / "wolf.png").u16string()));
    // A whole scale keeps the drawn size exact (1.3 would truncate 20 x 10 to 25 x 12).
    std::filesystem::create_directories(project / "Data");
    std::ofstream(project / "Data" / "ResourceManager.xml")
        << R"(<ResourceManager><EnemyImageList scale="2"><Item id="7" path="wolf.png"/></EnemyImageList></ResourceManager>)";
    picture_io::setProjectFolder(project);
    GameResourceManager& catalogue = GameResourceManager::getInstance();
    ASSERT_TRUE(catalogue.loadFile(u"Data/ResourceManager.xml"));
    ASSERT_EQ(catalogue.getEnemyImageScale(), 2.0f);
    fillList<MyrEnemyList>(u"<Enemies><data id=\"10\" name=\"Wolf\" imageID=\"7\" emergeCountDice=\"0,0,1\"/>"
                           u"<data id=\"11\" name=\"Ghost\" imageID=\"8\" emergeCountDice=\"0,0,1\"/></Enemies>");
    const uint32_t colour = 40 | 180 << 8 | 90 << 16;

    MyrEnemyParty side;
    side.constructEnemyParty(10);
    ASSERT_EQ(side.getGroups().size(), 1u);
    const MyrEnemyGroup& wolves = *side.getGroup(0);
    EXPECT_EQ(wolves.getPictureWidth(), 40);
    // Wider than tall: the full width of the 100 x 80 rectangle at (10, 20), 50 high, centred
    // vertically (rows 35..84); the zoom scales both sides and so changes nothing.
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        Graphics graphics(130, 110);
        wolves.drawPicture(graphics, Rect(10, 20, 100, 80), *wolves.getEnemy(0), zoom);
        for (auto [x, y] : {std::pair{10, 35}, {109, 35}, {10, 84}, {109, 84}, {60, 60}})
            EXPECT_EQ(bgrAt(graphics, x, y), colour) << x << "," << y;
        for (auto [x, y] : {std::pair{60, 34}, {60, 85}, {9, 60}, {110, 60}, {60, 20}, {60, 99}})
            EXPECT_EQ(bgrAt(graphics, x, y), 0u) << x << "," << y;
    }

    // An image id the catalogue does not hold draws nothing.
    side.constructEnemyParty(11);
    ASSERT_EQ(side.getGroups().size(), 1u);
    const MyrEnemyGroup& ghosts = *side.getGroup(0);
    EXPECT_EQ(ghosts.getPictureWidth(), 0);
    Graphics blank(130, 110);
    ghosts.drawPicture(blank, Rect(10, 20, 100, 80), *ghosts.getEnemy(0), 1.0);
    const Bitmap& surface = blank.getImage().getBitmap();
    for (int y = 0; y < surface.getHeight(); ++y)
        for (int x = 0; x < surface.getWidth(); ++x) ASSERT_EQ(bgrAt(blank, x, y), 0u) << x << "," << y;

    // Back to the default catalogue (empty lists, scale 1.3) for the other tests.
    std::ofstream(project / "Data" / "ResourceManager.xml", std::ios::trunc)
        << R"(<ResourceManager><EnemyImageList scale="1.3"/></ResourceManager>)";
    catalogue.loadFile(u"Data/ResourceManager.xml");
    ImageManager::getInstance().clear();
    picture_io::setProjectFolder(std::filesystem::current_path());
}

TEST_F(EnemyPartyTest, ScaleCountsInTenthsAsTheEditorPreviewDoes) {
    // 100 x 80 at the default 1.3: 130 x 104 (a float product truncates to 129 x 103).
    const std::filesystem::path project = folder / "tenths";
    std::filesystem::create_directories(project / "Graphics" / "Enemies");
    Image picture;
    ASSERT_TRUE(picture.create(100, 80));
    ASSERT_TRUE(picture.saveAs((project / "Graphics" / "Enemies" / "slime.png").u16string()));
    std::filesystem::create_directories(project / "Data");
    std::ofstream(project / "Data" / "ResourceManager.xml")
        << R"(<ResourceManager><EnemyImageList scale="1.3"><Item id="0" path="slime.png"/></EnemyImageList></ResourceManager>)";
    picture_io::setProjectFolder(project);
    GameResourceManager& catalogue = GameResourceManager::getInstance();
    ASSERT_TRUE(catalogue.loadFile(u"Data/ResourceManager.xml"));
    fillList<MyrEnemyList>(u"<Enemies><data id=\"3\" name=\"Slime\" imageID=\"0\" emergeCountDice=\"0,0,1\"/></Enemies>");
    MyrEnemyParty side;
    side.constructEnemyParty(3);
    ASSERT_EQ(side.getGroups().size(), 1u);
    EXPECT_EQ(side.getGroup(0)->getPictureWidth(), 130);
    // Wider than tall: the full 200 width and 200 x 104 / 130 = 160 high.
    const Rect fitted = rules::fitEnemyPicture(picture, Rect(0, 0, 200, 200), 1.0);
    EXPECT_EQ(fitted.width, 200);
    EXPECT_EQ(fitted.height, 160);
    std::ofstream(project / "Data" / "ResourceManager.xml", std::ios::trunc)
        << R"(<ResourceManager><EnemyImageList scale="1.3"/></ResourceManager>)";
    catalogue.loadFile(u"Data/ResourceManager.xml");
    ImageManager::getInstance().clear();
    picture_io::setProjectFolder(std::filesystem::current_path());
}

}  // namespace
