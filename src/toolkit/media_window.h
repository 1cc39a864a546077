#pragma once
// The game's movie window: a child of the main window that plays one movie of the project at a
// time (the player decodes on its own thread; this window presents its pictures, runs its events
// and takes the keys), with a pause overlay that darkens the picture and shows the skip hint.
// The main window drives it through handleVideoRequest (its video request message) and calls
// update once per frame while isPlaying(); MainWindowVideoHost is what playVideo talks to.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

#include "media/video/video_host.h"
#include "media/video/video_player.h"
#include "toolkit/component.h"

class QTimer;

namespace video {
class VideoAudioSink;
}

namespace toolkit {

// The video request message of the main window and of the movie window's doorbell.
constexpr UINT WM_VIDEO_REQUEST = WM_APP + 1;
// Its requests to the main window (wparam; lparam as noted).
enum : WPARAM {
    VIDEO_SET_WAITER = 0x00000,  // lparam: a std::shared_ptr<video::VideoWaiter>* (null clears)
    VIDEO_OPEN = 0x10000,        // lparam: the stored path, a null-terminated UTF-16 string
    VIDEO_RESUME = 0x20000,
    VIDEO_CLOSE = 0x30000,       // hides the window and closes the movie
};

// The game's input as the movie window reads it once per frame; the default reports nothing.
class VideoKeySource {
public:
    virtual ~VideoKeySource() = default;
    // Button B, X or Escape typed this frame.
    virtual bool cancelTyped() { return false; }
    // Button A, Enter or Space typed this frame.
    virtual bool okTyped() { return false; }
};

class MediaWindow : public Component {
public:
    // The pause overlay: a child over the whole movie window, shown only while paused. It shows
    // the picture darkened, a play symbol and the skip hint; clicks go to the movie window.
    class ControlWindow : public Component {
    public:
        explicit ControlWindow(MediaWindow& owner);
        ~ControlWindow() override;
        bool create(HWND parent) override;
        LRESULT forwardCreate(LPARAM lParam) override;
        LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
        bool onLButtonDown(int x, int y) override;
        bool onRButtonDown(int x, int y) override;
        void onMouseEnter() override {}
        void onMouseLeave() override {}
        void paint(Graphics& g) override;
        const LogFont& getOverlayFont() const { return overlayFont; }

    private:
        MediaWindow& owner;
        LogFont overlayFont;
    };

    MediaWindow();
    ~MediaWindow() override;

    // A child of parent at 0, 0, size 0 x 0.
    bool create(HWND parent) override;
    using BaseWindow::createWindow;
    bool createWindow(HWND parent, int x, int y, int width, int height);
    void destroy() override;
    LRESULT forwardCreate(LPARAM lParam) override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Once per game frame while isPlaying(): runs the player's events, takes the frame's keys
    // from the key source (cancel as X, else OK as Z) and presents the due picture.
    void update() override;
    // Keys 13, 32 and 90 resume or pause; 27 and 88 pause, or end a paused movie and tell the
    // waiter. A non-zero flag answers false at once; other keys false.
    bool onKeyDown(WPARAM key, LPARAM flag) override;
    // A left click is Space; a right click opens the menu of "Play Video" / "Pause Video" and
    // "Skip Video".
    bool onLButtonDown(int x, int y) override;
    bool onRButtonDown(int x, int y) override;
    void onMouseEnter() override {}
    void onMouseLeave() override {}

    // Opens and plays a movie of the project (a stored path; in archive mode a missing file's
    // ".dat" twin). A failure shows "Couldn't play <path>: <reason>" titled "Quarnix".
    int32_t open(const std::u16string& path);
    // From pause or stop: playback goes on (from the start after a stop).
    int32_t resume();
    // Closes the movie and forgets the waiter.
    void close();
    // The main window's video requests (WM_VIDEO_REQUEST); wparam above 0x3FFFF answers 0.
    LRESULT handleVideoRequest(WPARAM wParam, LPARAM lParam);
    // Holds a player and a waiter: the main window runs update instead of its own frame.
    bool isPlaying() const { return player != nullptr && waiter != nullptr; }
    bool hasWaiter() const { return waiter != nullptr; }

    void setKeySource(std::shared_ptr<VideoKeySource> source);
    // The movie's sound goes here; null (the default) plays silently at the clock's pace.
    void setAudioSink(std::shared_ptr<video::VideoAudioSink> sink);
    video::CPlayer* getPlayer() const { return player.get(); }
    ControlWindow& getControlWindow() { return controlWindow; }

private:
    friend class ControlWindow;
    void handlePlayerEvents();
    void tellWaiter();
    void updateOverlay();
    void presentFrame();
    void scheduleNextFrame();
    void showContextMenu();

    std::unique_ptr<video::CPlayer> player;
    std::shared_ptr<video::VideoWaiter> waiter;
    std::shared_ptr<VideoKeySource> keySource;
    std::shared_ptr<video::VideoAudioSink> audioSink;
    std::unique_ptr<QTimer> frameTimer;
    ControlWindow controlWindow;
};

// playVideo's host in the game: each request is the main window's video request message, sent
// on the main thread (from a script thread the call waits there). A main window that is gone
// answers a failed open.
class MainWindowVideoHost : public video::VideoHost {
public:
    explicit MainWindowVideoHost(HWND mainWindow);
    void setWaiter(std::shared_ptr<video::VideoWaiter> waiter) override;
    int32_t open(const std::u16string& path) override;
    int32_t resume() override;
    void close() override;

private:
    int32_t request(WPARAM wParam, LPARAM lParam);
    QPointer<QWidget> mainWindow;
};

}  // namespace toolkit
