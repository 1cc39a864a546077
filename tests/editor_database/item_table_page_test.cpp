// The ItemTables page over a project folder: browsing writes nothing, a trap edit writes only
// the trap list, a project without a trap list shows and writes 16 default traps, the row menu
// moves traps with their bits, and a failed write names its file and answers false.
#include <QApplication>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/skill_database.h"
#include "editor/database/item_table_page.h"
#include "media/graphics.h"
#include "record_dialog_fixture.h"

namespace item_table_page_test {
namespace {

using editor::MyrItemTableDialog;
using editor::MyrTrapTablePnae;
namespace fs = std::filesystem;

// Runs the item table dialog over a project folder on disk and compares three views of the same
// data: the controls, the list singletons and the files. SetUp fills the databases and saves the
// tables; a test may then write a trap list, and only after that calls open(), so that the page
// starts from the finished project. Edits go in through the controls or the row menu, and
// page->save() decides which files are written. The lists are singletons that outlive a test, so
// TearDown closes the page first and then empties them.
struct ItemTablePageTest : record_test::RecordDialogTest {
    void SetUp() override {
        RecordDialogTest::SetUp();
        record_test::fill<SkillDatabase>({{0, u"None"}, {1, u"Fireball"}, {2, u"Cure"}, {3, u"Strike"}});
        record_test::fill<ScriptDatabase>({{0, u"Heal all"}, {1, u"Warp"}});
        record_test::fill<MyrItemList>({{0, u"None"}, {1, u"Long Sword"}, {2, u"Helm"}, {3, u"Cursed Mail"}});
        record_test::fill<ItemTableList>({{0, u"Common"}, {1, u"Rare"}, {2, u"Boss"}});
        ItemTableList& tables = ItemTableList::getInstance();
        // Traps are a bit mask: 9 is bits 0 and 3, while writeTraps() makes only traps 0 to 2, so
        // bit 3 has to survive without a named trap.
        tables.get(0)->setTraps(9);
        tables.get(0)->setRangeEntry(0, 1, 2, 50);
        tables.get(1)->setTraps(2);
        tables.get(2)->setTraps(3);
        tables.get(2)->setGold(999999);
        tables.get(2)->setRangeEntry(2, 40, 41, 120);  // items past the list, rate past 100
        ASSERT_TRUE(tables.save());
    }
    void TearDown() override {
        if (page) page->close(0);
        page.reset();
        TreasureBoxTrapList::getInstance().clear();
        ItemTableList::getInstance().clear();
        RecordDialogTest::TearDown();
    }
    void writeTraps() {
        TreasureBoxTrapList& traps = TreasureBoxTrapList::getInstance();
        traps.clear();
        for (const char16_t* name : {u"Needle", u"Gas", u"Alarm"}) {
            auto trap = std::make_unique<TreasureBoxTrapData>();
            trap->setName(name);
            // Index -1 appends, so the rows stay Needle, Gas, Alarm, and the tests can count on
            // Gas at row 1.
            traps.insert(std::move(trap), -1);
        }
        // Only skills 0 to 3 exist, so no choice of the skill box stands for this value, and
        // storing the box back would lose it.
        traps.get(1)->setSkillId(250);
        ASSERT_TRUE(traps.save());
    }
    void open() {
        page = std::make_unique<MyrItemTableDialog>();
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, *page));
    }
    // Reads in binary, so that a comparison sees each byte as it is on disk. A file that cannot be
    // opened gives an empty string.
    static std::string bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    toolkit::TableComponent& traps() { return page->getTrapPane().getTable(); }
    void selectTrap(int row) {
        traps().clearSelection();
        traps().selectRow(row);
    }

    // Null until open() runs; TearDown checks for that.
    std::unique_ptr<MyrItemTableDialog> page;
};

TEST_F(ItemTablePageTest, BrowsingWritesNothingAndKeepsWhatTheControlsCannotShow) {
    writeTraps();
    // Both copies are taken before open(), so a write made by the opening itself would show up as
    // well.
    const std::string tablesBefore = bytes(folder / "Data/ItemTables.xml");
    const std::string trapsBefore = bytes(folder / "Data/TrapList.xml");
    open();
    // Boss (row 2) is visited, left and visited again: leaving a row is when control values could
    // be stored over the record. It is also the row the next checks look at.
    for (int row : {1, 2, 0, 2}) select(*page, {row});
    for (int row : {0, 1, 2}) selectTrap(row);
    // Item 41 is past the four items, so the box has no selection. The byte comparison below
    // proves that this -1 never reaches the record.
    EXPECT_EQ(page->getLastItemBox(2).getSelectedIndex(), -1);
    EXPECT_EQ(traps().getItemText(1, 2), "");  // Gas's skill 250 is no skill
    EXPECT_TRUE(page->save());
    EXPECT_EQ(bytes(folder / "Data/ItemTables.xml"), tablesBefore);
    EXPECT_EQ(bytes(folder / "Data/TrapList.xml"), trapsBefore);
    EXPECT_TRUE(notifier->takeCalls().empty());
}

// The script box beside its "..." button shows "None" whole, also at the narrowest width the
// page gives the trap pane.
TEST_F(ItemTablePageTest, TheScriptBoxShowsNoneWhole) {
    open();
    MyrTrapTablePnae& pane = page->getTrapPane();
    toolkit::ComboBox& box = pane.getScriptBox();
    // The pane is sized directly, without the page around it; the pending events are then handled
    // so that the box has its final width when measured.
    for (int width : {400, 640}) {
        pane.setBounds(0, 0, width, 400);
        QApplication::processEvents();
        // The text and the drop-down arrow.
        EXPECT_GE(box.getWidth(), measureStringWidth(u"None", box.getFont()) + 20) << width;
    }
}

TEST_F(ItemTablePageTest, ChecksAndTrapEditsWriteTheirOwnList) {
    writeTraps();
    open();
    select(*page, {1});
    traps().setChecked(2, true);  // Rare: traps 1 and 2
    EXPECT_TRUE(page->save());
    // Rare had bit 1 (2) and the new check adds bit 2 (4): 2 + 4 = 6.
    EXPECT_EQ(ItemTableList::getInstance().get(1)->getTraps(), 6);

    // Taken after the first save, so a changed time at the end can only come from the second save,
    // which has nothing but a trap edit to write.
    const auto tablesTime = fs::last_write_time(folder / "Data/ItemTables.xml");
    selectTrap(1);
    page->getTrapPane().getTargetBox().setSelectedIndex(2);
    // The selection notification is sent by hand, in the form in which a user's choice reaches the
    // pane.
    page->getTrapPane().onCommand(page->getTrapPane().getTargetBox().getHWND(), 0, toolkit::CBN_SELCHANGE);
    EXPECT_EQ(traps().getItemText(1, 5), "Party");
    EXPECT_TRUE(page->save());
    EXPECT_EQ(TreasureBoxTrapList::getInstance().get(1)->getTarget(), 2);
    // An edit of the target must not store the empty skill box over the 250.
    EXPECT_EQ(TreasureBoxTrapList::getInstance().get(1)->getSkillId(), 250);
    EXPECT_EQ(fs::last_write_time(folder / "Data/ItemTables.xml"), tablesTime);
}

TEST_F(ItemTablePageTest, RowMenuMovesTrapsWithTheirBitsAndClears) {
    writeTraps();
    open();
    MyrTrapTablePnae& pane = page->getTrapPane();
    selectTrap(0);
    EXPECT_FALSE(pane.isMenuItemEnabled(MyrTrapTablePnae::kUp));
    EXPECT_TRUE(pane.isMenuItemEnabled(MyrTrapTablePnae::kDown));
    ASSERT_TRUE(pane.runMenuCommand(MyrTrapTablePnae::kDown));
    // The selection follows the moved trap, so a repeated command goes on moving the same one.
    EXPECT_EQ(traps().getSelectedIndex(), 1);
    EXPECT_EQ(traps().getItemText(0, 0), "Gas");
    // Common (traps 0 and 3) is shown: its boxes moved with the traps.
    EXPECT_FALSE(traps().isChecked(0));
    EXPECT_TRUE(traps().isChecked(1));
    // Rare is not the shown table, yet its mask is remapped too: Gas went from row 1 to row 0, so
    // 2 becomes 1.
    EXPECT_EQ(ItemTableList::getInstance().get(1)->getTraps(), 1);
    selectTrap(traps().getRowCount() - 1);
    EXPECT_FALSE(pane.isMenuItemEnabled(MyrTrapTablePnae::kDown));
    ASSERT_TRUE(pane.runMenuCommand(MyrTrapTablePnae::kClear));
    EXPECT_EQ(traps().getItemText(traps().getRowCount() - 1, 0), "");
    EXPECT_TRUE(page->save());
    // Common had bits 0 and 3. Needle's bit 0 moved to bit 1 and bit 3 stayed: 2 + 8 = 10.
    EXPECT_EQ(ItemTableList::getInstance().get(0)->getTraps(), 10);
}

TEST_F(ItemTablePageTest, MissingTrapListShowsAndWritesSixteenDefaultTraps) {
    open();
    EXPECT_EQ(traps().getRowCount(), 16);
    EXPECT_TRUE(page->save());
    EXPECT_FALSE(fs::exists(folder / "Data/TrapList.xml"));  // nothing was edited
    selectTrap(0);
    page->getTrapPane().getNameField().setText("Spike");
    EXPECT_TRUE(page->save());
    // Emptied and loaded again, so the checks below read the file and not the edited list in
    // memory. One edited name must bring all 16 traps into the file.
    TreasureBoxTrapList::getInstance().clear();
    TreasureBoxTrapList::getInstance().load("TrapList.xml", 0);
    EXPECT_EQ(TreasureBoxTrapList::getInstance().size(), 16);
    EXPECT_EQ(TreasureBoxTrapList::getInstance().get(0)->getName(), u"Spike");
}

TEST_F(ItemTablePageTest, FailedTrapWriteNamesItsFileAndAnswersFalse) {
    writeTraps();
    open();
    selectTrap(0);
    // The edit is needed: without one, save() leaves the trap list alone and could not fail on it.
    page->getTrapPane().getNameField().setText("Spike");
    // A folder where the file should go: no write can replace it.
    fs::remove(folder / "Data/TrapList.xml");
    // The inner folder x keeps TrapList.xml from being an empty folder, which a plain remove could
    // delete.
    fs::create_directories(folder / "Data/TrapList.xml/x");
    EXPECT_FALSE(page->save());
    bool named = false;
    for (const auto& call : notifier->takeCalls()) named = named || call.text == "Couldn't save Data/TrapList.xml";
    EXPECT_TRUE(named);
}

TEST_F(ItemTablePageTest, SheetCancelReadsTheTrapListAgain) {
    writeTraps();
    open();
    selectTrap(0);
    page->getTrapPane().getNameField().setText("Spike");
    // The typed name is in the list before any save, so Needle can only come back from the file.
    ASSERT_EQ(TreasureBoxTrapList::getInstance().get(0)->getName(), u"Spike");
    toolkit::NotifyHeader reset;
    // PSN_RESET is what a Win32 property sheet sends to its pages on Cancel; the header travels as
    // a pointer in the LPARAM.
    reset.code = toolkit::PSN_RESET;
    page->onNotify(0, reinterpret_cast<toolkit::LPARAM>(&reset));
    EXPECT_EQ(TreasureBoxTrapList::getInstance().get(0)->getName(), u"Needle");
}

TEST_F(ItemTablePageTest, ItemBoxesOfferTheFirst256Items) {
    // The list must outgrow the limit before open(), when the boxes are filled: of 300 items, 0 to
    // 255 are offered.
    MyrItemList& items = MyrItemList::getInstance();
    while (items.size() < 300) items.insert(std::make_unique<MyrItemModel>(), -1);
    open();
    EXPECT_EQ(page->getFirstItemBox(0).getItemCount(), 256);
    EXPECT_EQ(page->getFirstItemBox(0).getItemText(1), "001: Long Sword");
}

}  // namespace
}  // namespace item_table_page_test
