// The tile settings sheet on a copy of the fixture project's Data folder holding six kinds:
// what a kind shows, OK without edits rewriting the file byte for byte (values the controls
// cannot show survive), Cancel dropping the page's edits, a failed write keeping the sheet
// open, a cell without a kind, and the numbered palette when the picture is missing.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>

#include "database/event_floor_list.h"
#include "editor/map/event_tile_dialog.h"
#include "editor_map/floor_editor_project.h"
#include "foundation/game_data_io.h"
#include "media/picture_io.h"
#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/property_sheet.h"
#include "toolkit/state_button.h"
#include "toolkit/window_registry.h"

namespace fs = std::filesystem;

namespace {

// Checks the tile settings sheet against an event floor file written from a table of six kinds.
// SetUp saves the table through a list, keeps the resulting bytes and loads the shared list from
// the same file. Each test then runs the page inside a modal sheet, changes or looks at its
// controls, presses OK or Cancel, and compares the file and the stored kinds with what they were.
// The table includes values the controls cannot show, so that losing them would be noticed.
struct Kind {
    std::u16string name, texture, sprite;
    bool dark, warp, vis2D, vis3D, details, sync;
    int position;
    bool editDialog, treasureBox;
    std::u16string header, footer;
};

// The six kinds of the tile settings checks.
const Kind kKinds[] = {
    {u"Plain", u"Graphics/Dungeon/x.png", u"", false, false, true, true, false, false, 0, false, false, u"", u""},
    {u"Warp", u"Graphics/Dungeon/Floors/gone.png", u"", false, true, true, true, false, false, 0, true, false, u"", u""},
    {u"Talk", u"", u"", false, false, true, true, true, false, 1, true, false, u"var npc = 1;", u"npc = 0;"},
    {u"", u"", u"", true, false, true, false, false, false, 0, false, false, u"", u""},
    {u"Chest", u"", u"chest", false, false, true, true, false, false, 0, false, true, u"open();", u""},
    {u"Ghost", u"Graphics/Dungeon/Walls/brick.png", u"ghost", false, false, false, true, false, true, 7, false, false, u"", u""},
};

class TileSettings : public FloorEditorTest {
protected:
    void SetUp() override {
        FloorEditorTest::SetUp();
        data = root / "Data";
        fs::create_directories(data);
        // The data folder is set before any list is used, so the bare name EventFloor.xml leads to
        // the test's own file.
        GameDataIO::getInstance().setDataFolder(data);
        MyrFloorList list;
        list.load("EventFloor.xml", 0);
        for (const Kind& k : kKinds) {
            auto kind = std::make_unique<MyrFloorData>();
            kind->setName(k.name);
            kind->setTexture(k.texture);
            kind->setSprite(k.sprite);
            kind->setDark(k.dark);
            kind->setWarp(k.warp);
            kind->setVisible2D(k.vis2D);
            kind->setVisible3D(k.vis3D);
            kind->setShowingDetails(k.details);
            kind->setSyncWithLayer1(k.sync);
            kind->setDisplayPosition(k.position);
            kind->setUseEditDialog(k.editDialog);
            kind->setTreasureBox(k.treasureBox);
            kind->setScriptBefore(k.header);
            kind->setScriptAfter(k.footer);
            // The index -1 appends, so a kind keeps the position it has in the table; the tests
            // rely on Plain being 0 and Chest being 4.
            list.insert(std::move(kind), -1);
        }
        ASSERT_TRUE(list.save());
        // Taken from the file the list has written itself, so a later save with the same values
        // can be compared byte for byte.
        original = readAll(file());
        // The shared list is loaded again for each test, or it would still hold the kinds an
        // earlier test changed.
        MyrFloorList::getInstance().load("EventFloor.xml", 0);
    }
    fs::path file() const { return data / "EventFloor.xml"; }

    // Runs the sheet; `steps` run once the page shows, then the sheet's button of that text.
    bool runSheet(editor::MyrEventTileDialog& page, const std::function<void()>& steps, const char* button) {
        toolkit::PropertySheetDialog sheet;
        sheet.initialize(nullptr, "Tile Settings", "IDD_DIALOG");
        sheet.addPage(page, "EventFloor");
        // The timer is set before show, which blocks until the sheet closes; the steps then run
        // from the sheet's own event loop.
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitForWindowExposed(page.getHWND()->window());
            steps();
            press(page, button);
            // A page that is still visible after the press means the sheet refused to close. That
            // is noted, and Cancel is pressed so that show can return.
            if (page.getHWND() && page.getHWND()->isVisible()) {
                keptOpen = true;
                press(page, "Cancel");
            }
        });
        sheet.show(0);
        return sheet.wasAccepted();
    }

    static void press(editor::MyrEventTileDialog& page, const char* text) {
        // The button belongs to the sheet and not to the page, so the search starts at the dialog
        // that hosts the page. The first child with the text is taken, and without a match nothing
        // is pressed.
        for (QWidget* child : toolkit::getChildWindows(toolkit::findDialogHost(page.getHWND()->parentWidget()))) {
            if (toolkit::getWindowText(child) != text) continue;
            if (auto* button = dynamic_cast<toolkit::StateButton*>(toolkit::findObject(child))) button->click(false);
            return;
        }
    }

    fs::path data;
    std::string original;
    bool keptOpen = false;
};

TEST_F(TileSettings, ShowsEachKindAndOkWithoutEditsKeepsTheFileByteForByte) {
    editor::MyrEventTileDialog page;
    std::vector<std::string> shown;
    auto show = [&] {
        std::string checks;
        // Writes the five check boxes as digits, so that a whole kind can be compared as one text.
        for (int i = 0; i < 5; ++i) checks += page.getFlagBox(i).isSelected() ? '1' : '0';
        shown.push_back(page.getNameField().getText() + "|" + checks + "|" +
                        std::to_string(page.getDisplayPositionBox().getSelectedIndex()) + "|" +
                        std::to_string(page.getScriptType()) + "|" + page.getTexturePane().getPath());
    };
    EXPECT_TRUE(runSheet(page, [&] {
        show();
        // The visits end at Plain again, which shows that looking at the other kinds did not
        // change what it displays.
        for (int i : {1, 2, 4, 5, 0}) {
            page.getPalette().selectTile(i, true);
            show();
        }
        // A cell without a kind shows none and takes no edits; a later kind shows again.
        page.getPalette().selectTile(6, true);
        EXPECT_FALSE(page.isShowingKind());
        EXPECT_FALSE(toolkit::isWindowEnabled(page.getNameField().getHWND()));
        page.getPalette().selectTile(0, true);
        EXPECT_TRUE(toolkit::isWindowEnabled(page.getNameField().getHWND()));
        EXPECT_FALSE(page.getScriptTypeButton(editor::BaseEventTileDialog::TreasureBox).getHWND()->isVisible());
    }, "OK"));
    // In Talk's 01110 the three ones are visible in 2D, details and visible in 3D. Ghost's
    // position 7 has no entry in the box, so the selection is -1. Chest shows script type 0
    // although it is marked as a treasure box.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Plain|01010|0|0|", "Warp|01010|0|2|", "Talk|01110|1|1|",
                         "Chest|01010|0|0|", "Ghost|00011|-1|0|", "Plain|01010|0|0|"}));
    // OK was pressed with Ghost's position and the missing textures never shown by the controls,
    // so saving must take such values from the kind and not from the page.
    EXPECT_EQ(readAll(file()), original);
    const MyrFloorData& chest = *MyrFloorList::getInstance().get(4);
    EXPECT_TRUE(chest.isTreasureBox());
    EXPECT_EQ(chest.getSprite(), u"chest");
}

TEST_F(TileSettings, EditsReachTheFileOnlyOnOk) {
    {
        editor::MyrEventTileDialog page;
        EXPECT_FALSE(runSheet(page, [&] {
            page.getNameField().setText("Stone");
            // Moving to another kind makes the page leave the one just renamed; Cancel still has
            // to drop that edit.
            page.getPalette().selectTile(3, true);
        }, "Cancel"));
        EXPECT_EQ(readAll(file()), original);
        // The shared list is checked as well as the file, since an edit could reach it without
        // being saved.
        EXPECT_EQ(MyrFloorList::getInstance().get(0)->getName(), u"Plain");
    }
    editor::MyrEventTileDialog page;
    EXPECT_TRUE(runSheet(page, [&] {
        // Three kinds are edited in one run of the sheet, and each edit but the last is followed
        // by a move to another tile. OK has to store all of them and not just the kind shown at
        // the end.
        page.getNameField().setText("Stone");
        page.getPalette().selectTile(4, true);
        page.getScriptTypeButton(editor::BaseEventTileDialog::NormalScript).click(false);
        page.getPalette().selectTile(1, true);
        page.getDisplayPositionBox().setSelectedIndex(1);
        // Choosing an entry from code does not send the notice a user's pick would, so the test
        // sends it. The box is identified by its handle in the last argument.
        toolkit::sendMessage(page.getHWND(), toolkit::WM_COMMAND, toolkit::makeWParam(0, toolkit::CBN_SELCHANGE),
                             reinterpret_cast<toolkit::LPARAM>(page.getDisplayPositionBox().getHWND()));
    }, "OK"));
    // A fresh list reads the file again, so these checks see what was stored and not what the
    // shared list holds in memory.
    MyrFloorList stored;
    ASSERT_TRUE(stored.load("EventFloor.xml", 0));
    EXPECT_EQ(stored.get(0)->getName(), u"Stone");
    EXPECT_EQ(stored.get(0)->getTexture(), u"Graphics/Dungeon/x.png");
    // A picked script type sets the three flags; the sprite it cannot show stays.
    EXPECT_TRUE(stored.get(4)->isUseEditDialog());
    EXPECT_FALSE(stored.get(4)->isTreasureBox());
    EXPECT_EQ(stored.get(4)->getSprite(), u"chest");
    // A new position is no texture pick: the unlisted texture and warp with the dialog stay.
    EXPECT_EQ(stored.get(1)->getDisplayPosition(), 1);
    EXPECT_EQ(stored.get(1)->getTexture(), u"Graphics/Dungeon/Floors/gone.png");
    EXPECT_TRUE(stored.get(1)->isWarp());
    EXPECT_TRUE(stored.get(1)->isUseEditDialog());
    // After OK the shared list has the new name too, without being loaded again.
    EXPECT_EQ(MyrFloorList::getInstance().get(0)->getName(), u"Stone");
}

TEST_F(TileSettings, AListThatWasNotReadIsNotWrittenAndTheSheetStaysOpen) {
    // The first 40 bytes are a cut-off XML text that cannot be read as a list.
    const std::string cut = original.substr(0, 40);
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << cut;
    editor::MyrEventTileDialog page;
    // runSheet answers false because the sheet ends through its fallback Cancel; keptOpen tells
    // this apart from a sheet that closed on OK.
    EXPECT_FALSE(runSheet(page, [&] { EXPECT_FALSE(page.isShowingKind()); }, "OK"));
    EXPECT_TRUE(keptOpen);
    // The damaged file stays as it was, so whatever can still be recovered from it is not
    // overwritten by an empty list.
    EXPECT_EQ(readAll(file()), cut);
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_NE(transcript[0].find("is not written"), std::string::npos) << transcript[0];
}

// Enter is a new line in a script box; in the name field it moves the focus on and neither
// closes the sheet nor changes the name.
TEST_F(TileSettings, EnterIsANewLineInAScriptBoxAndMovesOnFromTheName) {
    editor::MyrEventTileDialog page;
    runSheet(page, [&] {
        QWidget* host = toolkit::findDialogHost(page.getHWND()->parentWidget());
        // Qt reports a focus widget only while one of the program's windows is active, so the host
        // is activated before any key is sent.
        host->activateWindow();
        (void)QTest::qWaitForWindowActive(host);
        toolkit::setFocus(page.getHeaderEditor().getHWND());
        // The key goes to the widget that really has the focus, which may be a child of the
        // editor's window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_NE(page.getHeaderEditor().getDocumentText().find(u'\n'), std::u16string::npos);
        EXPECT_TRUE(host->isVisible());

        QWidget* name = page.getNameField().getHWND();
        toolkit::setFocus(name);
        // Makes sure the focus starts in the name field; otherwise the checks after the key press
        // would pass without Enter having moved it.
        ASSERT_EQ(QApplication::focusWidget(), name);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), name);
        EXPECT_EQ(QApplication::focusWidget(), page.getFlagBox(0).getHWND());
        EXPECT_EQ(page.getNameField().getText(), "Plain");
        EXPECT_TRUE(host->isVisible());
    }, "Cancel");
}

TEST_F(TileSettings, AMissingPictureGivesNumberedCells) {
    // Works on a copy, because the picture is deleted next and the fixture project must keep its
    // own.
    fs::copy(project(), root / "pictureless", fs::copy_options::recursive);
    fs::remove(root / "pictureless/Graphics/System/eventFloor.png");
    // Pictures are looked up in the copy from here on, so it is set before the page is created.
    picture_io::setProjectFolder(root / "pictureless");
    editor::MyrEventTileDialog page;
    EXPECT_TRUE(runSheet(page, [&] {
        EXPECT_TRUE(page.usesFallbackPicture());
        EXPECT_EQ(page.getCurrentIndex(), 0);
        page.getPalette().selectTile(5, true);
        EXPECT_EQ(page.getNameField().getText(), "Ghost");
    }, "OK"));
    // The picture serves for display only: saving without it still gives the same bytes.
    EXPECT_EQ(readAll(file()), original);
}

// A click on the palette moves its frame there on the screen, not only the kind shown: the
// painted window (not a fresh rendering of the widget) shows the frame around the clicked cell.
TEST_F(TileSettings, AClickedCellIsFramedOnTheScreen) {
    editor::MyrEventTileDialog page;
    runSheet(page, [&] {
        QWidget* area = page.getPalette().getHWND();
        QWidget* viewport = static_cast<QAbstractScrollArea*>(area)->viewport();
        QBackingStore* store = viewport->backingStore();
        // The window's stored image can be read only where the window system keeps it as a QImage.
        // On others the cast gives null and the test stops with the message below.
        auto* shown = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
        ASSERT_NE(shown, nullptr) << "the window system keeps no image of the window";
        const auto framed = [&](int index) {
            // Sending the update request at once paints what is pending into the stored image;
            // without it the pixel could still show the state before the click.
            QEvent request(QEvent::UpdateRequest);
            QApplication::sendEvent(viewport->window(), &request);
            // Cells are 16 pixels wide, so index 2 gives x 40, the middle of the cell, and y 1
            // lies on the upper edge of its frame. The image covers the whole window, so the point
            // is converted from the viewport.
            const QPoint at = viewport->mapTo(viewport->window(), QPoint(index * 16 + 8, 1));
            // The mask drops the alpha byte, leaving a plain 0xRRGGBB value to compare.
            return shown->pixelColor(at).rgb() & 0xFFFFFFu;
        };
        EXPECT_EQ(framed(0), 0xA0FFA0u);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(2 * 16 + 8, 8));
        EXPECT_EQ(page.getNameField().getText(), "Talk");
        EXPECT_EQ(framed(2), 0xA0FFA0u);
        // The old cell must lose its frame as well, so both cells have to be repainted by the one
        // click.
        EXPECT_NE(framed(0), 0xA0FFA0u);
    }, "Cancel");
}

}  // namespace
