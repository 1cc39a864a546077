#pragma once
// A list whose rows come from an adapter given to it (the logs' record adapters), so that row
// texts are made only for the rows that are drawn; and the base of those adapters: rows of
// records the adapter does not own, fixed once made.
#include <memory>
#include <string>
#include <vector>

#include "game/windows/game_list.h"

namespace game {

class AdaptedList : public GameList {
public:
    // Installs the adapter (the old one is freed); the cursor goes back to the first row.
    void setAdapter(std::unique_ptr<DefaultListAdapter> next);
    // The id of the record under the cursor, or -1 without rows.
    int getFocusedItemId();
};

template <class Record>
class RecordListAdapter : public DefaultListAdapter {
public:
    int getCount() const override { return static_cast<int>(records.size()); }
    int getItemId(int index) const override { return contains(index) ? records[size_t(index)]->getId() : -1; }
    bool isEnabled(int index) const override { return contains(index); }
    void setEnabled(int, bool) override {}
    void remove(int) override {}
    void clear() override {}
    void swap(int, int) override {}

    void add(Record* record) { records.push_back(record); }
    // The record of a row, or null.
    Record* get(int index) const { return contains(index) ? records[size_t(index)] : nullptr; }

protected:
    std::vector<Record*> records;
};

}  // namespace game
