#pragma once
// The modeless "Find and Replace" window over one text editor: a find field and a replace
// field (single-line editors that report Enter, Up and Down), their history lists (ten entries
// each, kept in the [FindReplace] section of the owner's settings file), the options and the
// four commands. A search highlights its matches in the editor; closing clears the highlight
// and writes the histories.
#include <memory>
#include <string>

#include "editor/text/text_editor.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog.h"
#include "toolkit/group_box.h"
#include "toolkit/radio_button.h"

namespace editor {

class FindAndReplacePane : public toolkit::Dialog {
public:
    // A single-line editor that hands Enter, Up and Down to the pane as WM_COMMAND with the key
    // in the high word, and wants every key from the dialog.
    class FindTextField : public TextEditor {
    public:
        FindTextField() : TextEditor(std::string()) {}
        bool onKeyDown(WPARAM key, LPARAM keyData) override;
        LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    // A history list whose right button offers "Clear History".
    class FindListComboBox : public toolkit::ComboBox {
    public:
        LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
        void adjustDropDownList(HWND list) override;
        void setDropDownRect(int xOffset, int y, int minimumWidth, int height);

    private:
        int dropDownX = 0;
        int dropDownMinimumWidth = 0;
    };

    static constexpr int kMaxHistory = 10;

    explicit FindAndReplacePane(TextEditor* editor = nullptr);
    ~FindAndReplacePane() override;

    void setEditor(TextEditor* newEditor) { editor = newEditor; }
    void setIniPath(const std::string& path) { iniPath = path; }

    bool onInitDialog() override;
    bool onClose() override;
    void onCommand(HWND control, int id, int code) override;

    text::FindInfo makeFindInfo() const;
    void find(const std::u16string& text);
    void findNext();
    void replace(bool all);
    static void addToHistory(toolkit::ComboBox& list, const std::string& text, int index);
    // The entries joined with ","; an entry holding "," stays out (it would read back as two).
    static std::string joinHistory(toolkit::ComboBox& list);
    // A selected text as a pattern that matches it literally.
    static std::u16string escapeForPattern(std::u16string_view text);
    void loadHistory();
    void saveHistory();

    FindTextField& getFindField() { return findField; }
    FindTextField& getReplaceField() { return replaceField; }
    FindListComboBox& getFindHistory() { return findHistory; }
    FindListComboBox& getReplaceHistory() { return replaceHistory; }
    toolkit::CheckBox& getMatchCase() { return matchCaseCheck; }
    toolkit::RadioButton& getBackward() { return backwardRadio; }
    // The one-line status under the options: a pattern's error, empty otherwise.
    const std::string& getStatus() const { return status; }

private:
    void historyStep(FindTextField& field, toolkit::ComboBox& list, int delta);
    void setStatus(const std::string& text);
    void report(const text::SearchResult& result);
    void installShortcuts();

    TextEditor* editor;
    FindTextField findField;
    FindTextField replaceField;
    FindListComboBox findHistory;
    FindListComboBox replaceHistory;
    toolkit::Button findButton;
    toolkit::Button closeButton;
    toolkit::Button replaceButton;
    toolkit::Button replaceAllButton;
    toolkit::GroupBox optionsGroup;
    toolkit::CheckBox matchCaseCheck;
    toolkit::CheckBox regexCheck;
    toolkit::RadioButton forwardRadio;
    toolkit::RadioButton backwardRadio;
    std::string iniPath;
    std::string status;
    HWND statusLabel = nullptr;
};

}  // namespace editor
