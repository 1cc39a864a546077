// The Action and EnemyTables pages as dialogs over lists filled here: what they show, what
// storing an untouched record gives back, and the entry table's editing, sorting and colours.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/skill_database.h"
#include "editor/database/enemy_action_page.h"
#include "editor/database/enemy_table_page.h"
#include "toolkit/message_dispatch.h"

namespace pages_test {
namespace {

using namespace editor;

template <class List, class Model>
void fillNames(const std::vector<std::pair<int, std::u16string>>& records) {
    List& list = List::getInstance();
    list.clear();
    for (const auto& [id, name] : records) {
        auto record = std::make_unique<Model>();
        record->setId(id);
        record->setName(name);
        list.insert(std::move(record), list.size());
    }
}

// The sort arrow of each header item: "0", "D" (down) or "U".
std::string sortArrows(toolkit::Table& table) {
    const auto header = reinterpret_cast<toolkit::HWND>(toolkit::sendMessage(table.getHWND(), toolkit::LVM_GETHEADER));
    std::string arrows;
    for (int i = 0; i < table.getColumnCount(); ++i) {
        toolkit::HDITEM item;
        item.mask = toolkit::HDI_FORMAT;
        toolkit::sendMessage(header, toolkit::HDM_GETITEMA, static_cast<toolkit::WPARAM>(i), reinterpret_cast<toolkit::LPARAM>(&item));
        arrows += (item.fmt & toolkit::HDF_SORTDOWN) ? "D" : (item.fmt & toolkit::HDF_SORTUP) ? "U" : "0";
    }
    return arrows;
}

// Selects only that row, as a click would.
void selectOnly(toolkit::Table& table, int row) {
    table.clearSelection();
    table.selectRow(row);
}

struct PagesTest : ::testing::Test {
    void SetUp() override {
        fillNames<SkillDatabase, SkillModel>({{0, u"Strike"}, {1, u"Fire Bolt"}, {5, u"Heal"}, {6, u"Sleep"}});
        fillNames<MyrEnemyList, MyrEnemyData>({{0, u"Rat"}, {1, u"Slime"}, {2, u"Bat"}});
    }
    void TearDown() override {
        SkillDatabase::getInstance().clear();
        MyrEnemyList::getInstance().clear();
        EnemyActionList::getInstance().clear();
        EnemyTableDatabase::getInstance().clear();
    }
};

TEST_F(PagesTest, ActionPatternsShowAndStoreBack) {
    EnemyActionList& list = EnemyActionList::getInstance();
    list.clear();
    for (int i = 0; i < 3; ++i) {
        auto record = std::make_unique<EnemyActionData>();
        record->setId(static_cast<uint16_t>(i));
        list.insert(std::move(record), i);
    }
    list.get(1)->setType(3);
    for (int id : {1, 5, 9}) list.get(1)->addCommandSkillId(id);  // skill 9 does not exist
    list.get(2)->setType(5);
    list.get(2)->addCommandSkillId(6);

    EnemyActionDialog page;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    EXPECT_EQ(page.getTypeChoice().getSelectedIndex(), 0);  // a default pattern: Random, skill 0 everywhere
    for (int i = 0; i < 8; ++i) EXPECT_EQ(page.getActionChoice(i).getSelectedIndex(), 0) << i;

    for (int row : {1, 2, 0}) selectOnly(page.getItemTable(), row);
    EXPECT_EQ(list.get(1)->getType(), 3);
    ASSERT_EQ(list.get(1)->getCommandSkillIdCount(), 3);
    EXPECT_EQ(list.get(1)->getCommandSkillId(2), 9);
    EXPECT_EQ(list.get(2)->getType(), 5);
    EXPECT_EQ(list.get(2)->getCommandSkillIdCount(), 1);

    // A skill added elsewhere is offered after the tab is entered again.
    auto skill = std::make_unique<SkillModel>();
    skill->setId(7);
    skill->setName(u"Quake");
    SkillDatabase::getInstance().insert(std::move(skill), 4);
    page.onSetActive();
    EXPECT_EQ(page.getActionChoice(7).getItemText(4), "004: Quake");
    page.close(0);
}

struct TablePageTest : PagesTest {
    EnemyTableDialog page;
    EnemyTableTable* table = nullptr;
    void SetUp() override {
        PagesTest::SetUp();
        EnemyTableDatabase& list = EnemyTableDatabase::getInstance();
        list.clear();
        for (int i = 0; i < 2; ++i) list.insert(std::make_unique<EnemyTableModel>(), i);
        list.get(1)->setId(1);
        list.get(0)->addEntry(0, 50);
        list.get(0)->addEntry(1, 30);
        list.get(1)->addEntry(2, 200);
        list.get(1)->addEntry(7, 10);  // no enemy 7
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
        table = &page.getEntryTable();
    }
    void TearDown() override {
        page.close(0);
        PagesTest::TearDown();
    }
    std::string rows() {
        std::string text;
        for (int i = 0; i < table->getTable().getRowCount(); ++i) {
            for (int c = 0; c < 4; ++c) text += table->getTable().getItemText(i, c) + (c < 3 ? "|" : ";");
        }
        return text;
    }
};

TEST_F(TablePageTest, MissingEnemiesAndWideprioritiesSurviveBrowsing) {
    selectOnly(page.getItemTable(), 1);
    EXPECT_EQ(rows(), "1|200|Bat|2;2|10|???|7;");
    selectOnly(table->getTable(), 0);  // fills the editors only
    selectOnly(page.getItemTable(), 0);
    const EnemyTableModel& boss = *EnemyTableDatabase::getInstance().get(1);
    ASSERT_EQ(boss.getEntryCount(), 2);
    EXPECT_EQ(boss.getPriority(0), 200);
    EXPECT_EQ(boss.getEnemyId(1), 7);
}

TEST_F(TablePageTest, EditingEntries) {
    // Choosing a listed enemy selects its row and disables plus.
    table->getChoice().setSelectedIndex(1);
    table->onCommand(table->getChoice().getHWND(), 0, toolkit::CBN_SELCHANGE);
    EXPECT_EQ(table->getTable().getSelectedIndex(), 1);
    EXPECT_FALSE(table->getToolbar().getPlusButton().isEnabled());

    // With row 1 (the second) selected, plus inserts after it and renumbers.
    table->getTable().clearSelection();
    table->getTable().selectRow(0);
    table->getChoice().setSelectedIndex(2);
    table->addEntry();
    EXPECT_EQ(rows(), "1|50|Rat|0;2|50|Bat|2;3|30|Slime|1;");

    // A typed priority goes into every selected row.
    table->getTable().selectAll();
    table->getNumberField().getInner().selectAll();
    QTest::keyClicks(table->getNumberField().getInner().getHWND(), "7");
    EXPECT_EQ(rows(), "1|7|Rat|0;2|7|Bat|2;3|7|Slime|1;");

    // A renamed enemy shows its new name after the tab is entered again.
    MyrEnemyList::getInstance().get(0)->setName(u"Big Rat");
    page.onSetActive();
    EXPECT_EQ(table->getTable().getItemText(0, 2), "Big Rat");
    EXPECT_EQ(table->getChoice().getItemText(0), "001: Big Rat");
}

TEST_F(TablePageTest, SortingNumbersAndColours) {
    selectOnly(page.getItemTable(), 1);
    table->getChoice().setSelectedIndex(0);
    table->getNumberField().setValue(100);
    table->getTable().clearSelection();
    table->addEntry();  // Rat 100 at the end
    table->sortByColumn(EnemyTableTable::PriorityColumn);
    const std::string once = rows();
    EXPECT_EQ(once, "1|200|Bat|2;2|100|Rat|0;3|10|???|7;");
    EXPECT_EQ(sortArrows(table->getTable()), "0D00");
    table->sortByColumn(EnemyTableTable::PriorityColumn);
    EXPECT_EQ(rows(), once);
    table->sortByColumn(EnemyTableTable::IdColumn);
    EXPECT_EQ(rows(), "1|100|Rat|0;2|200|Bat|2;3|10|???|7;");

    // The last row removed: the new last row is selected.
    table->getTable().clearSelection();
    table->getTable().selectRow(2);
    table->getToolbar().removeSelectedRows();
    EXPECT_EQ(table->getTable().getSelectedIndex(), 1);

    // A selected row stays light blue while the priority field has the focus.
    page.getHWND()->activateWindow();
    table->getNumberField().getInner().getHWND()->setFocus();
    toolkit::NMLVCUSTOMDRAW draw;
    draw.hdr.hwndFrom = table->getTable().getHWND();
    draw.hdr.code = toolkit::NM_CUSTOMDRAW;
    draw.dwDrawStage = toolkit::CDDS_ITEMPREPAINT;
    draw.dwItemSpec = 1;
    EXPECT_EQ(table->onNotify(draw.hdr), toolkit::CDRF_NEWFONT);
    EXPECT_EQ(draw.clrTextBk, 0xFFD790u);
}

// A table without a compare: a header click changes nothing, arrows included.
class PlainTable : public BaseDataTable {
public:
    bool onCreate() override {
        table.create(m_hWnd);
        table.addColumn("No", 30);
        table.addColumn("Value", 60);
        return false;
    }
    void addEntry() override {}
    void updateTools() override {}
    void onRowSelected() override {}
};

TEST(BaseDataTable, NoCompareNoSort) {
    QWidget parent;
    PlainTable plain;
    ASSERT_TRUE(plain.create(&parent));
    plain.setBounds(0, 0, 100, 100);
    for (const char* value : {"b", "a"}) {
        const int row = plain.getTable().insertItem("", plain.getTable().getRowCount());
        plain.getTable().setItemText(value, row, 1);
    }
    plain.sortByColumn(1);
    EXPECT_EQ(plain.getTable().getItemText(0, 1), "b");
    EXPECT_EQ(plain.getTable().getItemText(0, 0), "");
    EXPECT_EQ(sortArrows(plain.getTable()), "00");
}

}  // namespace
}  // namespace pages_test
