#pragma once
// The rows of the debug tools' lists. Each row starts with its index ("%03d "), then the
// record's own columns; a row past the list is the empty text. The adapters read the live
// databases, so a row shows a changed stock or flag at once.
#include <string>

#include "database/npc_list.h"
#include "game/menus/adapted_list.h"

class FlagModel;
class GameEvent;
class MessageTableData;
class MyrEnemyData;
class MyrItemModel;
class NovelScriptData;

namespace game::app {

// The columns after the index: "value name" for a flag ("false", "true " or the number), "id
// stock priceG name" for an item, "id pagesP: name" for a message, "id: name" for a novel
// script, an NPC and an NPC message, "Llevel: name" for an enemy. Names in the current language.
std::u16string debugRowText(const FlagModel& flag);
std::u16string debugRowText(const MyrItemModel& item);
std::u16string debugRowText(const MessageTableData& message);
std::u16string debugRowText(const NovelScriptData& novel);
std::u16string debugRowText(const MyrEnemyData& enemy);
std::u16string debugRowText(const NPC& npc);
std::u16string debugRowText(const NPC::Message& message);
// "%03d " of a row index.
std::u16string debugRowIndex(int index);
// The pages of a text split at the two-character mark "\f" that hold something besides line
// breaks.
int countMessagePages(const std::u16string& text);
// An event row: "index (column, row) kind:name" (the kind's name empty for an unknown kind).
std::u16string eventRowText(int index, const GameEvent& event);

// Rows over a database list's records in list order; every row is enabled.
template <class List, class Record>
class GameDataListAdapter : public DefaultListAdapter {
public:
    int getCount() const override { return List::getInstance().size(); }
    int getItemId(int index) const override {
        const Record* record = item(index);
        return record ? static_cast<int>(record->getId()) : -1;
    }
    bool isEnabled(int index) const override { return index >= 0 && index < getCount(); }
    std::u16string getItemText(int index) const override {
        const Record* record = item(index);
        return record ? debugRowIndex(index) + debugRowText(*record) : std::u16string();
    }
    void setEnabled(int, bool) override {}
    void remove(int) override {}
    void clear() override {}
    void swap(int, int) override {}

    // The record of a row, or null.
    Record* item(int index) const { return List::getInstance().get(index); }
};

// Rows over messages owned by their NPC: removing a row never deletes the message.
class ListableArrayAdapter : public RecordListAdapter<NPC::Message> {
public:
    std::u16string getItemText(int index) const override {
        const NPC::Message* message = get(index);
        return message ? debugRowIndex(index) + debugRowText(*message) : std::u16string();
    }
};

}  // namespace game::app
