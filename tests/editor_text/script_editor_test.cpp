// The script editor's completion through real keys: the list opens, narrows, wraps, inserts and
// closes; Enter without a choice keeps the word; hints follow the selection and the pointer;
// the pop-ups stay on the screen.
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/text/game_api_declarations.h"
#include "editor/text/script_editor.h"
#include "editor_fixture.h"
#include "foundation/text_conversion.h"
#include "platform/main_thread.h"
#include <stdlib.h>
#include "toolkit/tree_control.h"

namespace {

using editor::ScriptEditor;
using editor_test::ParentWindow;

// A reference where PlayerCharacter extends Battler, which documents getName.
std::string writeReference() {
    std::string folder = (std::filesystem::temp_directory_path() / "script_editor_test_XXXXXX").string();
    if (!mkdtemp(folder.data())) return {};
    const std::filesystem::path path = std::filesystem::path(folder) / "BuiltinClass.xml";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<classes>\n"
                           "<class name=\"Battler\"><function name=\"getName\" type=\"String\">"
                           "<description>The name of the battler.</description></function></class>\n"
                           "<class name=\"PlayerCharacter\" extends=\"Battler\"/>\n</classes>\n";
    return path.string();
}

class ScriptEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor::registerGameApiDeclarations();
        static const std::string reference = writeReference();
        ScriptEditor::setReferencePath(reference);
        ASSERT_TRUE(parent.createWindow());
        editor = std::make_unique<ScriptEditor>();
        ASSERT_TRUE(editor->create(parent.getHWND()));
        parent.getHWND()->resize(400, 300);
        editor->getHWND()->setGeometry(0, 0, 400, 300);
        parent.getHWND()->show();
        parent.getHWND()->activateWindow();
        (void)QTest::qWaitForWindowActive(parent.getHWND());
        editor->setCaretBlinking(false);
        editor->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        editor.reset();
        parent.destroy();
        ScriptEditor::setReferencePath("");
    }

    // The text, with the caret at the end of line `line` (0-based).
    void load(const std::u16string& text, int line) {
        editor->setText(text);
        const text::TextDocument& document = editor->getDocument();
        const int end = document.getLineStart(line) + document.getLineLength(line);
        editor->select(end, end);
    }
    void key(const std::string& chord) {
        ASSERT_TRUE(dkit::pressChord(editor->getHWND(), chord)) << chord;
        QCoreApplication::processEvents();
    }
    editor::CodeSupplementPane& pane() { return editor->getCodeSupplement(); }
    std::string text() const { return toMultiByte(editor->getDocumentText()); }

    ParentWindow parent;
    std::unique_ptr<ScriptEditor> editor;
};

const std::u16string kScript = u"var p: PlayerCharacter;\np.ge";

TEST_F(ScriptEditorTest, ListOpensWrapsAndInsertsTheChosenName) {
    load(kScript, 1);
    key("Ctrl+Space");
    ASSERT_TRUE(pane().isVisible());
    EXPECT_EQ(pane().getReceiverName(), "PlayerCharacter");
    ASSERT_EQ(pane().getShownItems().size(), 7u);
    EXPECT_EQ(pane().getSelectedIndex(), -1);

    struct Step {
        const char* key;
        int selected;
    };
    // From no selection Up and Down take the first item; Up on the first wraps to the last;
    // Right jumps five, stopping at the last; Right on the last wraps to the first.
    for (const Step& step : {Step{"Up", 0}, Step{"Up", 6}, Step{"Down", 0}, Step{"Right", 5}, Step{"Right", 6},
                             Step{"Right", 0}, Step{"Left", 6}, Step{"Up", 5}}) {
        key(step.key);
        EXPECT_EQ(pane().getSelectedIndex(), step.selected) << step.key;
    }
    EXPECT_EQ(pane().getSelectedItemText(), "getName");
    EXPECT_EQ(text(), toMultiByte(kScript));  // the arrows moved the selection, not the caret

    key("Return");
    EXPECT_FALSE(pane().isVisible());
    EXPECT_EQ(text(), "var p: PlayerCharacter;\np.getName");

    load(u"var p: PlayerCharacter;\np.ge", 1);
    key("Ctrl+Space");
    key("Escape");
    EXPECT_FALSE(pane().isVisible());
    EXPECT_TRUE(pane().getShownItems().empty());
}

TEST_F(ScriptEditorTest, TypingNarrowsTheListAndInsertsTheLastNameLeft) {
    load(kScript, 1);
    key("Ctrl+Space");
    ASSERT_EQ(pane().getShownItems().size(), 7u);
    key("T");  // "geT": the caret moves, the list closes and the posted refresh reopens it
    QCoreApplication::processEvents();
    ASSERT_TRUE(pane().isVisible());
    EXPECT_EQ(pane().getShownItems(),
              (std::vector<std::string>{"forgetSkill", "getAge", "getHP", "getLevel", "getName"}));

    key("Shift+N");
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane().isVisible());
    EXPECT_EQ(text(), "var p: PlayerCharacter;\np.getName");

    load(kScript, 1);
    key("Ctrl+Space");
    key("Z");
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane().isVisible());
    EXPECT_EQ(text(), "var p: PlayerCharacter;\np.gez");
}

TEST_F(ScriptEditorTest, NoChoiceInsertsNothing) {
    // Enter with nothing selected closes the list and makes the editor's new line, with the
    // script's own line end (LF).
    load(kScript, 1);
    key("Ctrl+Space");
    key("Return");
    EXPECT_FALSE(pane().isVisible());
    EXPECT_EQ(text(), "var p: PlayerCharacter;\np.ge\n");

    // A click below the last item closes the list and inserts nothing; a click on an item
    // inserts it.
    struct Click {
        int y;  // from the bottom of the list when negative
        const char* text;
    };
    for (const Click& click : {Click{-2, "var p: PlayerCharacter;\np.ge"}, Click{4, "var p: PlayerCharacter;\np.changeClass"}}) {
        load(kScript, 1);
        key("Ctrl+Space");
        ASSERT_TRUE(pane().isVisible());
        QWidget* viewport = pane().getList().getTreeControl()->viewport();
        const QPoint at(20, click.y < 0 ? viewport->height() + click.y : click.y);
        if (click.y < 0) {
            ASSERT_TRUE(pane().itemTextAt(at.x(), at.y()).empty());
        }
        QCursor::setPos(viewport->mapToGlobal(at));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        EXPECT_FALSE(pane().isVisible()) << click.y;
        EXPECT_EQ(text(), click.text);
    }
}

TEST_F(ScriptEditorTest, SelectionOrOneCandidateOrFocusElsewhere) {
    load(u"NpcDatabase.xy(1);", 0);
    editor->select(14, 14);
    key("Ctrl+Space");
    EXPECT_EQ(text(), "NpcDatabase.setRead(1);");  // the only static member replaces "xy" at once

    load(kScript, 1);
    editor->select(24, 28);
    key("Ctrl+Space");
    EXPECT_FALSE(pane().isVisible());

    // The focus going to a window outside the editor closes the list.
    load(kScript, 1);
    key("Ctrl+Space");
    ASSERT_TRUE(pane().isVisible());
    QLineEdit other(parent.getHWND());
    other.show();
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane().isVisible());
}

TEST_F(ScriptEditorTest, HintsFollowTheSelectionAndStayOnTheScreen) {
    load(kScript, 1);
    key("Ctrl+Space");
    for (int i = 0; i < 6; ++i) key("Down");
    EXPECT_EQ(pane().getSelectedItemText(), "getName");
    // Found through PlayerCharacter's base class in the reference.
    EXPECT_NE(pane().getHintText().find("The name of the battler."), std::string::npos) << pane().getHintText();
    EXPECT_TRUE(pane().getHintPopup().isVisible());

    // Placed at the bottom right corner, both pop-ups stay inside the screen.
    const QRect area = parent.getHWND()->screen()->availableGeometry();
    pane().placeAt(area.right() - 10, area.bottom() - 10);
    const QRect list = pane().getHWND()->geometry();
    const QRect hint = pane().getHintPopup().getHWND()->geometry();
    EXPECT_TRUE(area.contains(list)) << list.x() << "," << list.y();
    EXPECT_TRUE(area.contains(hint)) << hint.x() << "," << hint.y();
}

}  // namespace
