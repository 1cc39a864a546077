/*
 * Builds a menu out of label rows, fits the window to them and paints background, title, rows and
 * cursor. Adding a row or setting the title changes the size, and onBoundsChanged then places the
 * rows again through relayout. The cursor holds absolute coordinates of the focused row, so it is
 * moved after each change of focus, place or size made here. An attached window takes over the
 * background and is stretched to reach behind the menu.
 */
#include "game/windows/menu_window.h"

#include <algorithm>
#include <typeinfo>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/windows/game_label.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"

namespace game {

namespace {

constexpr COLORREF kTitleRuleColor = 0xA0A0A0;
constexpr int kOffScreen = -32;

}  // namespace

MenuWindow::MenuWindow() {
    setClassName("MenuWindow");
    style = kStyleFramed;
    edgeFill = true;
    cursor.owner = this;
    cursor.listener = this;
}

MenuWindow::~MenuWindow() = default;

int MenuWindow::widestItem() {
    int widest = 0;
    for (GameWindow* item : components()) widest = std::max(widest, measureText(item->getText()));
    return widest;
}

void MenuWindow::moveCursorToFocused() {
    if (GameWindow* item = getFocusedComponent()) {
        cursor.x = item->getAbsoluteX();
        cursor.y = item->getAbsoluteY();
    } else {
        // With no focused row the cursor is parked outside the screen rather than hidden.
        cursor.x = kOffScreen;
        cursor.y = kOffScreen;
    }
}

void MenuWindow::selectItemById(int itemId) {
    const std::vector<GameWindow*>& items = getComponents();
    for (size_t i = 0; i < items.size(); ++i) {
        // The first match wins: both rows of YesNoMenuWindow carry id 0, so id 0 selects the upper
        // one. Without a match the focus stays as it was.
        if (items[i]->getTypeId() == itemId) {
            focusItem(static_cast<int>(i));
            return;
        }
    }
}

void MenuWindow::addItem(std::u16string value, int itemId) {
    WindowTreeLock lock(windowTreeMutex());
    const LayoutMetrics& m = layoutMetrics();
    const int r = rowHeight();
    const int n = getItemCount();
    // n counts the rows before this one, so there are n + 1 rows and n gaps. With two rows present
    // at scale 2 this gives 3 * r + 32.
    int newHeight = (n + 1) * r + n * m.rowGap + m.marginBottom + m.marginTop;
    int newWidth = measureText(shownText(value)) + m.marginX + m.cursorWidth;
    if (!title.empty()) newHeight += insets.top + m.marginTop / 4 + r;
    // Adding a row never narrows the window; fitToItems can.
    newWidth = std::max(newWidth, width);
    // Worked out now because value is moved into the label below. An empty text makes a row that
    // cannot be chosen.
    const bool choosable = !value.empty();
    auto* label = new GameLabel(this, std::move(value), 0, 0, newWidth, r);
    appendComponent(label);
    label->setTypeId(itemId);
    label->setLocalized(localized);
    label->setStyle(choosable ? (label->getStyle() | kStyleSelectable) : (label->getStyle() & ~kStyleSelectable));
    label->setFocusable(choosable);
    const auto focused = [](const GameWindow* item) { return item->isFocused(); };
    // The first choosable row takes the focus if no row has it: after an empty row and then "A",
    // index 1 is focused.
    if (choosable && std::none_of(components().begin(), components().end(), focused)) focusItem(getItemCount() - 1);
    // relayout makes centred rows widest - marginX wide, so adding marginX to the width of the row
    // above gives back the widest text to compare with.
    const GameWindow* above = n > 0 ? components()[static_cast<size_t>(n - 1)] : nullptr;
    // Centred rows are as wide as the widest item (less the margins).
    const bool widestStays = itemAlignment != kAlignCenter ||
                             (above && measureText(label->getText()) <= above->getWidth() + m.marginX);
    // The height test also catches a window sized by another rule: fitHeight leaves out the
    // marginTop / 4 below a title, so the next row added takes the full layout.
    if (above && newWidth == width && newHeight - height == r + m.rowGap && widestStays) {
        // Same width, one row more: the rows above keep their places and only the new one is
        // placed, so adding many items is linear.
        label->setBounds(above->getX(), above->getY() + r + m.rowGap, above->getWidth(), r);
        // height is written directly, bypassing setBounds, so the frame, cursor and attached
        // window must be brought up to date by hand.
        height = newHeight;
        renderFrameSurface();
        if (label->isFocused()) moveCursorToFocused();
        placeAttachedWindow();
        return;
    }
    setBounds(x, y, newWidth, newHeight);
}

void MenuWindow::setItemText(std::u16string value, int index) {
    if (index < 0 || index >= getItemCount()) return;
    GameWindow* item = components()[static_cast<size_t>(index)];
    const bool choosable = !value.empty();
    item->setText(std::move(value));
    item->setStyle(choosable ? (item->getStyle() | kStyleSelectable) : (item->getStyle() & ~kStyleSelectable));
    // Nothing here refits the menu to a longer text; call fitToItems for that.
    item->setFocusable(choosable);
}

void MenuWindow::focusItem(int index) {
    focusComponentAt(index);
    moveCursorToFocused();
}

void MenuWindow::setTitle(std::u16string value) {
    title = std::move(value);
    fitHeight();
}

void MenuWindow::fitToItems() {
    const LayoutMetrics& m = layoutMetrics();
    // At scale 2 a widest text of 100 pixels gives 100 + 32 + 16 = 148; an empty menu shrinks to
    // width 0.
    const int newWidth = getItemCount() == 0 ? 0 : widestItem() + m.marginX + m.cursorWidth;
    setBounds(x, y, newWidth, height);
}

void MenuWindow::fitHeight() {
    const LayoutMetrics& m = layoutMetrics();
    const int r = rowHeight();
    const int n = getItemCount();
    int newHeight = n * r + (n - 1) * m.rowGap + m.marginBottom + m.marginTop;
    const std::u16string shownTitle = getTitle();
    if (!shownTitle.empty()) newHeight += insets.top + r;
    const int titleWidth = measureText(shownTitle) + m.marginX;
    // The title can widen the window but never narrow it.
    setBounds(x, y, std::max(titleWidth, width), newHeight);
}

void MenuWindow::relayout(int alignment, int layoutWidth) {
    const LayoutMetrics& m = layoutMetrics();
    const int r = rowHeight();
    int itemY = m.marginTop;
    if (!title.empty()) {
        const int lineFeeds = static_cast<int>(std::count(title.begin(), title.end(), u'\n'));
        // Each line feed in the title pushes the rows down by one more row: at scale 2 a two-line
        // title starts them at 16 + 2 * r + insets.top + 4.
        itemY = m.marginTop + r * (1 + lineFeeds) + insets.top + m.marginTop / 4;
    }
    int itemX = m.marginLeft;
    int itemWidth = layoutWidth - m.marginX;
    if (alignment == kAlignCenter) {
        const int widest = widestItem();
        // With a layout width of 200 and a widest text of 100 at scale 2, rows start at 50 and are
        // 68 wide.
        itemX = (layoutWidth - widest) / 2;
        itemWidth = widest - m.marginX;
    }
    for (GameWindow* item : components()) {
        item->setBounds(itemX, itemY, itemWidth, r);
        itemY += r + m.rowGap;
    }
    moveCursorToFocused();
}

void MenuWindow::refreshTexts() {
    if (localized) fitToItems();
}

void MenuWindow::update() {
    if (isFocused()) cursor.update();
}

// A cancel closes the menu even with no row focused, while state 1 counts only with one.
bool MenuWindow::isClosed() { return cursor.cancelled || (cursor.state == 1 && getFocusedIndex() >= 0); }

bool MenuWindow::isStill() {
    const std::type_info& type = typeid(*this);
    // Other subclasses may change in ways not checked here, so they count as moving.
    if (type != typeid(MenuWindow) && type != typeid(YesNoMenuWindow)) return false;
    if (isFocused() && (cursor.state != 0 || windowSettings().blinkingCursorEnabled())) return false;
    if (attachedWindow && !attachedWindow->isStill()) return false;
    return areVisibleChildrenStill();
}

bool MenuWindow::canChoose() {
    GameWindow* item = getFocusedComponent();
    return item && item->isEnabled();
}

void MenuWindow::setFocused(bool flag) {
    if (flag) {
        // Shown from the start, whatever state the cursor was in when the focus was last lost.
        cursor.visible = true;
        cursor.idle = 0;
        moveCursorToFocused();
    }
    GameWindow::setFocused(flag);
}

void MenuWindow::setLocation(int newX, int newY) {
    GameWindow::setLocation(newX, newY);
    moveCursorToFocused();
}

void MenuWindow::setBounds(int newX, int newY, int newWidth, int newHeight) {
    GameWindow::setBounds(newX, newY, newWidth, newHeight);
    moveCursorToFocused();
    placeAttachedWindow();
}

void MenuWindow::onBoundsChanged(int newWidth, int) { relayout(itemAlignment, newWidth); }

void MenuWindow::attachMessage(std::u16string value) {
    auto* message = new MessageWindow();
    // Framed because paint draws the attached window in place of the menu's own frame.
    message->setStyle(message->getStyle() | kStyleFramed);
    message->setVisible(true);
    message->setLocalized(localized);
    message->setText(std::move(value));
    setAttachedWindow(message);
}

void MenuWindow::setAttachedWindow(GameWindow* window) {
    // The menu takes ownership and lets go of the window attached before; null just detaches.
    attachedWindow.reset(window);
    placeAttachedWindow();
}

void MenuWindow::placeAttachedWindow() {
    GameWindow* a = attachedWindow.get();
    if (!a) return;
    const LayoutMetrics& m = layoutMetrics();
    // Sets the height back to that of the content, because the last line adds the menu's height to
    // it and repeated calls would pile that up.
    if (const int preferred = a->getPreferredWidth(); preferred != 0)
        a->setBounds(a->getX(), a->getY(), preferred, a->getContentHeight(preferred));
    const int w = std::max({a->getWidth(), width, m.screenWidth - 8 * m.fontSize});
    // A message 100 high over a menu at y 200 and 120 high goes to y 100 with height 220, so both
    // end at 320. The message shows above and its lower part backs the menu.
    a->setBounds((m.screenWidth - w) / 2, getAbsoluteY() - a->getHeight(), w, a->getHeight() + height);
}

void MenuWindow::paint(Graphics& g) {
    // A menu without rows draws nothing, not even its title or attached window.
    if (!isVisible() || getItemCount() == 0) return;
    const LayoutMetrics& m = layoutMetrics();
    if (attachedWindow)
        attachedWindow->paint(g);
    else if ((style & kStyleFramed) != 0)
        paintFrame(g);
    else
        paintBackground(g);
    const std::u16string shownTitle = getTitle();
    if (!shownTitle.empty()) {
        const int ax = getAbsoluteX();
        const int ty = getAbsoluteY() + insets.top + m.marginTop / 2;
        g.setFont(font);
        g.setTextColor(textColor);
        g.setBackgroundMode(Transparent);
        g.drawString(shownTitle, ax + m.marginLeft, ty);
        if (titleRule) {
            const int ty2 = ty + m.marginTop / 4 + rowHeight();
            g.drawLine(ax + 3, ty2, ax + width - 3, ty2, kTitleRuleColor);
        }
    }
    paintComponents(g);
    // Drawn last so that the rows do not cover it.
    cursor.draw(g);
}

YesNoMenuWindow::YesNoMenuWindow() {
    setClassName("YesNoMenuWindow");
    // Both rows get id 0, so a caller must tell them apart by index.
    addItem(toWide(StringTable::getDefaultText(4)), 0);
    addItem(toWide(StringTable::getDefaultText(5)), 0);
    setLocalized(true);
    const LayoutMetrics& m = layoutMetrics();
    // Worked out after the rows are added, since addItem sets the size: a menu 100 wide on a 640
    // screen goes to x 270.
    const int newX = m.screenWidth / 2 - width / 2;
    const int newY = m.screenHeight / 2 - height / 2;
    setLocation(newX, newY);
    setBounds(newX, newY, width, height);
}

}  // namespace game
