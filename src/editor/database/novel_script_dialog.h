#pragma once
// NovelScriptDatabaseDialog: the modal editor of Data/NovelScripts.xml on the record dialog
// template. Left the record table; in the middle the name, the copyable `novel("...");` call,
// "Insert script", the tag list and the tag pane; on the right the novel editor. One dirty
// flag: set by the author's edits (typing, names, inserted tags, row operations), never by
// showing a record; Apply is enabled exactly while it is set and a successful save clears it.
// A failed save (told by the list) keeps the dialog open; Cancel and the close box put the
// list back as it was when the dialog opened.
#include <memory>
#include <string>
#include <vector>

#include "editor/database/game_database_dialog.h"
#include "editor/database/novel_editor.h"
#include "editor/database/novel_property_pane.h"
#include "editor/text/text_editor.h"
#include "toolkit/button.h"
#include "toolkit/combo_box.h"

namespace editor {

class NovelScriptDatabaseDialog : public GameDatabaseDialog<NovelScriptDatabase, NovelScriptData>,
                                  public TextEditorListener {
public:
    enum : int { kCopyId = 101, kInsertId = 102, kTagListId = 103 };
    static constexpr int kClientWidth = 800;
    static constexpr int kClientHeight = 600;

    NovelScriptDatabaseDialog();
    ~NovelScriptDatabaseDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onApply() override;
    bool onCancel() override;
    bool onClose() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void setDataCount(int count) override;
    int getMaxDataCount() override { return 1000; }
    void onNameChanged(const std::u16string& text) override;
    void notifyModified() override { setDirty(true); }
    void showData(NovelScriptData& record) override;
    void storeData(NovelScriptData& record) override;
    void onRowsMoved(int from, int to) override;

    // TextEditorListener: the novel editor's text changed.
    void onTextChanged() override;

    // The code field's text for a record name.
    static std::u16string codeFieldText(std::u16string_view name);
    // Copies the code field's text to the clipboard and selects it in the field.
    void copyCode();
    // Inserts the tag pane's text at the novel editor's caret as one undoable edit.
    void insertTag();

    bool isDirty() const { return dirty; }
    NovelEditor& getEditor() { return novelEditor; }
    TextEditor& getCodeField() { return codeField; }
    toolkit::Button& getCopyButton() { return copyButton; }
    toolkit::Button& getInsertButton() { return insertButton; }
    toolkit::ComboBox& getTagList() { return tagList; }
    NovelPropertyPane& getPropertyPane() { return propertyPane; }

private:
    void setDirty(bool value);
    // The controls' object names, by which tests and dkit find them.
    void nameControls();
    bool saveList();
    void restoreOpeningCopy();

    NovelEditor novelEditor;
    TextEditor codeField;
    toolkit::Button copyButton;
    toolkit::Button insertButton;
    toolkit::ComboBox tagList;
    NovelPropertyPane propertyPane;
    bool dirty = false;
    // Set while a record is shown, so that filling the controls is no edit.
    bool filling = false;
    // The list as it was when the dialog opened (Cancel puts it back).
    std::vector<NovelScriptData> openingCopy;
};

// Runs the dialog modally over owner (the main window's command 235).
void runNovelScriptDatabaseDialog(toolkit::HWND owner);

}  // namespace editor
