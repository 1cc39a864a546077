#pragma once
// TextDatabaseDialog<Database, Model>: the record dialog of a list of named script-language
// texts (scripts, formulas): the record table, the name block and an embedded IDE holding the
// record's text (its header and footer are only for the checks and are never stored). Opening
// loads the list's file; OK closes only when the save succeeded, else the message says why and
// the dialog stays; Apply disables its button only after a successful save. Cancel and the close
// box put back the list as the file holds it (the copy taken after the load and after every
// successful save), so no edit of a cancelled dialog reaches anyone else.
#include <algorithm>
#include <string>
#include <string_view>

#include "editor/database/game_database_dialog.h"
#include "editor/database/list_snapshot.h"
#include "editor/text/ide.h"
#include "foundation/message_box.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"

namespace editor {

template <class Database, class Model>
class TextDatabaseDialog : public GameDatabaseDialog<Database, Model>, public IDE::Listener {
    using Base = GameDatabaseDialog<Database, Model>;

public:
    static constexpr int kClientWidth = 800;
    static constexpr int kClientHeight = 600;
    static constexpr int kRecordTableWidth = 130;
    static constexpr int kFieldX = 134;

    int getMaxDataCount() override { return 1000; }
    // The author's edit of the name (not a shown record's name) enables Apply.
    void onNameChanged(const std::u16string&) override {
        if (!this->isUpdating()) this->markChanged();
    }
    // The IDE's one event here: its text changed (the editor may report a shown text late, so
    // only a text other than the one shown counts).
    void onIdeEvent() override {
        // While a record's text is being shown the change is the shown text itself (comparing
        // would copy a long script out of the editor once more on every row switch).
        if (showingText) return;
        if (editor.getScriptText() != shownText) this->markChanged();
    }
    bool onOk() override { return editor.confirmClose() && saveOrSay(); }
    bool onApply() override { return saveOrSay(); }
    bool onCancel() override {
        if (!editor.confirmClose()) return false;
        snapshot.restore();
        return true;
    }
    bool onClose() override { return onCancel(); }
    void setDataCount(int count) override {
        Base::setDataCount(count);
        this->notifyModified();
    }
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override {
        Base::onSize(wParam, lParam);
        if (!this->itemTable.getHWND() || !editor.getHWND()) return;
        const Rect client = toolkit::getClientRectOf(*this);
        const int width = client.width;
        const int height = client.height;
        const int tableHeight = std::max(height - 24, 0);
        this->itemTable.setBounds(0, 0, kRecordTableWidth, tableHeight);
        this->maximumButton.setBounds(0, tableHeight, kRecordTableWidth, 20);
        editor.setBounds(kFieldX, editorY, std::max(width - kFieldX, 0), std::max(height - 44 - editorY, 0));
    }

    IDE& getEditor() { return editor; }
    const ListSnapshot<Database, Model>& getSnapshot() const { return snapshot; }

protected:
    // The list's file name under Data/ (for the failure message).
    virtual std::string fileName() const = 0;
    virtual void loadList() = 0;

    // Loads the list, takes the opening copy, sets the title and the client size.
    void beginBuild(const std::string& title) {
        loadList();
        snapshot.take();
        this->setTitleString(title);
        this->centerOn(kClientWidth, kClientHeight, nullptr);
    }
    // The IDE at (kFieldX, y) with a border, this dialog as its listener, and its header and
    // footer; then the buttons and the rows.
    void finishBuild(int y, const std::u16string& header, const std::u16string& footer) {
        editorY = y;
        editor.create(this->getHWND());
        toolkit::setWindowStyle(editor.getHWND(), toolkit::getWindowStyle(editor.getHWND()) | toolkit::WS_BORDER);
        editor.setListener(this);
        editor.setScriptHeader(header);
        editor.setScriptFooter(footer);
        this->createButtons(toolkit::Dialog::OkId | toolkit::Dialog::CancelId | toolkit::Dialog::ApplyId);
        this->initRows();
        onSize(0, 0);
    }
    void showText(const std::u16string& text) {
        if (!editor.getHWND()) return;
        shownText = text;
        showingText = true;
        editor.setScriptText(text);
        showingText = false;
    }
    std::u16string storedText() const { return editor.getScriptText(); }

private:
    bool saveOrSay() {
        if (this->save()) {
            snapshot.take();
            return true;
        }
        if (!Database::getInstance().isUnread()) {
            const std::string text = "Couldn't save Data/" + fileName();
            showMessage(std::string_view(text));
        }
        return false;
    }

    IDE editor;
    ListSnapshot<Database, Model> snapshot;
    int editorY = 0;
    std::u16string shownText;
    bool showingText = false;
};

}  // namespace editor
