// The natives that show a message, a menu, a yes/no question, an NPC encounter and a novel scene.
#include <algorithm>
#include <memory>
#include <vector>

#include "database/editor_lists.h"
#include "database/npc_list.h"
#include "game/menus/list_events.h"
#include "game/menus/party_status_window.h"
#include "game/script/game_api_host.h"
#include "game/script/game_api_support.h"
#include "game/script/game_script_api.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/novel_window.h"
#include "game/windows/play_events.h"
#include "script/script_containers.h"

namespace game {

using namespace api;

namespace {

// A message window holding the text, its height fitted to the first page at its width.
std::unique_ptr<MessageWindow> makeMessage(const std::u16string& text) {
    auto window = std::make_unique<MessageWindow>();
    window->clear();
    window->setText(text);
    window->sourceText = text;
    return window;
}

// Besides returning the height this changes the window's bounds and turns on fitHeight, so callers
// set the final bounds after it.
int fittedHeight(MessageWindow& window) {
    window.fitHeight = true;
    window.setBounds(window.getAbsoluteX(), window.getAbsoluteY(), window.getWidth(), window.getContentHeight(window.getWidth()));
    return window.getHeight();
}

// The chosen index of a menu: -1 when cancelled or not picked.
int chosenIndex(MenuWindow& menu) {
    // State 1 is a made pick. A window whose wait ended early, or never began, still has another
    // state and gives -1 even though some item has the focus.
    if (menu.cursor.cancelled || menu.cursor.state != 1) return -1;
    return menu.getFocusedIndex();
}

// Takes the items either from an Array, one per element, or from any other value's text, one per
// line.
std::vector<std::u16string> menuItems(const OperandData& value) {
    std::vector<std::u16string> items;
    if (value.isObject() && value.getClassName() == "Array") {
        for (const OperandData& element : static_cast<Array<OperandData>*>(value.getInstance())->elements)
            items.push_back(element.toString());
        return items;
    }
    const std::u16string text = value.toString();
    // Without this test the push after the loop would turn an empty text into one blank item, and
    // the caller could not tell that there is nothing to show.
    if (text.empty()) return items;
    size_t start = 0;
    // "a\n\nb" gives "a", "" and "b": blank lines stay as items, so the index the script gets back
    // matches the line it wrote.
    for (size_t lf = text.find(u'\n'); lf != std::u16string::npos; lf = text.find(u'\n', start)) {
        items.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    // The rest after the last line feed; a text ending in one therefore gets a blank last item.
    items.push_back(text.substr(start));
    return items;
}

// The question shown above the menu, inside the menu's frame.
void attachQuestion(MenuWindow& menu, const std::u16string& question) {
    auto message = makeMessage(question);
    message->setVisible(true);
    message->setStyle(message->getStyle() | 1);
    message->setLocalized(menu.isLocalized());
    // release() gives up this function's hold on the message, so from here the menu has to account
    // for it.
    menu.setAttachedWindow(message.release());
}

// The transcript's `message` event of a script's message: once per page, when the page is
// shown whole. `reported` is the page last reported.
void reportShownPage(MessageWindow& window, int& reported) {
    MessageDocument& document = window.document;
    // Called once a frame, so the page index is compared to keep a page that stays on screen from
    // being reported again.
    if (!hasPlayEventSink() || document.isFinished() || document.pageIndex == reported) return;
    const MessagePage* page = document.getCurrentPage();
    const std::u16string shown = document.getShownText();
    // The text is still being revealed: while fewer characters are shown than the page holds,
    // reporting is left to a later frame and `reported` is not advanced.
    if (!page || shown.size() < page->text.size()) return;
    reported = document.pageIndex;
    reportPlayEvent("message", shown);
}

}  // namespace

// Puts the window into the root, focuses it and waits until it closes. Returns false when the
// script is being stopped. The caller chooses whether the root deletes the window or only lets go
// of it.
bool GameScriptApi::showModalWindow(Interpreter& vm, GameWindow* window, bool deleteAfterwards, bool npcWindow) {
    GameApiHost& host = gameApiHost();
    // Taken before the wait, so that a change of scene during it can be noticed.
    const int scene = host.currentSceneId();
    GameWindowContainer& container = root();
    container.appendComponent(window);
    window->setFocused(true);
    // A thread that cannot wait skips the loop: the window is added and taken out again at once,
    // and the caller reads its result from a window nobody has used.
    if (canWait(vm)) {
        // The frames of this wait change nothing but what the window does itself.
        Thread::QuietWait quiet;
        while (!window->isClosed()) {
            vm.suspend();
            // A scene change ends an NPC window's wait even if the window is still open; other
            // windows wait until they close or the script stops.
            if (npcWindow && host.currentSceneId() != scene) break;
            if (vm.isStopping()) break;
        }
    }
    if (deleteAfterwards) {
        container.deleteComponent(window);
    } else {
        // Detaching leaves the window alive for callers that hold it in a unique_ptr and still
        // read the choice from it. Deleting it here would free it twice.
        container.detachComponent(window);
    }
    return !vm.isStopping();
}

int GameScriptApi::msg(Interpreter& vm) {
    const int n = vm.getTop();
    GameWindowContainer& container = root();
    // Remembered so that the focus can return once the message is gone.
    GameWindow* focus = container.getFocusedComponent();
    std::unique_ptr<MessageWindow> window = makeMessage(n >= 1 ? vm.getString(0) : std::u16string());
    // The script waits for the OK key: the pulsing marker says so.
    window->nextPageCursor.visible = true;
    const int x = n >= 2 ? placementArg(vm, 1) : window->getAbsoluteX();
    const int y = n >= 3 ? placementArg(vm, 2) : window->getAbsoluteY();
    const int width = n >= 4 ? placementArg(vm, 3) : window->getWidth();
    // The height is fitted only when the script gives none. The fitting sets bounds of its own, so
    // the final ones are applied on the next line.
    const int height = n >= 5 ? placementArg(vm, 4) : fittedHeight(*window);
    window->setBounds(x, y, width, height);
    // The root holds the window from here, and deleteComponent ends it after the wait; the
    // unique_ptr must no longer own it.
    MessageWindow* shown = window.release();
    container.appendComponent(shown);
    container.setFocusedComponent(shown);
    // -1 matches no page, so page 0 is reported even if it is already shown whole before the first
    // frame.
    int reported = -1;
    reportShownPage(*shown, reported);
    if (canWait(vm)) {
        // The end of the document, not the closing of the window, finishes the wait; a stopped
        // script leaves the loop early and still reaches the clean-up below.
        while (!shown->document.isFinished()) {
            if (!yieldFrame(vm)) break;
            reportShownPage(*shown, reported);
        }
    }
    container.deleteComponent(shown);
    container.setFocusedComponent(focus);
    return 0;
}

int GameScriptApi::menu(Interpreter& vm) {
    const int n = vm.getTop();
    // No arguments, or no items, means no menu: the native returns without setting a result.
    if (n == 0) return 0;
    const std::vector<std::u16string> items = menuItems(vm.argument(0));
    if (items.empty()) return 0;
    auto window = std::make_unique<MenuWindow>();
    window->setVisible(false);
    for (const std::u16string& item : items) window->addItem(item, 0);
    // Centring comes after the items are added and before the defaults are read, so omitted
    // arguments fall back to the centred position.
    window->centerOnScreen();
    const int defaults[4] = {window->getAbsoluteX(), window->getAbsoluteY(), window->getWidth(), window->getHeight()};
    int place[4] = {defaults[0], defaults[1], defaults[2], defaults[3]};
    // Arguments 1 to 4 are x, y, width and height. A call with the items, 5 and 6 sets only the
    // position and leaves the default size.
    for (int i = 0; i < 4 && i + 1 < n; ++i) place[i] = placementArg(vm, i + 1);
    // A negative height, like a negative x, y or width, falls back to the default: a menu the
    // player cannot see must not hold the script.
    for (int i = 0; i < 4; ++i)
        if (place[i] < 0) place[i] = defaults[i];
    window->setBounds(place[0], place[1], place[2], place[3]);
    window->setVisible(true);
    if (place[2] == 0) window->setStyle(window->getStyle() & ~1);
    // A sixth argument names the item the cursor starts on (a menu shown again after the
    // choice it gave, such as a town's, keeps the player's place); other values start on the first.
    if (n >= 6) {
        const int start = argInt(vm, 5);
        // Item 0 needs no call, as the cursor begins there, and a blank item is not given the
        // focus. With three items only 1 and 2 can be chosen this way.
        if (start > 0 && start < static_cast<int>(items.size()) && !items[size_t(start)].empty()) window->focusItem(start);
    }
    reportMenuItems(*window);
    // The window is only detached, not deleted, because the choice is read from it on the next
    // line.
    showModalWindow(vm, window.get(), false, false);
    vm.setReturnValue(OperandData(chosenIndex(*window)));
    return 0;
}

int GameScriptApi::yesno(Interpreter& vm) {
    const int n = vm.getTop();
    GameWindowContainer& container = root();
    GameWindow* focus = container.getFocusedComponent();
    auto window = std::make_unique<YesNoMenuWindow>();
    window->setVisible(false);
    const int defaults[4] = {window->getAbsoluteX(), window->getAbsoluteY(), window->getWidth(), window->getHeight()};
    int start = 0;
    // The question is optional. When the first argument is a string the placement moves along by
    // one: a question, 5 and 6 put x at argument 1, while a call with just 5 and 6 takes x from
    // argument 0.
    if (n >= 1 && vm.argument(0).type == VM_STRING) {
        attachQuestion(*window, vm.getString(0));
        start = 1;
    }
    int place[4] = {defaults[0], defaults[1], defaults[2], defaults[3]};
    for (int i = 0; i < 4 && start + i < n; ++i) place[i] = placementArg(vm, start + i);
    if (place[0] < 0) place[0] = defaults[0];
    if (place[1] < 0) place[1] = defaults[1];
    if (place[2] < 0) place[2] = defaults[2];
    if (place[2] == 0) window->setStyle(window->getStyle() & ~1);
    window->setBounds(place[0], place[1], place[2], place[3]);
    window->setVisible(true);
    reportMenuItems(*window);
    showModalWindow(vm, window.get(), false, false);
    const int chosen = chosenIndex(*window);
    // Cancelling or choosing index 1 gives 0, and everything else gives 1. That includes the -1 of
    // a menu left without a pick or a cancel.
    vm.setReturnValue(OperandData(!window->cursor.cancelled && chosen != 1 ? 1 : 0));
    // The window is destroyed before the focus goes back to the component that had it.
    window.reset();
    container.setFocusedComponent(focus);
    return 0;
}

int GameScriptApi::alert(Interpreter& vm) {
    const int n = vm.getTop();
    GameWindowContainer& container = root();
    GameWindow* focus = container.getFocusedComponent();
    auto window = std::make_unique<AlertWindow>();
    const std::u16string text = n >= 1 ? vm.getString(0) : std::u16string();
    window->clear();
    window->setText(text);
    window->sourceText = text;
    const int preferred = window->getPreferredWidth();
    // A preferred width of 0 keeps the window's own size. Otherwise the height is worked out for
    // that width, so that the centring below uses the right box.
    if (preferred != 0)
        window->setBounds(window->getAbsoluteX(), window->getAbsoluteY(), preferred, window->getContentHeight(preferred));
    // The alert may outlive this call, so the earlier focus is stored in the window instead of
    // being restored here.
    window->focusBack = focus;
    window->centerOnScreen();
    const int duration = n >= 2 ? argInt(vm, 1) : 2000;
    const bool wait = n >= 3 && argInt(vm, 2) != 0;
    const int x = n >= 4 ? placementArg(vm, 3) : window->getAbsoluteX();
    const int y = n >= 5 ? placementArg(vm, 4) : window->getAbsoluteY();
    const int width = n >= 6 ? placementArg(vm, 5) : window->getWidth();
    const int height = n >= 7 ? placementArg(vm, 6) : fittedHeight(*window);
    // Clamped before the cast, since -1 would become 4294967295 as an unsigned duration.
    window->duration = static_cast<uint32_t>(std::max(0, duration));
    window->setBounds(x, y, width, height);
    AlertWindow* shown = window.release();
    container.appendComponent(shown);
    container.setFocusedComponent(shown);
    int reported = -1;
    reportShownPage(*shown, reported);
    // Without the wait argument the script goes on at once and the alert remains in the root.
    if (!wait || !canWait(vm)) return 0;
    // The root is asked first because the alert may already have been deleted; isClosed() may be
    // called only while it is still listed.
    while (container.indexOfComponent(shown) != -1 && !shown->isClosed()) {
        if (!yieldFrame(vm)) break;
        // A closed alert leaves the root by itself: it is not touched once gone.
        if (container.indexOfComponent(shown) != -1) reportShownPage(*shown, reported);
    }
    // A closed alert that is still listed is deleted here. One still open because the script was
    // stopped is left to the root.
    if (container.indexOfComponent(shown) != -1 && shown->isClosed()) container.deleteComponent(shown);
    return 0;
}

int GameScriptApi::talk(Interpreter& vm) {
    vm.setReturnValue(OperandData(0));
    if (vm.getTop() != 1) throwArgumentCount("GameSystem::talk");
    const std::u16string key = vm.getString(0);
    const int index = findRecord(NPCList::getInstance(), key);
    // Index 0 is a valid NPC here, unlike in the item look-up.
    if (index < 0) throwNotFound(key, " <- Coundn't find this NPC.");
    GameApiHost& host = gameApiHost();
    std::unique_ptr<GameWindow> window = host.openNpcWindow(index);
    // With no window to show, the result changes from 0 to an empty text.
    if (!window) {
        vm.setReturnValue(OperandData(std::u16string_view()));
        return 0;
    }
    showModalWindow(vm, window.get(), false, true);
    // The window has left the root but is still owned here, so the host can read the battle result
    // from it.
    vm.setReturnValue(OperandData(std::u16string_view(host.npcResultText(*window))));
    return 0;
}

int GameScriptApi::novel(Interpreter& vm) {
    if (vm.getTop() != 1) throwArgumentCount("GameSystem::novel");
    const std::u16string key = vm.getString(0);
    const int index = findRecord(NovelScriptDatabase::getInstance(), key);
    if (index < 0) throwNotFound(key, " <- Coundn't find this novel id.");
    const NovelScriptData* scene = NovelScriptDatabase::getInstance().get(index);
    auto window = std::make_unique<NovelWindow>();
    // A missing record or a script the window does not accept ends the call quietly, before
    // anything is put on screen.
    if (!scene || !window->setScript(scene->getScript())) return 0;
    showModalWindow(vm, window.get(), false, false);
    // Play transcripts say how the reader went through the scene, as for a novel opened by dkit.
    if (window->isClosed()) reportPlayEvent("novel", u"end " + NovelWindow::formatChoiceRecord(window->getChoiceRecord()));
    return 0;
}

}  // namespace game
