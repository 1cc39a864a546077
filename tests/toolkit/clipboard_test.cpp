// Program data on the toolkit's clipboard: both text formats end at their NUL, other formats
// keep their bytes under their own type, and each copy replaces what was there.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "toolkit/clipboard.h"

namespace {

TEST(Clipboard, TextsAndOtherFormats) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(toolkit::setClipboardData("code \xE6\x97\xA5"));
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("code \xE6\x97\xA5"));

    const char narrow[] = "ab\0cd";
    ASSERT_TRUE(toolkit::copyToClipboard(narrow, sizeof narrow, toolkit::kClipboardText));
    EXPECT_EQ(clipboard->text(), "ab");
    const char wide[] = {'x', 0, 0x2C, 0x67, 0, 0, 'y', 0};  // "x", U+672C, NUL, "y"
    ASSERT_TRUE(toolkit::copyToClipboard(wide, sizeof wide, toolkit::kClipboardUnicodeText));
    EXPECT_EQ(clipboard->text(), QString::fromStdU16String(u"x\u672C"));

    const char bytes[] = {1, 0, 2};
    ASSERT_TRUE(toolkit::copyToClipboard(bytes, sizeof bytes, 49152));
    const QMimeData* held = clipboard->mimeData();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->data("application/x-kit-clipboard-49152"), QByteArray(bytes, 3));
    EXPECT_FALSE(held->hasText());  // the earlier text is gone
    EXPECT_FALSE(toolkit::copyToClipboard(nullptr, 3, 49152));
}

}  // namespace
