/*
 * Keeps the two window styles in one shared object and tells the registered listeners when either
 * changes. The setters store the new value before notifying, so a listener that reads the style
 * back sees it.
 */
#include "game/windows/window_style.h"

#include <vector>

namespace game {

GameWindowStyle& GameWindowStyle::getInstance() {
    static GameWindowStyle style;
    return style;
}

void GameWindowStyle::setPartyStyle(int value) {
    if (value == partyStyle) return;
    partyStyle = value;
    notifyAll();
}

void GameWindowStyle::setBattleStyle(int value) {
    if (value == battleStyle) return;
    battleStyle = value;
    notifyAll();
}

void GameWindowStyle::addStyleChangeListener(StyleChangeListener* listener) {
    std::lock_guard lock(mutex);
    listeners.insert(listener);
}

void GameWindowStyle::removeStyleChangeListener(StyleChangeListener* listener) {
    std::lock_guard lock(mutex);
    listeners.erase(listener);
}

void GameWindowStyle::notifyAll() {
    // Listeners are called from a copy with the mutex released, so onStyleChanged may add or
    // remove listeners without a deadlock or a broken iteration.
    std::vector<StyleChangeListener*> copy;
    {
        std::lock_guard lock(mutex);
        copy.assign(listeners.begin(), listeners.end());
    }
    for (StyleChangeListener* listener : copy) listener->onStyleChanged();
}

}  // namespace game
