// The Enemies page: stored ids no entry has (255 "none" among them), a breath past the
// attributes and a picture the catalogue does not list survive browsing and storing; picks store
// their ids; the preview draws the picture at the catalogue's scale; a moved record keeps its
// follower.
#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "database/attribute_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "editor/database/enemy_form.h"
#include "editor/database/enemy_page.h"
#include "map/game_resource_manager.h"
#include "media/graphics.h"
#include "media/image_manager.h"
#include "media/picture_io.h"
#include "record_dialog_fixture.h"

namespace enemy_page_test {
namespace {

namespace fs = std::filesystem;
using editor::EnemyDatabaseDialog;
using editor::EnemyForm;

// Three enemies for three cases: Slime's ids all have entries, Goblin stores 255 for item table,
// drop and follower, and Wraith has a picture, race and breath that no list contains. The page is
// optional, as some tests use only the form or the preview pane.
struct EnemyPageTest : record_test::RecordDialogTest {
    void SetUp() override {
        RecordDialogTest::SetUp();
        // The ids have gaps so that id and row differ: Elf has id 2 but sits in row 1, which
        // catches code that mixes up the two.
        record_test::fill<MyrCharRace>({{0, u"Human"}, {2, u"Elf"}, {7, u"Dwarf"}});
        record_test::fill<ItemTableList>({{0, u"Common"}, {1, u"Rare"}, {2, u"Boss"}});
        record_test::fill<MyrItemList>({{0, u"None"}, {1, u"Long Sword"}});
        MyrAttributeList::getInstance().clear();
        for (const char16_t* name : {u"Fire", u"Ice", u"Bolt"}) {
            auto attribute = std::make_unique<MyrAttributeData>();
            attribute->setName(name);
            MyrAttributeList::getInstance().insert(std::move(attribute), -1);
        }
        record_test::fill<EnemyActionList>({{0, u"Bite"}});
        record_test::fill<MyrEnemyList>({{0, u"Slime"}, {1, u"Goblin"}, {2, u"Wraith"}});
        MyrEnemyList& enemies = MyrEnemyList::getInstance();
        MyrEnemyData& slime = *enemies.get(0);
        slime.setImageId(0);
        slime.setItemTableId(0);
        slime.setDropItemId(1);
        slime.setFollowingEnemyId(1);
        slime.setAttackCount(1);
        slime.setAttackDice(0, Dice(1, 4, 0));
        MyrEnemyData& goblin = *enemies.get(1);
        goblin.setImageId(1);
        goblin.setRace(2);
        goblin.setItemTableId(255);
        goblin.setDropItemId(255);
        goblin.setFollowingEnemyId(255);
        goblin.setAttackCount(2);
        MyrEnemyData& wraith = *enemies.get(2);
        wraith.setImageId(7);
        wraith.setRace(9);
        wraith.setBreath(20);
        // 15 sets the four lowest bits, so a test can clear one of them and see whether the others
        // stay.
        wraith.setSkillFlags(15);
        wraith.setDrainLevel(2);

        project = folder / "project";
        fs::create_directories(project / "Graphics/Enemies/slimes");
        Image green;
        ASSERT_TRUE(green.create(100, 80));
        // Every pixel gets the same colour, which is not black, so the preview test can find the
        // picture's edges on a black ground.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) green.getBitmap().setPixelRGB(x, y, 0x3CA028 /* RGB 40, 160, 60 */);
        ASSERT_TRUE(green.saveAs((project / "Graphics/Enemies/slimes/green.png").u16string()));
        picture_io::setProjectFolder(project);
        GameResourceManager& catalogue = GameResourceManager::getInstance();
        catalogue.readDocument(nullptr);
        // The scale belongs to the enemy pictures as a group. Of the two entries added below only
        // the first has a file, which gives the preview a missing picture to deal with.
        catalogue.setScale(ResourceEnemyImage, 1.3f);
        catalogue.addItem(ResourceEnemyImage, std::make_unique<ResourceItem>(0, "slimes/green.png"));
        catalogue.addItem(ResourceEnemyImage, std::make_unique<ResourceItem>(1, "goblin.png"));
    }
    void TearDown() override {
        // The page goes first, while the lists and the catalogue it shows are still filled. Tests
        // that never call open() have none.
        if (page) page->close(0);
        page.reset();
        ImageManager::getInstance().eraseWithPrefix(u"");
        GameResourceManager::getInstance().readDocument(nullptr);
        picture_io::setProjectFolder(fs::current_path());
        MyrEnemyList::getInstance().clear();
        RecordDialogTest::TearDown();
    }
    // Modeless, so the call returns with the page still up and the test can drive it directly. The
    // fixture owns the page, and TearDown closes it even when a test stops early.
    void open() {
        page = std::make_unique<EnemyDatabaseDialog>();
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, *page));
    }
    // Takes a row, not an id, and dereferences it unchecked, so the row must exist. After a move
    // the same number gives another record.
    static MyrEnemyData& enemy(int i) { return *MyrEnemyList::getInstance().get(i); }

    fs::path project;
    std::unique_ptr<EnemyDatabaseDialog> page;
};

TEST_F(EnemyPageTest, FormHoldsWhatTheChoicesCannotShowAndStoresPicks) {
    for (int i : {1, 2}) {
        EnemyForm form;
        // A copy, because store() writes into the record itself and would leave nothing to compare
        // with.
        const MyrEnemyData before = enemy(i);
        EnemyForm::Controls shown = form.show(enemy(i));
        form.store(enemy(i), shown);
        EXPECT_EQ(enemy(i).toXmlElement()->writeElement(), before.toXmlElement()->writeElement()) << i;
    }
    EnemyForm form;
    EnemyForm::Controls goblin = form.show(enemy(1));
    // 255 matches no item table, so nothing is selected; the form keeps the number itself for
    // store().
    EXPECT_EQ(goblin.choice[EnemyForm::ItemTable], -1);
    EXPECT_EQ(goblin.choice[EnemyForm::Race], 1);
    goblin.choice[EnemyForm::ItemTable] = 1;
    goblin.choice[EnemyForm::Follower] = 0;
    // A changed choice counts only once its field is released. DropItem is not released, so its
    // 255 is stored again.
    form.release(EnemyForm::ItemTable);
    form.release(EnemyForm::Follower);
    form.store(enemy(1), goblin);
    EXPECT_EQ(enemy(1).getItemTableId(), 1);
    EXPECT_EQ(enemy(1).getFollowingEnemyId(), 0);
    EXPECT_EQ(enemy(1).getDropItemId(), 255);

    EnemyForm::Controls wraith = form.show(enemy(2));
    EXPECT_EQ(wraith.choice[EnemyForm::Breath], -1);
    EXPECT_EQ(wraith.choice[EnemyForm::Picture], -1);
    // Clears 8 from the flags, 15 - 8 = 7. The box needs no release, unlike the breath below,
    // where row 1 replaces the stored 20.
    wraith.critical = false;
    wraith.choice[EnemyForm::Breath] = 1;
    form.release(EnemyForm::Breath);
    form.store(enemy(2), wraith);
    EXPECT_EQ(enemy(2).getSkillFlags(), 7);  // bit 1 has no box and stays
    EXPECT_EQ(enemy(2).getBreath(), 1);
    EXPECT_EQ(enemy(2).getImageId(), 7);
    EXPECT_EQ(enemy(2).getRace(), 9);
}

TEST_F(EnemyPageTest, BrowsingChangesNoRecordAndAttacksShareTheDice) {
    std::vector<std::u16string> before = MyrEnemyList::getInstance().recordTexts();
    open();
    // Each record is shown and left at least once, and leaving a row stores its controls, so a
    // value the page cannot show would be damaged here.
    for (int row : {1, 2, 0, 1}) select(*page, {row});
    EXPECT_EQ(page->getChoice(EnemyForm::ItemTable).getSelectedIndex(), -1);
    EXPECT_FALSE(page->getChoice(EnemyForm::DropItem).isEnabled());
    select(*page, {2});
    EXPECT_EQ(page->getChoice(EnemyForm::Picture).getSelectedIndex(), -1);
    select(*page, {0});
    EXPECT_EQ(MyrEnemyList::getInstance().recordTexts(), before);

    // The traits table shows the record's traits and stores them back unchanged.
    TraitModelList traits;
    traits.add(TraitModel(32, 2, 50));
    // Set while row 0 is on the page. Were Goblin's row showing, leaving it would store the
    // controls over this change.
    enemy(1).getTraits() = traits;
    before = MyrEnemyList::getInstance().recordTexts();
    select(*page, {1});
    EXPECT_EQ(page->getTraitList().getTable().getRowCount(), 1);
    select(*page, {0});
    EXPECT_EQ(MyrEnemyList::getInstance().recordTexts(), before);

    page->getAttackCountField().setValue(5);
    // Passes the change notice to the page directly, so that it has taken in the new count before
    // the dice are set.
    page->onCommand(page->getAttackCountField().getHWND(), 0, toolkit::EN_CHANGE);
    page->getDamageDice().setDice(Dice(2, 6, 1));
    // Leaving row 0 stores it. The single dice control then serves all five attacks, including the
    // first, which began with four sides.
    select(*page, {1});
    EXPECT_EQ(enemy(0).getAttackCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(enemy(0).getAttackDice(i).sides, 6) << i;
}

TEST_F(EnemyPageTest, PreviewDrawsThePictureAtTheCataloguesScale) {
    EnemyDatabaseDialog::EnemyGraphicsPane pane;
    pane.setImageId(0);
    Graphics g(EnemyDatabaseDialog::EnemyGraphicsPane::kWidth, EnemyDatabaseDialog::EnemyGraphicsPane::kHeight);
    // Black ground, so whatever is not black afterwards was drawn by the pane.
    g.setFillColor(0);
    g.fillRect(0, 0, 288, 216);
    pane.paint(g);
    const Bitmap& drawn = g.getImage().getBitmap();
    // Starts inside out, so the first drawn pixel sets all four edges; if nothing is drawn, 288
    // and -1 remain and the checks fail.
    int left = 288, right = -1, top = 216, bottom = -1;
    for (int y = 0; y < 216; ++y) {
        for (int x = 0; x < 288; ++x) {
            // The mask drops the top byte, so only the colour is compared.
            if ((drawn.getPixel(x, y) & 0xFFFFFF) == 0) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    // 85 to 201 is 117 pixels, 1.17 times the picture's 100 and nine tenths of the catalogue's
    // 1.3. (288 - 117) / 2 = 85.5 puts it in the middle, and 123 to 215 is 93 rows that end on the
    // pane's last one.
    EXPECT_EQ(left, 85);
    EXPECT_EQ(right, 201);
    EXPECT_EQ(top, 123);
    EXPECT_EQ(bottom, 215);
    pane.setImageId(1);  // goblin.png is not there: nothing
    EXPECT_EQ(pane.pictureRect().width, 0);
}

TEST_F(EnemyPageTest, MovedRecordKeepsItsFollowerWithTheNewRowNumbers) {
    open();
    select(*page, {0});
    // The order becomes Goblin, Wraith, Slime. The follower is stored as an id, so it stays 1 and
    // still means Goblin, while the labels count rows: Slime, with id 0, now reads 002.
    page->onRowsMoved(0, 2);
    EXPECT_EQ(MyrEnemyList::getInstance().get(2)->getFollowingEnemyId(), 1);
    EXPECT_EQ(page->getChoice(EnemyForm::Follower).getItemText(2), "002: Slime");
    EXPECT_EQ(page->getChoice(EnemyForm::Follower).getSelectedIndex(), 0);  // Goblin is now row 0
}

}  // namespace
}  // namespace enemy_page_test
