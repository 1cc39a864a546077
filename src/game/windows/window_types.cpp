/*
 * Maps window type ids to factories and uses them to create children on demand. The table is
 * filled with the standard windows on first use, and registerWindowType adds to it or replaces
 * entries; lookups and changes take the registry's mutex. createStandardWindow finds the factory,
 * checks the scope, runs it and attaches the result to the parent, while findChildOfType searches
 * the parent's existing children and does not touch the registry.
 */
#include "game/windows/window_types.h"

#include <map>
#include <mutex>

#include "foundation/message_box.h"
#include "game/windows/game_list.h"
#include "game/windows/game_text_field.h"
#include "game/windows/game_window.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/game_label.h"

namespace game {

namespace {

struct Entry {
    WindowTypeScope scope;
    WindowFactory factory;
    bool shared;
};

template <class Window>
WindowFactory make() {
    return [](GameWindow&) -> GameWindow* { return new Window(); };
}

struct Registry {
    std::mutex mutex;
    std::map<int, Entry> entries;

    Registry() {
        const auto any = WindowTypeScope::AnyWindow;
        // The one standard factory here that uses the parent; those from make ignore it.
        entries[kTitleLabelId] = {any, [](GameWindow& parent) -> GameWindow* { return makeTitleLabel(parent); }, false};
        entries[kGameListId] = {any, make<GameList>(), false};
        entries[kMenuWindowId] = {any, make<MenuWindow>(), false};
        entries[kMenuWindow2Id] = {any, make<MenuWindow>(), false};
        entries[kMenuWindow3Id] = {any, make<MenuWindow>(), false};
        entries[kYesNoMenuWindowId] = {any, make<YesNoMenuWindow>(), false};
        entries[kTextFieldId] = {any, make<GameTextField>(), false};
        entries[kMessageWindowId] = {any, make<MessageWindow>(), false};
        // Registered for containers only, so createStandardWindow refuses it when asked as
        // AnyWindow.
        entries[kGameTableId] = {WindowTypeScope::Container, make<GameTable>(), false};
    }
};

Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

}  // namespace

void registerWindowType(int typeId, WindowTypeScope scope, WindowFactory factory, bool shared) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries[typeId] = Entry{scope, std::move(factory), shared};
}

bool isSharedWindowType(int typeId) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.entries.find(typeId);
    return found != r.entries.end() && found->second.shared;
}

bool isWindowTypeRegistered(int typeId) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.entries.count(typeId) != 0;
}

GameWindow* createStandardWindow(GameWindow& parent, int typeId, WindowTypeScope askedAs) {
    // Copied out under the lock and run after its release: the mutex is not recursive, so a
    // factory that reached the registry would otherwise deadlock. It stays empty for an unknown id
    // and for a wrong scope, and both end in the same message.
    WindowFactory factory;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto found = r.entries.find(typeId);
        if (found != r.entries.end() &&
            (found->second.scope == WindowTypeScope::AnyWindow || askedAs == WindowTypeScope::Container))
            factory = found->second.factory;
    }
    if (!factory) {
        showMessage(std::string_view("Undefined WindowID"));
        return nullptr;
    }
    GameWindow* window = factory(parent);
    if (!window) return nullptr;
    // Until addComponent accepts the window it belongs to this function, so a refusal has to
    // delete it.
    if (!parent.addComponent(window, typeId)) {
        delete window;
        return nullptr;
    }
    return window;
}

GameWindow* findChildOfType(const GameWindow& parent, int typeId) {
    WindowTreeLock lock(windowTreeMutex());
    const auto& children = parent.getComponents();
    // Searched from the back, so of several children with the same id the last one in the list
    // wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getTypeId() == typeId) return *it;
    return nullptr;
}

}  // namespace game
