// The description window and the descriptions pane: limits, line breaks and texts the author
// did not touch coming back unchanged.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "editor/database/description_window.h"
#include "editor/database/descriptions_pane.h"

namespace text_components_test {
namespace {

using editor::DescriptionWindow;

struct DescriptionTest : ::testing::Test {
    QWidget parent;
    DescriptionWindow window;
    void SetUp() override {
        parent.resize(300, 100);
        ASSERT_TRUE(window.create(&parent));
        window.setBounds(0, 0, 250, 50);
        parent.show();
    }
    void type(const QString& text) { QTest::keyClicks(window.getTextArea().getHWND(), text); }
};

TEST_F(DescriptionTest, BackslashNIsALineBreakAndAnUntouchedTextComesBack) {
    window.setText("a\\nb");
    EXPECT_EQ(window.getTextArea().getLineCount(), 2);
    EXPECT_EQ(window.getName(), "a\\nb");
    window.getTextArea().setSelection(4, 4);
    type("c");
    EXPECT_EQ(window.getName(), "a\r\nbc");
    // Two lines: neither Enter nor Tab adds a third.
    QTest::keyClick(window.getTextArea().getHWND(), Qt::Key_Return);
    QTest::keyClick(window.getTextArea().getHWND(), Qt::Key_Tab);
    EXPECT_EQ(window.getName(), "a\r\nbc");
}

TEST_F(DescriptionTest, LimitsAndCaption) {
    window.setText("");
    window.updateCaption();
    EXPECT_EQ(window.getCaption(), "Description 0/59 ");
    type(QString(70, QChar('x')));
    EXPECT_EQ(window.getTextArea().getTextLength(), 59);
    window.setSuffix(": Second Language");
    window.updateCaption();
    EXPECT_EQ(window.getCaption(), "Description 59/59 : Second Language");

    window.setText("");
    window.setLimit(58);
    type(QString(70, QChar('x')));
    EXPECT_EQ(window.getTextArea().getTextLength(), 58);
    window.setText("");
    window.getTextArea().insertText(std::u16string(u"あ"));  // as an input method commits it
    EXPECT_EQ(window.getTextArea().getTextLength(), 2);
}

TEST(DescriptionsPane, LayoutAndUntouchedText) {
    QWidget parent;
    parent.resize(300, 300);
    editor::DescriptionsPane pane;
    ASSERT_TRUE(pane.create(&parent));
    parent.show();  // the page shows its pane before it lays it out
    pane.setBounds(0, 0, 200, 200);
    EXPECT_EQ(pane.getEditor(0).getY(), 20);
    EXPECT_EQ(pane.getEditor(0).getHeight(), 80);
    EXPECT_EQ(pane.getEditor(1).getY(), 100);
    EXPECT_EQ(pane.getEditor(1).getHeight(), 80);
    const std::u16string text = u"line one\r\nline two\\n";
    pane.setLanguageText(1, text);
    EXPECT_EQ(pane.getLanguageText(1), text);
    EXPECT_EQ(pane.getLanguageText(0), u"");
}

}  // namespace
}  // namespace text_components_test
