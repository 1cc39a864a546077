// The photo-to-map dialog over the real floor editor: removing and restoring colours with the
// mouse, a new picture emptying the list while a damaged one changes nothing, stored settings
// clamped into the fields, Cancel after Execute, and OK as one undo step that keeps the floor's
// size and events.
#include <QImage>
#include <QPainter>
#include <QTest>

#include <fstream>
#include <gtest/gtest.h>

#include "editor/map/photo_to_map_dialog.h"
#include "editor_map/dialog_driver.h"
#include "foundation/text_conversion.h"
#include "map/floor_text.h"
#include "platform/settings_path.h"

namespace fs = std::filesystem;

namespace {

// Runs the photo dialog modally over an open floor, with pictures drawn into the test's own
// folder. A test hands runDialog its steps; they run once the dialog shows, and a click on OK or
// Cancel then ends it. After OK the cells of the preview map are copied into the floor as one
// edit, which the pane can undo. Colours are written as 0xRRGGBB.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0x0000FF;

class PhotoDialog : public FloorPaneTest {
protected:
    void SetUp() override {
        FloorPaneTest::SetUp();
        // The settings path is set before a dialog is built, so stored values come from this
        // folder and not from the user's own settings.
        platform::setIniFilePath((root / "settings.ini").string());
        // Two by two tiles of 16 pixels: white paper with a blue frame around every tile.
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(QColor(255, 255, 255));
        QPainter painter(&picture);
        painter.setPen(QColor(0, 0, 255));
        for (int p : {0, 15, 16, 31}) {
            painter.drawLine(p, 0, p, 31);
            painter.drawLine(0, p, 31, p);
        }
        painter.end();
        grid = root / "grid.png";
        ASSERT_TRUE(picture.save(QString::fromStdString(grid.string())));
        plain = root / "plain.png";
        // Eight pixels are too few for one whole tile, so this picture loads but gives no columns.
        QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(plain.string()));
        damaged = root / "damaged.png";
        // The length is passed because the text contains zero bytes; without it the string would
        // stop right after the 8-byte PNG signature. The file breaks off inside the header chunk.
        std::ofstream(damaged, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0", 20);
    }
    void TearDown() override {
        platform::setIniFilePath("");
        FloorPaneTest::TearDown();
    }

    // Runs the dialog: `steps` once it shows, then OK or Cancel; true when the floor changed.
    bool runDialog(bool accept, const std::function<void(editor::PhotoToMapDialog&)>& steps, bool opened = false) {
        // With opened set, the caller has already opened the floor and changed its surroundings;
        // opening it again here could undo that preparation.
        if (!opened) open("B1");
        editor::PhotoToMapDialog dialog(*pane);
        bool changed = false;
        // This is registered before showModal, which does not return until the dialog closes.
        whenShown(dialog, [&] {
            steps(dialog);
            // A failed ASSERT inside the steps leaves just that function, so this click still ends
            // the dialog and the test does not hang.
            click(accept ? dialog.getOkButton() : dialog.getCancelButton());
        });
        if (toolkit::Dialog::showModal(&parent, dialog) && accept) {
            // The map belongs to the dialog's preview, so it is copied while the dialog still
            // exists.
            const MyrMap& converted = *dialog.getPreview().getMap();
            changed = pane->editWholeFloor([&converted](MyrMap& floor) { floor.copyCellsFrom(converted); });
        }
        return changed;
    }

    fs::path grid, plain, damaged;
};

TEST_F(PhotoDialog, ColoursComeAndGoWithTheMouseAndANewPictureEmptiesTheList) {
    runDialog(false, [&](editor::PhotoToMapDialog& dialog) {
        editor::PhotoImageWindow& picture = dialog.getPicturePane();
        dialog.openPicture(toWide(grid.string()));
        ASSERT_TRUE(picture.isLoaded());
        EXPECT_TRUE(dialog.getExecuteButton().isEnabled());
        EXPECT_EQ(picture.getStatusText(), "Col:2, Row:2   RGB(0, 0, 0)");
        QWidget* widget = picture.getHWND();
        EXPECT_EQ(widget->cursor().shape(), Qt::CrossCursor);
        // The second click hits a colour that is already removed; the list must hold it once.
        for (int i = 0; i < 2; ++i) QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_EQ(picture.getRemovedColors().list(), std::vector<uint32_t>{kWhite});
        // Column 0 lies on the blue frame. The right button removes the colour under the mouse and
        // the left one, below, brings it back.
        QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(0, 5));
        EXPECT_EQ(picture.getRemovedColors().list(), (std::vector<uint32_t>{kWhite, kBlue}));
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(0, 5));
        EXPECT_EQ(picture.getRemovedColors().list(), std::vector<uint32_t>{kWhite});

        // A damaged file changes nothing; another picture empties the list.
        dialog.openPicture(toWide(damaged.string()));
        EXPECT_EQ(picture.getColumnCount(), 2);
        EXPECT_EQ(picture.getRemovedColors().list(), std::vector<uint32_t>{kWhite});
        dialog.openPicture(toWide(plain.string()));
        EXPECT_TRUE(picture.getRemovedColors().list().empty());
        EXPECT_EQ(picture.getColumnCount(), 0);
    });
    // The damaged file accounts for the single message; the other two pictures load without one.
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_EQ(transcript[0].rfind("message ", 0), 0u);
}

TEST_F(PhotoDialog, StoredSettingsAreClampedIntoTheFieldsAndThePaneFollowsThem) {
    // Written before runDialog constructs the dialog. The size 99 comes down to 32, the offset -4
    // goes up to 0, and the thickness 3 stays.
    std::ofstream(root / "settings.ini") << "[PhotoTo3DMap]\nTileSize=99\nOffsetX=-4\nOffsetY=abc\nWallThickness=3\n";
    runDialog(false, [&](editor::PhotoToMapDialog& dialog) {
        EXPECT_EQ(dialog.getTileSizeField().getIntValue(), 32);
        EXPECT_EQ(dialog.getOffsetXField().getIntValue(), 0);
        EXPECT_EQ(dialog.getThicknessField().getIntValue(), 3);
        EXPECT_EQ(dialog.getPicturePane().getGrid().tileSize, 32);
        dialog.getTileSizeField().setValue(16);
        // The picture is 32 pixels wide, so an offset of 200 starts well to the right of it.
        dialog.getOffsetXField().setValue(200);
        EXPECT_EQ(dialog.getPicturePane().getGrid().tileSize, 16);
        EXPECT_EQ(dialog.getPicturePane().getGrid().offsetX, 200);
        // Offsets beyond the picture give no tiles, and Execute reads nothing outside it.
        dialog.openPicture(toWide(grid.string()));
        EXPECT_EQ(dialog.getPicturePane().getColumnCount(), 0);
        // There is no result to compare: the step passes if execute returns with no tiles to read.
        dialog.execute();
    });
}

TEST_F(PhotoDialog, CancelAfterExecuteKeepsTheFloorAndOkIsOneUndoStep) {
    const auto convert = [&](editor::PhotoToMapDialog& dialog) {
        dialog.getThicknessField().setValue(0);
        dialog.getTileSizeField().setValue(16);
        dialog.openPicture(toWide(grid.string()));
        // With the white paper removed, the blue frame is what is left to be read as walls.
        dialog.getPicturePane().removeColor(kWhite);
        dialog.execute();
    };
    EXPECT_FALSE(runDialog(false, convert));
    const MyrMap::CellGrid before = pane->getMapData().getCells();
    const size_t events = pane->getMapData().getEventManager().getEvents().size();
    const int areas = pane->getMapData().getAreaManager().getAreaCount();

    ASSERT_TRUE(runDialog(true, convert));
    MyrMap& floor = pane->getMapData();
    // The picture covers two by two tiles, yet the floor keeps its 20 by 20 cells.
    EXPECT_EQ(floor.getWidth(), 20);
    EXPECT_EQ(floor.getHeight(), 20);
    EXPECT_EQ(floor.getEventManager().getEvents().size(), events);
    EXPECT_EQ(floor.getAreaManager().getAreaCount(), areas);
    // Cell (1, 0) covers x 16 to 31 and y 0 to 15. The lines at y 0 and x 16 become its north and
    // west walls.
    EXPECT_EQ(floor.getCell(1, 0).north, 1);
    EXPECT_EQ(floor.getCell(1, 0).west, 1);
    ASSERT_TRUE(pane->undo());
    EXPECT_EQ(pane->getMapData().getCells(), before);
}

// A working copy that cannot be written: the dialog says why and offers Cancel only.
TEST_F(PhotoDialog, AFailedCopyOffersCancelOnly) {
    open("B1");
    const MyrMap::CellGrid before = pane->getMapData().getCells();
    fs::remove(tempFolder / "B1.map");
    // A folder under the name of the working copy makes writing that file fail, and unlike
    // permission bits it does so for the superuser too.
    fs::create_directory(tempFolder / "B1.map");
    // Both flags start as true, so finding them false later also proves that the steps ran.
    bool openEnabled = true;
    bool okEnabled = true;
    EXPECT_FALSE(runDialog(false, [&](editor::PhotoToMapDialog& dialog) {
        openEnabled = dialog.getOpenButton().isEnabled();
        okEnabled = dialog.getOkButton().isEnabled();
        dialog.openPicture(toWide(grid.string()));
        EXPECT_FALSE(dialog.getExecuteButton().isEnabled());
    }, true));
    // The folder is still empty, so a plain remove takes it away before TearDown.
    fs::remove(tempFolder / "B1.map");
    EXPECT_FALSE(openEnabled);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(pane->getMapData().getCells(), before);
    EXPECT_FALSE(transcript.empty());
}

}  // namespace
