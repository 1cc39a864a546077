// The treasure-box manager: values its controls cannot show are kept, the item combo works by
// item id, New copies the shown values, Delete asks before renumbering later boxes, Cancel puts
// the list back, and a failed save keeps the dialog open with one message.
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/item_database.h"
#include "database/treasure_box_list.h"
#include "editor/database/treasure_box_dialog.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"
#include "toolkit/messages.h"

namespace treasure_box_dialog_test {
namespace {

namespace fs = std::filesystem;
using editor::TreasureBoxListDialog;

class TreasureBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("treasure-boxes-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        MyrItemList& items = MyrItemList::getInstance();
        items.clear();
        const char16_t* names[] = {u"Sword", u"Herb", u"Key"};
        for (int i = 0; i < 3; ++i) {
            auto item = std::make_unique<MyrItemModel>();
            item->setId(i);
            item->setName(names[i]);
            items.insert(std::move(item), -1);
        }
        std::ofstream(file(), std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TreasureBoxList><data name=\"Chest A\" name2=\"宝箱\" type=\"1\" gold=\"100\" itemID=\"2\" open=\"0\"/>"
               "<data name=\"Purse\" name2=\"\" type=\"0\" gold=\"150000\" itemID=\"0\" open=\"1\"/>"
               "<data name=\"Odd\" name2=\"\" type=\"1\" gold=\"0\" itemID=\"77\" open=\"0\"/></TreasureBoxList>";
        ASSERT_TRUE(loadTreasureBoxList("TreasureBoxList.xml", 0));
        ASSERT_EQ(TreasureBoxList::getInstance().size(), 3);
        ASSERT_TRUE(TreasureBoxList::getInstance().save());
        notifier->takeCalls();
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    }
    void TearDown() override {
        if (dialog.getHWND()) dialog.close(0);
        fs::remove_all(folder);
    }
    fs::path file() const { return folder / "Data/TreasureBoxList.xml"; }
    std::string row(int i) {
        std::string line;
        for (int column = 0; column < 4; ++column)
            line += (column ? "\t" : "") + dialog.getItemTable().getItemText(i, column);
        return line;
    }
    void select(int row) {
        dialog.getItemTable().clearSelection();
        dialog.getItemTable().selectRow(row);
    }
    void pickItem(int index) {
        dialog.getItemBox().setSelectedIndex(index);
        dialog.onCommand(dialog.getItemBox().getHWND(), TreasureBoxListDialog::kItemId, toolkit::CBN_SELCHANGE);
    }
    static TreasureBoxData& box(int i) { return *TreasureBoxList::getInstance().get(i); }

    fs::path folder;
    platform::ScopedRecordingNotifier notifier;
    TreasureBoxListDialog dialog;
};

// Gold beyond the field and an item id no item has survive browsing and OK.
TEST_F(TreasureBoxTest, BrowsingAndOkKeepTheFileByteForByte) {
    const std::string before = readWholeFile(file());
    for (int i : {1, 2, 0}) select(i);
    EXPECT_TRUE(dialog.onOk());
    EXPECT_EQ(readWholeFile(file()), before);
    EXPECT_TRUE(notifier->takeCalls().empty());
}

TEST_F(TreasureBoxTest, TheItemComboWorksByItemIdAndEditsReachTheListAtOnce) {
    EXPECT_EQ(dialog.getItemBox().getSelectedIndex(), 2);  // Key, id 2
    EXPECT_EQ(row(1), "001: Purse\tGold\tSword, 150000 Gold\ttrue");  // every row shows its columns from the start,
    // the data what the box gives: its item and its gold
    pickItem(1);
    EXPECT_EQ(box(0).getItemId(), 1);
    EXPECT_EQ(row(0), "000: Chest A\tItem\tHerb, 100 Gold\tfalse");
    EXPECT_EQ(box(0).getName2(), u"宝箱");
    // The gold field's own edit stores the gold and the kept item id of box 2 stays.
    select(2);
    EXPECT_EQ(dialog.getItemBox().getSelectedIndex(), -1);
    dialog.getGoldField().setValue(70000);
    EXPECT_EQ(box(2).getGold(), 70000);
    EXPECT_EQ(box(2).getItemId(), 77);
}

TEST_F(TreasureBoxTest, NewCopiesTheShownValuesWithoutTheOtherName) {
    dialog.appendBox();
    ASSERT_EQ(TreasureBoxList::getInstance().size(), 4);
    EXPECT_EQ(row(3), "003: Chest A\tItem\tKey, 100 Gold\tfalse");
    EXPECT_EQ(box(3).getName2(), u"");
    EXPECT_EQ(box(3).getItemId(), 2);
    EXPECT_EQ(box(3).getGold(), 100);
    // The new box is the one selected: the next edit goes to it, not to the box shown before.
    EXPECT_EQ(dialog.getCurrentIndex(), 3);
    dialog.getGoldField().setValue(5);
    EXPECT_EQ(box(3).getGold(), 5);
    EXPECT_EQ(box(0).getGold(), 100);
}

TEST_F(TreasureBoxTest, DeletingABoxBeforeOthersAsksAndRenumbers) {
    select(0);
    notifier->queueAnswer(false);
    dialog.deleteSelectedBox();
    EXPECT_EQ(TreasureBoxList::getInstance().size(), 3);
    notifier->queueAnswer(true);
    dialog.deleteSelectedBox();
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text,
              "Treasure-box events on the maps refer to boxes by their number. Deleting box 000 gives every later box "
              "a number one lower. Delete it?");
    ASSERT_EQ(TreasureBoxList::getInstance().size(), 2);
    EXPECT_EQ(dialog.getItemTable().getItemText(0, 0), "000: Purse");
    EXPECT_EQ(dialog.getItemTable().getItemText(1, 0), "001: Odd");
    // The box that moved up keeps its own values.
    EXPECT_EQ(box(0).getGold(), 150000);
    EXPECT_TRUE(box(0).isOpen());
    // The last box goes without a question.
    select(1);
    dialog.deleteSelectedBox();
    EXPECT_TRUE(notifier->takeCalls().empty());
    EXPECT_EQ(TreasureBoxList::getInstance().size(), 1);
}

TEST_F(TreasureBoxTest, CancelPutsTheListBackAsTheFileHasIt) {
    pickItem(0);
    dialog.appendBox();
    EXPECT_TRUE(dialog.onCancel());
    dialog.close(0);
    const std::string memory = [] {
        std::string texts;
        for (int i = 0; i < TreasureBoxList::getInstance().size(); ++i) texts += toMultiByte(box(i).writeXml());
        return texts;
    }();
    TreasureBoxList::getInstance().load("TreasureBoxList.xml", 0);
    std::string fromFile;
    for (int i = 0; i < TreasureBoxList::getInstance().size(); ++i) fromFile += toMultiByte(box(i).writeXml());
    EXPECT_EQ(memory, fromFile);
    EXPECT_EQ(TreasureBoxList::getInstance().size(), 3);
}

TEST_F(TreasureBoxTest, AFailedSaveKeepsTheDialogOpenWithOneMessage) {
    fs::remove(file());
    fs::create_directories(file() / "blocked");
    select(0);
    dialog.getGoldField().setValue(5);  // an edit: OK without one writes nothing
    dialog.onCommand(nullptr, toolkit::Dialog::OkId, 0);
    EXPECT_TRUE(dialog.getHWND() && dialog.getHWND()->isVisible());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.rfind("Couldn't save Data/TreasureBoxList.xml\n", 0), 0u) << calls[0].text;
}

}  // namespace
}  // namespace treasure_box_dialog_test
