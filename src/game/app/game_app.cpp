/*
 * Runs the game's main window and its frames. A window message starts gameLoop, which runs the
 * queued work, reads input, updates the game, paints, and then sleeps in the frame limiter.
 * Painting goes from the logical screen through a scaled back buffer to the view, and is cut short
 * when the result would match what is already shown. Work and trace lines wait in mutex-guarded
 * queues until a frame begins. The main window has to exist before its children are created, and
 * the children are released before it is destroyed.
 */
#include "game/app/game_app.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cstring>
#include <stdexcept>

#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "foundation/thread.h"
#include "game/app/accelerator_filter.h"
#include "game/app/game_view.h"
#include "game/app/joystick.h"
#include "game/windows/input_state.h"
#include "game/windows/window_settings.h"
#include "media/audio/audio_manager.h"
#include "media/audio/pcm_decoder.h"
#include "media/effect.h"
#include "media/graphics.h"
#include "media/image_manager.h"
#include "platform/clock.h"
#include "platform/program_location.h"
#include "media/video/video_host.h"
#include "map/frame_clock.h"
#include "toolkit/media_window.h"
#include "toolkit/text_area.h"

namespace game::app {

namespace {

// Tells the game of every key, mouse button and wheel event of the application, whichever of
// its windows takes it (the view, the pad, the trace pane, the debug tools): the next frame is
// drawn.
class InputNoticeFilter : public QObject {
public:
    InputNoticeFilter(GameApp& app, QObject* parent) : QObject(parent), app(app) {}

    // Returning false lets each event go on to its receiver. Mouse moves are not counted here,
    // because isStillFrame compares the mouse position itself.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Drop:
            app.noteInput();
            break;
        default:
            break;
        }
        return false;
    }

private:
    GameApp& app;
};

}  // namespace

GameApp::GameApp() : windowSettings(std::make_shared<SettableWindowSettings>()) {
    setWindowSettings(windowSettings);
}

// These three registrations are global and outlive this object, so they are cleared before it
// goes.
GameApp::~GameApp() {
    video::setVideoHost(nullptr);
    GameSettings::getInstance().setListener(nullptr);
    setWindowSettings(nullptr);
}

// The view is kept as a plain pointer, which closeWindow sets to null once the window is
// destroyed; methods that can run without a window test it first.
QWidget* GameApp::makeHostWidget(QWidget* parent) {
    view = new GameView(*this, parent);
    return view;
}

bool GameApp::createMainWindow() {
    registerWindowClass(kWindowClass, "", 0, 0);
    if (!createWindow()) return false;
    view->resize(640, 480);
    return true;
}

void GameApp::createChildren() {
    if (!getHWND()) return;
    pad = std::make_unique<toolkit::GameController>();
    if (pad->create(getHWND())) {
        pad->setListener(this);
        pad->setVisible(false);
    }
    mediaWindow = std::make_unique<toolkit::MediaWindow>();
    if (mediaWindow->createWindow(getHWND(), 0, 0, view->width(), view->height())) mediaWindow->setVisible(false);
    video::setVideoHost(std::make_shared<toolkit::MainWindowVideoHost>(getHWND()));
    layoutChildren(view->width(), view->height());
    // The view is the filter's parent, so Qt deletes the filter with it, which also removes it
    // from the application.
    qApp->installEventFilter(new InputNoticeFilter(*this, view));
    // Shortcuts typed in the trace pane; the filter goes with the view.
    qApp->installEventFilter(new AcceleratorFilter(
        getHWND(), view, [this](int command) { postToFrameStart([this, command] { onAcceleratorCommand(command); }); }, view));
}

// Centres the pad and the trace pane on the bottom edge. In a 640 by 480 view the pad starts at
// (240, 384) and the pane at (215, 384). Children without a window are passed over.
void GameApp::layoutChildren(int width, int height) {
    if (pad && pad->getHWND()) pad->setBounds((width - 160) / 2, height - 96, 160, 96);
    if (tracePane && tracePane->getHWND()) tracePane->setBounds((width - 210) / 2, height - 96, 210, 96);
    if (mediaWindow && mediaWindow->getHWND()) mediaWindow->setBounds(0, 0, width, height);
}

void GameApp::onKey(int virtualKey) {
    noteInput();  // a key of the on-screen pad, its repeat timer's too
    gameInputState().injectKey(virtualKey);
    // Using the pad can move the keyboard focus away from the view, so it is handed back after
    // each key.
    if (view) view->setFocus();
}

bool GameApp::isVideoPlaying() const { return mediaWindow && mediaWindow->isPlaying(); }

toolkit::LRESULT GameApp::dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                          toolkit::LPARAM lParam) {
    if (message == toolkit::WM_APP + 1) return mediaWindow ? mediaWindow->handleVideoRequest(wParam, lParam) : 0;
    if (message == toolkit::WM_APP + 2) {
        // A standard exception from a frame ends in a message and a close request here, instead of
        // passing up through the message dispatch.
        try {
            gameLoop();
        } catch (const std::exception& error) {
            failWith(error.what());
        }
        return 0;
    }
    return BaseWindow::dispatchMessage(window, message, wParam, lParam);
}

// The active window counts too, so input still reaches the game while another widget in that
// window has the keyboard.
bool GameApp::hasInputFocus() const {
    if (alwaysFocused) return true;
    return view && (view->hasFocus() || view->isActiveWindow());
}

void GameApp::setJoystickSource(std::unique_ptr<JoystickSource> source) { joystick = std::move(source); }

void GameApp::postToFrameStart(std::function<void()> work) {
    std::lock_guard lock(frameStartMutex);
    frameStartQueue.push_back(std::move(work));
}

void GameApp::queueTraceLine(std::u16string line) {
    std::lock_guard lock(traceMutex);
    traceQueue.push_back(std::move(line));
}

void GameApp::appendQueuedTrace() {
    std::vector<std::u16string> lines;
    {
        std::lock_guard lock(traceMutex);
        lines.swap(traceQueue);
    }
    for (const std::u16string& line : lines) {
        // The pane keeps at most 65,536 units: a line that would go beyond starts it again.
        if (traceText.size() >= 65536) traceText.clear();
        traceText += line;
        traceText += u"\r\n";
    }
    // The text is collected even while there is no pane; setTracePaneShown fills a new pane from
    // it.
    if (!lines.empty() && tracePane && tracePane->getHWND()) tracePane->setText(toMultiByte(traceText));
}

// A pane whose creation failed remains as an object without a window, so both are checked.
bool GameApp::isTracePaneShown() const { return tracePane && tracePane->getHWND() && tracePane->isVisible(); }

void GameApp::setTracePaneShown(bool on) {
    // The pane (a text control and its font) is made the first time it is shown, not at start-up:
    // most sessions never show it, and the first frame does not wait for it.
    if (on && !tracePane && getHWND() && view) {
        tracePane = std::make_unique<toolkit::TextArea>();
        if (tracePane->createPane(getHWND(), 0, 0, 210, 96)) {
            tracePane->setForegroundColor(0xFFFFFF);
            tracePane->setBackgroundColor(0x181818);
            tracePane->setText(toMultiByte(traceText));
            layoutChildren(view->width(), view->height());
        }
    }
    if (tracePane && tracePane->getHWND()) tracePane->setVisible(on);
}

// A key released while another window has the focus sends no release here. Forgetting the held
// keys keeps it from staying down.
void GameApp::onFocusChanged() {
    noteInput();
    GameInputState& input = gameInputState();
    input.clearHeld();
    input.clearTables();
}

void GameApp::onMouseButton(int button, bool down) {
    noteInput();
    // Button 0 counts as input but has no state to hold.
    if (button == 0) return;
    gameInputState().setHeld(button, down);
    if (!down) return;
    // Posted so that the menu opens at the start of a frame and not from inside the event handler.
    if (button == 2) postToFrameStart([this] { showPopupMenu(); });
    if (button == 5) onXButton(0x20);
    if (button == 6) onXButton(0x40);
}

// Answers true for the keys it takes. The order matters: F5 works during a video, every other key
// is swallowed while one plays, and Escape (0x1B) leaves fullscreen only when no video is playing.
// In a window, Escape is not taken.
bool GameApp::onKeyDown(int key) {
    if (key == 0x74) {  // F5
        toggleFullscreen();
        return true;
    }
    if (isVideoPlaying()) return true;
    if (key == 0x1B && !windowed) {
        toggleFullscreen();
        return true;
    }
    return false;
}

bool GameApp::onXButton(int) { return false; }

void GameApp::initialize() { loadSettings(); }

void GameApp::shutdown() {
    // Set first: from here on gameLoop refuses to start a frame, and onClose does not shut down a
    // second time.
    finalized = true;
    saveSettings();
    ImageManager::getInstance().clear();
}

bool GameApp::onClose() {
    // The placement is saved while the window still exists; closeWindow destroys it only after
    // this returns.
    if (getHWND()) saveWindowPlacement();
    if (!finalized) shutdown();
    return true;
}

void GameApp::failWith(const char* text) {
    showMessage(std::string_view(text));
    requestClose();
}

void GameApp::closeWindow() {
    closeRequested = false;
    if (!getHWND()) return;
    if (!onClose()) return;
    // The video host was made for this window's handle, so it is withdrawn before the media window
    // and the main window go.
    video::setVideoHost(nullptr);
    mediaWindow.reset();
    tracePane.reset();
    pad.reset();
    destroy();
    view = nullptr;
}

void GameApp::gameLoop() {
    if (finalized) throw std::runtime_error("Exception: called gameLoop() after finalized.");
    // A frame requested while one runs (from inside a script hand-over) is dropped.
    if (inFrame) return;
    inFrame = true;
    // Clears inFrame on every way out, early returns and exceptions included. Left set, it would
    // make each later call return without running a frame.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inFrame};

    platform::Clock& clock = platform::currentClock();
    if (!started) {
        started = true;
        frameRate.begin(clock.nowMs());
    }
    // The frame's milliseconds for animations and the 2D maps' steps.
    FrameClock::getInstance().tick(clock.nowMs());
    // The queue is swapped out under the lock and run after the lock is released, so an item may
    // itself call postToFrameStart without deadlock. What it posts waits for the next frame.
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(frameStartMutex);
        work.swap(frameStartQueue);
    }
    for (auto& item : work) item();
    appendQueuedTrace();
    // A queued item may have shut the game down, in which case nothing more may be updated or
    // painted.
    if (finalized) return;
    if (windowed) keepNormalFrameCorner();

    // The frame's millisecond of rest is taken by the limiter, in the same sleep that waits
    // for the next frame: one wake-up a frame.
    GameInputState& input = gameInputState();
    if (hasInputFocus()) {
        if (view) {
            // The cursor is mapped through the rectangle that paintFrame last computed, so the
            // game gets positions on its logical screen whatever the window's size.
            const QPoint point = view->mapFromGlobal(QCursor::pos());
            const MousePoint mapped = mapMouse(point.x(), point.y(), destination);
            input.setMousePosition(mapped.x, mapped.y);
        }
        const uint32_t now = clock.nowMs();
        input.update(now, joystick ? joystick->read(now) : JoystickReading{});
    } else {
        // Without the focus the key tables are emptied each frame, so the update below sees no
        // leftover keys.
        input.clearTables();
    }
    update();
    // The update can end the game or close the window, so both are checked again before painting.
    if (finalized || !getHWND()) return;
    // A frame stands still when the one before did too: that one's picture is then what this
    // one would draw (a state left still by the frame that drew it changes only by input,
    // queued work or scripts, and none came since).
    const bool still = isStillFrame(!work.empty());
    // After a moving frame, two still ones are needed: in the order moving, still, still, only the
    // third is marked unchanged.
    screenUnchanged = still && previousFrameStill;
    previousFrameStill = still;
    paintFrame();

    const uint32_t now = frameRate.limit(clock, realPacing);
    // The title changes only when a second's count is complete. With a game title "Maze" and 60
    // frames counted it reads "Maze [60 FPS]".
    if (const auto counted = frameRate.takeSecond(clock, now)) {
        const std::u16string fps = toWide("[" + std::to_string(*counted) + " FPS]");
        const std::u16string title = getGameTitle();
        if (!title.empty()) {
            setText(title + u" " + fps);
        } else {
            setMainWindowTitle(fps);
        }
    }
}

// Compares the input count, the activity count and the mouse position with those of the previous
// call. They are stored whatever the answer, so one change disturbs one frame and not all that
// follow. The key scan stops at the first key that is not at rest.
bool GameApp::isStillFrame(bool workRan) {
    GameInputState& input = gameInputState();
    bool quiet = !input.isArrowTyped() && input.getLastKey() == 0;
    for (int vk = 0; quiet && vk < 256; ++vk) quiet = input.getKeyState(vk) == 0;
    const MousePoint mouse{input.getMouseX(), input.getMouseY()};
    const uint64_t activity = Thread::getActivityCount();
    const bool still = quiet && !workRan && inputEvents == seenInputEvents && activity == seenActivity &&
                       mouse == seenMouse && isScreenStill();
    seenInputEvents = inputEvents;
    seenActivity = activity;
    seenMouse = mouse;
    return still;
}

void GameApp::setMainWindowTitle(const std::u16string& text) {
    std::u16string title = toWide(platform::getApplicationName());
    if (!text.empty()) title += u" " + text + u" - Quarnix";
    setText(title);
}

std::u16string GameApp::getWindowTitle() const { return getTextWide(); }

// Made on first use; paintFrame gives it its size, font and text colour.
Graphics& GameApp::getLogicalScreen() {
    if (!screen) screen = std::make_unique<Graphics>();
    return *screen;
}

void GameApp::applyWindowSettings() { setWindowSettings(windowSettings); }

void GameApp::setResolution(int width, int height) {
    const double aspect = checkResolution(width, height);
    // Stored before the scale is set, because setScreenScale reads the aspect back from the
    // settings. The height alone gives the scale: 480 lines make 2.0.
    GameSettings::getInstance().setAspectRatio(aspect);
    setScreenScale(static_cast<float>(height) / 240.0f);
    clearOnNextPaint = true;
}

// Passes one computed size to the effects and the layout, so that they agree on the screen's area.
// The logical screen follows at the next paint, where paintFrame notices the different size and
// makes a new image.
void GameApp::setScreenScale(float scale) {
    const double aspect = GameSettings::getInstance().getAspectRatio();
    const ScreenSize size = screenSizeOfScale(scale, aspect);
    EffectList& effects = EffectList::getInstance();
    effects.setArea(Rect(0, 0, size.width, size.height));
    for (const auto& effect : effects.getEffects()) {
        effect->setArea(Rect(0, 0, size.width, size.height));
        effect->onResize();
    }
    // Uses the scale that came back with the size, not the argument; the width and height are then
    // replaced by those the effects were given.
    windowSettings->layout = computeLayoutMetrics(size.scale, aspect);
    windowSettings->layout.screenWidth = size.width;
    windowSettings->layout.screenHeight = size.height;
    applyWindowSettings();
}

void GameApp::setWindowScale(float scale) {
    if (!view) return;
    const double aspect = GameSettings::getInstance().getAspectRatio();
    const int height = evenUp(static_cast<int>(scale * 240));
    // The width follows from the adjusted height, not from the scale. Scale 2 with aspect 1.5 asks
    // for a height of 480 and a width of 720.
    const int width = evenUp(static_cast<int>(aspect * height));
    QWidget* window = view->window();
    window->resize(width, height);
    window->show();
}

// Geometry and flags are saved on the way into fullscreen and put back on the way out.
void GameApp::toggleFullscreen() {
    if (!view) return;
    QWidget* window = view->window();
    windowed = !windowed;
    if (windowed) {
        // Changing the flags hides the window in Qt, so it has to be shown again afterwards.
        window->setWindowFlags(normalFlags);
        window->showNormal();
        window->setGeometry(normalGeometry);
        window->show();
        // The saved flags date from before fullscreen; the on-top choice may have changed since,
        // so it is applied again.
        setAlwaysOnTop(alwaysOnTop);
    } else {
        normalGeometry = window->geometry();
        normalFlags = window->windowFlags();
        window->showFullScreen();
    }
    clearOnNextPaint = true;
}

void GameApp::setAlwaysOnTop(bool on) {
    alwaysOnTop = on;
    if (!view) return;
    QWidget* window = view->window();
    // An already created window with the right flag is left alone, which spares it being hidden
    // and shown again.
    if (window->testAttribute(Qt::WA_WState_Created) &&
        window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
        return;
    }
    // Setting the flag hides the window, so its visibility is read first, and a window that was
    // hidden stays hidden.
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) window->show();
}

namespace {

// Fullscreen has no title bar: the title (with the frame rate) goes to the back buffer's
// bottom-left corner in the game's face at 10 pixels, outlined over a dropped picture, else dark
// grey (0x404040) on a black strip.
void drawTitleInCorner(QImage& backBuffer, const std::u16string& title, const std::u16string& face, bool overPicture) {
    const QString text = QString::fromStdU16String(title);
    QPainter painter(&backBuffer);
    QFont font(QString::fromStdU16String(face));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(10);
    painter.setFont(font);
    const int height = backBuffer.height();
    const int baseline = height - 10 + painter.fontMetrics().ascent();
    if (overPicture) {
        const int top = baseline - 4;
        painter.setPen(QColor(0x20, 0x20, 0x20));
        // Drawing the text one pixel off in four directions and then once in the middle in a
        // lighter grey gives the outline.
        for (const QPoint offset : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            painter.drawText(QPoint(4, top) + offset, text);
        painter.setPen(QColor(0xA0, 0xA0, 0xA0));
        painter.drawText(QPoint(4, top), text);
        return;
    }
    // The strip is as wide as the text plus 10 pixels and covers the last 10 rows: 470 to 479 in a
    // buffer 480 high.
    painter.fillRect(QRect(0, height - 10, painter.fontMetrics().horizontalAdvance(text) + 10, 10), Qt::black);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawText(QPoint(4, baseline), text);
}

}  // namespace

void GameApp::paintFrame() {
    if (!view) return;
    if (isVideoPlaying()) {
        mediaWindow->update();
        // Forgetting the shown picture makes the first frame after the video draw and paint in
        // full.
        shownPicture.clear();
        return;
    }
    // Drawn and shown before, and standing still since: the logical screen holds this frame.
    bool unchanged = screenUnchanged && !shownPicture.empty();
    // The mark is good for one paint; without a new one from gameLoop the next paint draws the
    // screen again.
    screenUnchanged = false;
    Graphics& logical = getLogicalScreen();
    const LayoutMetrics& metrics = windowSettings->layout;
    if (logical.getWidth() != metrics.screenWidth || logical.getHeight() != metrics.screenHeight) {
        unchanged = false;
        logical.createImage(metrics.screenWidth, metrics.screenHeight);
        LogFont font;
        font.face = windowSettings->fontName;
        font.height = metrics.fontSize;
        font.weight = 400;
        logical.setFont(font);
        logical.setTextColor(windowSettings->textColor);
    }
    const int clientWidth = view->width();
    const int clientHeight = view->height();
    if (backBuffer.width() != clientWidth || backBuffer.height() != clientHeight) {
        unchanged = false;
        shownPicture.clear();
        // A side of 0 is raised to 1, since QImage is null at zero size and could not be painted
        // on.
        backBuffer = QImage(std::max(clientWidth, 1), std::max(clientHeight, 1), QImage::Format_RGB32);
        backBuffer.fill(Qt::black);
        picture = QImage();
        if (droppedPicture) {
            picture = QImage(backBuffer.size(), QImage::Format_RGB32);
            picture.fill(Qt::black);
            QPainter painter(&picture);
            const QImage& source = droppedPicture->getBitmap().getImage();
            painter.drawImage(QRect(0, 0, static_cast<int>(source.width() * droppedPicture->getScaleX()),
                                    static_cast<int>(source.height() * droppedPicture->getScaleY())),
                              source);
        }
    }
    const double aspect = GameSettings::getInstance().getAspectRatio();
    destination = destinationRect(clientWidth, clientHeight, aspect, maintainAspect);
    const bool letterboxed = !(destination == ScreenRect{0, 0, clientWidth, clientHeight});
    // Fullscreen on a 640-wide display with a logical screen narrower than that: the screen at
    // its own size, centred on black.
    const bool centred = !letterboxed && !windowed && clientWidth == 640 && metrics.screenWidth < 640;
    if (centred) {
        // A 320 by 240 screen on a 640 by 480 display lands at (160, 120).
        destination = ScreenRect{(clientWidth - metrics.screenWidth) / 2, (clientHeight - metrics.screenHeight) / 2,
                                 metrics.screenWidth, metrics.screenHeight};
    }
    if (!unchanged) {
        drawScreen(logical);
        ++drawnFrames;
    }
    const QImage& frame = logical.getImage().getBitmap().getImage();
    const std::u16string cornerTitle = windowed ? std::u16string() : getWindowTitle();
    // When nothing was redrawn the pixels are known to match, so only the position and the corner
    // title are compared. Otherwise isShownFrame compares the picture as well.
    const bool shown = unchanged ? destination == shownDestination && cornerTitle == shownCornerTitle
                                 : isShownFrame(frame, cornerTitle);
    // A pending clear forces a paint even for an identical frame, because the borders around it
    // still have to be wiped. Without borders the flag stays set until it is needed.
    if (!(letterboxed && clearOnNextPaint) && shown) return;
    keepShownFrame(frame, cornerTitle);
    if (letterboxed || centred) {
        if (clearOnNextPaint || centred) {
            backBuffer.fill(Qt::black);
            clearOnNextPaint = false;
        }
        // The dropped picture goes in before the frame, which then covers its middle and leaves it
        // visible in the borders.
        if (!picture.isNull()) {
            QPainter painter(&backBuffer);
            painter.drawImage(0, 0, picture);
        }
    }
    stretcher.stretch(frame, backBuffer, destination);
    // Drawn after the stretch, which would otherwise paint over it.
    if (!windowed) drawTitleInCorner(backBuffer, cornerTitle, windowSettings->fontName, letterboxed && !picture.isNull());
    ++shownFrames;
    view->repaint();
}

bool GameApp::isShownFrame(const QImage& frame, const std::u16string& cornerTitle) const {
    // The size check comes before memcmp, which reads that many bytes from both pictures; the
    // cheaper tests run first too.
    const size_t bytes = static_cast<size_t>(frame.sizeInBytes());
    return !shownPicture.empty() && shownPicture.size() == bytes && destination == shownDestination &&
           cornerTitle == shownCornerTitle && std::memcmp(shownPicture.data(), frame.constBits(), bytes) == 0;
}

void GameApp::keepShownFrame(const QImage& frame, const std::u16string& cornerTitle) {
    // The bytes are copied because the logical screen is drawn over by later frames.
    shownPicture.assign(frame.constBits(), frame.constBits() + frame.sizeInBytes());
    shownDestination = destination;
    shownCornerTitle = cornerTitle;
}


namespace {

bool isMusicFile(const std::u16string& path) {
    const std::u16string extension = audio::audioExtension(path);
    return extension == u".ogg" || extension == u".midi" || extension == u".mid" || extension == u".mp3";
}

}  // namespace

// Takes a single file, as music or as a border picture. False is answered only for another number
// of files; a picture that cannot be loaded still answers true and leaves the present one in
// place.
bool GameApp::onFileDropped(const std::vector<std::u16string>& files) {
    if (files.size() != 1) return false;
    if (isMusicFile(files.front())) {
        // The music playing now (or, with none, the file's own name) is made to name the
        // dropped file, and plays again from it, looping.
        audio::Audio& bgm = audio::AudioManager::getInstance().getBgm();
        std::u16string name = bgm.getCurrentName();
        if (name.empty()) name = files.front();
        bgm.setCachedPath(name, files.front());
        bgm.stopMusic();
        bgm.playMusic(name, 1);
        return true;
    }
    auto image = std::make_unique<Image>();
    try {
        if (!image->getBitmap().loadProgramFile(files.front())) return true;
    } catch (const std::exception&) {
        return true;
    }
    // Emptying the back buffer makes its size differ from the view's, and that mismatch is what
    // leads paintFrame to rebuild the picture and forget the frame shown last.
    droppedPicture = std::move(image);
    // The next paint draws it into the picture surface.
    backBuffer = QImage();
    clearOnNextPaint = true;
    return true;
}

}  // namespace game::app
