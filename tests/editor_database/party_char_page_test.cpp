// The Chars page and its carried-item table: the spell rows per spell type, the record limit
// and refused row operations, the "+" and "-" rules, a character that comes back from
// browsing unchanged, and Apply on every edit in the sheet.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "database/character.h"
#include "database/class_database.h"
#include "database/item_database.h"
#include "database/type_databases.h"
#include "editor/database/database_sheet.h"
#include "editor/database/party_char_page.h"
#include "foundation/game_data_io.h"
#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace party_char_page_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

// The selection is cleared first because selectRow adds to whatever is already selected.
void selectOnlyChar(toolkit::Table& table, int row) {
    table.clearSelection();
    table.selectRow(row);
}

// Replaces the whole spell type list. The first type is Arcane and each later one Divine, so a
// count of 5 gives one Arcane and four Divine, and a count of 0 just leaves the list empty.
void setSpellTypes(int count) {
    SpellTypeDatabase& types = SpellTypeDatabase::getInstance();
    types.clear();
    for (int i = 0; i < count; ++i) {
        auto type = std::make_unique<SpellTypeModel>();
        type->setName(i == 0 ? u"Arcane" : u"Divine");
        types.insert(std::move(type), i);
    }
}

// Two characters, of which the first holds references that the lists here cannot resolve (class 9
// and item 99). The page has to show such values somehow and still store them back unaltered.
struct PartyCharPageTest : ::testing::Test {
    void SetUp() override {
        MyrItemList& items = MyrItemList::getInstance();
        items.clear();
        for (int id = 0; id < 3; ++id) {
            auto item = std::make_unique<MyrItemModel>();
            item->setId(id);
            item->setName(id == 1 ? u"Helm" : u"Cap");
            item->setType(3);
            items.insert(std::move(item), id);
        }
        MyrCharacterList& characters = MyrCharacterList::getInstance();
        characters.clear();
        for (int i = 0; i < 2; ++i) {
            auto character = std::make_unique<MyrCharacter>();
            // Item 255 marks a slot that gives no row: the first character has all slots set to
            // it, then two overwritten, and its table is expected to have exactly two rows.
            for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) character->setItemSlot(slot, 255, 0);
            characters.insert(std::move(character), i);
        }
        MyrCharacter& first = *characters.get(0);
        first.setName(u"Aldo");
        first.setClass(9);  // no such class
        first.setMaxHP(30);
        first.setHPValue(30);
        first.setParty(255);
        // Slot 0 is the only one stored with a nonzero third argument, and its row is the one
        // whose Marked cell is expected to be checked.
        first.setItemSlot(0, 1, 0x20);
        first.setItemSlot(1, 99, 0);  // no such item
        setSpellTypes(2);
        // No class list (a sheet opened by an earlier test loads one).
        MyrCharClassList::getInstance().clear();
    }
    // The lists are process-wide singletons, so records left in them would show up in whichever
    // test runs next.
    void TearDown() override {
        MyrCharacterList::getInstance().clear();
        MyrItemList::getInstance().clear();
        SpellTypeDatabase::getInstance().clear();
    }
};

TEST_F(PartyCharPageTest, SpellRowsFollowTheSpellTypes) {
    EXPECT_EQ(MyrPartyCharDialog::spellRowCount(), 2);
    EXPECT_EQ(MyrPartyCharDialog::spellRowCaption(0), "ArcaneMP");
    EXPECT_EQ(MyrPartyCharDialog::spellRowCaption(1), "DivineMP");
    // With no spell types at all the page still has two rows, now under built-in captions instead
    // of the list's names.
    setSpellTypes(0);
    EXPECT_EQ(MyrPartyCharDialog::spellRowCount(), 2);
    EXPECT_EQ(MyrPartyCharDialog::spellRowCaption(0), "MageMP");
    EXPECT_EQ(MyrPartyCharDialog::spellRowCaption(1), "PriestMP");
    // Five types give only four rows.
    setSpellTypes(5);
    EXPECT_EQ(MyrPartyCharDialog::spellRowCount(), 4);
}

TEST_F(PartyCharPageTest, BrowsingKeepsTheCharacterAndItemRowsFollowTheRules) {
    // Taken before the page opens, so the later comparison also catches a change made by merely
    // showing the character.
    const std::u16string before = MyrCharacterList::getInstance().get(0)->writeXml();
    MyrPartyCharDialog page;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    EXPECT_EQ(page.getMaxDataCount(), 20);
    EXPECT_FALSE(page.isEditable(0));
    EXPECT_FALSE(page.isEditable(1));
    // Class 9 matches nothing in the empty class list, so no entry is selected. The stored 9 must
    // survive this, which the XML comparison below covers.
    EXPECT_EQ(page.getClassChoice().getSelectedIndex(), -1);

    TableToolWindow& items = page.getCarriedItems();
    toolkit::TableComponent& table = items.getTable();
    ASSERT_EQ(table.getRowCount(), 2);
    // An item id without a record is shown as its number padded to three digits in place of a
    // name.
    EXPECT_EQ(table.getItemText(1, TableToolWindow::NameColumn), "099");
    EXPECT_TRUE(isCellChecked(table, 0, TableToolWindow::MarkedColumn));

    // Leaving row 0 stores the first character from the page's fields, and coming back loads it
    // again, so the comparison covers a full round trip.
    selectOnlyChar(page.getItemTable(), 1);
    selectOnlyChar(page.getItemTable(), 0);
    EXPECT_EQ(MyrCharacterList::getInstance().get(0)->writeXml(), before);

    // No selection: "-" off and "+" appends the chosen item.
    table.clearSelection();
    items.updateTools();
    EXPECT_FALSE(items.getMinusButton().isEnabled());
    // Item ids equal their list positions here, so choice 2 is item 2 and the new row's id column
    // reads "2".
    items.getChoice().setSelectedIndex(2);
    items.getPlusButton().click(false);
    ASSERT_EQ(table.getRowCount(), 3);
    EXPECT_EQ(table.getItemText(2, TableToolWindow::IdColumn), "2");

    // Eight rows turn "+" off; removing one turns it on again.
    items.setRowLimit(8);
    // Starting from three rows, five clicks reach the limit. Each click has to add a row for the
    // loop to end, and the selection is cleared so that the row goes to the end.
    while (table.getRowCount() < 8) {
        table.clearSelection();
        items.getPlusButton().click(false);
    }
    EXPECT_FALSE(items.getPlusButton().isEnabled());
    // Row 7 is the eighth and last one, so the rows that came from the character stay in place.
    selectOnlyChar(table, 7);
    items.getMinusButton().click(false);
    EXPECT_EQ(table.getRowCount(), 7);
    EXPECT_TRUE(items.getPlusButton().isEnabled());

    // The unknown item keeps its place when stored.
    selectOnlyChar(page.getItemTable(), 1);
    // Selecting the other character has just stored the first one. Its second slot must still hold
    // 99 although rows were added and removed behind it.
    EXPECT_EQ(MyrCharacterList::getInstance().get(0)->getItemId(1), 99);
    page.close(0);
}

// Every edit the author makes on the Chars tab of the sheet turns Apply on: typed into the
// fields (the abilities, whose fields sit in a grid of their own, included) or chosen.
TEST(PartyCharPageInSheet, EveryEditTurnsApplyOn) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // files.
    const fs::path folder = fs::temp_directory_path() / ("editor-chars-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Data");
    std::ofstream(folder / "Data/CharacterList.xml") << "<CharacterList><Character id=\"0\" name=\"Alice\"/></CharacterList>";
    GameDataIO::getInstance().setDataFolder(folder / "Data");
    // Set before the sheet runs, because the search below accepts a Chars page only while it is
    // visible.
    setDatabaseStartTab(databaseSheetTab("Chars"));
    // End moves the caret behind the existing digits, so the 5 is appended to the number and does
    // not replace it.
    const auto typeInto = [](toolkit::UpDownTextField& field) {
        QTest::keyClick(field.getInner().getHWND(), Qt::Key_End);
        QTest::keyClicks(field.getInner().getHWND(), "5");
    };
    const struct {
        const char* name;
        std::function<void(MyrPartyCharDialog&)> edit;
    } cases[] = {
        {"name", [](MyrPartyCharDialog& page) { QTest::keyClicks(page.getNameField().getHWND(), "x"); }},
        {"level", [&](MyrPartyCharDialog& page) { typeInto(page.getLevelField()); }},
        {"age", [&](MyrPartyCharDialog& page) { typeInto(page.getAgeField()); }},
        {"ability", [&](MyrPartyCharDialog& page) { typeInto(*page.getAbilityList().getField(2)); }},
        {"ability stepped", [](MyrPartyCharDialog& page) {
             // The Up key changes the number without any text being typed, so this case reaches
             // Apply by another route than the typed ones.
             QTest::keyClick(page.getAbilityList().getField(0)->getInner().getHWND(), Qt::Key_Up);
         }},
        {"spell points", [&](MyrPartyCharDialog& page) { typeInto(page.getSpellField(0, 1)); }},
        {"alignment", [](MyrPartyCharDialog& page) { QTest::keyClick(page.getAlignmentChoice().getHWND(), Qt::Key_Down); }},
    };
    // Each case opens a sheet of its own, so an Apply button turned on by one edit cannot hide
    // that the next edit fails to do so.
    for (const auto& c : cases) {
        bool offAtStart = false;
        bool onAfterEdit = false;
        // Queued before the sheet is run, since runDatabaseSheet returns only when the sheet is
        // closed. The callback fires inside the sheet's event loop and reports through the two
        // flags, which are checked after the return.
        QTimer::singleShot(0, [&] {
            toolkit::DialogHost* sheet = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->windowTitle() == "Database") sheet = dynamic_cast<toolkit::DialogHost*>(top);
            }
            ASSERT_NE(sheet, nullptr) << c.name;
            QWidget* apply = nullptr;
            QWidget* cancel = nullptr;
            MyrPartyCharDialog* page = nullptr;
            for (QWidget* child : toolkit::getChildWindows(sheet)) {
                if (toolkit::getWindowText(child) == "Apply") apply = child;
                if (toolkit::getWindowText(child) == "Cancel") cancel = child;
                // The child widget is mapped back to its toolkit object to recognise the page by
                // type, and one that exists but is not showing is passed over.
                if (auto* found = dynamic_cast<MyrPartyCharDialog*>(toolkit::findObject(child)); found && child->isVisible())
                    page = found;
            }
            ASSERT_TRUE(apply && cancel && page) << c.name;
            // Read before the edit, to prove that opening the page does not turn Apply on by
            // itself.
            offAtStart = !apply->isEnabled();
            c.edit(*page);
            onAfterEdit = apply->isEnabled();
            // Closes the sheet, which lets runDatabaseSheet return and the loop go on.
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        runDatabaseSheet(nullptr, [] {});
        EXPECT_TRUE(offAtStart) << c.name;
        EXPECT_TRUE(onAfterEdit) << c.name;
    }
    // The data folder and the start tab are process-wide, so both are put back for later tests,
    // the folder setting before its directory is deleted.
    GameDataIO::getInstance().resetDataFolder();
    fs::remove_all(folder);
    setDatabaseStartTab(0);
}

}  // namespace
}  // namespace party_char_page_test
