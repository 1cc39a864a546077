/*
 * Keeps the rows in a vector and treats a bad index in one of two ways: methods that test contains
 * do nothing or return a default, while those that go through at throw.
 */
#include "game/windows/list_adapter.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace game {

ListItem& DefaultListAdapter::at(int index, const char* operation) {
    if (!contains(index)) throw std::out_of_range(std::string("DefaultListAdapter::") + operation + ": index out of range");
    return items[static_cast<size_t>(index)];
}

const ListItem& DefaultListAdapter::at(int index, const char* operation) const {
    // Casting const away does no harm, as the other overload changes nothing and the result is
    // const again.
    return const_cast<DefaultListAdapter*>(this)->at(index, operation);
}

int DefaultListAdapter::getItemId(int index) const { return contains(index) ? items[static_cast<size_t>(index)].id : 0; }

bool DefaultListAdapter::isEnabled(int index) const {
    return contains(index) && items[static_cast<size_t>(index)].enabled;
}

std::u16string DefaultListAdapter::getItemText(int index) const { return at(index, "getItemText").text; }

void DefaultListAdapter::setEnabled(int index, bool flag) {
    if (contains(index)) items[static_cast<size_t>(index)].enabled = flag;
}

void DefaultListAdapter::setItemId(int index, int id) {
    if (contains(index)) items[static_cast<size_t>(index)].id = id;
}

void DefaultListAdapter::remove(int index) {
    // Later rows move down by one index, so indexes kept by a caller must be adjusted.
    if (contains(index)) items.erase(items.begin() + index);
}

void DefaultListAdapter::swap(int first, int second) {
    // Both indexes are checked before anything moves, so a bad one leaves the list unchanged.
    ListItem& a = at(first, "swap");
    ListItem& b = at(second, "swap");
    if (first != second) std::swap(a, b);
}

void DefaultListAdapter::setItemText(std::u16string text, int index) { at(index, "setItemText").text = std::move(text); }

ListItem& DefaultListAdapter::getItem(int index) { return at(index, "getItem"); }

}  // namespace game
