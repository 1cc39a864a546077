// The area settings pane on a floor's areas: row texts with the floor's default enemy table,
// the combo's items, an edit applied to every selected area, the palette choosing the first
// area of a number, and updateAreas after the map editor inserted or removed areas.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "database/enemy_table_database.h"
#include "editor/map/area_setting_pane.h"
#include "map/area_manager.h"

namespace {

class Listener : public editor::AreaSettingPaneListener {
public:
    void onTileChosen(int number) override { chosen.push_back(number); }
    void onAreasChanged() override { ++changes; }
    std::vector<int> chosen;
    int changes = 0;
};

AreaModel area(int number, const std::u16string& name, int enemyTable, int x) {
    AreaModel made(number, x, 0);
    made.setName(name);
    made.setEnemyTableID(enemyTable);
    made.setRoom(0);
    return made;
}

class AreaPane : public testing::Test {
protected:
    void SetUp() override {
        EnemyTableDatabase& tables = EnemyTableDatabase::getInstance();
        tables.clear();
        const std::pair<int, std::u16string> rows[] = {{10, u"Bats"}, {11, u""}, {12, u"Cave"}};
        for (const auto& [id, name] : rows) {
            auto table = std::make_unique<EnemyTableModel>();
            table->setId(id);
            table->setName(name);
            tables.insert(std::move(table), -1);
        }
        areas.insertArea(area(3, u"Hall", 10, 1));
        areas.insertArea(area(5, u"Entrance", -1, 2));
        areas.insertArea(area(7, u"Pit", 11, 3));
        parent.resize(200, 600);
        ASSERT_TRUE(pane.create(&parent));
        pane.setBounds(0, 0, 164, 580);
        toolkit::showWindow(pane.getHWND(), true);
        parent.show();
        pane.setListener(&listener);
        pane.setAreaManager(&areas, 12);
    }
    void TearDown() override { EnemyTableDatabase::getInstance().clear(); }

    std::string row(int i) { return pane.getAreaTable().getItemText(i, 0); }

    QWidget parent;
    AreaManager areas;
    Listener listener;
    editor::AreaSettingPane pane;
};

TEST_F(AreaPane, RowsAndEnemyTableChoices) {
    EXPECT_EQ(row(0), "03: Bats Hall");
    EXPECT_EQ(row(1), "05: (Cave) Entrance");
    EXPECT_EQ(row(2), "07: 11 Pit");
    EXPECT_EQ(pane.getAreaTable().getItemText(0, 1), "Area");
    toolkit::ComboBox& box = pane.getEnemyTableBox();
    ASSERT_EQ(box.getItemCount(), 4);
    EXPECT_EQ(box.getItemText(0), "Default(Cave)");
    EXPECT_EQ(box.getItemText(1), "000: Bats");
    EXPECT_EQ(box.getItemText(2), "001: ");
    EXPECT_EQ(box.getItemText(3), "002: Cave");

    // Choosing 5 in the palette makes area 1 current and shows it: item 0 for its -1 table.
    pane.getTilePane().selectTile(5, true);
    EXPECT_EQ(areas.getCurrentIndex(), 1);
    EXPECT_EQ(pane.getNameField().getText(), "Entrance");
    EXPECT_EQ(box.getSelectedIndex(), 0);
    EXPECT_EQ(listener.chosen.back(), 5);
    // A number no area has clears the choice.
    pane.getTilePane().selectTile(9, true);
    EXPECT_EQ(areas.getCurrentIndex(), -1);
    EXPECT_TRUE(pane.getAreaTable().getSelectedIndices().empty());
}

TEST_F(AreaPane, AnEditAppliesOnlyItsFieldToEverySelectedArea) {
    toolkit::TableComponent& table = pane.getAreaTable();
    table.clearSelection();
    table.selectRow(0);
    table.toolkit::Table::selectRow(2);  // adds to the selection, as Ctrl+click does
    ASSERT_EQ(table.getSelectedIndices(), (std::vector<int>{0, 2}));
    pane.getRoomBox().click(false);
    EXPECT_TRUE(areas.getArea(0)->isRoom());
    EXPECT_TRUE(areas.getArea(2)->isRoom());
    EXPECT_FALSE(areas.getArea(1)->isRoom());
    EXPECT_EQ(areas.getArea(0)->getName(), u"Hall");
    EXPECT_EQ(areas.getArea(2)->getEnemyTableID(), 11);
    EXPECT_EQ(table.getItemText(2, 1), "Room");
    EXPECT_EQ(listener.changes, 1);
}

TEST_F(AreaPane, UpdateAreasNeverMovesOneAreasFieldsIntoAnother) {
    // Area 5 is current; the map editor erases area 3 (index 0) and the current index follows.
    pane.getTilePane().selectTile(5, true);
    ASSERT_EQ(areas.getCurrentIndex(), 1);
    areas.removeArea(0);
    pane.updateAreas();
    EXPECT_EQ(areas.getCurrentIndex(), 0);
    EXPECT_EQ(areas.getArea(0)->getName(), u"Entrance");
    EXPECT_EQ(areas.getArea(1)->getName(), u"Pit");
    EXPECT_EQ(areas.getArea(1)->getEnemyTableID(), 11);
    EXPECT_EQ(pane.getAreaTable().getRowCount(), 2);
    EXPECT_EQ(row(1), "07: 11 Pit");

    // A new area painted by the map editor takes over what the pane shows.
    const int made = areas.insertArea(area(9, u"", -1, 4));
    areas.setCurrentIndex(made);
    pane.updateAreas();
    EXPECT_EQ(areas.getArea(made)->getName(), u"Entrance");
    EXPECT_EQ(row(made), "09: (Cave) Entrance");
}

}  // namespace
