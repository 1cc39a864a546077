#pragma once
// The "Type Database" sheet (command 238): "Weapons" (weapon types: names, hold type, the
// classes that may equip them) and "Spells" (spell types: names and short names). Both lists
// live in Data/Types.xml; each built page's save stores its shown record and writes the whole
// file when the types differ from the file's (so OK without edits leaves it as it is). Opening reloads the types and the classes; the tab in front at the last close opens
// next time. A failed write keeps the sheet open and is shown once per OK or Apply.
#include <functional>
#include <memory>

#include "database/type_databases.h"
#include "editor/database/database_adapters.h"
#include "editor/database/game_database_dialog.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/combo_box.h"
#include "toolkit/text_area.h"

namespace editor {

// Check box i is the class at list position i, captioned with its current name.
class ClassNameAdapter : public ClassDatabaseAdapter {
public:
    std::string getItemText(int index) const override;
};

class TypeDatabaseDialog : public GameDatabaseDialog<WeaponTypeDatabase, WeaponTypeModel> {
public:
    enum : int { kHoldTypeId = 300 };

    TypeDatabaseDialog();
    ~TypeDatabaseDialog() override;

    bool onInitDialog() override;
    bool save() override;
    bool onSetActive() override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void setDataCount(int count) override;
    bool isEditable(int) override { return true; }
    void showData(WeaponTypeModel& record) override;
    // Members without a box (a class position beyond the boxes, or 32 and above) are kept.
    void storeData(WeaponTypeModel& record) override;

    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    toolkit::ComboBox& getHoldTypeBox() { return holdTypeBox; }
    toolkit::CheckBoxListView& getClassList() { return classList; }

private:
    // Sizes the class grid to its boxes' names.
    void fitClassList();
    // Box i answers to the key "class.i".
    void nameClassBoxes();

    toolkit::SecondLanguageTextField name2Field;
    toolkit::ComboBox holdTypeBox;
    toolkit::CheckBoxListView classList{26, 2};
};

class SpellTypeDatabaseDialog : public GameDatabaseDialog<SpellTypeDatabase, SpellTypeModel> {
public:
    SpellTypeDatabaseDialog();
    ~SpellTypeDatabaseDialog() override;

    bool onInitDialog() override;
    bool save() override;
    bool onSetActive() override { return true; }
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void setDataCount(int count) override;
    int getMaxDataCount() override { return 4; }
    bool isEditable(int) override { return false; }
    void showData(SpellTypeModel& record) override;
    void storeData(SpellTypeModel& record) override;

    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    toolkit::SecondLanguageTextField& getShortNameField(int language) { return shortNameFields[language == 0 ? 0 : 1]; }

private:
    toolkit::SecondLanguageTextField name2Field;
    toolkit::SecondLanguageTextField shortNameFields[2];
};

// The tab the next opening shows first (0 when the editor starts).
int getTypeSheetStartTab();
void setTypeSheetStartTab(int tab);

// Loads the types ("Types.xml") and the classes ("Class.dat", at least 16), runs the sheet
// owned by owner from the start tab, keeps the new start tab and calls afterClose once. True
// when it was closed with OK.
bool runTypeDatabaseSheet(toolkit::HWND owner, const std::function<void()>& afterClose);

}  // namespace editor
