#pragma once
// GameWindow: the base of every window the game draws into its own screen surface (menus,
// lists, messages, status panels). It is a plain object, not a widget: bounds, visibility,
// enabled state and focus are fields, and script threads may build and delete windows while
// the main thread waits. Windows nest: a window owns its children in paint order, each under a
// component type id; positions are relative to the parent.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "media/bitmap.h"
#include "media/color.h"
#include "media/log_font.h"

class Graphics;

namespace game {

// The lock of the window tree. Every change to the tree (appending, unlinking, deleting a
// child, a window unlinking itself when destroyed, getComponent making a standard window) and
// every paint of a container take it, so a script thread may build and remove windows while
// the main thread paints. Recursive: a window's own code changes the tree while it updates or
// paints. Code that changes a window already in a painted tree in other ways (texts, bounds,
// items) holds a WindowTreeLock around the change.
std::recursive_mutex& windowTreeMutex();
using WindowTreeLock = std::lock_guard<std::recursive_mutex>;

// Style bits.
constexpr int kStyleFramed = 1;
constexpr int kStyleSelectable = 2;
constexpr int kStyleBackgroundImage = 4;

// Alignments of texts and items.
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 2;
constexpr int kAlignCenter = 6;

// Grey of disabled texts.
constexpr COLORREF kDisabledTextColor = 0x808080;

struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class GameWindow {
public:
    GameWindow();
    GameWindow(GameWindow* parent, int x, int y, int width, int height);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    virtual ~GameWindow();

    // ---- state ------------------------------------------------------------------------------
    virtual void setVisible(bool flag) { visible = flag; }
    virtual void setEnabled(bool flag) { enabled = flag; }
    virtual void setLocation(int newX, int newY);
    virtual int getStyle() const { return style; }
    virtual int getWidth() const { return width; }
    virtual int getHeight() const { return height; }
    virtual bool isFocused() const { return focused; }
    virtual bool isVisible() const { return visible; }
    virtual bool isEnabled() const { return enabled; }
    // The per-frame update; nothing in the base.
    virtual void update() {}
    virtual int getAbsoluteX() const;
    virtual int getAbsoluteY() const;
    virtual void setText(std::u16string value);
    virtual void setBounds(int newX, int newY, int newWidth, int newHeight);
    // Resizes in place: the window keeps its own x and y.
    virtual void setSize(int newWidth, int newHeight);
    virtual void centerOnScreen();
    // One line for debugging (UTF-8).
    virtual std::string describe();
    // Resets the window to its defaults and registers it among the live windows.
    virtual void open();
    // Re-applies texts after the language or the localized flag changed.
    virtual void refreshTexts() {}
    virtual bool isClosed() { return !isFocused(); }
    virtual bool areComponentsDone();
    virtual void setFocused(bool flag) { focused = flag; }
    // 1 moves backwards, anything else forwards, among the focusable children.
    virtual void moveFocus(int direction);
    // The last child with the type id, or a new standard window for it (null when the id has
    // none here).
    virtual GameWindow* getComponent(int typeId);
    virtual std::u16string getText();
    virtual std::u16string getTitle();
    virtual void setTitle(std::u16string value);
    virtual void setStyle(int bits) { style = bits; }
    // Paints the window and its children in screen coordinates.
    virtual void paint(Graphics& g);
    virtual void drawBackgroundImage(Graphics& g);
    virtual void fillBackground(Graphics& g, int fillX, int fillY, int fillWidth, int fillHeight);
    virtual void paintBackground(Graphics& g);
    // Direction 1 up, 4 right, 8 down, anything else the cursor piece.
    virtual void drawArrow(Graphics& g, int arrowX, int arrowY, int direction);
    virtual void drawFocusMark(Graphics& g);
    virtual void paintFrame(Graphics& g);
    virtual void drawSkinFrame(Graphics& surface, int frameX, int frameY, int frameWidth, int frameHeight);
    virtual void paintComponents(Graphics& g);
    // Answers whether the key was used.
    virtual bool keyPressed(int virtualKey);
    virtual void onBoundsChanged(int, int) {}
    // Takes the child and answers true, or refuses it (another child has the type id) and
    // answers false; a refused child stays with the caller.
    virtual bool addComponent(GameWindow* child, int typeId);
    // Removes and destroys a child; a shared window is only closed (destroy) and left alone.
    virtual void deleteComponent(GameWindow* child);
    // Removes a child; the caller owns it from then on. Null when it is not a child.
    virtual GameWindow* detachComponent(GameWindow* child);
    virtual int getFocusedIndex();
    virtual GameWindow* getFocusedComponent();
    virtual void updateFocusedComponent();
    // How a shared window is closed by a parent that does not own it; nothing in the base.
    virtual void destroy() {}
    // A window placed around a menu answers the width it would like (0 = keep its size) and
    // the height it needs for a width.
    virtual int getPreferredWidth() { return 0; }
    virtual int getContentHeight(int) { return height; }
    // Whether painting the window (children included) now draws what it drew in the frame
    // before, for as long as no key, no mouse and no script changes it: its picture follows
    // from its state alone, and its per-frame update leaves that state as it is. A class
    // answers for its own type only, so a subclass that animates is never taken for still
    // until it says so itself. The base: a plain window or component whose visible children
    // are still.
    virtual bool isStill();

    // Takes the child: detached if it is listed, then appended on top with its type id kept.
    void appendComponent(GameWindow* child);
    void setLocalized(bool flag);
    int indexOfComponent(const GameWindow* child) const;
    void setFocusedComponent(GameWindow* child);
    void focusComponentAt(int index);
    void deleteAllComponents();
    void drawEdgeFill(Graphics& g);
    // Asks for the frame surface to be recreated at the window's size with the skin frame
    // rendered into it; that is done once, when the window is next painted or the surface is
    // asked for, so resizing a window step by step renders no frame in between.
    void renderFrameSurface();

    // ---- fields -------------------------------------------------------------------------------
    GameWindow* getParent() const { return parent; }
    int getTypeId() const { return typeId; }
    void setTypeId(int id) { typeId = id; }
    int getX() const { return x; }
    int getY() const { return y; }
    uint8_t getOpacity() const { return opacity; }
    void setOpacity(uint8_t value) { opacity = value; }
    bool isFocusable() const { return focusable; }
    void setFocusable(bool flag) { focusable = flag; }
    bool getShowFocusMark() const { return showFocusMark; }
    void setShowFocusMark(bool flag) { showFocusMark = flag; }
    const Insets& getInsets() const { return insets; }
    void setInsets(const Insets& value) { insets = value; }
    bool isEdgeFill() const { return edgeFill; }
    void setEdgeFill(bool flag) { edgeFill = flag; }
    bool isLocalized() const { return localized; }
    const std::vector<GameWindow*>& getComponents() const { return children; }
    int getComponentCount() const { return static_cast<int>(children.size()); }
    COLORREF getBackgroundColor() const { return backgroundColor; }
    void setBackgroundColor(COLORREF color) { backgroundColor = color; }
    COLORREF getTextColor() const { return textColor; }
    void setTextColor(COLORREF color) { textColor = color; }
    const LogFont& getFont() const { return font; }
    void setFont(const LogFont& value) { font = value; }
    void setFontHeight(int value) { font.height = value; }
    const std::string& getClassName() const { return className; }
    void setClassName(std::string name) { className = std::move(name); }
    // The picture of the background style; its file name is what describe reports.
    Image& getBackgroundImage() { return backgroundImage; }
    bool loadBackgroundImage(const std::u16string& path);
    // The frame surface, rendered first when it is due.
    Graphics* getFrameSurface();
    // The raw text and title (keys when localized).
    const std::u16string& getRawText() const { return text; }
    const std::u16string& getRawTitle() const { return title; }
    // UTF-8 forms of setText and setTitle.
    void setTextUtf8(std::string_view value);
    void setTitleUtf8(std::string_view value);

protected:
    // Width of a text in the window's font, through the current measurer.
    int measureText(std::u16string_view value) const;
    // The text as shown: translated through the string table when localized.
    std::u16string shownText(const std::u16string& value) const;
    // The child list, for subclasses that lay their children out.
    std::vector<GameWindow*>& components() { return children; }
    // Every visible child is still (isStill).
    bool areVisibleChildrenStill();

    std::unique_ptr<Graphics> frameSurface;
    Image backgroundImage;
    std::u16string backgroundImagePath;
    GameWindow* parent = nullptr;
    int typeId = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    uint8_t opacity = 255;
    std::u16string text;
    std::u16string title;
    int style = 0;
    bool focusable = true;
    bool visible = true;
    bool enabled = true;
    bool showFocusMark = false;
    Insets insets;
    bool focused = false;
    bool edgeFill = false;
    bool localized = false;
    COLORREF backgroundColor = 0;
    COLORREF textColor = 0xFFFFFF;
    LogFont font;
    std::string className = "GameWindow";

private:
    // Removes the child from the list and clears its parent; false when it is not listed.
    bool unlink(GameWindow* child);
    // Renders the frame surface when renderFrameSurface asked for it.
    void renderDueFrame();
    // Destroys a removed child, or only closes it when it is a shared window.
    static void release(GameWindow* child);
    std::vector<GameWindow*> children;
    // Whether this window is in its parent's child list (a window made with a parent is not
    // until it is appended), so appending needs no search.
    bool listed = false;
    bool frameDue = false;
};

// A window that adds nothing; the base of labels and other small components.
class GameComponent : public GameWindow {
public:
    using GameWindow::GameWindow;
};

// The skin picture "Graphics/System/system.png", or null for the built-in skin. The lookup is
// kept (also when it found nothing) until refreshWindowSkin looks again.
Image* windowSkin();
void refreshWindowSkin();

// Every existing window, in registration order (a snapshot).
std::vector<GameWindow*> liveWindows();

// Offers a key to the chain of focused windows below root, innermost first, until one uses it.
bool offerKey(GameWindow& root, int virtualKey);

}  // namespace game
