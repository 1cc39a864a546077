#pragma once
// The root of the window tree and the facility windows that open shared windows inside
// themselves. A container paints under the window tree's lock (game_window.h), so no window is
// added, unlinked or destroyed while it paints. A deletion asked from another thread waits for
// the paint to end; one asked from inside the paint itself is carried out when the paint
// returns; a paint that starts during a deletion draws nothing.
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "game/windows/game_window.h"

namespace game {

// Told of events of the game (the scene machine notifies; nothing here does).
class NotifyListener {
public:
    virtual ~NotifyListener() = default;
    virtual void notify(void* source, int first, int second, int third) = 0;
};

class WindowRoot;

class GameWindowContainer : public GameWindow {
public:
    GameWindowContainer();
    ~GameWindowContainer() override;

    // The root record of the process (created on first use).
    static WindowRoot& getInstance();
    // Destroys the root's children (shared windows only closed). Programs call it at exit while
    // the Qt application still exists; tests between cases.
    static void reset();

    GameWindow* getComponent(int typeId) override;
    void paint(Graphics& g) override;
    // Its visible children and the focused one (which the frame updates) are still.
    bool isStill() override;
    void deleteComponent(GameWindow* child) override;
    // Sets the edge-band flag of every child except the party status window (type 1003), for an
    // encounter window right after it is built.
    void markEdgeFill();

    bool isPainting() const { return painting.load(); }
    bool isDeleting() const { return deleting.load(); }

private:
    std::atomic<bool> painting{false};
    std::atomic<bool> deleting{false};
    std::atomic<std::thread::id> paintingThread{};
    // Deletions asked from inside the paint, carried out when it returns.
    std::vector<GameWindow*> deferred;
};

class WindowRoot {
public:
    GameWindowContainer& getContainer() { return container; }
    void addListener(NotifyListener* listener);
    void removeListener(NotifyListener* listener);
    std::vector<NotifyListener*> getListeners();

private:
    std::mutex mutex;
    std::set<NotifyListener*> listeners;
    GameWindowContainer container;
};

// Applies the current window colour and opacity to every live window and looks for the skin
// picture again: framed windows get min(alpha, 255) and a freshly rendered frame.
void updateGameWindows();
// After a language switch: refreshTexts of every live window, in registration order.
void refreshAllWindowTexts();

}  // namespace game
