// The main window on the fixture project, offscreen: layout, tool bar, commands, the close
// question, test play and the language switch.
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/map_preview_pane.h"
#include "editor/frame/undo_key_filter.h"
#include "editor_fixtures.h"
#include "frame_fixture.h"
#include "platform/recording_notifier.h"
#include "platform/settings_path.h"
#include "toolkit/base_window.h"
#include "toolkit/button.h"
#include "toolkit/dialog.h"
#include "toolkit/handles.h"
#include "toolkit/language_lookup.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/text_area.h"

namespace frame_test {
namespace {

using namespace frame_fixture;

TEST_F(FrameTest, OpensTheSelectedMapAndNeverShowsTheHiddenButtons) {
    AppFrame& window = open();
    EXPECT_EQ(window.getText(), "B1 - editor");
    for (int id : {5, 8, 11, 15, 16, 17}) EXPECT_FALSE(window.getToolBar().getAction(id)->isVisible()) << id;
    // Refreshing the button states must not bring a hidden button back, so button 5 is looked at
    // again afterwards.
    window.updateToolBarState();
    EXPECT_FALSE(window.getToolBar().getAction(5)->isVisible());
    // Every shown button stands in the bar itself, Always on Top (14) the last: none waits in
    // the bar's overflow menu.
    auto* bar = qobject_cast<QToolBar*>(window.getToolBar().getHWND());
    ASSERT_NE(bar, nullptr);
    for (int id : {3, 4, 6, 7, 9, 10, 12, 13, 14}) {
        QWidget* button = bar->widgetForAction(window.getToolBar().getAction(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        // The button's geometry is in the bar's coordinates, so its right edge can be compared
        // with the bar's width directly.
        EXPECT_LE(button->geometry().right(), bar->width()) << id;
    }
}

TEST_F(FrameTest, AreaLayerLayout) {
    AppFrame& window = open();
    command(CmdMenuAreaLayer);
    const QRect area = window.getAreaPane().window()->geometry();
    const QRect map = window.getMapEditor().window()->geometry();
    EXPECT_TRUE(window.getAreaPane().window()->isVisible());
    EXPECT_FALSE(window.getLeftPane().getHWND()->isVisible());
    EXPECT_EQ(area.x(), 0);
    EXPECT_EQ(area.width(), 164);
    // The map begins where the area pane ends: 0 + 164.
    EXPECT_EQ(map.x(), 164);
    // QRect::right() is x + width - 1, so one is added to get the first column past the map. With
    // a right pane 24 wide, right() is 775 and 775 + 1 = 800 - 24. The bottom edge below works the
    // same way.
    EXPECT_EQ(map.right() + 1, 800 - window.getRightPane().getWidth());
    EXPECT_EQ(map.bottom() + 1, window.getStatusbar().getHWND()->geometry().top());
}

// A click on a side pane's tab pins the pane open as wide as its first page: the pages are
// given their widths before they become tabs.
TEST_F(FrameTest, AClickOnASideTabOpensThePaneAtItsPagesWidth) {
    AppFrame& window = open();
    for (toolkit::ChannelPane* pane : {&window.getLeftPane(), &window.getRightPane()}) {
        EXPECT_EQ(pane->getWidth(), 24);
        // The closed pane is a strip 24 wide, so x = 12 hits its middle; y = 30 falls on the first
        // tab.
        QTest::mouseClick(pane->getHWND(), Qt::LeftButton, {}, QPoint(12, 30));
        QApplication::processEvents();
        EXPECT_GT(pane->getWidth(), 24 + 100);
    }
}

TEST_F(FrameTest, LayerCommandsMoveTheToolBarChecks) {
    AppFrame& window = open();
    command(CmdLine);
    for (int layer = 0; layer < 5; ++layer) {
        command(CmdMenuLayer1 + layer);
        // Layer 0 belongs to button 9 and layer 4 to button 13. All five buttons are looked at
        // each time, so a check left behind on the former layer fails too.
        for (int button = 9; button <= 13; ++button) EXPECT_EQ(checked(button), button == 9 + layer) << layer;
    }
    // Line is chosen again right before the layer command, so that Pencil being checked afterwards
    // shows the layer command's own effect on the drawing tool.
    command(CmdLine);
    // The command by its bare number: it selects layer index 3, counted from 0.
    command(219);
    EXPECT_TRUE(checked(CmdPencil));
    EXPECT_FALSE(checked(CmdLine));
    EXPECT_EQ(window.getCheckedLayer(), 3);
}

TEST_F(FrameTest, AFolderShowsThePlaceholderAndLayersOnlyChangeTheTile) {
    AppFrame& window = open();
    ASSERT_TRUE(window.getMapTree().selectByName("Cave"));
    EXPECT_TRUE(window.getPlaceholder().getHWND()->isVisible());
    // With a folder selected there is no map to show, so the layer command must leave the
    // placeholder up and the map editor hidden. The layer is still remembered: index 1 shows as
    // button 9 + 1 = 10 once Town is opened below.
    command(CmdMenuLayer1 + 1);
    EXPECT_TRUE(window.getPlaceholder().getHWND()->isVisible());
    EXPECT_FALSE(window.getMapEditor().window()->isVisible());
    ASSERT_TRUE(window.getMapTree().selectByName("Town"));
    EXPECT_TRUE(window.getMapEditor().window()->isVisible());
    EXPECT_TRUE(checked(10));
    EXPECT_EQ(window.getText(), "Town - editor");
}

TEST_F(FrameTest, AbsoluteCoordinateTwiceAndTheWheelZoom) {
    AppFrame& window = open();
    // The setting starts switched on, so the first command turns it off and the second on again;
    // the menu entry's check has to follow both times.
    command(CmdAbsoluteCoordinate);
    EXPECT_FALSE(window.isAbsoluteCoordinate());
    EXPECT_FALSE(findEntries(window.getMenuModel(), CmdAbsoluteCoordinate)[0]->checked);
    command(CmdAbsoluteCoordinate);
    EXPECT_TRUE(window.isAbsoluteCoordinate());
    EXPECT_TRUE(findEntries(window.getMenuModel(), CmdAbsoluteCoordinate)[0]->checked);

    // The wheel message carries its distance in the high word of wParam, hence the shift by 16;
    // 120 is one notch forward and gives one zoom step.
    toolkit::sendMessage(window.getHWND(), toolkit::WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0);
    EXPECT_EQ(window.getZoomSteps(), 1);
    EXPECT_EQ(window.getMapEditor().getCellSize(), 24);
    // One step is already taken, so ten more would reach 11; only five of them take effect before
    // the limit of 6.
    for (int i = 0; i < 10; ++i) command(CmdZoomIn);
    EXPECT_EQ(window.getZoomSteps(), 6);  // stops where the cell size stops growing
}

TEST_F(FrameTest, CloseQuestion) {
    AppFrame& window = open();
    // Starts minimised because the question has to bring the window back up, and it must stay up
    // after Cancel.
    window.getHWND()->showMinimized();
    // The answer is queued before the message is sent, since the question is asked and answered
    // before sendMessage returns.
    notifier->queueChoice(platform::Answer::Cancel);
    toolkit::sendMessage(window.getHWND(), toolkit::WM_CLOSE);
    ASSERT_TRUE(window.getHWND());
    EXPECT_FALSE(window.getHWND()->isMinimized());
    EXPECT_FALSE(fs::exists(project / "editor.ini"));  // cancelled: nothing written

    // Yes with a failing save must leave the window open, otherwise the edits would be lost; the
    // reason given by saveAll has to reach the author in the last message.
    RecordingMapEditor::failSave = true;
    notifier->queueChoice(platform::Answer::Yes);
    toolkit::sendMessage(window.getHWND(), toolkit::WM_CLOSE);
    ASSERT_TRUE(window.getHWND());
    const auto calls = notifier->takeCalls();
    EXPECT_NE(calls.back().text.find("the disk is full"), std::string::npos);

    // failSave is still set here, so the window can close only because No does not depend on a
    // save. The settings file appears now, as this is the first close that goes through.
    notifier->queueChoice(platform::Answer::No);
    toolkit::sendMessage(window.getHWND(), toolkit::WM_CLOSE);
    EXPECT_EQ(window.getHWND(), nullptr);
    EXPECT_TRUE(fs::exists(project / "editor.ini"));
}

// A working copy that cannot be written keeps its map open: opening another would drop the
// open map's edits with nothing left of them.
TEST_F(FrameTest, AMapWhoseWorkingCopyFailsStaysOpen) {
    AppFrame& window = open();
    ASSERT_TRUE(window.getMapTree().selectByName("B1"));
    // Empties the log, so that the single call counted below can come only from the refused change
    // of map.
    notifier->takeCalls();
    RecordingMapEditor::failTempSave = true;
    // The result is not looked at; what counts is that the editor and the title still name B1.
    window.getMapTree().selectByName("My Map");
    EXPECT_EQ(window.getMapEditor().getMapName(), "B1");
    EXPECT_EQ(window.getText(), "B1 - editor");
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Couldn't save the working copy");
    // The tree shows the open map again, so the next choice of the other map asks anew.
    RecordingMapEditor::failTempSave = false;
    ASSERT_TRUE(window.getMapTree().selectByName("My Map"));
    EXPECT_EQ(window.getMapEditor().getMapName(), "My Map");
}

// The map page is made from the working copies: when the open map's cannot be written, the
// author is told and no save dialog opens.
TEST_F(FrameTest, AMapPageIsNotMadeFromAStaleWorkingCopy) {
    AppFrame& window = open();
    ASSERT_TRUE(window.getMapTree().selectByName("B1"));
    notifier->takeCalls();
    RecordingMapEditor::failTempSave = true;
    bool dialogShown = false;
    // Queued before the export, so that it would run inside the event loop of a modal dialog. It
    // closes such a dialog, which would otherwise block the test for good.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogShown = true;
            modal->close();
        }
    });
    window.exportMapAsHtml("B1", false);
    // Without a dialog no event loop has run yet. This lets the timer fire while dialogShown,
    // which its lambda holds by reference, still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Couldn't save the working copy");
}

// Yes to the close question also saves what an open window (the message table) holds; a save
// that fails keeps the editor open.
TEST_F(FrameTest, CloseSavesTheEditsOfOpenWindows) {
    AppFrame& window = open();
    bool dirty = true;
    bool failing = true;
    int saves = 0;
    // The first function tells whether there are unsaved edits, the second saves them and returns
    // false on failure. Both capture this test's locals by reference, so the registration is taken
    // back at the end.
    const int id = editorExtensions().registerUnsavedEditor({[&] { return dirty; }, [&](std::string* error) {
                                                                  ++saves;
                                                                  if (failing) *error = "Couldn't save the table";
                                                                  else dirty = false;
                                                                  return !failing;
                                                              }});
    notifier->queueChoice(platform::Answer::Yes);
    toolkit::sendMessage(window.getHWND(), toolkit::WM_CLOSE);
    ASSERT_TRUE(window.getHWND());
    EXPECT_EQ(saves, 1);
    EXPECT_NE(notifier->takeCalls().back().text.find("Couldn't save the table"), std::string::npos);

    failing = false;
    notifier->queueChoice(platform::Answer::Yes);
    toolkit::sendMessage(window.getHWND(), toolkit::WM_CLOSE);
    EXPECT_EQ(window.getHWND(), nullptr);
    // The failed save left dirty set, so the second close saves again: 1 + 1 = 2.
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(dirty);
    editorExtensions().unregisterUnsavedEditor(id);
}

TEST_F(FrameTest, TestPlayPassesOneArgumentWhateverTheName) {
    // A stub stands in for the game and is never run, as the fixture's launcher only records the
    // start.
    std::ofstream(project / "game") << "#!/bin/sh\n";
    fs::permissions(project / "game", fs::perms::owner_all);
    AppFrame& window = open();
    // One name without and one with a space: a command line split at spaces would turn "My Map"
    // into an extra argument and break the count of three.
    for (const char* name : {"B1", "My Map"}) {
        ASSERT_TRUE(window.getMapTree().selectByName(name));
        command(CmdTestPlay);
    }
    ASSERT_EQ(started.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The map, then the save kept out of the project.
        ASSERT_EQ(started[i].arguments.size(), 3u);
        EXPECT_EQ(started[i].arguments[1], "--save");
        EXPECT_TRUE(started[i].arguments[2].ends_with("/test-play.sav"));
        EXPECT_EQ(started[i].folder, project.string());
    }
    EXPECT_TRUE(started[1].arguments[0].ends_with("/My Map.map"));
    // With the game file gone the command must fail before it reaches the launcher, so the count
    // stays at two and a message names the path.
    fs::remove(project / "game");
    command(CmdTestPlay);
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(notifier->takeCalls().back().text, "Couldn't run " + (project / "game").string());
}

TEST_F(FrameTest, UnbuiltCommandsSayNotAvailableYet) {
    open();
    notifier->takeCalls();
    for (int id : {211, 212, 213, 225, 251, 221, 222, 223, 226, 232, 233, 234, 235, 236, 237, 238}) {
        command(id);
        // Taking the calls in each round empties the log, so every command has to produce exactly
        // one message of its own.
        const auto calls = notifier->takeCalls();
        ASSERT_EQ(calls.size(), 1u) << id;
        EXPECT_EQ(calls[0].text, commandNameOf(id) + " is not available yet.");
    }
    // Shift takes the directions 0 to 3. Argument 2 is one of them and gets a message; 7 is out of
    // range and must pass silently, as must CmdOpen.
    command(CmdShift, 2);
    EXPECT_EQ(notifier->takeCalls().size(), 1u);
    command(CmdShift, 7);
    command(CmdOpen);
    EXPECT_TRUE(notifier->takeCalls().empty());
}

// Command 237 gives the marker database the window that came with it as owner (a database
// dialog's "Edit Marker"), a control's top-level window for a control, else the main window.
TEST_F(FrameTest, MarkerDatabaseIsOwnedByTheWindowThatSentTheCommand) {
    AppFrame& window = open();
    notifier->takeCalls();
    std::vector<toolkit::HWND> owners;
    editorExtensions().markerDatabaseOpener = [&owners](toolkit::HWND owner) { owners.push_back(owner); };
    toolkit::Dialog dialog;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    toolkit::BaseWindow control;
    // A child of the main window, so its top-level window is the main window, the same owner that
    // a null sender falls back to.
    control.create(window.getHWND());
    for (toolkit::HWND sender : {dialog.getHWND(), control.getHWND(), static_cast<toolkit::HWND>(nullptr)}) {
        // The sender travels in the LPARAM, so onCommand is called directly; the fixture's
        // command() passes 0 there.
        window.onCommand(static_cast<toolkit::WPARAM>(makeCommand(237, 0)), reinterpret_cast<toolkit::LPARAM>(sender));
    }
    EXPECT_EQ(owners, (std::vector<toolkit::HWND>{dialog.getHWND(), window.getHWND(), window.getHWND()}));
    EXPECT_TRUE(notifier->takeCalls().empty());
    dialog.close(0);
}

TEST_F(FrameTest, LanguageSwitchRecaptionsEveryBoundWindow) {
    AppFrame& window = open();
    toolkit::BaseWindow first, second, third;
    for (toolkit::BaseWindow* pane : {&first, &second, &third}) pane->create(window.getHWND());
    // Two windows share one key to show that a switch reaches each of them. The third key has no
    // English item, so the window shows the key itself.
    first.localize("Map");
    second.localize("Map");
    third.localize("Only Japanese");
    EXPECT_EQ(third.getText(), "Only Japanese");
    // A control of a dialog that is open during the switch.
    toolkit::Dialog live;
    ASSERT_TRUE(toolkit::Dialog::showModeless(window.getHWND(), live));
    toolkit::Button inside;
    inside.create(live.getHWND(), "Map", 0, 0, 80, 20);
    inside.localize("Map");
    {
        std::ofstream extra(project / "Languages/Japanese.xml", std::ios::app);
    }
    // The Japanese file gets an item the English one lacks.
    std::string text;
    {
        std::ifstream in(project / "Languages/Japanese.xml");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first closing DisplayText tag; text inserted in front of it becomes the last item of
    // that element.
    const std::string marker = "\t</DisplayText>";
    // The project folder is shared by the whole suite, so the file's text is kept and written back
    // below.
    const std::string original = text;
    text.insert(text.find(marker), "\t\t<item DefaultText=\"Only Japanese\" text=\"日本語だけ\" />\n");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // switch reads it. The windows were bound earlier, so the third gets its new caption only if
    // its key is looked up again.
    std::ofstream(project / "Languages/Japanese.xml") << text;
    // The side tab of the map tree, found by its page.
    auto mapTab = [&]() -> std::u16string {
        // Searches the tabs anew on each call and compares pages, not titles, because the title is
        // what the switch changes.
        const toolkit::ChannelPane& pane = window.getRightPane();
        for (int i = 0; i < pane.getTabCount(); ++i)
            if (pane.getTab(i)->page == dynamic_cast<toolkit::Component*>(&window.getMapTree())) return pane.getTab(i)->title;
        return u"(none)";
    };
    EXPECT_EQ(mapTab(), u"Map");
    // The argument is the index in the list of language files: 0 is English, 1 is Japanese.
    command(CmdLanguage, 1);
    EXPECT_EQ(mapTab(), u"マップ");
    EXPECT_EQ(first.getText(), "マップ");
    EXPECT_EQ(second.getText(), "マップ");
    EXPECT_EQ(third.getText(), "日本語だけ");
    EXPECT_EQ(inside.getText(), "マップ");
    live.close(0);
    EXPECT_EQ(window.getMenuBar()->actions()[0]->text().toStdString(), "ファイル(&F)");
    command(CmdLanguage, 5);  // no such index: nothing changes
    EXPECT_EQ(LanguageManager::getInstance().getCurrentPath(), "Languages/Japanese.xml");
    std::ofstream(project / "Languages/Japanese.xml") << original;
    command(CmdLanguage, 0);
    EXPECT_EQ(first.getText(), "Map");
    EXPECT_EQ(mapTab(), u"Map");
}

TEST_F(FrameTest, UndoKeysBelongToTheFocusedTextField) {
    AppFrame& window = open();
    UndoKeyFilter filter;
    // Installed on the application, so the filter sees a key before the widget it is sent to.
    qApp->installEventFilter(&filter);
    toolkit::TextField field;
    ASSERT_TRUE(field.create(window.getHWND()));
    field.setBounds(10, 60, 100, 20);
    window.getHWND()->activateWindow();
    toolkit::setFocus(field.getHWND());
    // Lets activation and focus settle, as the key clicks below go to whatever focusWidget()
    // returns.
    QCoreApplication::processEvents();
    RecordingMapEditor::commands.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(RecordingMapEditor::commands.empty());
    notifier->takeCalls();
    // Ctrl+S is no undo key, so it must still work as the menu's shortcut while the text field has
    // the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Save all edits?");
    qApp->removeEventFilter(&filter);
}

// Help > Online Help opens the help page that comes with the programs unless the settings name
// another address; Website says what it opens and that none is set; an address the settings
// name is opened as it is, one of another scheme is refused.
TEST_F(FrameTest, HelpMenuOpensTheShippedHelpPageAndSaysWhatWebsiteDoes) {
    const char* source = std::getenv("KIT_SOURCE_DIR");
    // Set before open(), which hands paths to the frame. Without the environment variable the root
    // is found from this source file: three parents up from tests/editor_frame/frame_test.cpp.
    paths.program = (source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path()) / "resources";
    open();
    (*notifier).takeCalls();
    // Runs a command and takes the log with it, so each result holds only the calls of its own
    // command.
    const auto calls = [this](int id) {
        command(id);
        return (*notifier).takeCalls();
    };
    auto help = calls(CmdOnlineHelp);
    ASSERT_GE(help.size(), 1u);
    EXPECT_EQ(help[0].kind, platform::RecordingNotifier::Kind::Open);
    // A path that starts with a slash gives three slashes after "file:".
    EXPECT_EQ(help[0].text, "file://" + (paths.program / AppFrame::kHelpPage).string());
    EXPECT_TRUE(fs::is_regular_file(paths.program / AppFrame::kHelpPage));

    auto site = calls(CmdVisitSite);
    ASSERT_EQ(site.size(), 1u);
    EXPECT_EQ(site[0].kind, platform::RecordingNotifier::Kind::Message);
    EXPECT_NE(site[0].text.find("VisitSite"), std::string::npos) << site[0].text;
    EXPECT_NE(site[0].text.find("no website"), std::string::npos) << site[0].text;

    const struct {
        const char* address;
        platform::RecordingNotifier::Kind first;
    } set[] = {{"https://example.org/help", platform::RecordingNotifier::Kind::Open},
               {"javascript:alert(1)", platform::RecordingNotifier::Kind::Message}};
    for (const auto& c : set) {
        // The window is already open, so the new address counts only if the command reads the
        // setting each time it runs.
        ASSERT_TRUE(setSettingString("Help", "OnlineHelp", c.address));
        help = calls(CmdOnlineHelp);
        ASSERT_GE(help.size(), 1u) << c.address;
        EXPECT_EQ(help[0].kind, c.first) << c.address;
        if (c.first == platform::RecordingNotifier::Kind::Open) EXPECT_EQ(help[0].text, c.address);
    }
}

}  // namespace
}  // namespace frame_test
