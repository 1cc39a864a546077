/*
 * Turns Qt's window events into calls on the game app and entries in the shared held-key table. A
 * key press first updates that table, is dropped if it is a repeat, is then offered to the
 * shortcuts, and what is left goes to the app as a game key. A release records its key and time
 * stamp, which the next press is compared with to spot a repeat. Shortcuts and dropped files are
 * queued for the start of the next frame, while plain keys and mouse buttons reach the app inside
 * the event handler.
 */
#include "game/app/game_view.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <exception>

#include "game/app/accelerator_filter.h"
#include "game/app/accelerator_manager.h"
#include "game/app/game_app.h"
#include "game/windows/input_state.h"
#include "toolkit/key_names.h"
#include "toolkit/key_table.h"
#include "toolkit/key_table.h"

namespace game::app {

namespace {

bool isRightModifier(const QKeyEvent& event) { return toolkit::isRightModifierSymbol(event.nativeVirtualKey()); }

// The codes are Windows' virtual keys for mouse buttons; 3 is skipped because that value is
// VK_CANCEL. Other buttons give 0.
int mouseButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    case Qt::XButton1: return 5;
    case Qt::XButton2: return 6;
    default: return 0;
    }
}

// The code without a side. The key handlers also use the 0 to tell that a key is no modifier.
int genericModifierCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    default: return 0;
    }
}

}  // namespace

GameView::GameView(GameApp& app, QWidget* parent) : QWidget(parent), app(app) {
    // With these two attributes Qt does not clear the widget before paintEvent, so one frame
    // replaces another without a flash of background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Typing in the game never goes to an input method; the text field's dialog has its own.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
}

int GameView::sidedModifierCode(int qtKey, bool rightSide) {
    switch (qtKey) {
    case Qt::Key_Shift: return rightSide ? 0xA1 : 0xA0;
    case Qt::Key_Control: return rightSide ? 0xA3 : 0xA2;
    case Qt::Key_Alt: return rightSide ? 0xA5 : 0xA4;
    default: return 0;
    }
}

uint32_t GameView::keyMessageParam(int qtKey, bool keypad, bool rightSide) {
    // The low word is the repeat count, fixed at 1. A left Shift that is not extended gives 1 |
    // 0xA0 << 16, which is 0x00A00001.
    uint32_t param = 1;
    if (toolkit::isExtendedKey(qtKey, keypad, rightSide)) param |= 1u << 24;
    if (const int sided = sidedModifierCode(qtKey, rightSide)) param |= static_cast<uint32_t>(sided) << 16;
    return param;
}

void GameView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& buffer = app.getBackBuffer();
    if (buffer.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(0, 0, buffer);
}

bool GameView::isRepeatPress(const QKeyEvent& event) const {
    if (event.isAutoRepeat()) return true;
    // A zero time stamp must not pair with another zero one, and releasedKey is 0 while no release
    // waits for its match.
    return releasedKey != 0 && event.key() == releasedKey && event.timestamp() != 0 && event.timestamp() == releasedAt;
}

void GameView::keyPressEvent(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const bool right = isRightModifier(*event);
    int vk = toolkit::toVirtualKey(event->key(), keypad);
    // Qt reports the keypad's Enter as a key of its own. Press and release both give it Return's
    // code, so the entry held here is cleared again.
    if (event->key() == Qt::Key_Enter) vk = 0x0D;
    GameInputState& input = gameInputState();
    const bool repeat = isRepeatPress(*event);
    // Cleared after isRepeatPress has read it, so a release can match the very next press and not
    // a later one.
    releasedKey = 0;
    const auto hold = [&](int code) { repeat ? input.keepHeld(code) : input.setHeld(code, true); };
    if (const int generic = genericModifierCode(event->key())) {
        hold(generic);
        // A modifier is held under two codes, for example right Ctrl under 0x11 and 0xA3, and the
        // release clears both.
        hold(sidedModifierCode(event->key(), right));
    } else {
        hold(vk);
    }
    // The key is still held: its repeat is no new press (it ran the action of the window its
    // first press had opened again and again).
    if (repeat) return;
    if (const int generic = genericModifierCode(event->key())) vk = generic;
    if (vk == 0) return;
    if (const int command = AcceleratorManager::getInstance().translate(vk, shortcutModifiers(event->modifiers()))) {
        // A shortcut is the window's command, not a key of the game.
        GameApp& owner = app;
        app.postToFrameStart([&owner, command] { owner.onAcceleratorCommand(command); });
        return;
    }
    // A key the key table has no code for still reaches the app, as its plain virtual key, but is
    // not injected.
    const int code = toolkit::keyCodeFromMessage(vk, keyMessageParam(event->key(), keypad, right));
    int key = vk;
    if (code != 0) {
        input.injectKey(code);
        key = code;
    }
    // An exception must not travel through Qt's event dispatch, so it is handed to the app here.
    try {
        app.onKeyDown(key);
    } catch (const std::exception& error) {
        app.failWith(error.what());
    }
}

void GameView::keyReleaseEvent(QKeyEvent* event) {
    // The releases inside an auto-repeat are skipped, so the key stays held in the table for as
    // long as it is down.
    if (event->isAutoRepeat()) return;
    releasedKey = event->key();
    releasedAt = event->timestamp();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    GameInputState& input = gameInputState();
    if (const int generic = genericModifierCode(event->key())) {
        input.setHeld(generic, false);
        input.setHeld(sidedModifierCode(event->key(), isRightModifier(*event)), false);
        return;
    }
    int vk = toolkit::toVirtualKey(event->key(), keypad);
    if (event->key() == Qt::Key_Enter) vk = 0x0D;
    input.setHeld(vk, false);
}

void GameView::mousePressEvent(QMouseEvent* event) {
    try {
        app.onMouseButton(mouseButtonCode(event->button()), true);
    } catch (const std::exception& error) {
        app.failWith(error.what());
    }
}

void GameView::mouseReleaseEvent(QMouseEvent* event) {
    app.onMouseButton(mouseButtonCode(event->button()), false);
}

void GameView::focusInEvent(QFocusEvent*) { app.onFocusChanged(); }

void GameView::focusOutEvent(QFocusEvent*) { app.onFocusChanged(); }

void GameView::closeEvent(QCloseEvent* event) {
    // The loop closes the window between frames, never inside an event handler.
    event->ignore();
    app.requestClose();
}

void GameView::resizeEvent(QResizeEvent*) { app.layoutChildren(width(), height()); }

void GameView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void GameView::dropEvent(QDropEvent* event) {
    dropUrls(event->mimeData()->urls());
    event->acceptProposedAction();
}

void GameView::dropUrls(const QList<QUrl>& urls) {
    std::vector<std::u16string> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdU16String());
    }
    // The list is copied into the queued call because the drop event is gone by then. Links that
    // are not local files were left out above.
    app.postToFrameStart([this, files] { app.onFileDropped(files); });
}

}  // namespace game::app
