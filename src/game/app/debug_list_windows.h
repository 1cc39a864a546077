#pragma once
// The list tools of the debug window: each shows one list of the running game's records,
// right of the debug menu over the whole screen height, and acts on a chosen row (flags,
// stock, message previews, novel previews, the current map's events, test battles).
// Cancelling the list closes the tool.
#include <functional>
#include <memory>
#include <string>

#include "game/menus/adapted_list.h"
#include "game/windows/game_window.h"

class EventManager;

namespace game {
class NotifyListener;
class NovelWindow;
}  // namespace game

namespace game::app {

// What the opening scene offers the debug window: a battle with the enemy of that id (-1 lets
// the scene choose).
class DebugEventListener {
public:
    virtual ~DebugEventListener() = default;
    virtual void startEncounter(int enemyId) = 0;
};

// Starts a script of the debug tools (the game's script starter unless a test replaced it).
void runDebugScript(const std::u16string& text);
// Replaces the starter (null restores it); answers the previous one.
using DebugScriptRunner = std::function<void(const std::u16string&)>;
DebugScriptRunner setDebugScriptRunner(DebugScriptRunner runner);

// The notification of a chosen row: event id 9, first argument the row.
constexpr int kDebugRowChosen = 9;

// The stock after one choice in the stock tool: +1 below 5, +5 below 20, +20 below 100, +50
// below 255 (at most 255); 255 wraps to 0.
int nextStockCount(int stock);
// The stock tool's T key: every named item with a price above 0 whose stock is 0 gets 100, one
// whose stock is 100 gets 0.
void toggleShopStocks();
// The rows of the event tool: one per event of the list (none for null), ids the indexes.
std::unique_ptr<DefaultListAdapter> makeEventRows(const EventManager* events);
// The event list of the party's current map (null on no map).
EventManager* currentMapEvents();

// A hidden novel window over the whole screen, for the previews.
NovelWindow* makePreviewNovelWindow();
// A frame of a preview's novel window: false when it has no focus. Once it gives the focus up it
// is reset and hidden, and `back` (null: none) gets the focus among the owner's children.
bool updateNovelPreview(GameWindow& owner, NovelWindow& novel, GameWindow* back);

class AbstractDebugListWindow : public GameWindow {
public:
    AbstractDebugListWindow();
    ~AbstractDebugListWindow() override;

    void update() override;
    // A chosen row; the base tells the notify listeners.
    virtual void onItemChosen(int index);

    // Makes the list (x 80, the rest of the screen) with the adapter, adds and focuses it.
    void setAdapter(std::unique_ptr<DefaultListAdapter> adapter);
    void addNotifyListener(NotifyListener* listener) { notifyListener = listener; }
    AdaptedList* getList() const { return list; }

protected:
    AdaptedList* list = nullptr;

private:
    NotifyListener* notifyListener = nullptr;
};

class FlagManagerWindow : public AbstractDebugListWindow {
public:
    FlagManagerWindow();
    // Toggles the flag, re-applies the current map's event conditions and redraws the view.
    void onItemChosen(int index) override;
};

class ShopManagerWindow : public AbstractDebugListWindow {
public:
    ShopManagerWindow();
    void update() override;
    void onItemChosen(int index) override;
};

class MessageListWindow : public AbstractDebugListWindow {
public:
    MessageListWindow();
    // Shows the message through a script's msg.
    void onItemChosen(int index) override;
};

class NovelsWindow : public AbstractDebugListWindow {
public:
    NovelsWindow();
    void update() override;
    // Plays the novel script in the novel window.
    void onItemChosen(int index) override;
    NovelWindow& getNovelWindow() const { return *novelWindow; }

private:
    NovelWindow* novelWindow = nullptr;
};

class EventWindow : public AbstractDebugListWindow {
public:
    EventWindow();
    // Lists the events again when the party is on another map.
    void update() override;
    // Moves the party onto the event's cell facing its way, runs it and hides the list.
    void onItemChosen(int index) override;
    const std::u16string& getListedMap() const { return listedMap; }

private:
    void listEvents();
    std::u16string listedMap;
};

class BattleManagerWindow : public AbstractDebugListWindow {
public:
    explicit BattleManagerWindow(DebugEventListener* listener);
    void onItemChosen(int index) override;

private:
    DebugEventListener* sceneListener;
};

}  // namespace game::app
