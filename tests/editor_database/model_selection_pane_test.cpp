// The script and novel-script choosers: items, change events, the value by id, and the choice
// kept by id across the database dialog.
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "editor/database/model_selection_pane.h"
#include "editor/frame/editor_extensions.h"
#include "record_dialog_fixture.h"

namespace record_test::model_selection_pane_test {
namespace {

using namespace editor;

class ChangeRecorder : public toolkit::ChangeListener {
public:
    void stateChanged(toolkit::ChangeEvent event) override {
        ids.push_back(event.getId());
        arguments.push_back(event.getArgument());
    }
    std::vector<int> ids;
    std::vector<int> arguments;
};

std::vector<std::string> items(toolkit::ComboBox& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.getItemCount(); ++i) texts.push_back(list.getItemText(i));
    return texts;
}

// A pick by the keyboard, as the author makes it (the list reports CBN_SELCHANGE).
void keyDown(toolkit::ComboBox& list, Qt::Key key) {
    auto* combo = qobject_cast<QComboBox*>(list.getHWND());
    if (!combo) combo = list.getHWND()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, key);
}

class ChooserTest : public RecordDialogTest {
protected:
    void SetUp() override {
        RecordDialogTest::SetUp();
        fill<ScriptDatabase>({{5, u"Intro"}, {2, u"Boss"}});  // ids unlike positions
        parent.resize(300, 40);
    }
    void TearDown() override {
        editorExtensions().scriptDatabaseDialogOpener = {};
        RecordDialogTest::TearDown();
    }
    QWidget parent;
};

TEST_F(ChooserTest, ItemsValuesAndChangeEvents) {
    ScriptSelectionPane pane;
    pane.setCaption("src");
    ChangeRecorder recorder;
    ASSERT_TRUE(pane.create(&parent));
    pane.setBounds(0, 0, 200, 20);
    pane.addChangeListener(&recorder);
    toolkit::ComboBox& list = pane.getList();
    EXPECT_EQ(items(list), (std::vector<std::string>{"None", "005: Intro", "002: Boss"}));
    EXPECT_EQ(list.getSelectedIndex(), 0);
    EXPECT_EQ(pane.getSelectedScriptId(), -1);
    EXPECT_FALSE(pane.hasValidScript());
    EXPECT_EQ(pane.getSelectedScriptName(), u"Null");
    // The caption's 70 pixels, then the list, then the 10-pixel "..." at the right edge.
    EXPECT_EQ(list.getX(), 70);
    EXPECT_EQ(list.getWidth(), 120);
    EXPECT_EQ(pane.getOpenButton().getX(), 190);

    parent.show();
    keyDown(list, Qt::Key_Down);
    keyDown(list, Qt::Key_Down);
    keyDown(list, Qt::Key_Up);
    keyDown(list, Qt::Key_Up);
    EXPECT_EQ(recorder.ids, (std::vector<int>{5, 2, 5, -1}));
    EXPECT_EQ(recorder.arguments, (std::vector<int>{0, 0, 0, 0}));

    list.setSelectedIndex(2);  // the embedding code sets the choice: no event
    EXPECT_EQ(recorder.ids.size(), 4u);
    EXPECT_EQ(pane.getSelectedScriptIndex(), 1);
    EXPECT_EQ(pane.getSelectedScriptId(), 2);
    EXPECT_TRUE(pane.hasValidScript());
    EXPECT_EQ(pane.getSelectedScriptName(), u"Boss");
    EXPECT_EQ(pane.getText(), "002: Boss");
}

TEST_F(ChooserTest, TheDialogKeepsTheChoiceById) {
    ScriptSelectionPane pane;
    ASSERT_TRUE(pane.create(&parent));
    pane.setBounds(0, 0, 200, 20);
    toolkit::ComboBox& list = pane.getList();
    EXPECT_EQ(list.getX(), 0);  // no caption: the list starts at the left
    list.setSelectedIndex(2);   // Boss, id 2

    // The dialog drags Boss to the top and adds a record.
    std::vector<int> initialRows;
    editorExtensions().scriptDatabaseDialogOpener = [&](toolkit::HWND owner, int initialIndex) {
        EXPECT_EQ(owner, pane.getHWND());
        initialRows.push_back(initialIndex);
        ScriptDatabase& scripts = ScriptDatabase::getInstance();
        scripts.move(1, 0);
        auto added = std::make_unique<ScriptData>();
        added->setId(7);
        added->setName(u"Added");
        scripts.insert(std::move(added), -1);
    };
    pane.openDialog(pane.getHWND(), list);
    EXPECT_EQ(items(list), (std::vector<std::string>{"None", "002: Boss", "005: Intro", "007: Added"}));
    EXPECT_EQ(list.getSelectedIndex(), 1);
    EXPECT_EQ(pane.getSelectedScriptName(), u"Boss");

    // Deleting the chosen script leaves "None"; "None" opens the dialog at row -1.
    editorExtensions().scriptDatabaseDialogOpener = [&](toolkit::HWND, int initialIndex) {
        initialRows.push_back(initialIndex);
        ScriptDatabase::getInstance().remove(0);
    };
    pane.openDialog(pane.getHWND(), list);
    EXPECT_EQ(items(list), (std::vector<std::string>{"None", "005: Intro", "007: Added"}));
    EXPECT_EQ(list.getSelectedIndex(), 0);
    EXPECT_EQ(pane.getSelectedScriptId(), -1);
    pane.openDialog(pane.getHWND(), list);
    EXPECT_EQ(initialRows, (std::vector<int>{1, 0, -1}));
}

TEST_F(ChooserTest, RefillKeepsThePositionCutToTheLength) {
    fill<NovelScriptDatabase>({{0, u"Opening"}, {1, u"Ending"}});
    NovelScriptSelectionPane pane;
    ASSERT_TRUE(pane.create(&parent));
    toolkit::ComboBox& list = pane.getList();
    EXPECT_EQ(items(list), (std::vector<std::string>{"None", "000: Opening", "001: Ending"}));
    list.setSelectedIndex(2);
    NovelScriptDatabase::getInstance().remove(1);
    pane.fill(list);
    EXPECT_EQ(list.getSelectedIndex(), 1);
    NovelScriptDatabase::getInstance().clear();
    pane.fill(list);
    EXPECT_EQ(items(list), (std::vector<std::string>{"None"}));
    EXPECT_EQ(pane.getSelectedScriptId(), -1);  // an empty database: "None" only
}

}  // namespace
}  // namespace record_test::model_selection_pane_test
