// The caption text field: a single line read and written as UTF-16, its caption drawn while it
// is empty and gone once it holds text.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "editor/text/text_field.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"

namespace {

class Parent : public toolkit::BaseWindow {
public:
    Parent() { registerWindowClass("TextFieldTestParent", "", 0, toolkit::IDC_ARROW); }
};

// Pixels of the field that are darker than light grey.
int inkedPixels(editor::TextField& field) {
    const QImage image = field.getHWND()->grab().toImage();
    int count = 0;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x) count += qGray(image.pixel(x, y)) < 200;
    return count;
}

TEST(TextField, OneLineWithCaptionWhileEmpty) {
    Parent parent;
    ASSERT_TRUE(parent.createWindow());
    editor::TextField field(u"Sword");
    ASSERT_TRUE(field.create(parent.getHWND()));
    field.getHWND()->setGeometry(0, 0, 160, 20);
    parent.getHWND()->show();
    EXPECT_TRUE(field.isSingleLine());
    EXPECT_EQ(field.getCaption(), u"Sword");

    const int withCaption = inkedPixels(field);
    EXPECT_GT(withCaption, 0);
    field.setCaption(u"");
    EXPECT_EQ(inkedPixels(field), 0);
    field.setCaption(u"Sword");

    const std::u16string text = u"剣 \U0001F5E1 x";
    field.setWideText(text);
    EXPECT_EQ(field.getWideText(), text);
    field.setFocus();
    field.setWideText(u"");
    QTest::keyClick(field.getHWND(), Qt::Key_A);
    QTest::keyClick(field.getHWND(), Qt::Key_Return);
    QTest::keyClick(field.getHWND(), Qt::Key_B);
    EXPECT_EQ(field.getWideText(), u"ab");
    field.destroy();
    parent.destroy();
}

// A given text with tabs or line breaks, which the single line drops, is answered whole until
// the document changes otherwise; a change answers the document.
TEST(TextField, AGivenTextIsAnsweredWholeUntilTheDocumentChanges) {
    Parent parent;
    ASSERT_TRUE(parent.createWindow());
    editor::TextField field;
    ASSERT_TRUE(field.create(parent.getHWND()));
    field.getHWND()->setGeometry(0, 0, 160, 20);
    parent.getHWND()->show();
    field.setFocus();
    const std::u16string given = u"Rusty\tBlade\r\n";
    struct Case {
        const char* edit;
        void (*act)(editor::TextField&);
        std::u16string after;
    } cases[] = {
        {"type", [](editor::TextField& f) { QTest::keyClick(f.getHWND(), Qt::Key_X); }, u"RustyBladex"},
        {"undo",
         [](editor::TextField& f) {
             QTest::keyClick(f.getHWND(), Qt::Key_X);
             f.undo();
         },
         u"RustyBlade"},
        {"set on the editor", [](editor::TextField& f) { f.setText(std::u16string_view(u"a\tb")); }, u"ab"},
    };
    for (const Case& c : cases) {
        field.setWideText(given);
        EXPECT_EQ(field.getDocumentText(), u"RustyBlade") << c.edit;
        EXPECT_EQ(field.getWideText(), given) << c.edit;
        EXPECT_EQ(field.getName(), "Rusty\tBlade\r\n") << c.edit;
        field.select(10, 10);
        c.act(field);
        EXPECT_EQ(field.getWideText(), c.after) << c.edit;
    }
    field.setWideText(u"plain");
    EXPECT_EQ(field.getWideText(), u"plain");
    field.destroy();
    parent.destroy();
}

}  // namespace
