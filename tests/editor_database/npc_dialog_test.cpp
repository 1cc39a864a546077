// The NPC database dialog on a small project: browsing and OK keep the file byte for byte,
// Apply follows the author's edits only, two messages of one id block the save, the message
// pane adds, pastes and shows its rows as specified, the item pane edits its rows, the layout
// follows the client size, and a failed write keeps the dialog open with one message.
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "editor/database/npc_dialog.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace npc_dialog_test {
namespace {

namespace fs = std::filesystem;
using editor::NPCDialog;
using editor::NpcMessagePane;
using toolkit::CBN_SELCHANGE;

template <class List, class Model>
void fillNamed(std::initializer_list<std::pair<int, const char16_t*>> records) {
    List& list = List::getInstance();
    list.clear();
    for (const auto& [id, name] : records) {
        auto record = std::make_unique<Model>();
        record->setId(id);
        record->setName(name);
        list.insert(std::move(record), -1);
    }
}

// Guard (enemy -1) with a flag-tested message; Merchant (enemy 1) selling Herb with three
// messages, the third an On Fight message with music and an enemy the project lacks; Ghost
// with an enemy the project lacks.
constexpr const char* kNpcs =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NPCs>"
    "<NPC name=\"Guard\" name2=\"\" id=\"0\" enemyId=\"-1\"><message id=\"1\" novel=\"-1\" name=\"Halt\" name2=\"\" "
    "type=\"1\" memorizable=\"0\"><Condition id=\"10\" flagId=\"0\" flagValue=\"1\" flagEnabled=\"1\"/>"
    "<![CDATA[Halt!]]><![CDATA[]]></message></NPC>"
    "<NPC name=\"Merchant\" name2=\"\" id=\"1\" enemyId=\"1\"><item id=\"1\" gold=\"30\"/>"
    "<message id=\"1\" novel=\"5\" name=\"Hello\" name2=\"\" type=\"0\" memorizable=\"0\"><Condition id=\"10\"/>"
    "<![CDATA[]]><![CDATA[]]></message>"
    "<message id=\"2\" novel=\"-1\" name=\"Trade\" name2=\"\" type=\"3\" memorizable=\"1\"><Condition id=\"10\"/>"
    "<Condition id=\"30\" giveItemId=\"2\" takeItemId=\"-1\"/><![CDATA[Give me the key.]]><![CDATA[]]></message>"
    "<message id=\"3\" novel=\"-1\" name=\"Fight\" name2=\"\" type=\"4\" memorizable=\"0\" bgm=\"lost.ogg\" "
    "enemyId=\"77\"><Condition id=\"10\" flagId=\"9\" flagValue=\"0\" flagEnabled=\"0\"/>"
    "<![CDATA[]]><![CDATA[]]></message></NPC>"
    "<NPC name=\"Ghost\" name2=\"\" id=\"2\" enemyId=\"77\"/></NPCs>";

class NpcDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("npc-dialog-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        fs::create_directories(folder / "Audio/BGM");
        std::ofstream(folder / "Audio/BGM/battle.ogg") << "x";
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        fillNamed<MyrItemList, MyrItemModel>({{0, u"Sword"}, {1, u"Herb"}, {2, u"Key"}});
        fillNamed<MyrEnemyList, MyrEnemyData>({{0, u"Slime"}, {1, u"Bat"}});
        fillNamed<NovelScriptDatabase, NovelScriptData>({{0, u"Opening"}, {5, u"Shop talk"}});
        FlagDatabase& flags = FlagDatabase::getInstance();
        flags.clear();
        auto flag = std::make_unique<FlagModel>();
        flag->setId(0);
        flag->setName(u"met");
        flags.insert(std::move(flag), -1);
        std::ofstream(file(), std::ios::binary) << kNpcs;
        ASSERT_TRUE(loadNpcList("NPCs.xml", 1));
        ASSERT_EQ(NPCList::getInstance().size(), 3);
        ASSERT_TRUE(NPCList::getInstance().save());
        notifier->takeCalls();
    }
    void TearDown() override {
        if (dialog.getHWND()) dialog.close(0);
        fs::remove_all(folder);
    }
    void open(int width = NPCDialog::kClientWidth, int height = NPCDialog::kClientHeight) {
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
        if (width != NPCDialog::kClientWidth || height != NPCDialog::kClientHeight) dialog.centerOn(width, height, nullptr);
        QApplication::processEvents();
    }
    fs::path file() const { return folder / "Data/NPCs.xml"; }
    void selectNpc(int row) {
        dialog.getItemTable().clearSelection();
        dialog.getItemTable().selectRow(row);
    }
    NpcMessagePane& pane() { return dialog.getMessagePane(); }
    editor::NpcMessagePropertyPane& properties() { return pane().getPropertyPane(); }
    void selectMessage(int row) {
        pane().getTable().clearSelection();
        pane().getTable().selectRow(row);
    }
    // A choice the author makes: the entry, then the notification its window sends.
    static void pick(toolkit::ComboBox& combo, int index) {
        combo.setSelectedIndex(index);
        toolkit::sendMessage(toolkit::getParentWindow(combo.getHWND()), toolkit::WM_COMMAND,
                             toolkit::makeWParam(1, CBN_SELCHANGE), reinterpret_cast<toolkit::LPARAM>(combo.getHWND()));
    }
    std::string messageRow(int row) {
        std::string line;
        for (int column = 0; column < 6; ++column)
            line += (column ? "\t" : "") + pane().getTable().getItemText(row, column);
        return line;
    }
    static std::string geometry(toolkit::BaseWindow& window) {
        const QWidget* widget = window.getHWND();
        const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
        return std::to_string(origin.x()) + " " + std::to_string(origin.y()) + " " + std::to_string(widget->width()) +
               " " + std::to_string(widget->height());
    }
    static NPC& npc(int i) { return *NPCList::getInstance().get(i); }
    bool applyEnabled() { return dialog.getApplyButton().getHWND()->isEnabled(); }

    fs::path folder;
    platform::ScopedRecordingNotifier notifier;
    NPCDialog dialog;
};

// Ghost's enemy 77, Fight's enemy 77, its music "lost.ogg" and flag 9 have no entry in their
// controls; browsing every record and message and OK leave the file as it was.
TEST_F(NpcDialogTest, BrowsingAndOkKeepTheFileByteForByte) {
    const std::string before = readWholeFile(file());
    open();
    selectNpc(1);
    selectMessage(2);
    EXPECT_EQ(properties().getEnemyCombo().getSelectedIndex(), 0);  // "Default"
    selectMessage(1);
    selectNpc(2);
    selectNpc(0);
    EXPECT_TRUE(dialog.onOk());
    EXPECT_EQ(readWholeFile(file()), before);
    EXPECT_TRUE(notifier->takeCalls().empty());
}

// The one-line name fields cut a name at its first control character: showing such a name
// keeps it whole, until the author edits that field.
TEST_F(NpcDialogTest, NamesTheFieldsCannotShowSurviveBrowsing) {
    npc(2).setName(0, u"Gh\tost");
    npc(2).setName(1, u"\u0004shade");
    open();
    selectNpc(2);
    EXPECT_EQ(toolkit::getWindowTextWide(dialog.getNameField().getHWND()), u"Gh");  // shown cut
    selectNpc(0);
    EXPECT_EQ(npc(2).getName(0), u"Gh\tost");
    EXPECT_EQ(npc(2).getName(1), u"\u0004shade");
    EXPECT_FALSE(applyEnabled());
    selectNpc(2);
    dialog.getNameField().setText("Ghoul");
    selectNpc(0);
    EXPECT_EQ(npc(2).getName(0), u"Ghoul");
    EXPECT_EQ(npc(2).getName(1), u"\u0004shade");
}

// Apply is enabled exactly while the author has unsaved edits: showing records is none.
TEST_F(NpcDialogTest, ApplyFollowsTheAuthorsEditsOnly) {
    open();
    EXPECT_FALSE(applyEnabled());
    selectNpc(1);
    QApplication::processEvents();
    EXPECT_FALSE(applyEnabled());
    dialog.getNameField().setText("Trader");
    EXPECT_TRUE(applyEnabled());
    EXPECT_TRUE(dialog.onApply());
    EXPECT_FALSE(applyEnabled());
    NPCList::getInstance().clear();
    ASSERT_TRUE(loadNpcList("NPCs.xml", 1));
    EXPECT_EQ(npc(1).getName(0), u"Trader");
}

// Escape closes the database also while its list (a table, which takes every other key) has the
// keyboard focus.
TEST_F(NpcDialogTest, EscapeOnTheListClosesTheDialog) {
    open();
    // A click on the first row (in the viewport, below the header) gives the list the focus.
    auto* list = qobject_cast<QAbstractItemView*>(dialog.getItemTable().getHWND());
    ASSERT_NE(list, nullptr);
    const QRect firstRow = list->visualRect(list->model()->index(0, 0, list->rootIndex()));
    ASSERT_TRUE(firstRow.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow.center());
    ASSERT_TRUE(dialog.getItemTable().getHWND()->hasFocus());
    EXPECT_EQ(dialog.getItemTable().getSelectedIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dialog.getHWND(), nullptr);
}

// Two messages of one id: the label says so, OK refuses with the NPC named and stays; a free
// id saves.
TEST_F(NpcDialogTest, TwoMessagesOfOneIdBlockTheSave) {
    open();
    selectNpc(1);
    selectMessage(1);
    EXPECT_EQ(properties().getIdCaption(), "ID");
    properties().getIdField().setValue(1);
    EXPECT_EQ(properties().getIdCaption(), "Duplicate ID");
    selectNpc(0);
    EXPECT_FALSE(dialog.onOk());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Message ID 1 is used by more than one message of NPC 001: Merchant.");
    EXPECT_EQ(dialog.getSelectedIndex(), 1);
    selectMessage(1);
    properties().getIdField().setValue(4);
    EXPECT_TRUE(dialog.onOk());
    NPCList::getInstance().clear();
    ASSERT_TRUE(loadNpcList("NPCs.xml", 1));
    EXPECT_EQ(npc(1).getMessages()[1].getId(), 4);
}

TEST_F(NpcDialogTest, MessageRowsAndTheRowsOfEachType) {
    open();
    selectNpc(1);
    EXPECT_EQ(messageRow(0), "1\tHello\tOn Encounter\t005: Shop talk\tfalse\t");
    EXPECT_EQ(messageRow(1), "2\tTrade\tOn Give Item\tGive me the key.\ttrue\tGive: Key");
    EXPECT_EQ(messageRow(2), "3\tFight\tOn Fight\t\tfalse\t");
    // A novel script hides the text editor.
    EXPECT_FALSE(pane().getTextEditor().isVisible());
    selectMessage(1);
    EXPECT_TRUE(pane().getTextEditor().isVisible());
    EXPECT_TRUE(properties().getGiveCombo().isVisible());
    EXPECT_FALSE(properties().getGoldField().isVisible());
    EXPECT_FALSE(properties().getEnemyCombo().isVisible());
    EXPECT_EQ(properties().getRowCaption("give"), "Give");
    EXPECT_EQ(properties().getRowCaption("gold"), "");
    selectMessage(2);
    EXPECT_TRUE(properties().getEnemyCombo().isVisible());
    EXPECT_TRUE(properties().getBgmPane().isVisible());
    // Music the folder lacks: no entry is selected (the record keeps "lost.ogg").
    EXPECT_EQ(properties().getBgmPane().getComboBox().getSelectedIndex(), -1);
}

// Add copies the shown message (not its flag test) to the end with the largest id + 1; the
// type decides the conditions written; the item pane appends the chosen item and price.
TEST_F(NpcDialogTest, AddAppendsAnEmptyMessageAndTheItemPaneAppendsARow) {
    open();
    selectNpc(0);
    pane().addMessage();
    ASSERT_EQ(pane().getMessages().size(), 2u);
    EXPECT_EQ(pane().getTable().getSelectedIndex(), 1);
    EXPECT_EQ(properties().getMessageId(), 2);
    properties().getNameField(0).setWideText(u"Tip");
    pick(properties().getTypeCombo(), NPC::Message::OnGiveGold);
    EXPECT_TRUE(properties().getGoldField().isVisible());
    properties().getGoldField().setValue(50);
    editor::NpcItemPane& items = dialog.getItemPane();
    pick(items.getItemCombo(), 2);
    items.getGoldField().setValue(120);
    items.addRow();
    EXPECT_TRUE(dialog.onOk());
    const NPC& guard = npc(0);
    ASSERT_EQ(guard.getItems().size(), 1u);
    EXPECT_EQ(guard.getItems()[0].getId(), 2);
    EXPECT_EQ(guard.getItems()[0].getGold(), 120);
    const NPC::Message& tip = guard.getMessages()[1];
    EXPECT_EQ(toMultiByte(tip.toElement()->writeElement()),
              "<message id=\"2\" novel=\"-1\" name=\"Tip\" name2=\"\" type=\"2\" memorizable=\"0\">\r\n"
              "\t<Condition id=\"10\" />\r\n\t<Condition id=\"20\" gold=\"50\" />\r\n\t<![CDATA[]]>\r\n"
              "\t<![CDATA[]]>\r\n</message>");
}

TEST_F(NpcDialogTest, ItemPaneRowsFollowTheChoiceAndTheButtons) {
    open();
    selectNpc(1);
    editor::NpcItemPane& items = dialog.getItemPane();
    toolkit::TableComponent& table = items.getTable();
    ASSERT_EQ(table.getRowCount(), 1);
    table.selectRow(0);
    EXPECT_EQ(items.getItemCombo().getSelectedIndex(), 1);
    items.getGoldField().setValue(45);
    EXPECT_EQ(table.getItemText(0, 2), "45");
    EXPECT_EQ(table.getItemText(0, 3), "-1");
    EXPECT_TRUE(applyEnabled());
    items.removeSelectedRows();
    EXPECT_EQ(table.getRowCount(), 0);
    EXPECT_FALSE(items.getRemoveButton().getHWND()->isEnabled());
}

TEST_F(NpcDialogTest, PastedTextLosesTheSpaceAfterABackslash) {
    open();
    NpcMessagePane::LanguageTextEditor::Page& page = pane().getTextEditor().getPage(0);
    page.setCaretPosition(0);
    page.pasteText(u"\\ nX");
    EXPECT_EQ(page.getDocumentText(), u"\\nXHalt!");
    QApplication::processEvents();  // the posted EN_UPDATE stores the message
    EXPECT_EQ(pane().getMessages()[0].getText(0), u"\\nXHalt!");
    EXPECT_TRUE(applyEnabled());
}

TEST_F(NpcDialogTest, LayoutFollowsTheClientSize) {
    open();
    EXPECT_EQ(geometry(dialog.getItemTable()), "0 0 130 476");
    EXPECT_EQ(geometry(dialog.getItemPane()), "134 132 200 200");
    EXPECT_EQ(geometry(pane()), "338 0 502 470");
    EXPECT_EQ(geometry(pane().getTable()), "338 20 502 120");
    dialog.centerOn(1300, 600, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(geometry(pane().getTable()), "338 20 400 550");
}

TEST_F(NpcDialogTest, AFailedWriteKeepsTheDialogOpenWithOneMessage) {
    open();
    fs::remove(file());
    fs::create_directories(file() / "blocked");
    dialog.getNameField().setText("X");
    EXPECT_FALSE(dialog.onOk());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.rfind("Couldn't save Data/NPCs.xml\n", 0), 0u) << calls[0].text;
    EXPECT_TRUE(applyEnabled());
}

}  // namespace
}  // namespace npc_dialog_test
