#pragma once
// The selection cursor of menus, lists and grids (keys to focus moves, sounds, choices), the
// next-page marker of message windows, and the page keys of the list windows.
#include <cstdint>

class Graphics;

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

}  // namespace game
