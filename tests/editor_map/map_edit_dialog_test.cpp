// The map properties dialog over the real floor editor: its controls start from the floor
// (values no row or range offers included, so OK alone changes nothing), a new map is proposed
// the next free name, and the fog reaches the floor at once while Cancel and the close box take
// it back.
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

#include "editor/map/map_edit_dialog.h"
#include "editor/map/myr_ded_ozozor.h"
#include "editor_map/dialog_driver.h"
#include "editor_map/floor_editor_project.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/xml_element.h"
#include "toolkit/messages.h"

namespace {

// Every picture of the floor as the file it loads from.
std::vector<std::u16string> pictureFiles(MyrMap& floor) {
    // Compares pictures by resolved path, so a name spelled differently that leads to the same
    // file counts as unchanged. A picture's index in the result is its type minus Background2D,
    // which holds because the loop takes each type in turn.
    std::vector<std::u16string> files;
    for (int type = MyrMapImage::Background2D; type <= MyrMapImage::DoorTexture; ++type)
        files.push_back(MyrMapImage::resolveImagePath(type, floor.getImageName(type)));
    return files;
}

class MapEditDialogTest : public FloorPaneTest {
protected:
    // Runs the dialog: `drive` once it shows, then `finish` closes it.
    bool run(editor::MapEditDialog& dialog, std::function<void()> drive, std::function<void()> finish) {
        // The callback has to be registered before showModal, which does not return until the
        // dialog closes. For the same reason finish must close the dialog, or the test would hang.
        // The result is true when the dialog was accepted.
        whenShown(dialog, [drive, finish] {
            drive();
            finish();
        });
        return toolkit::Dialog::showModal(&parent, dialog);
    }
    MyrMap& floor() { return pane->getMapData(); }
};

TEST_F(MapEditDialogTest, OkWithoutChangesKeepsValuesNoControlOffers) {
    open("B1");
    // Characters the name fields refuse when typed are kept when stored.
    floor().setName(0, u"First & \"best\" <1>");
    floor().setLevel(12);
    floor().setVisibleDistance(-1);
    floor().setEnemyTableID(77);
    floor().setEncounterSteps(1500);
    floor().setWidth(3);
    // The backslash is deliberate: this is the one value expected to come back in another
    // spelling, with a forward slash.
    floor().setBgm(u"boss\\battle.ogg");
    floor().setFootstep(u"steps/walk.wav");
    floor().setDoorSe(u"");
    const std::vector<std::u16string> pictures = pictureFiles(floor());
    // Makes sure that there is a wall picture to lose; a list of empty names would compare equal
    // without proving anything.
    ASSERT_FALSE(pictures[MyrMapImage::WallTexture - MyrMapImage::Background2D].empty());

    editor::MapEditDialog dialog(*pane, true);
    std::unique_ptr<Element> data;
    // The element is built while the controls are still shown, then OK is clicked. The data is
    // kept outside the callback so that it can be checked after the dialog has closed.
    ASSERT_TRUE(run(dialog, [&] { data = dialog.makeData(); }, [&] { click(dialog.getOkButton()); }));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getAttribute(u"name"), u"B1");
    EXPECT_EQ(data->getIntAttribute(u"level"), 12);
    EXPECT_EQ(data->getIntAttribute(u"visibleDistance"), -1);
    EXPECT_EQ(data->getIntAttribute(u"enemyTableID"), 77);
    // The empty door sound must also arrive empty on the floor below, because an absent attribute
    // would be replaced by door.wav.
    EXPECT_EQ(data->getAttribute(u"door"), u"");

    EXPECT_EQ(floor().getName(0), u"First & \"best\" <1>");
    EXPECT_EQ(floor().getLevel(), 12);
    EXPECT_EQ(floor().getOwnVisibleDistance(), -1);
    EXPECT_EQ(floor().getEnemyTableID(), 77);
    EXPECT_EQ(floor().getEncounterSteps(), 1500);
    EXPECT_EQ(floor().getWidth(), 3);
    EXPECT_EQ(floor().getBgm(), u"boss/battle.ogg");
    EXPECT_EQ(floor().getFootstep(), u"steps/walk.wav");
    EXPECT_EQ(floor().getDoorSe(), u"");
    EXPECT_EQ(pictureFiles(floor()), pictures);
    // OK writes the working copy even when no value was changed.
    EXPECT_TRUE(std::filesystem::exists(tempFolder / "B1.map"));
}

TEST_F(MapEditDialogTest, ANewMapIsProposedTheNextFreeNameAndCancelCreatesNothing) {
    // Takes number 2 in its two-digit spelling, so the proposal has to skip it.
    std::filesystem::copy_file(mapFolder() / "E1.map", mapFolder() / "E02.map");
    open("E1");
    // A floor with enemy table -1 must select the first row of the list, which is checked as row 0
    // below.
    floor().setEnemyTableID(-1);
    editor::MapEditDialog dialog(*pane, false);
    std::string name;
    int levels = 0, distances = 0, enemyRow = -1, eventRows = 0;
    bool eventEnabled = true;
    double widthMaximum = 0;
    // The control values are copied out while the dialog is open and compared after Cancel has
    // closed it.
    ASSERT_FALSE(run(
        dialog,
        [&] {
            name = dialog.getFileNameField().getText();
            levels = dialog.getLevelCombo().getItemCount();
            distances = dialog.getVisibleDistanceCombo().getItemCount();
            enemyRow = dialog.getEnemyTableCombo().getSelectedIndex();
            eventRows = dialog.getImagePicker(3).getItemCount();
            eventEnabled = dialog.getImagePicker(3).isEnabled();
            widthMaximum = dialog.getWidthField().getMaximum();
        },
        [&] { click(dialog.getCancelButton()); }));
    // E02.map exists: the next free number.
    EXPECT_EQ(name, "E03");
    EXPECT_EQ(levels, 11);
    EXPECT_EQ(distances, 6);
    EXPECT_EQ(enemyRow, 0);
    // The event picture picker has a single row for this project and is disabled, as there is
    // nothing to choose between.
    EXPECT_EQ(eventRows, 1);
    EXPECT_FALSE(eventEnabled);
    EXPECT_EQ(widthMaximum, 100);
    EXPECT_EQ(pane->getMapName(), "E1");
    EXPECT_FALSE(std::filesystem::exists(tempFolder / "E03.map"));
}

TEST_F(MapEditDialogTest, FogReachesTheFloorAtOnceAndCancelOrTheCloseBoxTakeItBack) {
    open("B1");
    // Starts with the fog off, so that a single click on the check box turns it on.
    floor().setFogEnabled(false);
    const COLORREF colour = floor().getFogColor();
    // Both passes use the same floor. The second one depends on the first having put the fog back:
    // if it were still on, the click would switch it off and fogWhileOpen would be false.
    for (const bool closeBox : {false, true}) {
        editor::MapEditDialog dialog(*pane, true);
        bool fogWhileOpen = false;
        std::string caption;
        EXPECT_FALSE(run(
            dialog,
            [&] {
                click(dialog.getFogCheckBox());
                // Read from the floor, not from the check box, and before the dialog closes: this
                // is what shows that the change is applied at once.
                fogWhileOpen = floor().isFogEnabled();
                caption = dialog.getFogColorPicker().getText();
            },
            [&] {
                // Closing the window takes a different route from the Cancel button, yet both must
                // end showModal with false and undo the fog.
                if (closeBox) toolkit::sendMessage(dialog.getHWND(), toolkit::WM_CLOSE);
                else click(dialog.getCancelButton());
            }))
            << closeBox;
        EXPECT_TRUE(fogWhileOpen) << closeBox;
        EXPECT_EQ(caption, "Fog Color") << closeBox;
        EXPECT_FALSE(floor().isFogEnabled()) << closeBox;
        EXPECT_EQ(floor().getFogColor(), colour) << closeBox;
    }
}

TEST_F(MapEditDialogTest, ARefusedNameKeepsTheDialogOpen) {
    open("B1");
    editor::MapEditDialog dialog(*pane, true);
    bool stillOpen = false;
    // The run succeeds although its first OK is refused: drive clicks OK with the taken name, then
    // enters a free one, and finish clicks OK again.
    ASSERT_TRUE(run(
        dialog,
        [&] {
            dialog.getFileNameField().setText("E1");
            click(dialog.getOkButton());
            // The handle is tested first, so that a dialog which did close gives false instead of
            // a null access.
            stillOpen = dialog.getHWND() && dialog.getHWND()->isVisible();
            dialog.getFileNameField().setText("Cellar1");
        },
        [&] { click(dialog.getOkButton()); }));
    EXPECT_TRUE(stillOpen);
    // One message in total also shows that the second OK was accepted without complaint.
    EXPECT_EQ(transcript, (std::vector<std::string>{"message There is a file with the same name. please change the name"}));
    EXPECT_EQ(pane->getMapName(), "Cellar1");
}

TEST_F(MapEditDialogTest, TheResourceManagerButtonsRefreshTheResourcePickersAfterItsOk) {
    open("B1");
    floor().setFootstep(u"footstep.wav");
    // Collects the kind passed on each call of the opener, so its length also counts the calls.
    std::vector<int> kinds;
    bool answer = false;
    for (const bool installed : {false, true}) {
        // The opener captures kinds and answer by reference, so the value set before each run is
        // the one it returns.
        editor::editorExtensions().resourceManagerOpener =
            installed ? std::function<bool(toolkit::HWND, int)>([&](toolkit::HWND, int kind) {
                kinds.push_back(kind);
                return answer;
            })
                      : nullptr;
        for (const bool ok : {false, true}) {
            answer = ok;
            editor::MapEditDialog dialog(*pane, true);
            int footstepRow = -1, wallRow = -1;
            run(
                dialog,
                [&] {
                    // Moves both pickers to row 0, away from the floor's own choice, so that a
                    // refresh can be seen by the row changing.
                    dialog.getSoundPicker(2).setSelectedIndex(0);
                    dialog.getImagePicker(7).setSelectedIndex(0);
                    // The sound button is clicked, but the wall picture's row is read as well: one
                    // accepted visit refreshes the pictures along with the sounds.
                    click(dialog.getSoundResourceButton());
                    footstepRow = dialog.getSoundPicker(2).getSelectedIndex();
                    wallRow = dialog.getImagePicker(7).getSelectedIndex();
                },
                [&] { click(dialog.getCancelButton()); });
            // Of the four passes just the last refreshes. Without an opener the answer is not
            // used, and with one a false answer leaves both pickers at row 0.
            const bool refreshed = installed && ok;
            EXPECT_EQ(footstepRow, refreshed ? 1 : 0) << installed << ok;
            // The wall picture's row number is not fixed here; it just has to differ from 0 after
            // a refresh.
            EXPECT_EQ(wallRow == 0, !refreshed) << installed << ok;
        }
    }
    // The extensions outlive this test while the opener refers to its local variables, so it must
    // be removed before they go out of scope.
    editor::editorExtensions().resourceManagerOpener = nullptr;
    // Two calls, from the two passes with an opener. The other two passes account for the two
    // messages below.
    EXPECT_EQ(kinds, (std::vector<int>{1, 1}));
    EXPECT_EQ(transcript, (std::vector<std::string>{"message openResourceManager is not available yet.",
                                                    "message openResourceManager is not available yet."}));
}

}  // namespace
