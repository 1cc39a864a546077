#pragma once
// DatabaseSheetPage<Database, Model>: the record dialog as a page of the "Database" sheet. It
// keeps its list's record texts from when it was made (after the sheet's loading); its save
// stores the shown record, then writes the list only when the texts differ from those kept, and
// keeps the new texts after a write. So OK and Apply change exactly the files whose records
// were edited, and a failed save keeps the sheet open.
//
// The sheet shows more rows than a list file holds (the loading pads the lists with default
// records): a padded record still without an id takes its row's id when the page is made (the
// lowest free id when another record has that one), so a record named on its row is usable by
// id at once; and a write leaves out the blank records at the end of the list (records equal to
// a default one with their id), which the next loading pads again.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/database/game_database_dialog.h"
#include "toolkit/messages.h"

namespace editor {

template <class Database, class Model>
class DatabaseSheetPage : public GameDatabaseDialog<Database, Model> {
public:
    DatabaseSheetPage() : keptTexts((giveRowIds(), Database::getInstance().recordTexts())) {
        this->setKeepsSheetOpenOnFailedSave(true);
    }

    // The record table and "Change Maximum..." under it follow the page's height: the page is
    // made at the dialog's default size and then given the sheet's page area.
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override {
        GameDatabaseDialog<Database, Model>::onSize(wParam, lParam);
        toolkit::Table& table = this->getItemTable();
        if (!table.getHWND()) return;
        const int height = toolkit::hiWord(static_cast<uintptr_t>(lParam));
        table.setSize(table.getWidth(), std::max(height - kListBottomMargin - table.getY(), 0));
        if (toolkit::Button& maximum = this->getMaximumButton(); maximum.getHWND())
            maximum.setLocation(table.getX(), table.getY() + table.getHeight());
    }

    bool save() override {
        if (Model* record = this->dataAt(this->currentIndex)) this->storeData(*record);
        std::vector<std::u16string> texts = Database::getInstance().recordTexts();
        if (texts == keptTexts) return true;
        if (!saveWithoutBlankEnd()) return false;
        keptTexts = std::move(texts);
        return true;
    }

private:
    // Room under the record table: "Change Maximum..." and a margin.
    static constexpr int kListBottomMargin = 40;
    static constexpr bool kIdsGiven = GameDatabaseDialog<Database, Model>::Traits::hasIds &&
                                      requires(Model& record) { record.setId(int32_t{0}); };

    static void giveRowIds() {
        if constexpr (kIdsGiven) {
            Database& list = Database::getInstance();
            std::set<long long> taken;
            for (int i = 0; i < list.size(); ++i) taken.insert(list.get(i)->getId());
            long long lowest = 0;
            bool changed = false;
            for (int i = 0; i < list.size(); ++i) {
                Model& record = *list.get(i);
                const long long given = record.getId();
                if (given >= 0) continue;
                long long id = i;
                if (taken.count(id)) {
                    while (taken.count(lowest)) ++lowest;
                    id = lowest;
                }
                taken.insert(id);
                record.setId(static_cast<int32_t>(id));
                changed = true;
            }
            if (changed) list.invalidateLookup();
        }
    }

    static bool isBlank(const Model& record) {
        Model blank;
        if constexpr (kIdsGiven) blank.setId(record.getId());
        return Database::recordText(record) == Database::recordText(blank);
    }

    // The list's save without its blank records at the end; they are back in the list after.
    static bool saveWithoutBlankEnd() {
        Database& list = Database::getInstance();
        std::vector<std::unique_ptr<Model>> blankEnd;
        while (list.size() > 0 && isBlank(*list.get(list.size() - 1))) {
            blankEnd.push_back(std::make_unique<Model>(*list.get(list.size() - 1)));
            list.remove(list.size() - 1);
        }
        const bool saved = list.save();
        for (auto record = blankEnd.rbegin(); record != blankEnd.rend(); ++record) list.insert(std::move(*record), -1);
        return saved;
    }

    std::vector<std::u16string> keptTexts;
};

}  // namespace editor
