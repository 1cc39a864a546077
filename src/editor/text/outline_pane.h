#pragma once
// The "Outline" tab of the IDE's side pane: a find and replace form over the current script and
// a table of every match of the search pattern (line, the pattern's groups, start, end). The IDE
// sets the pattern of function heads, so the table outlines the script's functions; a click on
// a row selects that function (with Range Selection, up to the next one).
#include <string>
#include <vector>

#include "editor/text/find_and_replace_pane.h"
#include "editor/text/outline_rows.h"
#include "toolkit/component.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/group_box.h"
#include "toolkit/table_component.h"

namespace editor {

class OutlinePane : public toolkit::Component {
public:
    using FindTextField = FindAndReplacePane::FindTextField;
    using FindListComboBox = FindAndReplacePane::FindListComboBox;

    explicit OutlinePane(TextEditor* editor = nullptr);
    ~OutlinePane() override;

    bool onCreate() override;
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT forwardNotify(WPARAM wParam, LPARAM lParam) override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    void setEditor(TextEditor* value);
    TextEditor* getEditor() const { return editor; }
    void setFindText(const std::string& text);
    // Rebuilds the table from the editor's text and the search pattern.
    void refresh();
    text::FindInfo makeFindInfo() const;
    // Selects in the editor what row r stands for; nothing for a row that does not exist.
    void selectRow(int row);
    // Where a pattern's error goes (the IDE's status bar).
    void setErrorSink(std::function<void(const std::string&)> sink) { errorSink = std::move(sink); }

    const std::vector<OutlineRow>& getRows() const { return rows; }
    FindTextField& getFindField() { return findField; }
    FindTextField& getReplaceField() { return replaceField; }
    FindListComboBox& getFindHistory() { return findHistory; }
    toolkit::CheckBox& getIgnoreCaseCheck() { return ignoreCaseCheck; }
    toolkit::CheckBox& getRangeSelectionCheck() { return rangeSelectionCheck; }
    toolkit::TableComponent& getTable() { return table; }
    toolkit::Button& getFindButton() { return findButton; }
    toolkit::Button& getReplaceButton() { return replaceButton; }
    toolkit::Button& getReplaceAllButton() { return replaceAllButton; }
    toolkit::Button& getClearHistoryButton() { return clearHistoryButton; }

private:
    FindTextField findField;
    FindTextField replaceField;
    FindListComboBox findHistory;
    FindListComboBox replaceHistory;
    toolkit::Button findButton;
    toolkit::Button replaceButton;
    toolkit::Button replaceAllButton;
    toolkit::Button clearHistoryButton;
    toolkit::GroupBox optionsGroup;
    toolkit::CheckBox ignoreCaseCheck;
    toolkit::CheckBox regexCheck;
    toolkit::CheckBox rangeSelectionCheck;
    TextEditor* editor;
    toolkit::TableComponent table;
    std::vector<OutlineRow> rows;
    std::function<void(const std::string&)> errorSink;
};

}  // namespace editor
