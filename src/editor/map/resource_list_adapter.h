#pragma once
// The rows of a resource drop-down: an optional "None" row, every catalogue file of one
// resource kind and, for the dungeon texture kinds, the files of the related texture kinds
// ("Graphics/Dungeon/Ceilings/rock.png" in a floor list). Rows are UTF-8 texts, each at most
// once; the adapter converts between a row and the path the floor model stores. No widget.
#include <string>
#include <string_view>
#include <unordered_set>

#include "toolkit/adapter.h"

class ResourceItemList;

namespace editor {

class ResourceListAdapter : public toolkit::ArrayAdapter<std::string> {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Whether a list of that kind starts with a "None" row.
        virtual bool showsNoneFor(int kind) const = 0;
    };

    // Builds every row from the catalogue at once; the listener, asked here only, may be null.
    ResourceListAdapter(int kind, const Listener* listener = nullptr);
    ~ResourceListAdapter() override;

    int getKind() const { return kind; }
    bool hasNoneEntry() const;
    // The row's own text ("" outside the rows).
    std::string getRow(int index) const;
    // The text the combo box shows: a row "folder/name" shows as "name (folder)", with
    // "Graphics/Dungeon/" left out of the folder part. "" outside the rows.
    virtual std::string getDisplayText(int index) const;
    std::string getItemText(int index) const override { return getDisplayText(index); }
    // Appends a row unless that very text is a row already.
    virtual void add(const std::string& text);
    // Removes the row and forgets its text, so that it can be added again.
    void remove(int index) override;
    // The value to store: "" for the "None" row, else the row's text ("" outside the rows).
    std::string getValue(int index) const;
    // The project-relative path of a row: "" for the "None" row; a row beginning with
    // "Graphics/Dungeon/" (letter case ignored) as it stands; else the kind's folder, "/" and
    // the row ("" outside the rows).
    std::string getPath(int index) const;
    // The first row whose text or path equals the path exactly; -1 when none does.
    int indexOfPath(std::string_view path) const;

private:
    bool valid(int index) const { return index >= 0 && index < getCount(); }
    // The rows' texts (views of the rows the adapter owns), so that each is added once.
    std::unordered_set<std::string_view> names;
    int kind;
    bool noneRow;
    std::string kindFolder;
};

// The path of the catalogue item at that index, "" past the list.
std::string getResourceFileName(const ResourceItemList& list, int index);

}  // namespace editor
