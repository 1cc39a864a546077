// The IDE's window: its layout, tabs, the header given to every editor, the font-size field and
// its setting, error-line jumps and saving.
#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

#include "ide_fixture.h"
#include "platform/ini_file.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"

namespace {

using editor_test::IdeTest;

// A child's geometry is relative to its parent. QRect's right() and bottom() are the last pixel
// inside, so bottom() + 1 is the edge just below the window.
QRect geometry(toolkit::WinApiWindow& window) { return window.getHWND()->geometry(); }

// The expected editor heights are the window's height less 160, but at least 0: 480 gives 320, 200
// gives 40, and 100 gives 0 rather than -60.
TEST_F(IdeTest, LayoutKeepsTheEditorAt32AndClampsHeights) {
    EXPECT_EQ(ide->getEditors().size(), 1u);
    EXPECT_FALSE(ide->getTabs().getHWND()->isVisible());
    struct Row {
        int height, editorHeight;
    };
    for (const Row& row : {Row{480, 320}, Row{200, 40}, Row{100, 0}}) {
        ide->setBounds(0, 0, 640, row.height);
        QCoreApplication::processEvents();
        const QRect editor = geometry(*ide->getCurrentEditor());
        const QRect output = geometry(ide->getResultArea());
        EXPECT_EQ(editor.y(), 32) << row.height;
        EXPECT_EQ(editor.height(), row.editorHeight) << row.height;
        EXPECT_EQ(output.y(), 32 + row.editorHeight) << row.height;
        EXPECT_GE(output.height(), 0);
        // The output must end at least 18 pixels above the window's lower edge. At height 480 it
        // starts at 352 and may reach 462; at height 100 it starts at 32 and may reach 82.
        EXPECT_LE(output.bottom() + 1, std::max(row.height - 18, output.y())) << row.height;
        EXPECT_LE(editor.right(), 640 - ide->getSidePane().getWidth());
    }
}

// The IDE starts with one untitled editor at index 0, so Town and Inn become 1 and 2. Editors and
// tabs share one order, and the test checks that it holds after opening, selecting and moving.
TEST_F(IdeTest, EveryEditorHasATabAndTheHeader) {
    ide->setScriptHeader(u"var pc: PlayerCharacter; ");
    const std::string town = write("Scripts/Town.txt", "Player.goForward();\n");
    const std::string inn = write("Scripts/Inn.txt", "Player.stepBack();\n");
    ide->openScript(town);
    ide->openScript(inn);
    ASSERT_EQ(ide->getEditors().size(), 3u);
    ASSERT_EQ(ide->getTabs().getTabCount(), 3);
    EXPECT_EQ(ide->getTabs().getTab(1)->title, u"Town.txt");
    EXPECT_EQ(ide->getTabs().getTab(2)->title, u"Inn.txt");
    EXPECT_EQ(ide->getCurrentEditor(), ide->getEditors()[2]);
    EXPECT_TRUE(ide->getTabs().getHWND()->isVisible());
    // With the tabs shown the editor starts at 56, which is 24 below the 32 it has while they are
    // hidden.
    EXPECT_EQ(geometry(*ide->getCurrentEditor()).y(), 56);
    // The first editor existed before setScriptHeader() and the other two were opened after it, so
    // the loop checks both that existing editors are updated and that new ones receive the header.
    for (editor::ScriptEditor* editor : ide->getEditors()) EXPECT_EQ(editor->getScriptHeader(), u"var pc: PlayerCharacter; ");

    // Opening an open file selects its tab; selecting a tab shows its editor alone.
    ide->openScript(town);
    // The count stays at 3 because the path is already open; a second editor on the same file
    // would make it 4.
    EXPECT_EQ(ide->getEditors().size(), 3u);
    EXPECT_EQ(ide->getCurrentEditor(), ide->getEditors()[1]);
    ide->getTabs().select(0, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(ide->getCurrentEditor(), ide->getEditors()[0]);
    EXPECT_TRUE(ide->getEditors()[0]->getHWND()->isVisible());
    EXPECT_FALSE(ide->getEditors()[1]->getHWND()->isVisible());

    // Moving a tab moves its editor.
    editor::ScriptEditor* inns = ide->getEditors()[2];
    // Inn moves from 2 to 1 and Town shifts to 2. The pointer taken beforehand shows that the same
    // editor object moved, not just its title.
    ide->getTabs().moveTab(2, 1);
    EXPECT_EQ(ide->getEditors()[1], inns);
    EXPECT_EQ(ide->getTabs().getTab(1)->title, u"Inn.txt");
}

// Answers are queued before each close because the question is asked inside closeTab(). A refusal
// must keep the tab and its editor, an acceptance must remove both, and the two recorded calls
// show that each attempt asked once.
TEST_F(IdeTest, ClosingAModifiedTabAsksFirst) {
    auto recording = std::make_shared<platform::RecordingNotifier>();
    auto previous = platform::setNotifier(recording);
    ide->openScript(write("a.txt", "a\n"));
    ide->getCurrentEditor()->insertAt(u"x", 0);
    recording->queueAnswer(false);
    EXPECT_FALSE(ide->getTabs().closeTab(1));
    EXPECT_EQ(ide->getEditors().size(), 2u);
    recording->queueAnswer(true);
    EXPECT_TRUE(ide->getTabs().closeTab(1));
    EXPECT_EQ(ide->getEditors().size(), 1u);
    EXPECT_EQ(recording->takeCalls().size(), 2u);
    // The notifier is shared by the whole process, so the previous one has to be put back before
    // later tests run. The checks above use EXPECT, which does not leave the function early on a
    // failure.
    platform::setNotifier(previous);
}

TEST_F(IdeTest, FontSizeComesFromTheSettingsAndTheFieldSetsTheFont) {
    const std::string ini = (project / "editor.ini").string();
    struct Row {
        const char* stored;
        int shown;
    };
    // A stored 50 is shown as 32, text that is not a number is shown as 8, and 14 is kept as it
    // stands.
    for (const Row& row : {Row{"50", 32}, Row{"abc", 8}, Row{"14", 14}}) {
        // The old IDE must end before the row's value is stored, or its own write would overwrite
        // that value.
        ide.reset();  // writes the field
        platform::writeProfileString("IDE", "FontSize", row.stored, ini);
        make(ini);
        EXPECT_EQ(ide->getToolWindow().getFontSize(), row.shown) << row.stored;
        EXPECT_EQ(ide->getCurrentEditor()->getLogFont().height, row.shown) << row.stored;  // and applies it
    }
    ide->getToolWindow().setFontSize(20);
    // Under the Win32 convention WM_VSCROLL carries the control's handle in LPARAM, which lets the
    // handler tell that the font-size field sent it. Sending it by hand stands for a user changing
    // the field.
    toolkit::sendMessage(ide->getToolWindow().getHWND(), toolkit::WM_VSCROLL, 0,
                         reinterpret_cast<toolkit::LPARAM>(ide->getToolWindow().getFontSizeField().getHWND()));
    EXPECT_EQ(ide->getCurrentEditor()->getLogFont().height, 20);
    ide.reset();  // the window's end writes the field
    // The default of 0 differs from 20, so a missing entry cannot pass this check.
    EXPECT_EQ(platform::getProfileInt("IDE", "FontSize", 0, ini), 20);
}

TEST_F(IdeTest, ErrorLinesJumpToTheirFileAndLine) {
    write("Scripts/Global.txt", "var shared = 1;\nPlayer.jump();\n");
    const std::string town = write("Scripts/Town.txt", "Player.goForward();\nPlayer.goForward();\n");
    write("outside.txt", "x\n");
    std::string big;
    for (int i = 0; i < 70000; ++i) big += "x;\n";
    const std::string large = write("large.txt", big);
    // The untitled editor itself loads Town, so no extra tab appears and the count after the rows
    // is 2, not 3.
    ASSERT_TRUE(ide->getCurrentEditor()->open(toWide(town)));
    const std::string townPath = town;
    struct Row {
        std::u16string line;
        std::u16string current;  // file name that ends the current editor's name
        std::pair<int, int> selection;
        std::string status;
    };
    const std::u16string global = toWide((project / "Scripts/Global.txt").string());
    // A script of the project that is a link to a file outside it is neither opened nor saved
    // through; the status bar says why.
    const std::filesystem::path away = project.string() + "-away.txt";
    std::ofstream(away, std::ios::binary) << "away\n";
    // The first argument is the link's target, the second the link itself.
    std::filesystem::create_symlink(away, project / "Scripts/Away.txt");
    for (const Row& row : {
             Row{u"Error: E206 \"" + toWide(town) + u"\"(2): jump is not declared method\r\n", u"Town.txt", {20, 40}, ""},
             Row{u"Error: E206 \"" + global + u"\"(2): jump is not declared method\r\n", u"Global.txt", {16, 31}, ""},
             Row{u"Error: E206 \"\"(1): x is not declared function\r\n", u"Global.txt", {16, 31},
                 "the error is in the header"},
             Row{u"Error: E206 \"../elsewhere.txt\"(1): x\r\n", u"Global.txt", {16, 31}, ""},
             Row{u"Error: E206 \"Scripts/Away.txt\"(1): x\r\n", u"Global.txt", {16, 31},
                 "Stored path \"Scripts/Away.txt\" leads outside the project folder."},
             Row{u"see (0)\r\n", u"Global.txt", {16, 31}, ""},
             Row{u"see (abc)\r\n", u"Global.txt", {16, 31}, ""},
             Row{u"see (1)\r\n", u"Global.txt", {0, 16}, ""},
         }) {
        ide->getResultArea().setText(row.line);
        ide->getResultArea().jumpFromLine(0);
        editor::ScriptEditor* current = ide->getCurrentEditor();
        const std::u16string name = current->getDocument().getFileName();
        EXPECT_TRUE(name.ends_with(row.current)) << toMultiByte(row.line) << " -> " << toMultiByte(name);
        EXPECT_EQ(selection(*current), row.selection) << toMultiByte(row.line);
        // An empty status in a row means that the status is not checked, not that it must be
        // empty.
        if (!row.status.empty()) {
            EXPECT_EQ(ide->getStatusText(), row.status);
        }
        // The output line itself is selected.
        EXPECT_EQ(selection(ide->getResultArea()), std::make_pair(0, static_cast<int>(row.line.size())));
    }
    // Town and Global are the only editors, so none of the rejected lines left a tab behind.
    EXPECT_EQ(ide->getEditors().size(), 2u);
    // The link's target lies beside the project folder, so TearDown would not remove it.
    std::filesystem::remove(away);

    // Line numbers are full ints.
    ide->openScript(large);
    ide->getResultArea().setText(u"Error: E206 \"" + toWide(large) + u"\"(70000): x\r\n");
    ide->getResultArea().jumpFromLine(0);
    EXPECT_EQ(selection(*ide->getCurrentEditor()), std::make_pair(69999 * 3, 70000 * 3));
}

// Covers three outcomes of a save: straight to a known path, through the chooser for an untitled
// script, and a failed write followed by a cancelled chooser.
TEST_F(IdeTest, SaveAndSaveAll) {
    const std::string a = write("a.txt", "a\n");
    const std::string b = write("b.txt", "b\n");
    ide->openScript(a);
    ide->openScript(b);
    ide->getEditors()[1]->insertAt(u"1", 0);
    ide->getEditors()[2]->insertAt(u"2", 0);
    ide->saveAll();
    // The untitled editor at index 0 was not edited and gets no line, and the two others are
    // reported in tab order.
    EXPECT_EQ(output(), "save " + a + " OK.\r\nsave " + b + " OK.\r\n");

    // An untitled script asks once, and the chosen path is the one saved.
    editor::ScriptEditor* untitled = ide->getEditors()[0];
    untitled->setText(u"new\n");
    int asked = 0;
    const std::string chosen = (project / "chosen.txt").string();
    untitled->setSavePathChooser([&](const std::u16string&, int) {
        ++asked;
        return std::optional<editor::SaveChoice>(editor::SaveChoice{toWide(chosen), 3});
    });
    EXPECT_TRUE(ide->saveScript(untitled));
    EXPECT_EQ(asked, 1);
    // Only the new line is left, so a later save replaces the earlier report rather than adding to
    // it.
    EXPECT_EQ(output(), "save " + chosen + " OK.\r\n");
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(ide->getTabs().getTab(0)->title, u"chosen.txt");

    // A cancelled dialog shows nothing.
    ide->getResultArea().setText(u"");
    editor::ScriptEditor* second = ide->getEditors()[1];
    std::filesystem::remove(a);
    // A directory at the file's path makes the write fail whatever the user's permissions are. The
    // save then turns to the chooser, whose empty optional stands for a cancelled dialog.
    std::filesystem::create_directory(a);  // the save cannot write there
    second->insertAt(u"x", 0);
    second->setSavePathChooser([](const std::u16string&, int) { return std::optional<editor::SaveChoice>(); });
    auto recording = std::make_shared<platform::RecordingNotifier>();
    auto previous = platform::setNotifier(recording);
    EXPECT_FALSE(ide->saveScript(second));
    platform::setNotifier(previous);
    EXPECT_EQ(output(), "");
}

}  // namespace

namespace {

// The menu button stays hidden until a menu listener is set. The command is sent straight to the
// IDE's window with the button's identifier, so no click has to be simulated.
TEST_F(IdeTest, ListenersHearTextChangesAndTheMenuButton) {
    struct Count : editor::IDE::Listener {
        int n = 0;
        void onIdeEvent() override { ++n; }
    } text, menu;
    QAction* button = ide->getToolWindow().getToolBar().getAction(editor::IDE::CMD_MENU);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    ide->setMenuListener(&menu);
    EXPECT_TRUE(button->isVisible());
    ide->setListener(&text);
    ide->getCurrentEditor()->insertAt(u"x", 0);
    // A lower bound is enough here, since one edit may notify more than once.
    EXPECT_GE(text.n, 1);
    toolkit::sendMessage(ide->getHWND(), toolkit::WM_COMMAND, editor::IDE::CMD_MENU, 0);
    EXPECT_EQ(menu.n, 1);
}

}  // namespace
