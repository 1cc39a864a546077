#pragma once
// The rows of the in-game lists: an adapter interface and the ready adapter of text items.
// Indexes outside the items (negative ones included) are ignored by the setters; getItemText,
// getItem, swap and setItemText throw std::out_of_range for them.
#include <string>
#include <vector>

namespace game {

class Adapter {
public:
    virtual ~Adapter() = default;
    virtual int getCount() const = 0;
    virtual int getItemId(int index) const { return index; }
    virtual bool isEmpty() const { return getCount() == 0; }
    virtual bool isEnabled(int index) const = 0;
    virtual std::u16string getItemText(int index) const = 0;
    virtual void setEnabled(int index, bool flag) = 0;
    virtual void setItemId(int, int) {}
    virtual void remove(int index) = 0;
    virtual void clear() {}
    virtual void swap(int, int) {}
};

struct ListItem {
    std::u16string text;
    bool enabled = true;
    int id = 0;

    ListItem() = default;
    ListItem(std::u16string itemText, int itemId) : text(std::move(itemText)), id(itemId) {}
};

class DefaultListAdapter : public Adapter {
public:
    int getCount() const override { return static_cast<int>(items.size()); }
    int getItemId(int index) const override;
    bool isEnabled(int index) const override;
    std::u16string getItemText(int index) const override;
    void setEnabled(int index, bool flag) override;
    void setItemId(int index, int id) override;
    void remove(int index) override;
    void clear() override { items.clear(); }
    void swap(int first, int second) override;

    void add(const ListItem& item) { items.push_back(item); }
    void setItemText(std::u16string text, int index);
    ListItem& getItem(int index);
    bool contains(int index) const { return index >= 0 && index < getCount(); }

private:
    // The item at index; throws std::out_of_range naming the operation when there is none.
    ListItem& at(int index, const char* operation);
    const ListItem& at(int index, const char* operation) const;
    std::vector<ListItem> items;
};

}  // namespace game
