#pragma once
// "StringTable Manager": edits a project string table file (Data/StringTable.xml, or
// Data/StringTable2.xml for the second language) as Name / Value rows. The table is the working
// state; OK writes the file from it and stays open when the write fails. The candidate list
// offers the keys of the built-in texts that the file does not hold yet.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/frame/string_table_file.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/table_component.h"
#include "toolkit/text_area.h"

class StringTable;

namespace toolkit {
class PopupMenu;
}

namespace editor {

class StringTableDialog : public toolkit::Dialog {
public:
    enum : int { kPlusId = 100, kMinusId = 101, kCandidatesId = 102 };
    // The row menu's command ids.
    enum : int { kDelete = 3, kToHalfWidth = 10, kToFullWidth = 11, kValueFromName = 20, kValueFromDefault = 21 };

    // project: the project folder; program: the folder of the editor's own Resources/.
    StringTableDialog(std::filesystem::path project, std::filesystem::path program, bool secondLanguage);
    ~StringTableDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onApply() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // Escape and the close box ask before they drop rows other than the file's.
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;

    // "+": a row after the selected one (at the end without one) from the two fields.
    void insertRow();
    // "-": the selected rows go; the row now at the lowest removed index is selected.
    void deleteSelectedRows();
    // A row menu command on every selected row, last to first.
    void runRowCommand(int id);
    // The row menu's entries, enabled only while a row is selected.
    void fillRowMenu(toolkit::PopupMenu& menu);
    // Saves the table to the file; false (message shown) when it could not be written.
    bool save() override;

    const std::filesystem::path& getFilePath() const { return filePath; }
    toolkit::TextField& getNameField() { return nameField; }
    toolkit::TextField& getValueField() { return valueField; }
    toolkit::ComboBox& getCandidates() { return candidates; }
    toolkit::TableComponent& getTable() { return table; }
    toolkit::MinusButton& getMinusButton() { return minusButton; }

private:
    // The candidate list: its drop-down is at least as wide as the Name field.
    class CandidateList : public toolkit::ComboBox {
    public:
        void adjustDropDownList(toolkit::HWND list) override;
        int leastWidth = 0;
    };
    // The entry table tells its owner of right clicks.
    class EntryTable : public toolkit::TableComponent {
    public:
        bool onRButtonDown(int x, int y) override;
    };

    void loadFile();
    // Each row's name and value, in row order.
    std::vector<std::u16string> shownTexts();
    void loadDefaults();
    void appendRow(const StringRow& row, int index);
    void selectOnly(int row);
    void candidatePicked();
    void valueEdited();
    void selectionChanged();
    void showRowMenu();
    std::u16string defaultText(const std::u16string& key);

    std::filesystem::path project;
    std::filesystem::path program;
    bool secondLanguage;
    std::filesystem::path filePath;
    std::unique_ptr<StringTable> defaults;
    toolkit::PlusButton plusButton;
    toolkit::MinusButton minusButton;
    toolkit::TextField nameField;
    toolkit::TextField valueField;
    CandidateList candidates;
    EntryTable table;
    // shownTexts() once the file was loaded, and after each save: what the file holds.
    std::vector<std::u16string> textsAtOpening;
    // The file exists but did not parse: it is never written over (its rows are not shown).
    bool unread = false;
};

}  // namespace editor
