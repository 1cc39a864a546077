// Tool bars and tool windows: strips cut into cells with their greyed copies, a missing strip,
// separators, button states, clicks reaching the parent, and bars pulled back into the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

#include "platform/notifier.h"
#include "toolkit/resource_manager.h"
#include "toolkit/tool_bar.h"
#include "toolkit/tool_window.h"
#include "toolkit_test_support.h"

namespace tool_bar_test {
namespace {

using namespace toolkit;
using namespace toolkit_test;

// Stands in for the desktop during a test: message boxes are kept as "title|text" instead of being
// shown, and a question returns the answer its caller passed in, so nothing waits for a user.
class RecordingNotifier : public platform::Notifier {
public:
    void showMessage(const std::string& title, const std::string& text, platform::NotifyIcon) override {
        boxes.push_back(title + "|" + text);
    }
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override { return answer; }
    bool openWithDesktop(const std::string&) override { return false; }
    std::vector<std::string> boxes;
};

// A black strip with a white second row; its top-left pixel is the mask colour (magenta).
std::shared_ptr<Bitmap> makeStrip(int width, int height) {
    auto bitmap = std::make_shared<Bitmap>();
    QImage& image = bitmap->getImage();
    image = QImage(width, height, QImage::Format_ARGB32);
    image.fill(qRgb(0, 0, 0));
    // The white row lets a test tell the pictures apart after greying, since white stays white and
    // black becomes 96. It needs a height of at least 2.
    for (int x = 0; x < width; ++x) image.setPixel(x, 1, qRgb(255, 255, 255));
    image.setPixel(0, 0, qRgb(255, 0, 255));
    return bitmap;
}

TEST(ToolBarStrip, CellsAndTheGreyedCopy) {
    // A strip of 150 x 15 gives cells 16 wide, and 150 / 16 leaves 9 whole cells with 6 pixels
    // unused. A strip without height gives no cells at all, so nothing is divided by zero.
    const struct {
        int width, height, cellWidth, cellHeight, count;
    } cases[] = {{160, 16, 16, 16, 10}, {150, 15, 16, 15, 9}, {24, 24, 24, 24, 1}, {10, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        const StripCells cells = stripCells(c.width, c.height);
        EXPECT_EQ(cells.width, c.cellWidth) << c.width << "x" << c.height;
        EXPECT_EQ(cells.height, c.cellHeight);
        EXPECT_EQ(cells.count, c.count);
    }
    // One pixel for each case: the brightest, the darkest and the mask colour.
    QImage strip(3, 1, QImage::Format_ARGB32);
    strip.setPixel(0, 0, qRgb(255, 255, 255));
    strip.setPixel(1, 0, qRgb(0, 0, 0));
    strip.setPixel(2, 0, qRgb(255, 0, 255));
    const QImage grey = makeDisabledStrip(strip, makeColor(255, 0, 255));
    EXPECT_EQ(grey.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(grey.pixel(1, 0), qRgb(96, 96, 96));
    EXPECT_EQ(grey.pixel(2, 0), qRgb(255, 0, 255));  // the mask colour stays
    QImage red(1, 1, QImage::Format_ARGB32);
    red.setPixel(0, 0, qRgb(200, 0, 0));
    // The 60 plus the 96 that black turned into gives 156. The mask colour here is 0, black, so
    // the red pixel does not count as masked.
    EXPECT_EQ(makeDisabledStrip(red, 0).pixel(0, 0), qRgb(156, 156, 156));  // (77 * 200) >> 8 = 60
}

// Gives each test a shown parent window that records its messages, a notifier that collects
// message boxes, and a strip of ten pictures in the resource manager.
class ToolBars : public testing::Test {
protected:
    void SetUp() override {
        // Comes before the assertion because TearDown runs even when SetUp fails, and it puts back
        // whatever is held in previous.
        previous = platform::setNotifier(notifier);
        ASSERT_TRUE(parent.createWindow());
        showActive(parent.getHWND(), 400, 100);
        // The resource manager is a single shared instance, so this name stays known after the
        // test.
        ResourceManager::getInstance().put("Test/strip160.bmp", makeStrip(160, 16));
    }
    void TearDown() override { platform::setNotifier(previous); }

    RecordingWindow parent{"ToolBarParent"};
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<platform::Notifier> previous;
};

TEST_F(ToolBars, StripsButtonsAndStates) {
    ToolBar bar;
    ASSERT_TRUE(bar.create(parent.getHWND()));
    EXPECT_EQ(bar.getClassName(), "ToolbarWindow32");
    EXPECT_TRUE(bar.setBitmap("Test/strip160.bmp", makeColor(255, 0, 255)));
    EXPECT_EQ(bar.getCellCount(), 10);
    EXPECT_FALSE(bar.setBitmap("Test/missing.bmp", 0));
    EXPECT_EQ(bar.getCellCount(), 10);  // the earlier pictures stay

    // The arguments are picture index, command, text, state and style. The command is the key by
    // which getAction and the state calls find a button later.
    bar.addButton(0, 101, nullptr, TBSTATE_ENABLED, TBSTYLE_BUTTON);
    bar.addButton(1, 0, "ignored", TBSTATE_ENABLED, TBSTYLE_CHECK);  // command 0: a separator
    bar.addButton(2, 102, "Text", 0, TBSTYLE_BUTTON);
    bar.addButton(3, 103, nullptr, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK);
    // Goes in front of the buttons already there, so the order becomes separator, 101, separator,
    // 102, 103.
    bar.insertSeparator(0);
    ASSERT_EQ(bar.getButtonCount(), 5);
    auto* toolBar = qobject_cast<QToolBar*>(bar.getHWND());
    ASSERT_NE(toolBar, nullptr);
    const QList<QAction*> actions = toolBar->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[1], bar.getAction(101));

    // The greyed picture is ours: a disabled button shows the strip's grey copy.
    QAction* disabled = bar.getAction(102);
    EXPECT_FALSE(disabled->isEnabled());
    // Asks for the icon's disabled picture explicitly. Had no grey copy been supplied, Qt would
    // derive one from the normal picture and the exact 96 below would not be certain.
    const QImage greyCell = disabled->icon().pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(greyCell.pixel(5, 5), qRgb(96, 96, 96));
    EXPECT_EQ(greyCell.pixel(5, 1), qRgb(255, 255, 255));
    // The mask colour (the first cell's top-left pixel) is transparent.
    EXPECT_EQ(qAlpha(bar.getAction(101)->icon().pixmap(16, 16).toImage().pixel(0, 0)), 0);
    // The next pixel is plain black and has to stay opaque, which shows that only the mask colour
    // is cut out.
    EXPECT_EQ(qAlpha(bar.getAction(101)->icon().pixmap(16, 16).toImage().pixel(1, 0)), 255);
    EXPECT_EQ(qobject_cast<QToolButton*>(toolBar->widgetForAction(disabled))->toolButtonStyle(),
              Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(bar.getAction(103)->isChecked());

    bar.setButtonState(102, TBSTATE_ENABLED, false);
    EXPECT_EQ(bar.getButtonState(102), TBSTATE_ENABLED);
    EXPECT_TRUE(disabled->isEnabled());
    // The new state replaces the old one whole: 101 was enabled and now reads as TBSTATE_HIDDEN
    // alone.
    bar.setButtonState(101, TBSTATE_HIDDEN, true);
    EXPECT_EQ(bar.getButtonState(101), TBSTATE_HIDDEN);
    EXPECT_FALSE(bar.getAction(101)->isVisible());
    // An unknown command reads as state 0, the same as a button with no state set.
    EXPECT_EQ(bar.getButtonState(999), 0);
    bar.setButtonState(0, TBSTATE_HIDDEN, true);  // separators have no command: nothing happens
    EXPECT_TRUE(actions[0]->isVisible());

    // A click sends WM_COMMAND (id, 0, the tool bar) to the parent; a check button switches.
    parent.messages.clear();
    // Button 103 was added checked, so this one click clears the check.
    bar.getAction(103)->trigger();
    EXPECT_EQ(bar.getButtonState(103) & TBSTATE_CHECKED, 0);
    ASSERT_FALSE(parent.messages.empty());
    // Refers into the parent's message list, so no further message may be recorded while it is in
    // use.
    const Received& command = parent.messages.back();
    EXPECT_EQ(command.code, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(command.wParam, makeWParam(103, 0));
    EXPECT_EQ(command.lParam, reinterpret_cast<LPARAM>(bar.getHWND()));
}

TEST_F(ToolBars, ToolWindowLinesUpBarsAndPassesCommandsOn) {
    ToolWindow window;
    ASSERT_TRUE(window.create(parent.getHWND()));
    ToolBar bars[3];
    // The bars start as children of the parent window and get a fixed size of 100 x 20, so the
    // positions below do not depend on the style or on their content.
    for (ToolBar& bar : bars) {
        ASSERT_TRUE(bar.create(parent.getHWND()));
        bar.getHWND()->setFixedSize(100, 20);
        window.addToolBar(&bar);
    }
    window.addToolBar(nullptr);
    ToolBar unmade;
    window.addToolBar(&unmade);
    // Neither the null pointer nor the bar without a window was taken in, and the two calls
    // together raised a single message.
    EXPECT_EQ(window.getBarCount(), 3);
    ASSERT_EQ(notifier->boxes.size(), 1u);
    EXPECT_NE(notifier->boxes[0].find("addToolBar() the HWND of a Window is null!"), std::string::npos);

    window.setLeftOffset(30);
    // The three bars need 300 pixels, 330 with the offset of 30. At 310 wide 20 are missing, so
    // the row starts at 30 - 20 = 10; at 250 wide 80 are missing, which would give -50 and is held
    // at 0. Stacked bars ignore the offset.
    const struct {
        int width;
        bool horizontal;
        std::vector<QPoint> at;
    } cases[] = {
        {250, true, {{0, 0}, {100, 0}, {200, 0}}},    // pulled back to 0
        {310, true, {{10, 0}, {110, 0}, {210, 0}}},   // pulled back by what is missing
        {500, true, {{30, 0}, {130, 0}, {230, 0}}},   // the offset
        {500, false, {{0, 0}, {0, 20}, {0, 40}}},     // one below the other
    };
    for (const auto& c : cases) {
        window.setHorizontal(c.horizontal);
        window.getHWND()->resize(c.width, 60);
        // Called directly with the width, so the check does not wait for a resize event to be
        // delivered.
        window.layout(c.width);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[i].getHWND()->pos(), c.at[static_cast<size_t>(i)]) << c.width << " bar " << i;
    }
    // Adding a bar moved it out of the parent and into the tool window.
    EXPECT_EQ(bars[0].getHWND()->parentWidget(), window.getHWND());

    // A command from a bar is posted to the tool window's parent unchanged.
    bars[1].addButton(0, 7, nullptr, TBSTATE_ENABLED, TBSTYLE_BUTTON);
    parent.messages.clear();
    bars[1].getAction(7)->trigger();
    sendMessage(window.getHWND(), WM_HSCROLL, 5, 0);
    // The messages are posted, so they arrive only once the event queue has run.
    QApplication::processEvents();
    std::vector<UINT> codes;
    // Showing and painting can add messages of their own, so only the two expected kinds are
    // compared, in order.
    for (const Received& m : parent.messages)
        if (m.code == WM_COMMAND || m.code == WM_HSCROLL) codes.push_back(m.code);
    EXPECT_EQ(codes, (std::vector<UINT>{WM_COMMAND, WM_HSCROLL}));
    // A right click tells the parent NM_RCLICK.
    parent.notified.clear();
    sendMessage(window.getHWND(), WM_RBUTTONDOWN, 0, 0);
    // Stops the test before the element access below when nothing arrived.
    ASSERT_EQ(parent.notified.size(), 1u);
    EXPECT_EQ(parent.notified[0].code, NM_RCLICK);
    EXPECT_EQ(parent.notified[0].source, window.getHWND());
    window.setItemSpacing(0, 8);  // stored; the layout does not read it
    // The last row of the table left the window stacked, which is why the offset of 30 does not
    // show here.
    window.layout(500);
    EXPECT_EQ(bars[0].getHWND()->pos(), QPoint(0, 0));
}

}  // namespace
}  // namespace tool_bar_test
