#pragma once
// The selection cursor of menus, lists and grids (keys to focus moves, sounds, choices), the
// next-page marker of message windows, and the page keys of the list windows.
#include <cstdint>
#include <memory>
#include <string>

class Graphics;
class Image;

namespace game {

class GameWindow;

// Shift+Left, or the L1 action key typed this frame.
bool isPageLeftKeyTyped();
// Shift+Right, or the R1 action key typed this frame.
bool isPageRightKeyTyped();

// Directions of GameCursor::move.
constexpr int kMoveUp = 1;
constexpr int kMoveRight = 2;
constexpr int kMoveDown = 4;
constexpr int kMoveLeft = 8;

class GameCursor {
public:
    // Asked before a choice is taken.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual bool canChoose() = 0;
    };

    GameCursor() = default;
    virtual ~GameCursor() = default;

    // The per-frame step; answers true when a key event was handled.
    virtual bool update();
    virtual void draw(Graphics& g);
    // Draws the cursor at (x, y): mode 0 or 1 normal, 2 translucent.
    virtual void drawAt(Graphics& g, int mode);
    void cancel();
    void move(int direction);

    GameWindow* owner = nullptr;
    int idle = 0;
    bool visible = true;
    bool cancelled = false;
    bool soundsOn = true;
    Listener* listener = nullptr;
    int state = 0;
    int x = 0;
    int y = 0;

protected:
    // The square the cursor is drawn into, centred on a text row.
    void centredSquare(int& squareX, int& squareY, int& size) const;
};

// The pulsing arrow a message window shows when its page is complete.
class NextPageCursor : public GameCursor {
public:
    NextPageCursor();

    bool update() override;
    void drawAt(Graphics& g, int mode) override;

    uint32_t lastArrowTime = 0;
    uint32_t frameStart = 0;
    uint32_t period = 800;
    uint32_t frameInterval = 26;
    uint32_t holdOff = 500;
    int frameCount = 30;
    int frameIndex = 0;
};

// A cursor whose picture is a horizontal strip of square frames (frame count = width / height),
// played in a cycle. A missing or empty picture has no frames and draws nothing.
class AnimationCursor : public GameCursor {
public:
    // The picture from the image cache; the frame time is the cycle divided by the frame count.
    AnimationCursor(const std::u16string& picturePath, uint32_t cycleMs);

    bool update() override;
    void draw(Graphics& g) override;

    int getFrameCount() const { return frameCount; }
    int getFrame() const { return frame; }

private:
    std::shared_ptr<Image> strip;
    uint32_t lastChange = 0;
    uint32_t cycle = 0;
    uint32_t frameTime = 0;
    int frameCount = 0;
    int frame = 0;
};

// The novel window's wait cursor: "Graphics/System/cursor_wait.png" in a 500 ms cycle.
inline constexpr const char16_t* kWaitCursorPicture = u"Graphics/System/cursor_wait.png";
inline constexpr uint32_t kWaitCursorCycle = 500;

}  // namespace game
