/*
 * Coordinates painting, deletion and lookup in the window tree through one shared mutex. A
 * deletion asked by the painting thread goes into deferred and is drained after the paint, while
 * other threads raise deleting and then wait for the mutex. The root's listener set has a mutex of
 * its own. Two free functions carry changed settings or a new language to the live windows.
 */
#include "game/windows/game_window_container.h"

#include <algorithm>
#include <chrono>
#include <typeinfo>

#include "foundation/file_logger.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"

namespace game {

namespace {

// The warning text in deleteComponent spells out this figure too, so change both together.
constexpr std::chrono::milliseconds kPaintWaitLog{500};

}  // namespace

GameWindowContainer::GameWindowContainer() {
    setClassName("GameWindowContainer");
}

GameWindowContainer::~GameWindowContainer() = default;

WindowRoot& GameWindowContainer::getInstance() {
    // Never destroyed: windows must go while the Qt application exists (reset does that).
    static auto* root = new WindowRoot;
    return *root;
}

void GameWindowContainer::reset() { getInstance().getContainer().deleteAllComponents(); }

GameWindow* GameWindowContainer::getComponent(int typeId) {
    WindowTreeLock lock(windowTreeMutex());
    // Searched from the back, so of two children with the same type the later one is returned.
    for (auto it = getComponents().rbegin(); it != getComponents().rend(); ++it)
        if ((*it)->getTypeId() == typeId) return *it;
    return createStandardWindow(*this, typeId, WindowTypeScope::Container);
}

void GameWindowContainer::markEdgeFill() {
    WindowTreeLock lock(windowTreeMutex());
    for (GameWindow* child : getComponents())
        if (child->getTypeId() != kPartyStatusWindowId) child->setEdgeFill(true);
}

bool GameWindowContainer::isStill() {
    WindowTreeLock lock(windowTreeMutex());
    // Only an object of exactly this class can be reported still here; a subclass counts as moving
    // unless it overrides this method.
    if (typeid(*this) != typeid(GameWindowContainer)) return false;
    GameWindow* focused = getFocusedComponent();
    return (!focused || focused->isStill()) && areVisibleChildrenStill();
}

void GameWindowContainer::paint(Graphics& g) {
    WindowTreeLock lock(windowTreeMutex());
    // Nothing is drained on this return: deferred windows stay queued until a paint runs to its
    // end.
    if (deleting.load()) return;
    paintingThread.store(std::this_thread::get_id());
    painting.store(true);
    GameWindow::paint(g);
    painting.store(false);
    paintingThread.store(std::thread::id());
    std::vector<GameWindow*> pending;
    // painting is false by now, so deleteComponent destroys these windows instead of queueing them
    // again. This thread still holds the tree mutex, so the mutex must let its owner lock it
    // again.
    pending.swap(deferred);
    for (GameWindow* child : pending) deleteComponent(child);
}

void GameWindowContainer::deleteComponent(GameWindow* child) {
    if (painting.load() && paintingThread.load() == std::this_thread::get_id()) {
        // Null and repeated requests are dropped, since a window queued twice would be deleted
        // twice.
        if (child && std::find(deferred.begin(), deferred.end(), child) == deferred.end()) deferred.push_back(child);
        return;
    }
    // Raised before the mutex is sought, so a paint that gets the mutex first returns at once and
    // the deletion need not wait for a whole frame.
    deleting.store(true);
    // A plain wait (no timed lock, which the thread checker cannot follow), said afterwards
    // when the paint held it long.
    std::unique_lock lock(windowTreeMutex(), std::try_to_lock);
    if (!lock.owns_lock()) {
        const auto start = std::chrono::steady_clock::now();
        lock.lock();
        if (std::chrono::steady_clock::now() - start >= kPaintWaitLog)
            FileLogger::getInstance().warn(u"GameWindowContainer: a deletion waited for a paint longer than 500 ms");
    }
    GameWindow::deleteComponent(child);
    deleting.store(false);
}

void WindowRoot::addListener(NotifyListener* listener) {
    std::lock_guard lock(mutex);
    if (listener) listeners.insert(listener);
}

void WindowRoot::removeListener(NotifyListener* listener) {
    std::lock_guard lock(mutex);
    listeners.erase(listener);
}

std::vector<NotifyListener*> WindowRoot::getListeners() {
    std::lock_guard lock(mutex);
    // A copy, so callers can notify without holding the mutex; a listener removed afterwards is
    // still in a copy already taken.
    return {listeners.begin(), listeners.end()};
}

void updateGameWindows() {
    refreshWindowSkin();
    const WindowSettings& settings = windowSettings();
    const COLORREF background = settings.windowBackgroundColor();
    // Clamped before narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
    const uint8_t alpha = static_cast<uint8_t>(std::clamp(settings.windowAlpha(), 0, 255));
    for (GameWindow* window : liveWindows()) {
        if (window->getBackgroundColor() != background) window->setBackgroundColor(background);
        if ((window->getStyle() & kStyleFramed) != 0 && window->getWidth() > 0 && window->getOpacity() != alpha) {
            window->setOpacity(alpha);
            window->renderFrameSurface();
        }
    }
}

void refreshAllWindowTexts() {
    for (GameWindow* window : liveWindows()) window->refreshTexts();
}

}  // namespace game
