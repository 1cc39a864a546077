#include "game/windows/game_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "game/windows/game_grid_view.h"
#include "game_test_support.h"
#include "media/graphics.h"

namespace {

using game::GameList;
using game::GameTable;
using Input = ScriptInputState;

class GameListTest : public game_test::WindowTest {
protected:
    // A focused list of n rows with room for 4 (height = 4 rows + margins).
    std::unique_ptr<GameList> makeList(int n) {
        auto list = std::make_unique<GameList>();
        list->setBounds(0, 0, 300, 4 * 20 + 32);
        for (int i = 0; i < n; ++i) list->addItem(u"row " + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        list->setFocused(true);
        return list;
    }
    void press(GameList& list, int vk) {
        nextFrame({vk});
        list.update();
    }
};

TEST_F(GameListTest, KeysMoveTheCursorAndScroll) {
    struct Case {
        const char* name;
        int startRow;
        int startTop;
        int key;
        int row;
        int top;
    };
    const Case cases[] = {
        {"down scrolls", 3, 0, Input::kVkDown, 4, 1},
        {"down from the last wraps", 9, 6, Input::kVkDown, 0, 0},
        {"up from the first wraps", 0, 0, Input::kVkUp, 9, 6},
        {"right stops at the last", 8, 5, Input::kVkRight, 9, 6},
        {"left stops at the first", 2, 0, Input::kVkLeft, 0, 0},
        {"right a page", 1, 0, Input::kVkRight, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = makeList(10);
        EXPECT_EQ(list->getVisibleRowCount(), 4);
        list->cursorIndex = c.startRow;
        list->topRow = c.startTop;
        press(*list, c.key);
        EXPECT_EQ(list->cursorIndex, c.row);
        EXPECT_EQ(list->topRow, c.top);
    }
    // Cancel closes the list; a choice stays pending until reset.
    auto list = makeList(3);
    press(*list, 'Z');
    EXPECT_TRUE(list->hasChoice());
    press(*list, Input::kVkDown);
    EXPECT_EQ(list->cursorIndex, 0);
    list->resetState();
    press(*list, 'X');
    EXPECT_TRUE(list->isClosed());
}

TEST_F(GameListTest, RemovingRowsAndCarrying) {
    auto list = makeList(5);
    list->cursorIndex = 1;
    list->removeItem(4);  // the last row: the cursor goes to the new last row
    EXPECT_EQ(list->cursorIndex, 3);
    list->removeItem(1);
    EXPECT_EQ(list->cursorIndex, 3);
    auto single = makeList(1);
    single->removeItem(0);
    EXPECT_EQ(single->cursorIndex, -1);

    auto carried = makeList(5);
    press(*carried, 'Z');
    carried->carrying = true;
    carried->carriedIndex = 0;
    for (int i = 0; i < 3; ++i) press(*carried, Input::kVkDown);
    EXPECT_EQ(carried->getItemText(3), u"row 0");
    EXPECT_EQ(carried->getItemText(0), u"row 1");
    EXPECT_EQ(carried->getItemText(2), u"row 3");
    press(*carried, 'Z');
    EXPECT_FALSE(carried->carrying);
    EXPECT_EQ(carried->cursor.state, 0);
}

TEST_F(GameListTest, TablesKeepRowsInColumns) {
    GameTable table;
    table.addColumn(u"Name", 100);
    table.addRow(u"Ann");
    table.addRow(u"Bob");
    table.addColumn(u"Class", 80);  // after the rows: no cells of its own
    EXPECT_EQ(table.getItemCount(), 2);
    EXPECT_EQ(table.getCell(1, 0), u"Bob");
    EXPECT_EQ(table.getCell(1, 1), u"");
    table.setCell(u"Mage", 1, 1);
    EXPECT_EQ(table.getCell(1, 1), u"");
    table.setRowEnabled(0, false);
    EXPECT_FALSE(table.isItemEnabled(0));
    table.swapItems(0, 1);
    EXPECT_EQ(table.getCell(0, 0), u"Bob");
    EXPECT_TRUE(table.isItemEnabled(0));
    table.removeRow(0);
    EXPECT_EQ(table.getItemCount(), 1);
    EXPECT_EQ(table.getCell(0, 0), u"Ann");
    table.setColumnTitle(u"Job", 1);
    EXPECT_EQ(table.getColumns()[1].title, u"Job");
    EXPECT_EQ(table.getColumns()[1].x, 100);
}

TEST_F(GameListTest, BadIndexesAreIgnoredOrNamed) {
    GameTable table;
    table.addColumn(u"A", 50);
    table.addRow(u"a");
    table.addRow(u"b");
    GameList list;
    list.addItem(u"a");
    list.addItem(u"b");
    for (int bad : {-1, 2, 1 << 30}) {
        SCOPED_TRACE(bad);
        for (GameList* l : {static_cast<GameList*>(&table), &list}) {
            EXPECT_EQ(l->getItemText(bad), u"");
            EXPECT_FALSE(l->isItemEnabled(bad));
            l->setItemText(u"x", bad);
            l->setItemEnabled(bad, false);
            l->swapItems(0, bad);
            l->removeItem(bad);
            EXPECT_EQ(l->getItemCount(), 2);
        }
        EXPECT_EQ(table.getCell(bad, 0), u"");
        table.setCell(u"x", bad, 0);
        table.setRowEnabled(bad, false);
        EXPECT_EQ(list.getItemText(0), u"a");
        EXPECT_EQ(table.getCell(0, 0), u"a");
    }
    for (int badColumn : {-1, 1, 1 << 30}) {
        SCOPED_TRACE(badColumn);
        try {
            table.getCell(0, badColumn);
            ADD_FAILURE() << "getCell accepted a bad column";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("getCell"), std::string::npos);
        }
        try {
            table.setColumnTitle(u"x", badColumn);
            ADD_FAILURE() << "setColumnTitle accepted a bad column";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("setColumnTitle"), std::string::npos);
        }
    }
}

// The frame line stays under the blanks around a title and never runs through it: a blank
// between its words is cut like the words ("Enemy Log").
TEST_F(GameListTest, TitleGapsLeaveTheFrameUnderTheBlanksAroundTheTitle) {
    GameList list;
    list.setBounds(0, 0, 200, 100);
    list.setTitle(u" A B ");
    Graphics* frame = list.getFrameSurface();
    const Bitmap& bits = frame->getImage().getBitmap();
    auto at = [&](int px, int py) { return pixelColor(bits.getBits() + py * bits.getStride() + px * 4); };
    const int x0 = 16 + 16;  // cursor width + left margin; 10 pixels a character
    EXPECT_NE(at(x0 + 5, 1), 0u);       // under the leading blank: the frame line stays
    EXPECT_EQ(at(x0 + 15, 1), 0u);      // under "A": cut
    EXPECT_EQ(at(x0 + 25, 1), 0u);      // under the blank between the words: cut
    EXPECT_EQ(at(x0 + 35, 1), 0u);      // under "B": cut
    EXPECT_NE(at(x0 + 45, 1), 0u);      // under the trailing blank: the line stays
    EXPECT_NE(at(x0 + 65, 1), 0u);      // past the title
}

// A table narrower than its columns (the battle's enemy table in a narrow style) draws no cell
// past its right margin; the cell that crosses it keeps the characters that fit.
TEST_F(GameListTest, CellsStayInsideANarrowTable) {
    GameTable table;
    table.setBounds(0, 0, 120, 60);
    table.addColumn(u"", 30);
    table.addColumn(u"", 300);
    table.addColumn(u"", 40);
    table.addRow(u"2:");
    table.setCell(u"Slime Lord", 0, 1);
    table.setCell(u"(2)", 0, 2);
    Graphics screen(400, 60);
    screen.clear();
    table.paint(screen);
    const Bitmap& bits = screen.getImage().getBitmap();
    auto lit = [&](int x0, int x1) {
        for (int y = 0; y < 60; ++y)
            for (int x = x0; x < x1; ++x)
                if ((pixelColor(bits.getBits() + y * bits.getStride() + x * 4) & 0xFFFFFF) != 0) return true;
        return false;
    };
    const int right = 120 - 16;  // the width less the right margin
    const int nameX = 16 + 16 + 30;  // cursor width + left margin + the first column
    EXPECT_TRUE(lit(nameX, right));  // "Slime" cut to what fits
    EXPECT_FALSE(lit(120, 400));     // nothing past the table
}

TEST_F(GameListTest, GridWrapsAndResetsOnTheEmptyCell) {
    game::GameGridView grid;
    for (const char16_t* t : {u"a", u"b", u"c", u"d", u"e"}) grid.getAdapter().add(game::ListItem(t, 0));
    grid.fitSize();
    EXPECT_EQ(grid.getWidth(), 2 * (16 + 160) + 32);
    EXPECT_EQ(grid.getHeight(), 3 * 20 + 32);
    nextFrame({Input::kVkDown});
    grid.update();
    nextFrame({Input::kVkDown});
    grid.update();
    EXPECT_EQ(grid.cursorRow, 2);
    EXPECT_EQ(grid.cursorColumn, 0);
    nextFrame({Input::kVkRight});  // the sixth cell is empty
    grid.update();
    EXPECT_EQ(grid.cursorRow, 0);
    EXPECT_EQ(grid.cursorColumn, 0);
    nextFrame({Input::kVkUp});  // wraps to the last row
    grid.update();
    EXPECT_EQ(grid.cursorRow, 2);
    nextFrame({Input::kVkDown, Input::kVkLeft});  // both apply: row 0, column wraps to 1
    grid.update();
    EXPECT_EQ(grid.cursorRow, 0);
    EXPECT_EQ(grid.cursorColumn, 1);
}

}  // namespace
