/*
 * Keeps a list of texts, each with its own check box, and hands the boxes to a grid as views. The
 * objects exist from add on, but a box gets its window when getView first needs it in a parent.
 * Until then the item holds the enabled flag.
 */
#include "toolkit/check_box_adapter.h"

#include <QWidget>

namespace toolkit {

CheckBoxAdapter::CheckBoxAdapter(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) add(text);
}

void CheckBoxAdapter::add(const std::string& text) {
    items.emplace_back();
    items.back().text = text;
}

Component* CheckBoxAdapter::getView(int index, Component*, Component* parent) {
    if (!valid(index) || !parent || !parent->getHWND()) return nullptr;
    Item& item = items[static_cast<size_t>(index)];
    CheckBox& box = *item.box;
    // A box whose window sits in another parent is created again in this one, and the stored
    // enabled flag is applied to the new window.
    if (!box.getHWND() || box.getHWND()->parentWidget() != parent->getHWND()) {
        box.create(parent->getHWND(), item.text, 0, 0, 120, 20);
        box.setEnabled(item.enabled);
    }
    return &box;
}

bool CheckBoxAdapter::isEnabled(int index) const { return valid(index) && items[static_cast<size_t>(index)].enabled; }

std::string CheckBoxAdapter::getItemText(int index) const {
    return valid(index) ? items[static_cast<size_t>(index)].text : std::string();
}

void CheckBoxAdapter::setEnabled(int index, bool enabled) {
    if (!valid(index)) return;
    items[static_cast<size_t>(index)].enabled = enabled;
    items[static_cast<size_t>(index)].box->setEnabled(enabled);
}

void CheckBoxAdapter::remove(int index) {
    // Destroys the check box too, so pointers to it end here; later items move down one index.
    if (valid(index)) items.erase(items.begin() + index);
}

CheckBox* CheckBoxAdapter::getCheckBox(int index) const {
    return valid(index) ? items[static_cast<size_t>(index)].box.get() : nullptr;
}

}  // namespace toolkit
