#pragma once
// ListSnapshot<Database, Model>: a copy of every record of a list singleton (ids, markers, names
// and texts), put back by restore, so that a cancelled dialog leaves the list as its file holds
// it. The list's unread mark needs no copy: only a load changes it, and a save refuses while it
// is set.
#include <memory>
#include <vector>

namespace editor {

template <class Database, class Model>
class ListSnapshot {
public:
    void take() {
        const Database& list = Database::getInstance();
        records.clear();
        records.reserve(static_cast<size_t>(list.size()));
        for (int i = 0; i < list.size(); ++i) records.push_back(*list.get(i));
    }
    void restore() const {
        Database& list = Database::getInstance();
        list.clear();
        for (const Model& record : records) list.insert(std::make_unique<Model>(record), -1);
    }
    int size() const { return static_cast<int>(records.size()); }

private:
    std::vector<Model> records;
};

}  // namespace editor
