// The novel tag pane: its rows per tag, the tag text built from them (a refused script inserts
// nothing), the reference lists kept on their texts over a refill; and the row editors that
// stand on their own: the one-line optional text field and the script row.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include "editor/database/novel_property_pane.h"
#include "editor/database/number_unit_field.h"
#include "record_dialog_fixture.h"

namespace record_test::novel_property_pane_test {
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

class NovelPaneTest : public RecordDialogTest {
protected:
    void SetUp() override {
        RecordDialogTest::SetUp();
        fill<FormulaDatabase>({{1, u"IsNight"}, {2, u"HasKey"}});
        fill<ScriptDatabase>({{5, u"Intro"}, {2, u"Boss"}});
        fs::create_directories(folder / "Data");
        std::ofstream(folder / "Data/StringTable.xml")
            << "<StringTable><string name=\"title\">T</string><string name=\"hint\">H</string></StringTable>";
        pane = std::make_unique<NovelPropertyPane>();
        ASSERT_TRUE(pane->create(&parent));
        pane->setBounds(0, 0, 180, 500);
    }
    void TearDown() override {
        pane.reset();
        RecordDialogTest::TearDown();
    }
    toolkit::ComboBox& list(const char* attribute) {
        return pane->rowEditor<Xml::BaseOpenPane>(attribute).getComboBox();
    }
    std::vector<std::string> items(const char* attribute) {
        std::vector<std::string> texts;
        for (int i = 0; i < list(attribute).getItemCount(); ++i) texts.push_back(list(attribute).getItemText(i));
        return texts;
    }
    void typeInto(const char* attribute, const char* text) {
        list(attribute).getComboWidget()->setEditText(QString::fromUtf8(text));
    }

    QWidget parent;
    std::unique_ptr<NovelPropertyPane> pane;
};

TEST_F(NovelPaneTest, RowsFollowTheTag) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"msg", "cond text text2 x y width height"}, {"label", "id cond"},    {"goto", "cond target"},
        {"script", "cond script"},                  {"playse", "cond src"},  {"stopbgm", "cond"},
        {"menu", "cond title title2 x y width height"}, {"menuitem", "cond target text text2"},
    };
    for (const auto& [tag, rows] : cases) {
        pane->setTagName(tag);
        std::string names;
        for (const std::string& name : pane->visibleAttributes()) names += (names.empty() ? "" : " ") + name;
        EXPECT_EQ(names, rows) << tag;
    }
    // The visible rows are stacked from the top, 20 high (a choice's height), the script row
    // 300 pixels high.
    pane->setTagName("script");
    EXPECT_EQ(pane->findRow("cond")->getY(), 0);
    EXPECT_EQ(pane->findRow("script")->getY(), 22);
    EXPECT_EQ(pane->findRow("script")->getHeight(), 300);
}

TEST_F(NovelPaneTest, TagTextsFromTheRows) {
    // The messages, then the string keys in key order (the editor's own table may add more).
    const std::vector<std::string> texts = items("text");
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
              (std::vector<std::string>{"", "@message/greeting", "@message/shop", "@message/bye", "@message/inn"}));
    const auto hint = std::find(texts.begin(), texts.end(), "@string/hint");
    EXPECT_LT(hint, std::find(texts.begin(), texts.end(), "@string/title"));
    EXPECT_EQ(items("cond"), (std::vector<std::string>{"", "@formula/IsNight", "@formula/HasKey"}));
    pane->setTagName("msg");
    list("text").setSelectedIndex(1);
    list("cond").setSelectedIndex(2);
    pane->rowEditor<Xml::NumberUnitTextField>("x").getNumberField().setValue(10);
    EXPECT_EQ(pane->getTagText(0), u"<msg text=\"@message/greeting\" cond=\"@formula/HasKey\" x=\"10px\" />\r\n");

    pane->setTagName("goto");
    EXPECT_EQ(pane->getTagText(7), u"<goto target=\"\" cond=\"@formula/HasKey\" />\r\n");

    // Code written in place: a block; with a cond, or holding "</script>", refused and empty.
    pane->setTagName("script");
    auto& script = pane->rowEditor<NovelPropertyPane::ScriptTagPane>("script");
    script.getScriptEditor().setText(std::u16string_view(u"go(1);"));
    EXPECT_EQ(pane->getTagText(0), u"");
    list("cond").setSelectedIndex(0);
    EXPECT_EQ(pane->getTagText(0), u"<script>\r\ngo(1);\r\n</script>\r\n");
    script.getScriptEditor().setText(std::u16string_view(u"s = \"</script>\";"));
    EXPECT_EQ(pane->getTagText(0), u"");
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].title, "Quarnix");
    EXPECT_EQ(calls[0].text, "Exception: cond cannot be given to a script written in place");
    EXPECT_EQ(calls[1].text, "Exception: </script> cannot be entered");
}

TEST_F(NovelPaneTest, ARefillKeepsEachReferenceOnItsText) {
    MessageTableDialog& table = MessageTableDialog::getInstance();
    list("text").setSelectedIndex(3);  // @message/bye
    typeInto("title", "@message/Nope");
    // A message added in front shifts every later entry; a key added to the string table
    // comes with the next save of the message table.
    auto added = std::make_unique<MessageTableData>();
    added->setId(9);
    added->setName(u"Added");
    MessageTable::getInstance().insert(std::move(added), 0);
    std::ofstream(folder / "Data/StringTable.xml") << "<StringTable><string name=\"ok\">O</string></StringTable>";
    pane->messageTableChanged(table);

    EXPECT_EQ(list("text").getText(), "@message/bye");
    EXPECT_EQ(list("text").getSelectedIndex(), 4);
    EXPECT_EQ(list("title").getText(), "@message/Nope");
    EXPECT_EQ(list("title").getSelectedIndex(), -1);
    EXPECT_EQ(items("title").at(1), "@message/Added");
    const std::vector<std::string> titles = items("title");
    EXPECT_NE(std::find(titles.begin(), titles.end(), "@string/ok"), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "@string/hint"), titles.end());

    // Gone from the list: the text stays, nothing is selected; an empty text selects entry 0.
    MessageTable::getInstance().remove(3);
    typeInto("title", "");
    pane->messageTableChanged(table);
    EXPECT_EQ(list("text").getText(), "@message/bye");
    EXPECT_EQ(list("text").getSelectedIndex(), -1);
    EXPECT_EQ(list("title").getSelectedIndex(), 0);
}

}  // namespace
}  // namespace record_test::novel_property_pane_test
