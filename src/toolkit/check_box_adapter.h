#pragma once
// CheckBoxAdapter: one check box per text item, owned by the adapter and made inside the parent
// the list asks for (a grid), so a CheckBoxListView or any grid can show a set of flags.
#include <memory>
#include <string>
#include <vector>

#include "toolkit/adapter.h"
#include "toolkit/check_box.h"

namespace toolkit {

class CheckBoxAdapter : public Adapter {
public:
    CheckBoxAdapter() = default;
    explicit CheckBoxAdapter(const std::vector<std::string>& texts);

    void add(const std::string& text);
    int getCount() const override { return static_cast<int>(items.size()); }
    // The item's check box, made inside parent's window when it has none there yet; null for
    // an index outside the items or without a parent window.
    Component* getView(int index, Component* reusable, Component* parent) override;
    bool isEnabled(int index) const override;
    std::string getItemText(int index) const override;
    void setEnabled(int index, bool enabled) override;
    void remove(int index) override;
    void clear() override { items.clear(); }
    CheckBox* getCheckBox(int index) const;

private:
    struct Item {
        std::string text;
        bool enabled = true;
        std::unique_ptr<CheckBox> box = std::make_unique<CheckBox>();
    };
    bool valid(int index) const { return index >= 0 && index < getCount(); }
    std::vector<Item> items;
};

}  // namespace toolkit
