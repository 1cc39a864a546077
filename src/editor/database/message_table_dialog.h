#pragma once
// MessageTableDialog: the one modeless editor of Data/MessageTable.xml per editor run. The entry
// list, the entry's name and its copyable script call, a tag builder, and one or two message
// editors (first and second data language). OK and Apply save the table and tell the
// listeners; a failed save keeps the window open with its edits. One dirty flag, set only by
// the author's edits, drives Apply and the frame's question about unsaved edits.
#include <memory>
#include <string>
#include <vector>

#include "database/editor_lists.h"
#include "editor/database/game_database_dialog.h"
#include "editor/database/message_editor.h"
#include "editor/database/message_property_pane.h"
#include "editor/text/find_and_replace_pane.h"
#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/radio_button.h"

namespace editor {

class MessageTableDialog : public GameDatabaseDialog<MessageTable, MessageTableData>, public TextEditorListener {
public:
    class MessageTableChangedListener {
    public:
        virtual ~MessageTableChangedListener() = default;
        virtual void messageTableChanged(MessageTableDialog& dialog) = 0;
    };

    static constexpr int kMaximumEntries = 1000;
    static constexpr int kClientWidth = 800;
    static constexpr int kClientHeight = 600;
    enum : int { kCopyId = 101, kInsertId = 102, kTagChoiceId = 103, kLanguageId = 110 };

    // The one dialog of the editor run.
    static MessageTableDialog& getInstance();

    MessageTableDialog();
    ~MessageTableDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onApply() override;
    bool onCancel() override { return true; }
    bool onClose() override { return true; }
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;
    int getMaxDataCount() override { return kMaximumEntries; }
    void onNameChanged(const std::u16string& text) override;
    void showData(MessageTableData& record) override;
    void storeData(MessageTableData& record) override;
    // The template's row operations (paste, clear, drag, count) are edits of the author.
    void notifyModified() override { setDirty(true); }

    // TextEditorListener: typing in a message editor; the paste filter; Ctrl+F.
    void onTextChanged() override;
    void onPaste(TextEditor* editor, std::u16string& text) override;
    bool onKeyDown(TextEditor* editor, int virtualKey, int keyData) override;

    void addMessageTableChangedListener(MessageTableChangedListener* listener);
    void removeMessageTableChangedListener(MessageTableChangedListener* listener);
    // Every listener in registration order; one removed during the calls is not called.
    void notifyMessageTableChanged();

    // "Insert script": the tag pane's text into the target editor (the active one when it is
    // visible, else the visible one), around the selection for tags with content.
    void insertScript();
    // The window exists and shows an entry: its fields go into the list in memory (no save).
    void storeShownEntry();
    // Stores the shown entry and saves the table; false (the list told why) when it failed.
    bool saveTable();
    // The language choice: 0 "All", 1 "First Language", 2 "Second Language".
    void chooseLanguage(int choice);
    bool isDirty() const { return dirty; }
    int getActiveEditor() const { return activeEditor; }
    // The editor "Insert script" writes into now.
    int getTargetEditor() const;

    MessageEditor& getEditor(int i) { return editors[i == 0 ? 0 : 1]; }
    TextEditor& getCodeLine() { return codeLine; }
    toolkit::ComboBox& getTagChoice() { return tagChoice; }
    MessagePropertyPane& getTagPane() { return tagPane; }
    toolkit::Button& getCopyButton() { return copyButton; }
    toolkit::Button& getInsertButton() { return insertButton; }
    toolkit::RadioButton& getLanguageButton(int i) { return languageButtons[i]; }
    FindAndReplacePane* getFindPane() const { return findPane.get(); }

private:
    void setDirty(bool value);
    void setCodeText(const std::u16string& name);
    void copyCode();
    void layoutEditors();
    void nameControls();

    std::vector<MessageTableChangedListener*> listeners;
    std::unique_ptr<FindAndReplacePane> findPane;
    toolkit::Button copyButton;
    TextEditor codeLine{std::string()};
    toolkit::RadioButton languageButtons[3];
    toolkit::ComboBox tagChoice;
    toolkit::Button insertButton;
    MessagePropertyPane tagPane;
    MessageEditor editors[2];
    LogFont messageFont;
    int language = 0;
    int activeEditor = 0;
    bool dirty = false;
    // Raised while the fields are filled: their notifications are no edits.
    bool filling = false;
    int unsavedEditorId = 0;
};

// Shows the message table window modeless over the root owner of window, or brings an open one
// to the front (not rebuilt). While a modal dialog runs, the window is application-modal, so
// it takes input over that dialog; the caller returns at once either way.
void openMessageTableDialog(toolkit::HWND window);

class EditorExtensions;
// Menu command 233 and the extensions' openMessageTableDialog open the window.
void installMessageTableDialog(EditorExtensions& extensions);

}  // namespace editor
