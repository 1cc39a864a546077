// The Items page as an offscreen dialog over lists filled here: browsing stores every item back
// unchanged, the kind rules the controls, the weapon kind names the uncertain names and suggests
// classes, a skill whose id does not fit is refused, and "SP..." opens the script dialog whose
// cancelled edits never reach the special-power list.
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/item_database.h"
#include "database/skill_database.h"
#include "database/type_databases.h"
#include "editor/database/item_page.h"
#include "editor/database/script_database_dialog.h"
#include "foundation/game_data_io.h"
#include "platform/recording_notifier.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"
#include "toolkit/window_registry.h"

namespace item_page_test {
namespace {

using namespace editor;
namespace fs = std::filesystem;

// Appends a record to one of the shared lists and returns it for further changes. The reference is
// taken before the move, because the pointer is empty afterwards; it stays good as long as the
// list keeps the record.
template <class List, class Model>
Model& add(int id, const std::u16string& name) {
    List& list = List::getInstance();
    auto record = std::make_unique<Model>();
    record->setId(id);
    record->setName(name);
    Model& added = *record;
    list.insert(std::move(record), list.size());
    return added;
}

MyrItemModel& addItem(int id, const std::u16string& name, int type, int subtype) {
    MyrItemModel& item = add<MyrItemList, MyrItemModel>(id, name);
    item.setType(static_cast<uint8_t>(type));
    item.setSubtype(static_cast<int16_t>(subtype));
    return item;
}

// Acts as a user's pick. Setting the index alone does not notify the dialog, so the
// selection-change command is sent to the parent as well. The index must be set first, because the
// handler reads it from the box.
void pick(toolkit::ComboBox& box, int position) {
    box.setSelectedIndex(position);
    toolkit::sendMessage(toolkit::getParentWindow(box.getHWND()), toolkit::WM_COMMAND,
                         toolkit::makeWParam(toolkit::getDlgCtrlId(box.getHWND()), toolkit::CBN_SELCHANGE),
                         reinterpret_cast<toolkit::LPARAM>(box.getHWND()));
}

// Clearing first keeps the earlier row from staying in the selection. Moving to another row is
// also how the tests make the page store the item it was showing.
void selectOnly(toolkit::Table& table, int row) {
    table.clearSelection();
    table.selectRow(row);
}

// Qt counts a widget as visible only if its parents are too, so these two checks need the page to
// be shown.
bool shown(toolkit::BaseWindow& window) { return window.getHWND()->isVisible(); }
bool enabled(toolkit::BaseWindow& window) { return window.getHWND()->isEnabled(); }

// Fills the process-wide lists with a small game and opens the page on them. The items stand in id
// order, so a table row, a list position and an id are the same number here.
struct ItemPageTest : ::testing::Test {
    void SetUp() override {
        // The lists outlive each test, so records left by an earlier one are removed before new
        // ones go in.
        clearAll();
        folder = fs::temp_directory_path() / ("item-page-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        // The scripts come from a real file, unlike the other lists, because the cancel test
        // compares against what the file holds. The temporary stream is closed before load() runs.
        std::ofstream(folder / "Data/Scripts.xml", std::ios::binary)
            << "<Scripts><data id=\"0\" name=\"Heal all\"><![CDATA[]]></data><data id=\"1\" name=\"Warp\"><![CDATA[]]></data>"
               "<data id=\"2\" name=\"Fanfare\"><![CDATA[]]></data></Scripts>";
        ScriptDatabase::getInstance().load("Scripts.xml", 0);
        WeaponTypeModel& sword = add<WeaponTypeDatabase, WeaponTypeModel>(1, u"Sword");
        // Classes 0 and 2 become the suggestion mask 0x5 (bits 0 and 2); class 1 of the bow
        // becomes 0x2.
        sword.getEquippableClasses() = {0, 2};
        add<WeaponTypeDatabase, WeaponTypeModel>(2, u"Bow").getEquippableClasses() = {1};
        // Ids 0 to 3 sit at positions 0 to 3 of the skill choice, and skill 300 follows at
        // position 4.
        for (int id : {0, 1, 2, 3}) add<SkillDatabase, SkillModel>(id, u"S" + std::u16string(1, char16_t('0' + id)));
        add<SkillDatabase, SkillModel>(300, u"Big");
        add<MyrCharClassList, MyrCharClassData>(0, u"Fighter");
        add<MyrCharClassList, MyrCharClassData>(1, u"Mage");
        addItem(0, u"None", 8, 0);
        addItem(1, u"Long Sword", 0, 1).setEquipmentFlags(5);
        addItem(2, u"Potion", 6, 2).setSkillOnUse(1);
        MyrItemModel& ring = addItem(3, u"Ring", 5, 0);
        // Items 3 to 5 carry values without an entry in the lists: script 9, skill 200 and weapon
        // type 7. Browsing must not lose them.
        ring.setAlignmentFlags(5);
        ring.setSpecialPower(9);
        addItem(4, u"Amulet", 5, 0).setSkillOnUse(200);
        addItem(5, u"Dagger", 0, 7);
        // Opened last, so that the page starts from filled lists.
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    }
    void TearDown() override {
        // The page closes before the lists are emptied, so it never shows records that are gone.
        page.close(0);
        clearAll();
        fs::remove_all(folder);
    }
    static void clearAll() {
        // The plus sign turns each lambda into a plain function pointer. Without it every lambda
        // has a type of its own and the list could not be looped over.
        for (auto* clear : {+[] { MyrItemList::getInstance().clear(); }, +[] { SkillDatabase::getInstance().clear(); },
                            +[] { ScriptDatabase::getInstance().clear(); }, +[] { WeaponTypeDatabase::getInstance().clear(); },
                            +[] { MyrCharClassList::getInstance().clear(); }}) {
            clear();
        }
    }
    const MyrItemModel& item(int i) { return *MyrItemList::getInstance().get(i); }

    fs::path folder;
    MyrItemDialog page;
};

TEST_F(ItemPageTest, BrowsingKeepsEveryItemAndTheKindRulesTheControls) {
    const std::vector<std::u16string> before = MyrItemList::getInstance().recordTexts();
    // An item is stored when its row is left. The final 1 is there so that row 0 is left too.
    for (int row : {1, 2, 3, 4, 5, 0, 1}) selectOnly(page.getItemTable(), row);
    EXPECT_EQ(MyrItemList::getInstance().recordTexts(), before);

    selectOnly(page.getItemTable(), 2);  // a potion
    EXPECT_FALSE(shown(page.getWeaponGroup()));
    EXPECT_FALSE(enabled(page.getNumberField(ItemForm::Ac)));
    EXPECT_FALSE(shown(page.getCursedCheck()));
    EXPECT_FALSE(enabled(page.getSubtypeChoice()));
    pick(page.getKindChoice(), 1);  // armour: equipment values, no weapon group
    EXPECT_FALSE(shown(page.getWeaponGroup()));
    EXPECT_TRUE(enabled(page.getNumberField(ItemForm::Ac)));
    EXPECT_TRUE(shown(page.getAbilityList()));
    pick(page.getKindChoice(), 0);
    EXPECT_TRUE(shown(page.getWeaponGroup()));
    EXPECT_TRUE(enabled(page.getSubtypeChoice()));
    // Leaving the potion's row stores it, so the checks below read the list and not the controls.
    selectOnly(page.getItemTable(), 3);
    // Only the last kind picked counts: the detour through armour does not reset the weapon kind
    // to 0.
    EXPECT_EQ(item(2).getType(), 0);
    EXPECT_EQ(item(2).getSubtype(), 2);  // the potion's weapon kind, shown and kept
    EXPECT_EQ(item(2).getSkillOnUse(), 1);

    // The item filter pane: "Special Power: Configured" marks the ring only.
    auto* pane = dynamic_cast<ItemFilterWindow*>(page.getSidePane());
    ASSERT_NE(pane, nullptr);
    // The rule reads the pane's current choices, so setting the entry is enough.
    pane->getChoice(3).setSelectedIndex(1);
    EXPECT_TRUE(page.matchesFilter(*pane, *MyrItemList::getInstance().get(3)));
    EXPECT_FALSE(page.matchesFilter(*pane, *MyrItemList::getInstance().get(1)));
}

// The one-line name fields show a name only up to a control character: browsing stores the
// names whole, an edit of the second-language field stores the edit.
TEST_F(ItemPageTest, NamesTheFieldsCannotShowSurviveBrowsing) {
    MyrItemList::getInstance().get(3)->setName(u"Ri\tng");
    MyrItemList::getInstance().get(3)->setName2(u"O\x04ther");
    // Taken after the names were changed, so the snapshot holds the control characters.
    const std::vector<std::u16string> before = MyrItemList::getInstance().recordTexts();
    selectOnly(page.getItemTable(), 3);
    EXPECT_EQ(toolkit::getWindowTextWide(page.getName2Field().getHWND()), u"O");
    // Row 3 is left, shown again and left again, so the names pass through the fields twice.
    for (int row : {0, 3, 1}) selectOnly(page.getItemTable(), row);
    EXPECT_EQ(MyrItemList::getInstance().recordTexts(), before);

    selectOnly(page.getItemTable(), 3);
    // The insertion replaces the selected "O", as typing over it would.
    page.getName2Field().selectAll();
    page.getName2Field().insertText(std::u16string(u"Other"));
    selectOnly(page.getItemTable(), 0);
    // Editing one name field leaves the other name whole, tab included.
    EXPECT_EQ(item(3).getLocalizedName(), u"Ri\tng");
    EXPECT_EQ(item(3).getOtherLanguageName(), u"Other");
}

TEST_F(ItemPageTest, WeaponKindNamesTheUncertainNamesAndSuggestsClasses) {
    selectOnly(page.getItemTable(), 1);
    EXPECT_EQ(page.getUncertainName1().getCaption(), u"Sword");
    EXPECT_EQ(page.getClassList().getHighlightMask(), 0x5u);
    selectOnly(page.getItemTable(), 5);  // weapon type 7 does not exist: no entry, no caption
    EXPECT_EQ(page.getSubtypeChoice().getSelectedIndex(), -1);
    EXPECT_EQ(page.getUncertainName1().getCaption(), u"");
    // Position 0 is the entry for no weapon kind, so position 2 is the bow.
    pick(page.getSubtypeChoice(), 2);
    EXPECT_EQ(page.getUncertainName1().getCaption(), u"Bow");
    EXPECT_EQ(page.getClassList().getHighlightMask(), 0x2u);
    selectOnly(page.getItemTable(), 1);
    EXPECT_EQ(item(5).getSubtype(), 2);
}

TEST_F(ItemPageTest, SkillOnUseRefusesAnIdTheByteCannotHold) {
    platform::ScopedRecordingNotifier notifier;
    selectOnly(page.getItemTable(), 4);
    EXPECT_EQ(page.getSkillOnUseChoice().getSelectedIndex(), -1);  // skill 200 does not exist
    // Cut down to a byte, 300 would turn into 44, the id of some other skill; the page refuses the
    // pick instead.
    pick(page.getSkillOnUseChoice(), 4);                           // "Big", id 300
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "\"Big\" cannot be stored here: its id 300 is outside 0 to 255.");
    EXPECT_EQ(page.getSkillOnUseChoice().getSelectedIndex(), -1);
    // After the refusal the choice is blank again and the stored 200 is still held, so leaving the
    // row writes it back.
    selectOnly(page.getItemTable(), 1);
    EXPECT_EQ(item(4).getSkillOnUse(), 200);

    selectOnly(page.getItemTable(), 4);
    pick(page.getSkillOnUseChoice(), 3);
    selectOnly(page.getItemTable(), 1);
    EXPECT_EQ(item(4).getSkillOnUse(), 3);
}

TEST_F(ItemPageTest, SpecialPowerButtonOpensTheScriptsAndCancelLeavesTheFilesScripts) {
    selectOnly(page.getItemTable(), 1);
    ASSERT_EQ(page.getSpecialPowerChoice().getSelectedIndex(), 0);  // "None"
    // Not a row number, so the check after the click fails if the timer's code stops early.
    int openedRow = -2;
    // Queued before the click, which does not return until the script dialog closes. The captured
    // locals are therefore still alive when this runs.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ScriptDatabaseDialog*>(toolkit::findObject(QApplication::activeModalWidget()));
        ASSERT_NE(dialog, nullptr);
        openedRow = dialog->getCurrentIndex();
        dialog->setDataCount(5);  // two new scripts, then Cancel
        dialog->getCancelButton().click(false);
    });
    page.getSpButton().click(false);
    // An item without a special power opens the dialog on the first script.
    EXPECT_EQ(openedRow, 0);
    // The two scripts added in the dialog are gone: 3 records, not 5, and the choice was refilled
    // to match.
    EXPECT_EQ(ScriptDatabase::getInstance().size(), 3);
    EXPECT_EQ(page.getSpecialPowerChoice().getItemCount(), 4);  // "None" and the file's three
    EXPECT_EQ(page.getSpecialPowerChoice().getSelectedIndex(), 0);
}

}  // namespace
}  // namespace item_page_test
