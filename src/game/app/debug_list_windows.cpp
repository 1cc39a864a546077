/*
 * Runs the list tools of the debug window and the helpers they share. A tool's constructor hands
 * rows to setAdapter, which creates and focuses the list; update then passes input to the list and
 * turns a choice into a call of the virtual onItemChosen. The database tools use adapters that
 * read live records, while the event rows are a snapshot that has to be rebuilt when the map
 * changes. Changes to the window tree are made under the window tree lock.
 */
#include "game/app/debug_list_windows.h"

#include <algorithm>
#include <utility>

#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "game/app/debug_adapters.h"
#include "game/app/player.h"
#include "game/menus/menu_texts.h"
#include "game/windows/game_window_container.h"
#include "game/windows/novel_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "map/event_conditions.h"
#include "map/event_manager.h"
#include "map/map2d.h"
#include "map/myr_map.h"
#include "media/script_threads.h"
#include "script/script_library.h"

namespace game::app {

namespace {

DebugScriptRunner& scriptRunner() {
    static DebugScriptRunner runner;
    return runner;
}

constexpr int kListX = 80;

}  // namespace

// An empty runner means the game's own startScript is used, so nothing has to be installed for
// normal play.
void runDebugScript(const std::u16string& text) {
    if (scriptRunner()) {
        scriptRunner()(text);
    } else {
        startScript(text);
    }
}

DebugScriptRunner setDebugScriptRunner(DebugScriptRunner runner) { return std::exchange(scriptRunner(), std::move(runner)); }

// Repeated choices from 0 give 1, 2, 3, 4, 5, 10, 15, 20, 40, 60, 80, 100, 150, 200, 250, 255 and
// then 0 again. The min matters only for the last step, where 250 + 50 would pass 255.
int nextStockCount(int stock) {
    if (stock >= 255) return 0;
    if (stock < 5) return stock + 1;
    if (stock < 20) return stock + 5;
    if (stock < 100) return stock + 20;
    return std::min(stock + 50, 255);
}

// Stocks other than 0 and 100 are left alone, so a count of 40 survives the key. A second call
// undoes the first, since the two values simply swap.
void toggleShopStocks() {
    MyrItemList& items = MyrItemList::getInstance();
    for (int i = 0; i < items.size(); ++i) {
        MyrItemModel* item = items.get(i);
        if (!item || item->getName(0).empty() || item->getPrice() <= 0) continue;
        if (item->getStock() == 0) {
            item->setStock(100);
        } else if (item->getStock() == 100) {
            item->setStock(0);
        }
    }
}

// The texts are built once, here, and do not follow later changes to the events. A null list gives
// an adapter without rows, so the tool still has a list to show and cancel.
std::unique_ptr<DefaultListAdapter> makeEventRows(const EventManager* events) {
    auto rows = std::make_unique<DefaultListAdapter>();
    if (events) {
        for (int i = 0; i < events->getEventCount(); ++i) rows->add(ListItem(eventRowText(i, *events->getEvent(i)), i));
    }
    return rows;
}

// The answer belongs to the map the party is on now, so callers ask again for each use instead of
// keeping the pointer across a map change.
EventManager* currentMapEvents() {
    Player& player = Player::getInstance();
    switch (player.getMapKind()) {
    case Player::kMap2D: return &player.getMap2D().getEventManager();
    case Player::kMaze: return &player.getFloor().getEventManager();
    default: return nullptr;
    }
}

NovelWindow* makePreviewNovelWindow() {
    const LayoutMetrics& m = layoutMetrics();
    auto* novel = new NovelWindow();
    novel->setBounds(0, 0, m.screenWidth, m.screenHeight);
    novel->setVisible(false);
    return novel;
}

// The focus of the novel window tells whether a preview is running. The frame in which the preview
// ends also answers true, so a caller such as NovelsWindow does not update its list in that same
// frame.
bool updateNovelPreview(GameWindow& owner, NovelWindow& novel, GameWindow* back) {
    if (!novel.isFocused()) return false;
    novel.update();
    if (novel.isFocused()) return true;
    WindowTreeLock lock(windowTreeMutex());
    novel.reset();
    novel.setVisible(false);
    if (back) {
        back->setVisible(true);
        owner.setFocusedComponent(back);
    }
    return true;
}

// ---- AbstractDebugListWindow ----------------------------------------------------------------

AbstractDebugListWindow::AbstractDebugListWindow() {
    setClassName("AbstractDebugListWindow");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
}

AbstractDebugListWindow::~AbstractDebugListWindow() = default;

// The list is created on the first call only; later calls swap its rows and focus it again, as
// EventWindow does after a map change.
void AbstractDebugListWindow::setAdapter(std::unique_ptr<DefaultListAdapter> adapter) {
    WindowTreeLock lock(windowTreeMutex());
    const LayoutMetrics& m = layoutMetrics();
    if (!list) {
        list = new AdaptedList();
        list->setBounds(kListX, 0, m.screenWidth - kListX, m.screenHeight);
        appendComponent(list);
    }
    list->setAdapter(std::move(adapter));
    setFocusedComponent(list);
}

void AbstractDebugListWindow::update() {
    // A tool that hid itself on a choice, such as the event or battle list, comes back with its
    // next update.
    if (!isVisible()) setVisible(true);
    updateFocusedComponent();
    if (!list) return;
    // The list giving up its focus ends the tool: the window drops its own focus too and handles
    // no choice in this frame.
    if (!list->isFocused()) {
        setFocused(false);
        return;
    }
    if (list->hasChoice()) {
        // The row is read and the choice cleared before the handler runs, so the next frame does
        // not act on the same choice again.
        const int row = list->cursorIndex;
        list->resetState();
        onItemChosen(row);
    }
}

void AbstractDebugListWindow::onItemChosen(int index) {
    if (notifyListener) notifyListener->notify(this, kDebugRowChosen, index, 0);
}

// ---- the tools ------------------------------------------------------------------------------

FlagManagerWindow::FlagManagerWindow() {
    setClassName("FlagManagerWindow");
    setAdapter(std::make_unique<GameDataListAdapter<FlagDatabase, FlagModel>>());
}

void FlagManagerWindow::onItemChosen(int index) {
    FlagModel* flag = FlagDatabase::getInstance().get(index);
    if (!flag) return;
    // Any value other than 0 becomes 0, so a flag holding 5 goes to 0 and then to 1, not back to
    // 5.
    flag->setValue(flag->getValue() == 0 ? 1 : 0);
    reportPlayEvent("flag", formatText("%d %d", flag->getId(), flag->getValue()));
    // Conditions are applied before the view is redrawn, so the redraw shows the events as the new
    // flag value leaves them. Without a current map only the flag changes.
    if (EventManager* events = currentMapEvents()) {
        refreshEventConditions(*events);
        Player::getInstance().refreshView();
    }
}

ShopManagerWindow::ShopManagerWindow() {
    setClassName("ShopManagerWindow");
    setAdapter(std::make_unique<GameDataListAdapter<MyrItemList, MyrItemModel>>());
}

void ShopManagerWindow::update() {
    AbstractDebugListWindow::update();
    // Checked after the base update, so T works on the stocks as a choice in the same frame left
    // them.
    if (scriptInputState().isKeyTyped('T')) toggleShopStocks();
}

void ShopManagerWindow::onItemChosen(int index) {
    MyrItemModel* item = MyrItemList::getInstance().get(index);
    if (!item) return;
    item->setStock(nextStockCount(item->getStock()));
    reportPlayEvent("stock", formatText("%d %d", item->getId(), int{item->getStock()}));
}

MessageListWindow::MessageListWindow() {
    setClassName("MessageListWindow");
    setAdapter(std::make_unique<GameDataListAdapter<MessageTable, MessageTableData>>());
}

void MessageListWindow::onItemChosen(int index) {
    const MessageTableData* message = MessageTable::getInstance().get(index);
    // The script is given the record's id, not the row: a message with id 12 in row 3 starts
    // msg(MessageTable.get(12));
    if (message) runDebugScript(formatText("msg(MessageTable.get(%d));", message->getId()));
}

NovelsWindow::NovelsWindow() {
    setClassName("NovelsWindow");
    setAdapter(std::make_unique<GameDataListAdapter<NovelScriptDatabase, NovelScriptData>>());
    novelWindow = makePreviewNovelWindow();
    appendComponent(novelWindow);
}

void NovelsWindow::update() {
    // While the preview runs, the list gets no update, so its input cannot start a second script.
    if (!updateNovelPreview(*this, *novelWindow, list)) AbstractDebugListWindow::update();
}

void NovelsWindow::onItemChosen(int index) {
    const NovelScriptData* novel = NovelScriptDatabase::getInstance().get(index);
    if (!novel) return;
    WindowTreeLock lock(windowTreeMutex());
    // A script that is refused leaves the novel window hidden and the focus on the list, so the
    // tool stays usable.
    if (!novelWindow->setScript(novel->getScript())) {
        novelWindow->reset();
        return;
    }
    novelWindow->setVisible(true);
    setFocusedComponent(novelWindow);
}

EventWindow::EventWindow() {
    setClassName("EventWindow");
    listEvents();
}

void EventWindow::listEvents() {
    // The name is remembered together with the rows made for it; update compares it with the
    // party's map and lists again before any choice is handled, so a row index fits the current
    // map's events.
    listedMap = Player::getInstance().getMapName();
    setAdapter(makeEventRows(currentMapEvents()));
}

void EventWindow::update() {
    if (Player::getInstance().getMapName() != listedMap) listEvents();
    AbstractDebugListWindow::update();
}

void EventWindow::onItemChosen(int index) {
    EventManager* events = currentMapEvents();
    GameEvent* event = events ? events->getEvent(index) : nullptr;
    if (!event) return;
    Player& player = Player::getInstance();
    // The party is placed and the view redrawn before the event runs, so the event starts with the
    // party already on its cell.
    player.setLocation(player.getMapName(), event->getColumn(), event->getRow(), event->getFacing().getValue());
    player.refreshView();
    event->run();
    setVisible(false);
}

BattleManagerWindow::BattleManagerWindow(DebugEventListener* listener) : sceneListener(listener) {
    setClassName("BattleManagerWindow");
    setAdapter(std::make_unique<GameDataListAdapter<MyrEnemyList, MyrEnemyData>>());
}

void BattleManagerWindow::onItemChosen(int index) {
    setVisible(false);
    const MyrEnemyData* enemy = MyrEnemyList::getInstance().get(index);
    // A row without a record still asks for a battle, with -1 as the id.
    if (sceneListener) sceneListener->startEncounter(enemy ? static_cast<int>(enemy->getId()) : -1);
}

}  // namespace game::app
