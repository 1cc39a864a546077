#pragma once
// RecordNamesDialog<Database, Model>: the smallest concrete record dialog, on any list: the
// record table, "Change Maximum...", and the name of the current data language with the id
// label ("ID: " and the id, or the position for lists without ids). dkit's record commands
// and the tests drive the template through it; no menu of the editor opens it.
#include <string>

#include "editor/database/game_database_dialog.h"
#include "foundation/text_conversion.h"

namespace editor {

template <class Database, class Model>
class RecordNamesDialog : public GameDatabaseDialog<Database, Model> {
    using Base = GameDatabaseDialog<Database, Model>;

public:
    static constexpr int kClientWidth = 424;
    static constexpr int kClientHeight = 320;

    bool onInitDialog() override {
        const std::u16string tag = Database::getTagName();
        this->setTitleString(tag.empty() ? std::string("Records") : toMultiByte(tag));
        this->centerOn(kClientWidth, kClientHeight, nullptr);
        this->createRecordTable(8, 8, 200);
        this->createMaximumButton();
        this->createNameField(216, 8, 200, 20, true);
        this->createButtons(toolkit::Dialog::OkId | toolkit::Dialog::CancelId);
        this->initRows();
        return false;
    }
    bool onOk() override { return this->save(); }

    void showData(Model& record) override {
        this->setName(recordDisplayName(record));
        this->idLabel.setText("ID: " + std::to_string(Base::idOf(record, this->currentIndex)));
    }
    void storeData(Model& record) override { setRecordDisplayName(record, this->getName()); }
};

}  // namespace editor
