#pragma once
// GameApp: the game's main window and its frame loop. It keeps the settings, the window size
// and fullscreen state, the held-key table (through its view widget), the logical screen and
// the back buffer, and runs one frame per gameLoop: poll, update, paint, limiter, FPS title.
// The game itself (Delveran) derives from it and fills update, drawScreen and the key routing.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/app/frame_rate.h"
#include "game/app/presentation.h"
#include "game/windows/game_settings.h"
#include "toolkit/base_window.h"
#include "toolkit/game_controller.h"

class Graphics;
class Image;

namespace game {
class SettableWindowSettings;
}

namespace toolkit {
class MediaWindow;
class TextArea;
}

namespace game::app {

class GameView;
class JoystickSource;

class GameApp : public toolkit::BaseWindow, public GameSettings::Listener, public toolkit::GameController::Listener {
public:
    static constexpr const char* kWindowClass = "Game - Quarnix";

    GameApp();
    ~GameApp() override;

    // Registers the window class and creates the main window (hidden until initialised).
    bool createMainWindow();
    // The children: the on-screen pad and the trace pane (hidden), and the movie window
    // (hidden until a movie plays), which becomes the video host of playVideo.
    void createChildren();
    // The pad's key: the injected key, and the main window takes the focus.
    void onKey(int virtualKey) override;
    // The movie requests (WM_APP + 1) and the frame request (WM_APP + 2).
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;
    bool isVideoPlaying() const;
    // Lays the children out for a client of w x h.
    void layoutChildren(int width, int height);

    // One frame. Throws once shut down.
    void gameLoop();
    // The frame's game logic, the drawing of the logical screen and the key routing.
    void update() override {}
    virtual void drawScreen(Graphics&) {}
    // A canonical key code of a key press; whether it was used.
    virtual bool onKeyDown(int key);
    virtual bool onXButton(int buttons);
    // One dropped file changes the picture behind letterboxed frames or the music.
    virtual bool onFileDropped(const std::vector<std::u16string>& files);
    // Settings, then the game (Delveran: data, scenes).
    virtual void initialize();
    // Stops scripts, saves the settings; later frames throw.
    virtual void shutdown();
    bool isFinalized() const { return finalized; }

    // ---- settings file ----
    void setIniPath(std::filesystem::path path) { iniPath = std::move(path); }
    const std::filesystem::path& getIniPath() const { return iniPath; }
    void loadSettings();
    void saveSettings();
    // [Window] MainLeft, MainTop (the frame's corner), MainWidth, MainHeight (the client's size),
    // Zoomed of the normal placement.
    void saveWindowPlacement();
    void restoreWindowPlacement();
    // Notes where the frame stands while the window is neither maximised nor fullscreen (a
    // maximised window's frame has other margins, a fullscreen one none).
    void keepNormalFrameCorner();
    void setFrameRate(int fps) { frameRate.setRate(fps); }
    float getFrameRate() const { return frameRate.getRate(); }

    // ---- presentation ----
    // Throws Exception for an unsupported resolution; the screen stays as it was.
    void setResolution(int width, int height) override;
    void setScreenScale(float scale);
    void setWindowScale(float scale);
    void toggleFullscreen();
    bool isWindowed() const { return windowed; }
    void setAlwaysOnTop(bool on);
    void setMaintainAspectRatio(bool on) { maintainAspect = on; clearOnNextPaint = true; }
    // Draws a frame; when its picture differs from the one on show (or the window's size, the
    // letterbox or the corner title changed), it goes into the back buffer and is shown
    // (synchronously). A still screen is drawn but not shown again.
    void paintFrame();
    // Frames shown so far (back buffer renewed and the view repainted).
    int getShownFrames() const { return shownFrames; }
    // Frames whose logical screen was drawn (drawScreen) so far. A frame that stands still
    // (isScreenStill, no input, no queued work, no script activity, and so the frame before)
    // is not drawn, cleared or compared again: the logical screen still holds its picture.
    int getDrawnFrames() const { return drawnFrames; }
    // Whether what drawScreen draws stands still while no input and no script changes it
    // (Delveran asks its scenes, windows and effects). False here: every frame is drawn.
    virtual bool isScreenStill() { return false; }
    // A key, mouse button, focus or pad event reached the game: the next frame is drawn.
    void noteInput() { ++inputEvents; }
    const QImage& getBackBuffer() const { return backBuffer; }
    Graphics& getLogicalScreen();
    ScreenRect getDestination() const { return destination; }
    // The title bar text: program name + " " + text + " - Quarnix" (the name alone for "").
    void setMainWindowTitle(const std::u16string& text);
    std::u16string getWindowTitle() const;
    // The game's title (the system record's name), empty without one.
    virtual std::u16string getGameTitle() const { return {}; }

    // ---- loop control ----
    GameView* getView() const { return view; }
    // The program sleeps and limits; the harness runs on a virtual clock without either.
    void setRealPacing(bool on) { realPacing = on; }
    // The harness counts the window as focused throughout.
    void setAlwaysFocused(bool on) { alwaysFocused = on; }
    bool hasInputFocus() const;
    // The gamepad read by each frame's poll (none: no gamepad).
    void setJoystickSource(std::unique_ptr<JoystickSource> source);
    // Work that must not run while a script thread runs (drops, instance messages): queued
    // here and run at the start of the next frame.
    void postToFrameStart(std::function<void()> work);
    // The view asks to close; the loop closes at its next turn.
    void requestClose() { closeRequested = true; }
    bool isCloseRequested() const { return closeRequested; }
    // An exception that left a frame or an event handler: its text in the "Quarnix" box, then
    // the normal close (settings saved).
    void failWith(const char* text);
    // onClose (placement, shutdown) and the window's end.
    void closeWindow();
    bool onClose() override;

    // The trace pane's text (lines handed over by the trace sink).
    void queueTraceLine(std::u16string line);
    const std::u16string& getTraceText() const { return traceText; }

    // From the view: focus changes clear both key tables and the held keys.
    void onFocusChanged();
    void onMouseButton(int button, bool down);

    // ---- the pop-up menu (the right mouse button) ----
    // Shows the menu at the cursor; the chosen command runs at the start of the next frame.
    virtual void showPopupMenu() {}
    bool isTracePaneShown() const;
    void setTracePaneShown(bool on);

    // ---- shortcuts and the settings dialog ----
    // A command of the shortcut table (Reset 301, Switch Language 302), at a frame's start.
    virtual void onAcceleratorCommand(int) {}
    // The fullscreen resolution the settings dialog shows and sets ([Window] fullscreenResolution).
    int getFullscreenResolution() const { return fullscreenResolution; }
    void setFullscreenResolution(int value) { fullscreenResolution = value; }

protected:
    QWidget* makeHostWidget(QWidget* parent) override;
    void appendQueuedTrace();
    void applyWindowSettings();

    std::filesystem::path iniPath;
    std::shared_ptr<SettableWindowSettings> windowSettings;
    FrameRate frameRate;
    bool finalized = false;
    bool windowed = true;
    bool alwaysOnTop = false;
    bool maintainAspect = true;
    bool clearOnNextPaint = true;
    bool realPacing = true;
    bool alwaysFocused = false;
    bool closeRequested = false;
    bool inFrame = false;
    bool started = false;
    int fullscreenResolution = 0;
    double resolutionRatio = 1.6;
    bool logOutput = false;
    // The client rectangle kept while fullscreen, and the frame's corner in the normal placement.
    QRect normalGeometry;
    QPoint normalFrameCorner;
    Qt::WindowFlags normalFlags;

private:
    // After the frame's update: whether it stands still (see getDrawnFrames); takes note of
    // the input, activity and mouse position it saw.
    bool isStillFrame(bool workRan);
    bool isShownFrame(const QImage& frame, const std::u16string& cornerTitle) const;
    void keepShownFrame(const QImage& frame, const std::u16string& cornerTitle);

    GameView* view = nullptr;
    std::unique_ptr<JoystickSource> joystick;
    std::unique_ptr<toolkit::GameController> pad;
    std::unique_ptr<toolkit::TextArea> tracePane;
    std::unique_ptr<toolkit::MediaWindow> mediaWindow;
    std::unique_ptr<Graphics> screen;
    QImage backBuffer;
    QImage picture;
    std::unique_ptr<Image> droppedPicture;
    ScreenRect destination;
    Stretcher stretcher;
    // The logical picture, destination and corner title of the frame on show; emptied when
    // the next frame must be shown whatever it holds.
    std::vector<uint8_t> shownPicture;
    ScreenRect shownDestination;
    std::u16string shownCornerTitle;
    int shownFrames = 0;
    int drawnFrames = 0;
    uint64_t inputEvents = 0;
    uint64_t seenInputEvents = 0;
    uint64_t seenActivity = 0;
    MousePoint seenMouse;
    bool previousFrameStill = false;
    // Set by the frame loop for its paint: the logical screen need not be drawn again.
    bool screenUnchanged = false;
    std::mutex traceMutex;
    std::vector<std::u16string> traceQueue;
    std::u16string traceText;
    std::mutex frameStartMutex;
    std::vector<std::function<void()>> frameStartQueue;
};

}  // namespace game::app
