/*
 * Exercises toolkit windows on real Qt widgets, from creation, text and tooltips to wheel routing,
 * subclassing and timers. A handle is a widget pointer, so the same window can be driven by QTest
 * or sendMessage and then queried through the toolkit's functions. RecordingWindow keeps the
 * messages that reach it, and many tests read that record afterwards. Where a result depends on
 * the event loop, the test waits or polls before it checks.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/xml_element.h"
#include "support/shipped_string_table.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit_control.h"
#include "toolkit/handles.h"
#include "toolkit/language_lookup.h"
#include "toolkit/toolkit_start.h"
#include "toolkit/window_registry.h"
#include "toolkit_test_support.h"

namespace base_window_test {
namespace {

using namespace toolkit_test;

// The messages of interest in their order of arrival, without repeats in a row.
std::vector<UINT> lifeline(const RecordingWindow& window) {
    std::vector<UINT> result;
    for (UINT code : window.codes()) {
        const bool wanted = code == WM_CREATE || code == WM_SIZE || code == WM_PAINT ||
                            code == WM_KEYDOWN || code == WM_CHAR || code == WM_CLOSE;
        // The comparison is with the last code kept, so two WM_PAINT with an unwanted message
        // between them still merge. The number of sizes and paints can vary with the platform;
        // their order is what the test relies on.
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
    // Gives the first paint time to arrive before the key, as the expected order demands.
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
    // WM_KEYDOWN names the key and so carries 'A' even without Shift; WM_CHAR carries the typed
    // character, 'a'.
    EXPECT_EQ(key->wParam, WPARAM{'A'});
    auto character = std::find_if(window.messages.begin(), window.messages.end(),
                                  [](const Received& m) { return m.code == WM_CHAR; });
    ASSERT_NE(character, window.messages.end());
    EXPECT_EQ(character->wParam, WPARAM{'a'});

    window.allowClose = true;
    handle->close();
    EXPECT_EQ(window.getHWND(), nullptr);
    // handle is stale after the accepted close, so from here it is only passed to isWindow and no
    // longer dereferenced.
    EXPECT_FALSE(isWindow(handle));
}

TEST(BaseWindow, DestroySendsDestroyToTheWindowAndItsDescendants) {
    RecordingWindow top;
    RecordingWindow pane;
    RecordingWindow inner;
    ASSERT_TRUE(top.createWindow());
    ASSERT_TRUE(pane.createPane(top.getHWND(), 0, 0, 50, 50));
    ASSERT_TRUE(inner.createPane(pane.getHWND(), 0, 0, 10, 10));
    // Only the outermost window is destroyed explicitly. The pane and the window nested inside it
    // must lose their handles as well, with exactly one WM_DESTROY apiece.
    top.destroy();
    for (RecordingWindow* each : {&top, &pane, &inner}) {
        EXPECT_EQ(each->getHWND(), nullptr);
        const std::vector<UINT> codes = each->codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT{WM_DESTROY}), 1);
    }
}

TEST(BaseWindow, ChildrenMadeWithoutVisibleStayHiddenWhenTheParentShows) {
    class HiddenPane : public RecordingWindow {
    public:
        bool create(HWND parent) { return createHostWindow(parent, WS_CHILD, 0, 0, 20, 20); }
    };
    class HiddenCombo : public ComboBox {
    public:
        // Clears just the visible bit and keeps the rest of the combo box's normal style.
        int getComboStyle() const override { return ComboBox::getComboStyle() & ~int(WS_VISIBLE); }
    };
    RecordingWindow frame;
    ASSERT_TRUE(frame.createWindow());
    HiddenPane pane;
    ASSERT_TRUE(pane.create(frame.getHWND()));
    HiddenCombo combo;
    ASSERT_TRUE(combo.create(frame.getHWND(), 3, 0, 30, 80, 100));
    QWidget* edit = createEditControl(frame.getHWND(), WS_CHILD, 4);
    QWidget* shownEdit = createEditControl(frame.getHWND(), WS_CHILD | WS_VISIBLE, 5);
    // Qt shows children together with their parent unless they were hidden explicitly, so leaving
    // out WS_VISIBLE has to result in an explicit hide.
    frame.getHWND()->show();
    for (HWND hidden : {pane.getHWND(), combo.getHWND(), edit}) {
        EXPECT_FALSE(isWindowVisible(hidden)) << getClassName(hidden);
        EXPECT_FALSE(getWindowStyle(hidden) & WS_VISIBLE) << getClassName(hidden);
    }
    EXPECT_TRUE(isWindowVisible(shownEdit));
    showWindow(pane.getHWND(), true);
    EXPECT_TRUE(isWindowVisible(pane.getHWND()));
}

TEST(BaseWindow, TextsAreWholeAndRoundTripInUtf8AndUtf16) {
    RecordingWindow window;
    ASSERT_TRUE(window.createWindow());
    // Texts of 5000 and 300 characters would be cut short by a smaller fixed buffer on the way in
    // or out.
    const std::string longText(5000, 'x');
    window.setText(longText);
    EXPECT_EQ(window.getText(), longText);
    const std::string path = "/" + std::string(299, 'p');
    window.setText(path);
    EXPECT_EQ(window.getText().size(), 300u);
    // Set as UTF-16 and read as UTF-8, then the other way round below. These eight characters take
    // 24 bytes in UTF-8, so a mix-up of lengths would show.
    window.setText(std::u16string(u"日本語のテキスト"));
    EXPECT_EQ(window.getText(), "日本語のテキスト");
    window.setText(std::string("名前"));
    EXPECT_EQ(window.getTextWide(), u"名前");
}

TEST(BaseWindow, ToolTipsAreKeptOnEmptyTextAndShowPlainLinesAfterTheDelay) {
    RecordingWindow frame;
    RecordingWindow pane;
    ASSERT_TRUE(frame.createWindow());
    ASSERT_TRUE(pane.createPane(frame.getHWND(), 10, 10, 100, 40));
    showActive(frame.getHWND());
    // A run of eighty w's has no place to break, so each copy takes a line of its own. Together
    // with "first <b>line</b>" and "second" that makes four lines, hence three line feeds.
    const std::string longLine(80, 'w');
    pane.setToolTip("first <b>line</b>\nsecond " + longLine + " " + longLine, 10);
    pane.setToolTip("", 100);
    EXPECT_EQ(pane.getToolTipText(), "first <b>line</b>\nsecond " + longLine + " " + longLine);

    // The pointer first goes to a spot outside the pane, so that the next move really enters it.
    QTest::mouseMove(frame.getHWND(), QPoint(300, 200));
    QTest::mouseMove(pane.getHWND(), QPoint(20, 20));
    const QPoint global = pane.getHWND()->mapToGlobal(QPoint(20, 20));
    // The help event is built by hand and sent synchronously, so the test does not depend on when
    // Qt would ask for a tip, and the check after it runs before the delay can pass.
    QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), global);
    QApplication::sendEvent(pane.getHWND(), &help);
    EXPECT_FALSE(QToolTip::isVisible());  // not before the initial delay
    // Polls in steps of 5 ms for about two seconds at most and goes on as soon as the tip appears.
    for (int waited = 0; waited < 2000 && !QToolTip::isVisible(); waited += 5) QTest::qWait(5);
    ASSERT_TRUE(QToolTip::isVisible());
    const QString shown = QToolTip::text();
    // The tags must arrive escaped, so that they are displayed as typed and not taken as
    // formatting.
    EXPECT_TRUE(shown.contains(QStringLiteral("&lt;b&gt;line&lt;/b&gt;"))) << shown.toStdString();
    // Broken at the line feed and wrapped before 320 pixels: four lines.
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 3) << shown.toStdString();
    // The tip belongs to the whole application, so it is hidden before another test looks for one.
    QToolTip::hideText();
}

class FakeLanguage : public LanguageLookup {
public:
    // Logs the key before looking it up, so failed lookups appear in boundKeys too. A null result
    // makes localize fall back to the key; a found item points into this object, which must
    // outlive its use.
    const Element* bindItem(const std::string& key, HWND) override {
        boundKeys.push_back(key);
        return key == "Greeting" ? &item : nullptr;
    }
    Element item{u"Item"};
    std::vector<std::string> boundKeys;
};

TEST(BaseWindow, LocalizeTakesTheLanguageItemThenTheStringTableElseTheKey) {
    FakeLanguage language;
    language.item.setAttribute(u"text", u"Hello");
    // The attribute holds a backslash followed by an n; localize has to turn the pair into a line
    // feed.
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
    // The registered pointer refers to a local object, so it is withdrawn before the test ends.
    // The string table is also consulted only once no lookup is set.
    setLanguageLookup(nullptr);
    window.localize("Greeting");
    EXPECT_EQ(window.getText(), "Greeting");
    // Without a language file (the game) the string table translates: the shipped Japanese one.
    test_support::ShippedStringTable japanese("StringTable.xml");
    window.localize("Cancel");
    EXPECT_EQ(window.getText(), "キャンセル");
}

TEST(BaseWindow, CentringUsesWhereTheReferenceLies) {
    RecordingWindow parent;
    RecordingWindow child;
    ASSERT_TRUE(parent.createWindow());
    showActive(parent.getHWND(), 400, 300);
    ASSERT_TRUE(child.createPane(parent.getHWND(), 0, 0, 100, 50));
    // A child is placed in its parent's coordinates: (400 - 100) / 2 = 150 across and (300 - 50) /
    // 2 = 125 down.
    child.centerWindow();
    EXPECT_EQ(child.getX(), 150);
    EXPECT_EQ(child.getY(), 125);

    // An owned top-level window centres on its owner wherever that lies.
    RecordingWindow owned;
    // Moves the owner away from the screen's corner, so that centring which ignored its position
    // would give a different result.
    parent.getHWND()->move(500, 300);
    QTest::qWait(10);
    const Rect owner = getWindowRect(parent.getHWND());
    ASSERT_TRUE(owned.createWindow());
    // Qt::Window keeps the window top-level while giving it an owner; without that flag it would
    // become a child placed in the parent's coordinates.
    owned.getHWND()->setParent(parent.getHWND(), Qt::Window);
    owned.getHWND()->resize(100, 60);
    owned.centerWindow();
    const Rect placed = getWindowRect(owned.getHWND());
    EXPECT_EQ(placed.x, owner.x + (owner.width - placed.width) / 2);
    EXPECT_EQ(placed.y, owner.y + (owner.height - placed.height) / 2);
}

// The wheel scrolls the pane under the pointer inside the same top-level window; over the
// window itself, a descendant of it or another top-level window it stays the window's own.
// The theme reaches every toolkit window below the one that applies it.
TEST(BaseWindow, TheWheelGoesToThePaneUnderThePointerAndTheThemeDownTheTree) {
    RecordingWindow frame("WheelFrame");
    RecordingWindow focused("WheelFocused");
    RecordingWindow sibling("WheelSibling");
    RecordingWindow inner("WheelInner");
    RecordingWindow other("WheelOther");
    ASSERT_TRUE(frame.createWindow());
    showActive(frame.getHWND(), 300, 120);
    ASSERT_TRUE(focused.createPane(frame.getHWND(), 0, 0, 100, 100));
    ASSERT_TRUE(sibling.createPane(frame.getHWND(), 150, 0, 100, 100));
    ASSERT_TRUE(inner.createPane(focused.getHWND(), 10, 10, 40, 40));
    ASSERT_TRUE(other.createWindow());
    // Puts the second top-level window 60 pixels beyond the frame's right edge, so the two do not
    // overlap and the pointer is clearly over one of them.
    other.getHWND()->move(frame.getHWND()->geometry().right() + 60, 0);
    showActive(other.getHWND(), 100, 100);
    auto wheels = [](const RecordingWindow& window) {
        const std::vector<UINT> codes = window.codes();
        return std::count(codes.begin(), codes.end(), static_cast<UINT>(WM_MOUSEWHEEL));
    };
    const struct {
        QWidget* over;
        const RecordingWindow* expected;
    } cases[] = {{sibling.getHWND(), &sibling},
                 {focused.getHWND(), &focused},
                 {inner.getHWND(), &focused},
                 {other.getHWND(), &focused}};
    for (const auto& c : cases) {
        // In focused, the point (5, 5) lies outside inner, which starts at (10, 10), so that case
        // really tests the pane itself.
        QTest::mouseMove(c.over, QPoint(5, 5));
        // Drops what earlier cases and the pointer's move have recorded, so the counts below
        // belong to this one wheel message.
        for (RecordingWindow* window : {&focused, &sibling, &inner, &other}) window->messages.clear();
        // The message is sent to focused in all four cases; only the pointer's position differs. A
        // delta of 120 is one notch of the wheel.
        sendMessage(focused.getHWND(), WM_MOUSEWHEEL, makeWParam(0, 120), 0);
        for (const RecordingWindow* window : {&focused, &sibling, &inner, &other})
            EXPECT_EQ(wheels(*window), window == c.expected ? 1 : 0)
                << const_cast<RecordingWindow*>(window)->getClassName() << " under "
                << const_cast<RecordingWindow*>(c.expected)->getClassName();
    }

    // One call on the frame must reach inner, two levels down, but not other, which is a separate
    // top-level window and keeps its own foreground colour.
    frame.applyTheme();
    for (const RecordingWindow* window : {&frame, &focused, &sibling, &inner}) {
        EXPECT_EQ(window->getBackgroundColor(), 0x2E2E2Eu);
        EXPECT_EQ(window->getForegroundColor(), 0xE6E6E6u);
    }
    EXPECT_EQ(other.getForegroundColor(), 0xFFFFFFu);
}

TEST(BaseWindow, XmlDumpEscapesTheName) {
    RecordingWindow window;
    ASSERT_TRUE(window.createWindow());
    window.setText("a \"b\" <c> & d");
    const std::string xml = window.toXml();
    EXPECT_NE(xml.find("Text=\"a &quot;b&quot; &lt;c&gt; &amp; d\""), std::string::npos) << xml;
    // Searching backward from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(xml.rfind("<Component Class=\"RecordingWindow\"", 0), 0u) << xml;
}

TEST(BaseWindow, ClassesRegisterOncePerNameAndObject) {
    RecordingWindow first;
    RecordingWindow second;
    EXPECT_EQ(first.getClassName(), "RecordingWindow");
    // An object that already has a class gets 0 for a second name and keeps the first.
    EXPECT_EQ(first.registerWindowClass("Other", "", 0, IDC_ARROW), 0);
    EXPECT_EQ(first.getClassName(), "RecordingWindow");
}

}  // namespace

namespace {

using namespace toolkit_test;

// A standard control bound by subclassWindow: messages first, the control's own handling after.
class EditWatcher : public BaseWindow {
public:
    // Sees a message before the control does. Passing it to BaseWindow::windowProc leads on to the
    // control's own handling; returning without that call swallows it.
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_DESTROY) seen.push_back(message);
        if (message == WM_CHAR && wParam == 'x') return 0;  // handled: the control never sees it
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
    std::vector<UINT> seen;
};

TEST(BaseWindow, SubclassedControlsSeeMessagesFirstAndKeepTheirOwnHandling) {
    RecordingWindow frame;
    ASSERT_TRUE(frame.createWindow());
    auto* edit = new QLineEdit(frame.getHWND());
    edit->setGeometry(5, 5, 100, 20);
    showActive(frame.getHWND());
    EditWatcher watcher;
    watcher.subclassWindow(edit);
    edit->setFocus();
    QTest::keyClicks(edit, "axb");
    EXPECT_EQ(edit->text().toStdString(), "ab");
    // Three keys give a WM_KEYDOWN and a WM_CHAR each, so six are recorded. The x counts as well,
    // although its character is held back from the control.
    EXPECT_EQ(watcher.seen.size(), 6u);
    EXPECT_EQ(sendMessage(edit, WM_USER + 7), 0);
    // Destroying the parent takes the edit with it: the watcher gets WM_DESTROY last and loses its
    // handle.
    frame.destroy();
    EXPECT_EQ(watcher.getHWND(), nullptr);
    EXPECT_EQ(watcher.seen.back(), UINT{WM_DESTROY});
}

TEST(BaseWindow, StaticTextsAndSeparatorLabels) {
    RecordingWindow frame;
    ASSERT_TRUE(frame.createWindow());
    HWND label = createStaticText(frame.getHWND(), "<b>Name</b>", 10, 20, 100, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(getClassName(label), "STATIC");
    EXPECT_EQ(getWindowText(label), "<b>Name</b>");
    EXPECT_EQ(static_cast<QLabel*>(label)->textFormat(), Qt::PlainText);
    // The label starts two pixels lower than asked and is two pixels shorter, so its bottom edge
    // stays at 40.
    EXPECT_EQ(label->geometry(), QRect(10, 22, 100, 18));
    HWND caption = createSeparatorLabel(frame.getHWND(), "Section", 0, 50, 200, 20);
    const std::vector<HWND> rules = getChildWindows(caption);
    ASSERT_EQ(rules.size(), 1u);
    const TextSize size = getTextExtent(caption, nullptr);
    // The rule fills the width to the right of the text. If the caption measured 40 by 16, the
    // rule would be at x 40 and y 6, 160 wide and 2 high.
    EXPECT_EQ(rules[0]->geometry(), QRect(size.cx, size.cy / 2 - 2, 200 - size.cx, 2));
    EXPECT_EQ(getWindowExStyle(rules[0]), WS_EX_STATICEDGE | WS_EX_NOPARENTNOTIFY);
}

}  // namespace

namespace {

using namespace toolkit_test;

TEST(BaseWindow, ACreateAnsweredMinusOneFailsAndTimersCarryTheirIds) {
    class Refusing : public RecordingWindow {
    public:
        LRESULT windowProc(HWND window, UINT message, WPARAM w, LPARAM l) override {
            // Answering WM_CREATE with -1 refuses the creation, so createWindow must report
            // failure and leave no handle behind.
            if (message == WM_CREATE) return -1;
            return RecordingWindow::windowProc(window, message, w, l);
        }
    } refusing;
    EXPECT_FALSE(refusing.createWindow());
    EXPECT_EQ(refusing.getHWND(), nullptr);

    class Ticking : public RecordingWindow {
    public:
        bool onTimer(uintptr_t id, LPARAM) override {
            ids.push_back(id);
            // Killing the timer in its own callback makes it fire once.
            killTimer(getHWND(), id);
            return true;
        }
        std::vector<uintptr_t> ids;
    } ticking;
    ASSERT_TRUE(ticking.createWindow());
    ASSERT_TRUE(setTimer(ticking.getHWND(), 77, 1));
    for (int waited = 0; waited < 1000 && ticking.ids.empty(); waited += 5) QTest::qWait(5);
    // A timer with a period of 1 ms that was still running would add further ids during this wait
    // and break the comparison.
    QTest::qWait(20);
    EXPECT_EQ(ticking.ids, (std::vector<uintptr_t>{77}));
}

}  // namespace
}  // namespace base_window_test
