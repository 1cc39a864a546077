// The rectangle history on a plain int array.
#include <gtest/gtest.h>

#include <array>

#include "editor/map/core/undo_manager.h"

namespace {

// A 10 x 10 array as the committed copy and a "shown" copy that follows undo and redo.
class Grid : public AbstractUndoableEdit<int> {
public:
    // Cells lie row by row, so (x, y) is index y * 10 + x, the same stride of 10 that getStride()
    // reports to the history.
    std::array<int, 100> committed{};
    std::array<int, 100> shown{};
    int changes = 0;

    int* getData() override { return committed.data(); }
    int getStride() override { return 10; }
    // Undo and redo reach the shown copy through these two hooks alone, so a test that compares
    // shown also proves that the hook ran after the cells were put back.
    void onUndone() override { shown = committed; }
    void onRedone() override { shown = committed; }
    void onChanged() override { ++changes; }

    // A stroke: set cells, then push the rectangle of the old contents and commit.
    void stroke(UndoManager<int>& history, std::initializer_list<std::pair<int, int>> cells, int value) {
        // The bounds start inverted so that the first cell sets all four; an empty cell list would
        // push them as they are.
        int left = 10, top = 10, right = -1, bottom = -1;
        for (auto [x, y] : cells) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        // The push has to come before the writes: it saves what getData() holds now, and after the
        // loop that would already be the new values.
        history.push(left, top, right, bottom);
        for (auto [x, y] : cells) committed[static_cast<size_t>(y * 10 + x)] = value;
        shown = committed;
    }
};

TEST(UndoManagerTest, UndoRedoRestoreEveryCellOfTheRectangle) {
    Grid grid;
    UndoManager<int> history;
    history.setEdit(&grid);
    grid.stroke(history, {{2, 5}, {7, 3}}, 1);
    EXPECT_EQ(history.size(), 1);
    const auto after = grid.committed;
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(grid.shown, (std::array<int, 100>{}));
    EXPECT_FALSE(history.undo());
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(grid.shown, after);
    EXPECT_FALSE(history.redo());
    // One push, one undo and one redo make three; the refused undo and redo add nothing.
    EXPECT_EQ(grid.changes, 3);
}

TEST(UndoManagerTest, LimitAndDroppedRedo) {
    Grid grid;
    UndoManager<int> history;
    history.setEdit(&grid);
    // Strokes 1 to 10 fill row 0 and the eleventh goes to (0, 1). With ten steps kept, the
    // eleventh push drops the oldest, so cell 0 keeps its 1.
    for (int i = 0; i < 11; ++i) grid.stroke(history, {{i % 10, i / 10}}, i + 1);
    int undos = 0;
    while (history.undo()) ++undos;
    EXPECT_EQ(undos, 10);
    EXPECT_EQ(grid.shown[0], 1) << "the first stroke cannot be undone";

    UndoManager<int> second;
    second.setEdit(&grid);
    grid.stroke(second, {{0, 0}}, 5);
    grid.stroke(second, {{1, 0}}, 6);
    ASSERT_TRUE(second.undo());
    grid.stroke(second, {{2, 0}}, 7);
    EXPECT_FALSE(second.canRedo());
    EXPECT_FALSE(second.redo());
}

TEST(UndoManagerTest, WholeStepsSwapEveryCellAndAskTheEdit) {
    struct Whole : Grid {
        int size = 3;
        // Swapping rather than assigning lets one step serve both ways: undo leaves 3 in size and
        // 4 in the step, and redo swaps them back.
        void swapWhole(Undo<int>& step, bool) override { std::swap(size, step.width); }
    } grid;
    UndoManager<int> history(2);
    history.setEdit(&grid);
    std::vector<int> before(grid.committed.begin(), grid.committed.end());
    history.pushWhole(before, 3, 0, 1, 0, 0);
    grid.committed.fill(9);
    grid.size = 4;
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(grid.size, 3);
    EXPECT_EQ(grid.shown, (std::array<int, 100>{}));
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(grid.size, 4);
    EXPECT_EQ(grid.shown[99], 9);
}

}  // namespace
