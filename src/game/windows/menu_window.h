#pragma once
// Vertical menus of text items with an arrow cursor and an optional title, and the Yes/No menu.
#include <memory>
#include <string>

#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"

namespace game {

class MenuWindow : public GameWindow, public GameCursor::Listener {
public:
    MenuWindow();
    ~MenuWindow() override;

    void setLocation(int newX, int newY) override;
    void update() override;
    void setBounds(int newX, int newY, int newWidth, int newHeight) override;
    void refreshTexts() override;
    bool isClosed() override;
    void setFocused(bool flag) override;
    void setTitle(std::u16string value) override;
    void paint(Graphics& g) override;
    void onBoundsChanged(int newWidth, int newHeight) override;
    // Focuses an item (-1 the last) and moves the cursor to it.
    virtual void focusItem(int index);
    // Replaces an item's text; an item with an empty text cannot be chosen. Indexes outside the
    // items are ignored.
    virtual void setItemText(std::u16string value, int index);

    bool canChoose() override;
    // Still unless focused with its cursor blinking or just chosen (the next step puts the
    // chosen mark back); the attached window and the items must be still too.
    bool isStill() override;

    void addItem(std::u16string value, int itemId);
    // Selects the first item whose id is `itemId`; nothing when none has it.
    void selectItemById(int itemId);
    // Width from the widest item, height kept.
    void fitToItems();
    // Height from the items and the title, width at least the title's.
    void fitHeight();
    void relayout(int alignment, int layoutWidth);
    // Takes the window, which is then drawn as the menu's frame and placed around it.
    void setAttachedWindow(GameWindow* window);
    GameWindow* getAttachedWindow() const { return attachedWindow.get(); }
    int getItemCount() const { return getComponentCount(); }
    // Replaces the attached window by a framed, visible message window holding the text, with
    // the menu's localized flag; it does not wait. Also known as showModalMessage.
    void attachMessage(std::u16string value);
    void showModalMessage(std::u16string value) { attachMessage(std::move(value)); }

    GameCursor cursor;
    bool titleRule = true;
    int itemAlignment = kAlignLeft;

private:
    int rowHeight() const { return font.height; }
    int widestItem();
    void moveCursorToFocused();
    void placeAttachedWindow();
    std::unique_ptr<GameWindow> attachedWindow;
};

class YesNoMenuWindow : public MenuWindow {
public:
    YesNoMenuWindow();
};

}  // namespace game
