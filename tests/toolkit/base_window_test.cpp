#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/xml_element.h"
#include "toolkit/handles.h"
#include "toolkit/language_lookup.h"
#include "toolkit/toolkit_start.h"
#include "toolkit/window_registry.h"
#include "toolkit_test_support.h"

namespace {

using namespace toolkit_test;

// The messages of interest in their order of arrival, without repeats in a row.
std::vector<UINT> lifeline(const RecordingWindow& window) {
    std::vector<UINT> result;
    for (UINT code : window.codes()) {
        const bool wanted = code == WM_CREATE || code == WM_SIZE || code == WM_PAINT ||
                            code == WM_KEYDOWN || code == WM_CHAR || code == WM_CLOSE;
        if (wanted && (result.empty() || result.back() != code)) result.push_back(code);
    }
    return result;
}

TEST(BaseWindow, TopLevelWindowSeesItsLifeInOrderAndMayRefuseToClose) {
    RecordingWindow window;
    ASSERT_TRUE(window.createWindow());
    HWND handle = window.getHWND();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(isWindow(handle));
    showActive(handle);
    QTest::qWait(20);
    QTest::keyClick(handle, Qt::Key_A);
    window.allowClose = false;
    handle->close();
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_TRUE(handle->isVisible());
    EXPECT_EQ(window.getHWND(), handle);

    // WM_CLOSE ends in onClose, which refused.
    const std::vector<UINT> expected{WM_CREATE, WM_SIZE, WM_PAINT, WM_KEYDOWN, WM_CHAR};
    EXPECT_EQ(lifeline(window), expected);
    auto key = std::find_if(window.messages.begin(), window.messages.end(),
                            [](const Received& m) { return m.code == WM_KEYDOWN; });
    ASSERT_NE(key, window.messages.end());
    EXPECT_EQ(key->wParam, WPARAM{'A'});
    auto character = std::find_if(window.messages.begin(), window.messages.end(),
                                  [](const Received& m) { return m.code == WM_CHAR; });
    ASSERT_NE(character, window.messages.end());
    EXPECT_EQ(character->wParam, WPARAM{'a'});

    window.allowClose = true;
    handle->close();
    EXPECT_EQ(window.getHWND(), nullptr);
    EXPECT_FALSE(isWindow(handle));
}

TEST(BaseWindow, DestroySendsDestroyToTheWindowAndItsDescendants) {
    RecordingWindow top;
    RecordingWindow pane;
    RecordingWindow inner;
    ASSERT_TRUE(top.createWindow());
    ASSERT_TRUE(pane.createPane(top.getHWND(), 0, 0, 50, 50));
    ASSERT_TRUE(inner.createPane(pane.getHWND(), 0, 0, 10, 10));
    top.destroy();
    for (RecordingWindow* each : {&top, &pane, &inner}) {
        EXPECT_EQ(each->getHWND(), nullptr);
        const std::vector<UINT> codes = each->codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT{WM_DESTROY}), 1);
    }
}

TEST(BaseWindow, TextsAreWholeAndRoundTripInUtf8AndUtf16) {
    RecordingWindow window;
    ASSERT_TRUE(window.createWindow());
    const std::string longText(5000, 'x');
    window.setText(longText);
    EXPECT_EQ(window.getText(), longText);
    const std::string path = "/" + std::string(299, 'p');
    window.setText(path);
    EXPECT_EQ(window.getText().size(), 300u);
    window.setText(std::u16string(u"日本語のテキスト"));
    EXPECT_EQ(window.getText(), "日本語のテキスト");
    window.setText(std::string("名前"));
    EXPECT_EQ(window.getTextWide(), u"名前");
}

TEST(BaseWindow, ToolTipsAreKeptOnEmptyTextAndShowPlainLines) {
    RecordingWindow window;
    ASSERT_TRUE(window.createWindow());
    window.setToolTip("first <b>line</b>\nsecond", 500);
    window.setToolTip("", 100);
    EXPECT_EQ(window.getToolTipText(), "first <b>line</b>\nsecond");
    const QString shown = window.getHWND()->toolTip();
    EXPECT_TRUE(shown.contains(QStringLiteral("&lt;b&gt;"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("pre-wrap")));
}

class FakeLanguage : public LanguageLookup {
public:
    const Element* bindItem(const std::string& key, HWND) override {
        boundKeys.push_back(key);
        return key == "Greeting" ? &item : nullptr;
    }
    Element item{u"Item"};
    std::vector<std::string> boundKeys;
};

TEST(BaseWindow, LocalizeTakesTheLanguageItemOrShowsTheKey) {
    FakeLanguage language;
    language.item.setAttribute(u"text", u"Hello");
    language.item.setAttribute(u"tooltip", u"one\\ntwo");
    setLanguageLookup(&language);
    RecordingWindow window;
    ASSERT_TRUE(window.createWindow());
    window.localize("Apply");
    EXPECT_EQ(window.getText(), "Apply");
    window.localize("Greeting");
    EXPECT_EQ(window.getText(), "Hello");
    EXPECT_EQ(window.getToolTipText(), "one\ntwo");
    EXPECT_EQ(language.boundKeys, (std::vector<std::string>{"Apply", "Greeting"}));
    setLanguageLookup(nullptr);
    window.localize("Greeting");
    EXPECT_EQ(window.getText(), "Greeting");
}

TEST(BaseWindow, CentringUsesWhereTheReferenceLies) {
    RecordingWindow parent;
    RecordingWindow child;
    ASSERT_TRUE(parent.createWindow());
    showActive(parent.getHWND(), 400, 300);
    ASSERT_TRUE(child.createPane(parent.getHWND(), 0, 0, 100, 50));
    child.centerWindow();
    EXPECT_EQ(child.getX(), 150);
    EXPECT_EQ(child.getY(), 125);

    // An owned top-level window centres on its owner wherever that lies.
    RecordingWindow owned;
    parent.getHWND()->move(500, 300);
    QTest::qWait(10);
    const Rect owner = getWindowRect(parent.getHWND());
    ASSERT_TRUE(owned.createWindow());
    owned.getHWND()->setParent(parent.getHWND(), Qt::Window);
    owned.getHWND()->resize(100, 60);
    owned.centerWindow();
    const Rect placed = getWindowRect(owned.getHWND());
    EXPECT_EQ(placed.x, owner.x + (owner.width - placed.width) / 2);
    EXPECT_EQ(placed.y, owner.y + (owner.height - placed.height) / 2);
}

TEST(BaseWindow, XmlDumpEscapesTheName) {
    RecordingWindow window;
    ASSERT_TRUE(window.createWindow());
    window.setText("a \"b\" <c> & d");
    const std::string xml = window.toXml();
    EXPECT_NE(xml.find("Text=\"a &quot;b&quot; &lt;c&gt; &amp; d\""), std::string::npos) << xml;
    EXPECT_EQ(xml.rfind("<Component Class=\"RecordingWindow\"", 0), 0u) << xml;
}

TEST(BaseWindow, ClassesRegisterOncePerNameAndObject) {
    RecordingWindow first;
    RecordingWindow second;
    EXPECT_EQ(first.getClassName(), "RecordingWindow");
    EXPECT_EQ(first.registerWindowClass("Other", "", 0, IDC_ARROW), 0);
    EXPECT_EQ(first.getClassName(), "RecordingWindow");
}

}  // namespace
