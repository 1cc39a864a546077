// The map generator dialog over the real floor editor: its starting choices, Cancel after
// Executes, OK as one undo step that a later cancelled stroke does not revert, and a floor
// that could not be copied.
#include <QAbstractScrollArea>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

#include "editor/map/dungeon_generator_dialog.h"
#include "editor/map/myr_ded_ozozor.h"
#include "editor_map/dialog_driver.h"
#include "editor_map/floor_editor_project.h"
#include "map/floor_text.h"

namespace {

class GeneratorDialog : public FloorPaneTest {
protected:
    // Runs the dialog seeded with seedState(1): `steps` inside, then OK or Cancel.
    bool runDialog(bool accept, int executes, std::function<void(editor::DungeonGeneratorDialog&)> inspect = {}) {
        editor::DungeonGeneratorDialog dialog(*pane);
        generator::SeededRandomSource random(generator::seedState(1));
        dialog.setRandomSource(random);
        whenShown(dialog, [&] {
            if (inspect) inspect(dialog);
            for (int i = 0; i < executes; ++i) click(dialog.getExecuteButton());
            click(accept ? dialog.getOkButton() : dialog.getCancelButton());
        });
        const bool ok = toolkit::Dialog::showModal(&parent, dialog);
        return ok && editor::applyGeneratedFloor(*pane, dialog);
    }
};

TEST_F(GeneratorDialog, StartsWithTheDefaultsAndCancelKeepsTheFloor) {
    open("B1");
    const uint64_t before = hashFloorCells(pane->getMapData());
    int layout = -1;
    int deadEnds = -1;
    int passage = -1;
    EXPECT_FALSE(runDialog(false, 2, [&](editor::DungeonGeneratorDialog& dialog) {
        layout = dialog.getLayoutList().getSelectedIndex();
        deadEnds = dialog.getDeadEndList().getSelectedIndex();
        passage = dialog.getPassageField().getIntValue();
    }));
    EXPECT_EQ(layout, 0);
    EXPECT_EQ(deadEnds, 0);
    EXPECT_EQ(passage, 40);
    EXPECT_EQ(hashFloorCells(pane->getMapData()), before);
    EXPECT_FALSE(pane->canUndo());
}

TEST_F(GeneratorDialog, OkIsOneUndoStepThatKeepsTheSize) {
    open("B1");
    const MyrMap::CellGrid before = pane->getMapData().getCells();
    const size_t eventCount = pane->getMapData().getEventManager().getEvents().size();
    ASSERT_TRUE(runDialog(true, 1));
    MyrMap& floor = pane->getMapData();
    EXPECT_EQ(floor.getWidth(), 20);
    EXPECT_EQ(floor.getHeight(), 20);
    EXPECT_EQ(floor.getEventManager().getEvents().size(), eventCount);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(floor.getCell(i, 0).north, 1);
        EXPECT_EQ(floor.getCell(0, i).west, 1);
        EXPECT_EQ(floor.getCell(i, 19).south, 1);
        EXPECT_EQ(floor.getCell(19, i).east, 1);
    }
    const MyrMap::CellGrid generated = floor.getCells();
    EXPECT_NE(generated, before);

    // A stroke cancelled after OK goes back to the generated cells, not to the old floor.
    auto* viewport = static_cast<QAbstractScrollArea*>(pane->getHWND())->viewport();
    pane->onCommand(9, 0);
    pane->setCurrentTile(5);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(20 + 8, 20 + 8));
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(20 + 8, 20 + 8));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(20 + 8, 20 + 8));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20 + 8, 20 + 8));
    EXPECT_EQ(floor.getCells(), generated);
    ASSERT_TRUE(pane->undo());
    EXPECT_EQ(floor.getCells(), before);
}

// A working copy that cannot be written: the dialog offers Cancel only and the floor stays.
TEST_F(GeneratorDialog, AFailedCopyOffersCancelOnly) {
    open("B1");
    const MyrMap::CellGrid before = pane->getMapData().getCells();
    // A folder where the working copy goes makes its write fail (also for root).
    std::filesystem::remove(tempFolder / "B1.map");
    std::filesystem::create_directory(tempFolder / "B1.map");
    bool executeEnabled = true;
    bool okEnabled = true;
    EXPECT_FALSE(runDialog(false, 0, [&](editor::DungeonGeneratorDialog& dialog) {
        executeEnabled = dialog.getExecuteButton().isEnabled();
        okEnabled = dialog.getOkButton().isEnabled();
    }));
    std::filesystem::remove(tempFolder / "B1.map");
    EXPECT_FALSE(executeEnabled);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(pane->getMapData().getCells(), before);
    EXPECT_FALSE(linesWithout("message ").size() == transcript.size());
}

}  // namespace
