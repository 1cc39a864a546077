#pragma once
// Adapters stand between a list-like control and its data: the control asks for the number of
// items, each item's text, id and enabled flag and, for lists of embedded controls, the item's
// view. Pure C++ (the game's in-game lists use them on script threads); only view adapters
// know components, and only by pointer.
#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/text_rules.h"

namespace toolkit {

class Component;

class Adapter {
public:
    virtual ~Adapter() = default;
    virtual int getCount() const = 0;
    virtual int getItemId(int index) const { return index; }
    // The item's view, made or moved inside `parent`; null for adapters without views.
    virtual Component* getView(int index, Component* reusable, Component* parent) {
        (void)index, (void)reusable, (void)parent;
        return nullptr;
    }
    virtual bool isEmpty() const { return getCount() == 0; }
    virtual bool isEnabled(int index) const = 0;
    virtual std::string getItemText(int index) const = 0;
    virtual void setEnabled(int index, bool enabled) = 0;
    virtual void setItemId(int index, int id) { (void)index, (void)id; }
    virtual void remove(int index) = 0;
    virtual void clear() {}
    virtual void swap(int index1, int index2) { (void)index1, (void)index2; }
};

template <typename T>
class ListAdapter : public Adapter {
public:
    bool isEnabled(int index) const override { return index >= 0 && index < getCount(); }
    void setEnabled(int, bool) override {}
    void remove(int) override {}
    // Kept without effect in every toolkit adapter (a slot subclasses may fill).
    virtual void notifyChanged() {}
    virtual T& getItem(int index) = 0;
};

struct ListItem {
    ListItem() = default;
    ListItem(std::string text, int id) : text(std::move(text)), id(id) {}
    std::string text;
    bool enabled = true;
    int id = 0;
};

// Text items held by value. getItemText, getItem, swap and setItemText throw
// std::out_of_range for an index outside the items; the other operations answer or ignore.
class DefaultListAdapter : public ListAdapter<ListItem> {
public:
    int getCount() const override { return static_cast<int>(items.size()); }
    int getItemId(int index) const override { return valid(index) ? items[toSize(index)].id : 0; }
    bool isEnabled(int index) const override { return valid(index) && items[toSize(index)].enabled; }
    std::string getItemText(int index) const override { return items.at(toSize(index)).text; }
    ListItem& getItem(int index) override { return items.at(toSize(index)); }
    void setEnabled(int index, bool enabled) override {
        if (valid(index)) items[toSize(index)].enabled = enabled;
    }
    void setItemId(int index, int id) override {
        if (valid(index)) items[toSize(index)].id = id;
    }
    // An index outside the items is ignored.
    void remove(int index) override {
        if (valid(index)) items.erase(items.begin() + index);
    }
    void clear() override { items.clear(); }
    void swap(int index1, int index2) override {
        ListItem& first = items.at(toSize(index1));
        ListItem& second = items.at(toSize(index2));
        if (index1 != index2) std::swap(first, second);
    }
    void add(const ListItem& item) { items.push_back(item); }
    void setItemText(const std::string& text, int index) { items.at(toSize(index)).text = text; }

private:
    bool valid(int index) const { return index >= 0 && index < getCount(); }
    // A negative index becomes a huge one, so `at` throws for it too.
    static size_t toSize(int index) { return index < 0 ? ~size_t{0} : static_cast<size_t>(index); }
    std::vector<ListItem> items;
};

// Pointers to objects, owned (deleted when removed) unless `ownsItems` is false.
template <typename T>
class ArrayAdapter : public ListAdapter<T*> {
public:
    explicit ArrayAdapter(bool ownsItems = true) : ownsItems(ownsItems) {}
    ~ArrayAdapter() override { clear(); }
    ArrayAdapter(const ArrayAdapter&) = delete;
    ArrayAdapter& operator=(const ArrayAdapter&) = delete;

    int getCount() const override { return static_cast<int>(items.size()); }
    T*& getItem(int index) override { return items.at(toSize(index)); }
    // A string item is its own text; a component's text is its name.
    std::string getItemText(int index) const override {
        const T* item = items.at(toSize(index));
        if constexpr (std::is_same_v<T, std::string>) {
            return *item;
        } else {
            return item->getName();
        }
    }
    void remove(int index) override {
        if (index < 0 || index >= getCount()) return;
        if (ownsItems) delete items[static_cast<size_t>(index)];
        items.erase(items.begin() + index);
    }
    void clear() override {
        while (getCount() > 0) remove(0);
    }
    void add(T* item) { items.push_back(item); }
    bool isOwningItems() const { return ownsItems; }

protected:
    static size_t toSize(int index) { return index < 0 ? ~size_t{0} : static_cast<size_t>(index); }
    std::vector<T*> items;
    bool ownsItems;
};

}  // namespace toolkit
