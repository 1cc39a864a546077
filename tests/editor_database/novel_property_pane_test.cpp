// The novel tag pane's row editors that stand on their own: the one-line optional text field
// and the script row (a chosen script, or code written in place).
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include "editor/database/novel_property_pane.h"
#include "record_dialog_fixture.h"

namespace record_test {
namespace {

using namespace editor;

class NovelRowsTest : public RecordDialogTest {
protected:
    QWidget parent;
};

TEST_F(NovelRowsTest, OptionalTextFieldWritesLineFeedsAsEscapes) {
    NovelPropertyPane::OptionalTextField field;
    ASSERT_TRUE(field.create(&parent));
    field.setText(std::u16string_view(u"Two\r\nlines\nand\ta tab"));
    EXPECT_EQ(field.getDocumentText(), u"Two\\nlines\\nand\ta tab");
    EXPECT_TRUE(field.isSingleLine());
}

TEST_F(NovelRowsTest, ScriptRowHidesTheCodeWhileAScriptIsChosen) {
    fill<ScriptDatabase>({{5, u"Intro"}, {2, u"Boss"}});
    parent.resize(200, 320);
    NovelPropertyPane::ScriptTagPane row;
    ASSERT_TRUE(row.create(&parent));
    row.setBounds(0, 0, 180, 300);
    parent.show();
    ScriptEditor& code = row.getScriptEditor();
    EXPECT_EQ(code.getY(), 20);
    EXPECT_EQ(code.getHeight(), 280);
    EXPECT_EQ(row.getChooser().getCaption(), "src");
    code.setText(std::u16string_view(u"go(1);"));
    EXPECT_TRUE(code.isVisible());
    EXPECT_FALSE(row.hasScriptSource());
    EXPECT_EQ(row.getScriptValue(), u"go(1);");

    auto* combo = qobject_cast<QComboBox*>(row.getChooser().getList().getHWND());
    if (!combo) combo = row.getChooser().getList().getHWND()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);  // 005: Intro
    EXPECT_FALSE(code.isVisible());
    EXPECT_TRUE(row.hasScriptSource());
    EXPECT_EQ(row.getScriptValue(), u"Intro");
    QTest::keyClick(combo, Qt::Key_Up);  // None: the code comes back with its text
    EXPECT_TRUE(code.isVisible());
    EXPECT_EQ(row.getScriptValue(), u"go(1);");
}

}  // namespace
}  // namespace record_test
