#pragma once
// DatabaseSheetPage<Database, Model>: the record dialog as a page of the "Database" sheet. It
// keeps its list's record texts from when it was made (after the sheet's loading); its save
// stores the shown record, then writes the list only when the texts differ from those kept, and
// keeps the new texts after a write. So OK and Apply change exactly the files whose records
// were edited, and a failed save keeps the sheet open.
#include <string>
#include <vector>

#include "editor/database/game_database_dialog.h"

namespace editor {

template <class Database, class Model>
class DatabaseSheetPage : public GameDatabaseDialog<Database, Model> {
public:
    DatabaseSheetPage() : keptTexts(Database::getInstance().recordTexts()) {
        this->setKeepsSheetOpenOnFailedSave(true);
    }

    bool save() override {
        if (Model* record = this->dataAt(this->currentIndex)) this->storeData(*record);
        std::vector<std::u16string> texts = Database::getInstance().recordTexts();
        if (texts == keptTexts) return true;
        if (!Database::getInstance().save()) return false;
        keptTexts = std::move(texts);
        return true;
    }

private:
    std::vector<std::u16string> keptTexts;
};

}  // namespace editor
