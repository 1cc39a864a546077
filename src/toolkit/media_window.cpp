/*
 * Plays a movie in a child window, with an overlay above it while paused. MainWindowVideoHost
 * turns calls into messages sent on the main thread, and handleVideoRequest carries out those
 * request codes. The player's decode thread only posts a message; its queued events are handled in
 * the window's own procedure or in update(). Pictures are advanced by update() and by a
 * single-shot timer that rearms itself while the player is started. Whoever waits for the movie is
 * told through a shared flag.
 */
#include "toolkit/media_window.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "foundation/file_logger.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/video/video_frame_painter.h"
#include "media/video/video_paths.h"
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "platform/notifier.h"
#include "toolkit/handles.h"
#include "toolkit/menu.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

using video::CPlayer;
namespace result = video::result;

constexpr int kKeyEnter = 13;
constexpr int kKeySpace = 32;
constexpr int kKeyZ = 90;
constexpr int kKeyEscape = 27;
constexpr int kKeyX = 88;
// How often the frame timer looks again while no picture is queued yet.
constexpr int kPollMs = 5;
// The longest a frame waits for the decoder under a clock that moves only when told.
constexpr std::chrono::milliseconds kDecoderCatchUpLimit{2000};

bool isOkKey(WPARAM key) { return key == kKeyEnter || key == kKeySpace || key == kKeyZ; }
bool isCancelKey(WPARAM key) { return key == kKeyEscape || key == kKeyX; }

}  // namespace

// ---- the pause overlay ----------------------------------------------------------------------

MediaWindow::ControlWindow::ControlWindow(MediaWindow& owner) : owner(owner) {
    // An empty title and no style bits; the overlay is driven by its owner and holds a reference
    // to it, so it must not outlive it.
    registerWindowClass("MediaWindowControl", "", 0, IDC_ARROW);
}

MediaWindow::ControlWindow::~ControlWindow() { Component::destroy(); }

bool MediaWindow::ControlWindow::create(HWND parent) {
    destroy();
    // Hidden until the movie is paused (explicitly, or it would show with its parent).
    if (!createHostWindow(parent, WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 0, 0)) return false;
    setVisible(false);
    return true;
}

LRESULT MediaWindow::ControlWindow::forwardCreate(LPARAM lParam) {
    setWindowStyle(m_hWnd, getWindowStyle(m_hWnd) & ~WS_TABSTOP);
    overlayFont = LogFont{};
    overlayFont.height = 16;
    overlayFont.weight = 700;
    overlayFont.face = u"MS Mincho";
    return Component::forwardCreate(lParam);
}

LRESULT MediaWindow::ControlWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Passes the focus to the movie window, which passes it on to its own parent in the same way,
    // so neither of the two keeps the keyboard.
    if (message == WM_SETFOCUS) {
        toolkit::setFocus(getParent());
        return 0;
    }
    return Component::windowProc(window, message, wParam, lParam);
}

// The overlay covers the whole picture while paused and would swallow the clicks; they act as if
// made on the movie.
bool MediaWindow::ControlWindow::onLButtonDown(int x, int y) { return owner.onLButtonDown(x, y); }

bool MediaWindow::ControlWindow::onRButtonDown(int x, int y) { return owner.onRButtonDown(x, y); }

// Draws from back to front: the movie's frame, a half-opaque black shade, the symbol, the hint.
// The order matters, as the shade would dim whatever came before it.
void MediaWindow::ControlWindow::paint(Graphics& g) {
    const int width = g.getWidth();
    const int height = g.getHeight();
    if (owner.isPlaying()) owner.player->captureFrame(g);
    g.setFont(overlayFont);
    g.setBackgroundMode(Transparent);
    g.setTextColor(0xFFFFFF);
    g.setFillColor(0xE6E6E6);
    g.fillRectAlpha(Rect(0, 0, width, height), 0, 128);
    const int cx = width / 2;
    const int cy = height / 2;
    if (owner.player && owner.player->getState() == CPlayer::Paused) {
        // A triangle given as a quad by repeating the last point. In a 640 by 480 window its
        // corners are (304,224), (304,256) and (336,240).
        const Point play[4] = {{cx - 16, cy - 16}, {cx - 16, cy + 16}, {cx + 16, cy}, {cx + 16, cy}};
        g.fillQuad(play);
    } else {
        // Two bars of 16 pixels placed evenly about the centre, from -20 to -4 and from +4 to +20.
        g.fillRectAlpha(Rect(cx - 20, cy - 16, 16, 32), 0xE6E6E6, 200);
        g.fillRectAlpha(Rect(cx + 4, cy - 16, 16, 32), 0xE6E6E6, 200);
    }
    const std::u16string hint = StringTable::getCopy(u"[Esc],(X): Skip");
    // Right-aligned with a margin of 8: a hint 100 wide in a window of 640 starts at 532.
    g.drawString(hint, width - 8 - g.getStringWidth(hint), height - 24);
}

// ---- the movie window -----------------------------------------------------------------------

MediaWindow::MediaWindow() : controlWindow(*this) {
    registerWindowClass("MediaWindow", "", 0, IDC_ARROW);
    setBackgroundColor(0);
}

MediaWindow::~MediaWindow() { MediaWindow::destroy(); }

bool MediaWindow::create(HWND parent) { return createWindow(parent, 0, 0, 0, 0); }

bool MediaWindow::createWindow(HWND parent, int x, int y, int width, int height) {
    // Creating again over an existing window first closes its movie.
    destroy();
    // Hidden until a movie opens (a visible window would cover the game in black).
    if (!createHostWindow(parent, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height)) {
        return false;
    }
    // Explicitly: a child never hidden would show with its parent.
    setVisible(false);
    font = LogFont{};
    return true;
}

// The player goes first because its callback posts to this window's handle; then the overlay,
// before the parent it lives in.
void MediaWindow::destroy() {
    close();
    controlWindow.destroy();
    Component::destroy();
}

LRESULT MediaWindow::forwardCreate(LPARAM lParam) {
    // The result is not checked here; updateOverlay and close test the overlay's handle before
    // they use it.
    controlWindow.create(m_hWnd);
    return Component::forwardCreate(lParam);
}

LRESULT MediaWindow::forwardSize(WPARAM wParam, LPARAM lParam) {
    // The picture is fitted into the whole client area at each paint; the overlay covers it.
    controlWindow.setBounds(0, 0, loWord(static_cast<WPARAM>(lParam)), hiWord(static_cast<WPARAM>(lParam)));
    repaint();
    return Component::forwardSize(wParam, lParam);
}

LRESULT MediaWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        toolkit::setFocus(getParent());
        return 0;
    case WM_PAINT:
        if (QPainter* painter = currentPainter(window)) {
            // Without a player the painter is given no frame.
            video::paintFrameFitted(*painter, player ? player->currentFrame() : nullptr, getWidth(), getHeight());
        }
        return 0;
    case WM_VIDEO_REQUEST:
        // The decode thread's doorbell: its events wait in the player's queue.
        handlePlayerEvents();
        return 0;
    default:
        return Component::windowProc(window, message, wParam, lParam);
    }
}

// One step of the game loop. Events come first so that keys meet the player's current state, and
// the picture last so that it reflects both.
void MediaWindow::update() {
    if (!player) return;
    // Under a clock that moves only when told (headless runs), a frame's time passes in no real
    // time: the decoder first fills its queues (or reaches the end), so that a movie starts,
    // shows its pictures and ends on the same frames however busy the machine is, instead of
    // its clock running ahead of pictures not decoded yet.
    if (dynamic_cast<platform::FakeClock*>(&platform::currentClock()) != nullptr &&
        !player->waitForDecoder(kDecoderCatchUpLimit)) {
        // A timeout is only logged; the step goes on with whatever has been decoded.
        logError("Movie: the decoder did not catch up within %d ms", static_cast<int>(kDecoderCatchUpLimit.count()));
    }
    handlePlayerEvents();
    if (keySource && player) {
        // If both were typed since the last step, cancel wins and only one key is acted on.
        if (keySource->cancelTyped()) onKeyDown(kKeyX, 0);
        else if (keySource->okTyped()) onKeyDown(kKeyZ, 0);
    }
    presentFrame();
}

// While started, either kind of key pauses. While paused, OK resumes and cancel stops the movie
// and tells the waiter. While stopped, the waiter is told and the answer is false, from the failed
// code. In other states, or with no player, the key is swallowed with true. A nonzero flag is
// refused before all this.
bool MediaWindow::onKeyDown(WPARAM key, LPARAM flag) {
    if (flag != 0) return false;
    if (!player) return true;
    const int state = player->getState();
    if (state != CPlayer::Started && state != CPlayer::Paused && state != CPlayer::Stopped) return true;
    if (!isOkKey(key) && !isCancelKey(key)) return false;
    int32_t hr = result::S_OK;
    if (state == CPlayer::Paused) {
        if (isOkKey(key)) {
            hr = resume();
        } else {
            hr = player->stop();
            tellWaiter();
        }
    } else if (state == CPlayer::Started) {
        hr = player->pause();
        // A shot still pending would present once more after the pause; resume() arms the timer
        // again.
        if (frameTimer) frameTimer->stop();
    } else {
        hr = result::MF_E_INVALIDREQUEST;
        tellWaiter();
    }
    updateOverlay();
    return hr >= 0;
}

// Sent as Space, an OK key, so a click pauses a running movie and resumes a paused one.
bool MediaWindow::onLButtonDown(int, int) {
    onKeyDown(kKeySpace, 0);
    return true;
}

bool MediaWindow::onRButtonDown(int, int) {
    showContextMenu();
    return true;
}

void MediaWindow::showContextMenu() {
    PopupMenu menu;
    const bool paused = player && player->getState() == CPlayer::Paused;
    // An empty translation puts a separator in the item's place.
    menu.addItem(toMultiByte(StringTable::getCopy(paused ? u"Play Video" : u"Pause Video")), kKeySpace);
    menu.addItem(toMultiByte(StringTable::getCopy(u"Skip Video")), kKeyEscape);
    // The items' ids are key codes, so the choice can be fed to onKeyDown as a key. With
    // TPM_RETURNCMD the id is returned instead of sent as a command, and 0 means the menu was
    // dismissed.
    const int command = menu.showAtCursor(m_hWnd, TPM_RETURNCMD | TPM_NONOTIFY);
    if (command == 0) return;
    // Skipping pauses first, so that the second Escape ends the movie in one step.
    if (command == kKeyEscape && isPlaying()) onKeyDown(kKeyEscape, 0);
    onKeyDown(static_cast<WPARAM>(command), 0);
}

// The player is made on the first open and reused until close() drops it. Success shows the window
// but does not call start here; failure notifies the user, keeps the player and leaves the
// window's visibility as it was.
int32_t MediaWindow::open(const std::u16string& path) {
    if (!player) {
        // This callback is the decode thread's way in, so it touches no member: it holds a copy of
        // the handle and only posts.
        player = std::make_unique<CPlayer>(platform::currentClock(), audioSink, [window = m_hWnd] {
            postMessage(window, WM_VIDEO_REQUEST, 0, 0);
        });
    }
    std::string reason;
    // Stands as the answer when the path resolves to no file, with the reason filled in by
    // resolveMovie.
    int32_t hr = result::E_FAIL;
    if (const auto file = video::resolveMovie(path, reason)) hr = player->openFile(*file, reason);
    if (hr < 0) {
        platform::notifier().showMessage("Quarnix", "Couldn't play " + toMultiByte(path) + ": " + reason,
                                         platform::NotifyIcon::Error);
    } else {
        setVisible(true);
    }
    updateOverlay();
    return hr;
}

// Starts only from paused or stopped. A started movie gives MF_E_INVALIDREQUEST and a closed one
// E_UNEXPECTED; with no player the answer is S_FALSE, which is not negative and so does not count
// as a failure.
int32_t MediaWindow::resume() {
    if (!player) return result::S_FALSE;
    const int state = player->getState();
    int32_t hr = result::MF_E_INVALIDREQUEST;
    if (state == CPlayer::Paused || state == CPlayer::Stopped) {
        hr = player->start();
        if (hr >= 0) scheduleNextFrame();
    } else if (state == CPlayer::Closed) {
        hr = result::E_UNEXPECTED;
    }
    updateOverlay();
    return hr;
}

// May be called repeatedly, as each step allows for what is already gone. The timer stops before
// the player it uses is freed. The waiter is let go without being told, and the last repaint
// clears the old picture.
void MediaWindow::close() {
    if (frameTimer) frameTimer->stop();
    if (player) {
        player->closeSession();
        player.reset();
    }
    waiter.reset();
    if (controlWindow.getHWND()) controlWindow.setVisible(false);
    repaint();
}

LRESULT MediaWindow::handleVideoRequest(WPARAM wParam, LPARAM lParam) {
    // The request code sits above the low 16 bits, so 0x20000 is code 2. Codes past 3 are answered
    // with 0 and change nothing.
    if (wParam > 0x3FFFF) return 0;
    switch (wParam >> 16) {
    case VIDEO_SET_WAITER >> 16: {
        // lParam points to a shared_ptr owned by the sender, valid only during the send; the copy
        // keeps the waiter alive afterwards.
        const auto* given = reinterpret_cast<const std::shared_ptr<video::VideoWaiter>*>(lParam);
        waiter = given ? *given : nullptr;
        return 0;
    }
    case VIDEO_OPEN >> 16:
        return open(lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string());
    case VIDEO_RESUME >> 16:
        return resume();
    default:
        // Any remaining code up to 3 closes the movie.
        setVisible(false);
        close();
        return 0;
    }
}

void MediaWindow::setKeySource(std::shared_ptr<VideoKeySource> source) { keySource = std::move(source); }

void MediaWindow::setAudioSink(std::shared_ptr<video::VideoAudioSink> sink) { audioSink = std::move(sink); }

// Takes the queued events in one batch and applies them in order, refreshing the overlay after
// each. The player is tested before each event, so the rest of the batch is dropped if it has
// gone.
void MediaWindow::handlePlayerEvents() {
    if (!player) return;
    for (const video::PlayerEvent& event : player->takeEvents()) {
        if (!player) break;
        if (player->handleEvent(event)) tellWaiter();
        updateOverlay();
    }
    if (player && player->getState() == CPlayer::Started) scheduleNextFrame();
}

void MediaWindow::tellWaiter() {
    if (waiter) waiter->told = true;
}

void MediaWindow::updateOverlay() {
    if (!controlWindow.getHWND()) return;
    // Hidden first, so that every state but paused leaves it hidden.
    controlWindow.setVisible(false);
    if (player && player->getState() == CPlayer::Paused) {
        controlWindow.setVisible(true);
        controlWindow.repaint();
    }
}

void MediaWindow::presentFrame() {
    if (!player) return;
    const uint64_t before = player->shownCount();
    player->present();
    // The count tells whether present() moved to another picture; polls that bring nothing new
    // cost no repaint.
    if (player->shownCount() != before) repaint();
}

// Restarting the one single-shot timer replaces its pending shot, so calls from several places do
// not pile up. The chain ends by itself once the player is no longer started.
void MediaWindow::scheduleNextFrame() {
    if (!player || !m_hWnd) return;
    if (!frameTimer) {
        frameTimer = std::make_unique<QTimer>();
        frameTimer->setSingleShot(true);
        // Qt's default coarse timer may be off by 5 percent, which would show as uneven motion.
        frameTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(frameTimer.get(), &QTimer::timeout, [this] {
            presentFrame();
            if (player && player->getState() == CPlayer::Started) scheduleNextFrame();
        });
    }
    const int64_t due = player->msUntilNextFrame().value_or(kPollMs);
    // A picture 12 ms overdue is shown at once, and one 3000 ms away is looked at again after
    // 1000.
    frameTimer->start(static_cast<int>(std::clamp<int64_t>(due, 0, 1000)));
}

// ---- the host of playVideo ------------------------------------------------------------------

MainWindowVideoHost::MainWindowVideoHost(HWND mainWindow) : mainWindow(mainWindow) {}

// Callable from other threads. The lambda writes to a local by reference and the value is read
// straight after, so the call must finish before it returns. E_FAIL remains if the main window has
// gone.
int32_t MainWindowVideoHost::request(WPARAM wParam, LPARAM lParam) {
    int32_t answer = result::E_FAIL;
    platform::MainThread::call([&] {
        QWidget* window = mainWindow.data();
        if (window == nullptr || findObject(window) == nullptr) return;
        answer = static_cast<int32_t>(sendMessage(window, WM_VIDEO_REQUEST, wParam, lParam));
    });
    return answer;
}

void MainWindowVideoHost::setWaiter(std::shared_ptr<video::VideoWaiter> waiter) {
    // Passes the address of a parameter, which works because the send returns only after the
    // receiver has copied it; posting would leave a dangling pointer.
    request(VIDEO_SET_WAITER, reinterpret_cast<LPARAM>(&waiter));
}

int32_t MainWindowVideoHost::open(const std::u16string& path) {
    return request(VIDEO_OPEN, reinterpret_cast<LPARAM>(path.c_str()));
}

int32_t MainWindowVideoHost::resume() { return request(VIDEO_RESUME, 0); }

void MainWindowVideoHost::close() { request(VIDEO_CLOSE, 0); }

}  // namespace toolkit
