// The Chars page and its carried-item table: the spell rows per spell type, the record limit
// and refused row operations, the "+" and "-" rules, and a character that comes back from
// browsing unchanged.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "database/character.h"
#include "database/item_database.h"
#include "database/type_databases.h"
#include "editor/database/party_char_page.h"

namespace party_char_page_test {
namespace {

using namespace editor;

void selectOnlyChar(toolkit::Table& table, int row) {
    table.clearSelection();
    table.selectRow(row);
}

void setSpellTypes(int count) {
    SpellTypeDatabase& types = SpellTypeDatabase::getInstance();
    types.clear();
    for (int i = 0; i < count; ++i) {
        auto type = std::make_unique<SpellTypeModel>();
        type->setName(i == 0 ? u"Arcane" : u"Divine");
        types.insert(std::move(type), i);
    }
}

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
            for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) character->setItemSlot(slot, 255, 0);
            characters.insert(std::move(character), i);
        }
        MyrCharacter& first = *characters.get(0);
        first.setName(u"Aldo");
        first.setClass(9);  // no such class
        first.setMaxHP(30);
        first.setHPValue(30);
        first.setParty(255);
        first.setItemSlot(0, 1, 0x20);
        first.setItemSlot(1, 99, 0);  // no such item
        setSpellTypes(2);
    }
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
    setSpellTypes(0);
    EXPECT_EQ(MyrPartyCharDialog::spellRowCount(), 2);
    EXPECT_EQ(MyrPartyCharDialog::spellRowCaption(0), "MageMP");
    EXPECT_EQ(MyrPartyCharDialog::spellRowCaption(1), "PriestMP");
    setSpellTypes(5);
    EXPECT_EQ(MyrPartyCharDialog::spellRowCount(), 4);
}

TEST_F(PartyCharPageTest, BrowsingKeepsTheCharacterAndItemRowsFollowTheRules) {
    const std::u16string before = MyrCharacterList::getInstance().get(0)->writeXml();
    MyrPartyCharDialog page;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    EXPECT_EQ(page.getMaxDataCount(), 20);
    EXPECT_FALSE(page.isEditable(0));
    EXPECT_FALSE(page.isEditable(1));
    EXPECT_EQ(page.getClassChoice().getSelectedIndex(), -1);

    TableToolWindow& items = page.getCarriedItems();
    toolkit::TableComponent& table = items.getTable();
    ASSERT_EQ(table.getRowCount(), 2);
    EXPECT_EQ(table.getItemText(1, TableToolWindow::NameColumn), "099");
    EXPECT_TRUE(isCellChecked(table, 0, TableToolWindow::MarkedColumn));

    selectOnlyChar(page.getItemTable(), 1);
    selectOnlyChar(page.getItemTable(), 0);
    EXPECT_EQ(MyrCharacterList::getInstance().get(0)->writeXml(), before);

    // No selection: "-" off and "+" appends the chosen item.
    table.clearSelection();
    items.updateTools();
    EXPECT_FALSE(items.getMinusButton().isEnabled());
    items.getChoice().setSelectedIndex(2);
    items.getPlusButton().click(false);
    ASSERT_EQ(table.getRowCount(), 3);
    EXPECT_EQ(table.getItemText(2, TableToolWindow::IdColumn), "2");

    // Eight rows turn "+" off; removing one turns it on again.
    items.setRowLimit(8);
    while (table.getRowCount() < 8) {
        table.clearSelection();
        items.getPlusButton().click(false);
    }
    EXPECT_FALSE(items.getPlusButton().isEnabled());
    selectOnlyChar(table, 7);
    items.getMinusButton().click(false);
    EXPECT_EQ(table.getRowCount(), 7);
    EXPECT_TRUE(items.getPlusButton().isEnabled());

    // The unknown item keeps its place when stored.
    selectOnlyChar(page.getItemTable(), 1);
    EXPECT_EQ(MyrCharacterList::getInstance().get(0)->getItemId(1), 99);
    page.close(0);
}

}  // namespace
}  // namespace party_char_page_test
