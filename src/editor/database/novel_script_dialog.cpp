/*
 * Runs the modal editing of the novel script records: opening loads or adopts the message table,
 * copies the record list and builds the controls. After that, records pass between list and
 * controls through showData and storeData, and the tag pane's text goes into the novel editor. The
 * dirty flag ties the callbacks together: name, text, row count and row order changes set it, and
 * a successful save clears it. The filling flag keeps showing a record from counting as an edit.
 * Cancel and close rebuild the list from the copy taken at opening.
 */
#include "editor/database/novel_script_dialog.h"
#include "editor/text/ui_text.h"

#include <QWidget>
#include <algorithm>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "script/string_literal.h"
#include "toolkit/clipboard.h"
#include "toolkit/handles.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kTableWidth = 120;
constexpr int kColumnX = 124;
constexpr int kColumnWidth = 180;
constexpr int kRowHeight = 18;
// Comes to 124 + 180 + 8 = 312, which leaves the editor 488 of the 800 client pixels.
constexpr int kEditorX = kColumnX + kColumnWidth + 8;


}  // namespace

NovelScriptDatabaseDialog::NovelScriptDatabaseDialog() : codeField(std::string()) {}
NovelScriptDatabaseDialog::~NovelScriptDatabaseDialog() = default;

std::u16string NovelScriptDatabaseDialog::codeFieldText(std::u16string_view name) { return novelCodeLine(name); }

bool NovelScriptDatabaseDialog::onInitDialog() {
    // The constructor initialised the template; the initial row a chooser set stays.
    dirty = false;
    HWND window = getHWND();
    setTitleString(text("NovelScriptDatabase"));
    // An open message table window owns the list in memory, with edits not saved yet: its
    // shown entry goes into the list, which is then used as it is (a reload would drop the
    // edits under the window's rows).
    MessageTableDialog& messageTable = MessageTableDialog::getInstance();
    if (messageTable.getHWND() && messageTable.getHWND()->isVisible()) messageTable.storeShownEntry();
    else MessageTable::loadList("MessageTable.xml", 0);
    // The records are copied by value before any control can store into them, so later edits to
    // the list do not reach the copy.
    openingCopy.clear();
    NovelScriptDatabase& list = NovelScriptDatabase::getInstance();
    for (int i = 0; i < list.size(); ++i) openingCopy.push_back(*list.get(i));

    createRecordTable(0, 0, kTableWidth);
    createMaximumButton();
    createNameField(kColumnX, 4, kColumnWidth, kRowHeight, true);
    copyButton.create(window, kCopyId, text("Copy Code"), kColumnX, 44, kColumnWidth, kRowHeight);
    codeField.create(window);
    codeField.setBounds(kColumnX, 64, kColumnWidth, 40);
    codeField.setReadOnly(true);
    codeField.setSingleLineMode();
    insertButton.create(window, kInsertId, text("Insert script"), kColumnX, 104, kColumnWidth, kRowHeight);
    tagList.create(window, kTagListId, kColumnX, 122, kColumnWidth, 300);
    for (const std::u16string& tag : getInsertableNovelTags()) tagList.addItem(toMultiByte(tag));
    tagList.setSelectedIndex(0);
    propertyPane.create(window);
    // One row high only for now; onSize stretches the pane down to the button strip.
    propertyPane.setBounds(kColumnX, 142, kColumnWidth, kRowHeight);

    novelEditor.create(window);
    novelEditor.setFrameShown(true);
    novelEditor.setBounds(kEditorX, 0, kClientWidth - kEditorX, kClientHeight - 44);
    novelEditor.setListener(this);

    initRows();
    createButtons(OkId | CancelId | ApplyId);
    setApplyEnabled(false);
    centerOn(kClientWidth, kClientHeight, nullptr);
    // The selection made above came before the pane had its window, so the first tag is handed
    // over here.
    propertyPane.setTagName(tagList.getText());
    // Must follow createButtons, because OK, Cancel and Apply are named too and a control without
    // a window is skipped.
    nameControls();
    return false;
}

void NovelScriptDatabaseDialog::nameControls() {
    const std::pair<toolkit::HWND, const char*> names[] = {
        {itemTable.getHWND(), "list"},     {nameField.getHWND(), "name"},      {idLabel.getHWND(), "id"},
        {copyButton.getHWND(), "copy"},    {codeField.getHWND(), "code"},      {insertButton.getHWND(), "insert"},
        {tagList.getHWND(), "tag"},        {novelEditor.getHWND(), "editor"},  {propertyPane.getHWND(), "attr"},
        {okButton.getHWND(), "ok"},        {cancelButton.getHWND(), "cancel"}, {applyButton.getHWND(), "apply"},
    };
    for (const auto& [window, name] : names)
        if (window) window->setObjectName(QString::fromLatin1(name));
}

// Keeps the columns' widths and gives the extra width to the novel editor. The bottom 24 pixels
// under the table hold the maximum button, and the pane and editor stop 44 pixels above the
// bottom. At 800 by 600 the table is 576 high, the pane 600 - 44 - 142 = 414, and the editor 488
// by 556.
void NovelScriptDatabaseDialog::onSize(WPARAM wParam, LPARAM lParam) {
    GameDatabaseDialog::onSize(wParam, lParam);
    // A size message can arrive before onInitDialog has created the controls.
    if (!itemTable.getHWND()) return;
    const Rect client = getClientRectOf(*this);
    const int width = client.width;
    const int height = client.height;
    itemTable.setBounds(itemTable.getX(), itemTable.getY(), itemTable.getWidth(), std::max(height - 24, 0));
    maximumButton.setBounds(itemTable.getX(), height - 24, maximumButton.getWidth(), maximumButton.getHeight());
    if (propertyPane.getHWND())
        propertyPane.setBounds(propertyPane.getX(), propertyPane.getY(), propertyPane.getWidth(),
                               std::max(height - 44 - propertyPane.getY(), 0));
    if (novelEditor.getHWND())
        novelEditor.setBounds(novelEditor.getX(), 0, std::max(width - novelEditor.getX(), 0), std::max(height - 44, 0));
}

// After opening, changes of the flag go through here, so that Apply cannot get out of step with
// it.
void NovelScriptDatabaseDialog::setDirty(bool value) {
    dirty = value;
    setApplyEnabled(value);
}

void NovelScriptDatabaseDialog::showData(NovelScriptData& record) {
    filling = true;
    setName(record.getLocalizedName());
    idLabel.setText("ID: " + std::to_string(record.getId()));
    codeField.setText(std::u16string_view(codeFieldText(record.getLocalizedName())));
    // The check lets a record be shown before the editor has its window.
    if (novelEditor.getHWND()) novelEditor.setText(std::u16string_view(record.getScript()));
    filling = false;
}

// Writes the controls back into the record. Equal name and script return early, so storing an
// untouched record does not make the dialog dirty.
void NovelScriptDatabaseDialog::storeData(NovelScriptData& record) {
    const std::u16string name = getName();
    const std::u16string& script = novelEditor.getDocumentText();
    if (record.getName(0) == name && record.getScript() == script) return;
    record.setName(name);
    record.setScript(script);
    setDirty(true);
}

// The code line follows the name even while a record is being filled in; only the dirty flag
// depends on who made the change.
void NovelScriptDatabaseDialog::onNameChanged(const std::u16string& name) {
    codeField.setText(std::u16string_view(codeFieldText(name)));
    if (!filling && !isUpdating()) setDirty(true);
}

void NovelScriptDatabaseDialog::onTextChanged() {
    if (!filling) setDirty(true);
}

void NovelScriptDatabaseDialog::setDataCount(int count) {
    GameDatabaseDialog::setDataCount(count);
    NovelScriptDatabase::getInstance().fixIds(0);
    refreshRows();
    // The selected record is shown again because its id label may be out of date after fixIds.
    if (NovelScriptData* record = dataAt(getSelectedIndex())) showData(*record);
    setDirty(true);
}

void NovelScriptDatabaseDialog::onRowsMoved(int from, int to) {
    GameDatabaseDialog::onRowsMoved(from, to);
    setDirty(true);
}

bool NovelScriptDatabaseDialog::saveList() {
    if (!save()) return false;  // the list told the author why; the edits stay
    setDirty(false);
    return true;
}

// Without edits OK writes nothing: the file stays as it was, in whatever form it was written.
bool NovelScriptDatabaseDialog::onOk() { return !dirty || saveList(); }

bool NovelScriptDatabaseDialog::onApply() {
    saveList();
    // After a failed save the flag is still set, so the result is false.
    return !dirty;
}

void NovelScriptDatabaseDialog::restoreOpeningCopy() {
    NovelScriptDatabase& list = NovelScriptDatabase::getInstance();
    list.clear();
    // Each insert gets a new record made from the copy, so openingCopy itself stays whole.
    for (const NovelScriptData& record : openingCopy) list.insert(std::make_unique<NovelScriptData>(record), -1);
}

bool NovelScriptDatabaseDialog::onCancel() {
    restoreOpeningCopy();
    return true;
}

bool NovelScriptDatabaseDialog::onClose() { return onCancel(); }

void NovelScriptDatabaseDialog::copyCode() {
    const std::u16string& code = codeField.getDocumentText();
    toolkit::setClipboardData(toMultiByte(code));
    codeField.setFocus();
    codeField.select(0, static_cast<int>(code.size()));
}

// The text is asked for before the editor is touched: a refused script gives an empty text and
// leaves the novel and its selection as they were. The focus goes back to the editor in either
// case.
void NovelScriptDatabaseDialog::insertTag() {
    const int caret = novelEditor.getCaretPosition();
    const std::u16string tag = propertyPane.getTagText(caret);
    if (!tag.empty()) {
        // Collapses the selection to the caret, so that replaceSelection inserts the tag instead
        // of overwriting selected text.
        novelEditor.select(caret, caret);
        novelEditor.replaceSelection(tag, true);
    }
    novelEditor.setFocus();
}

void NovelScriptDatabaseDialog::onCommand(HWND control, int id, int code) {
    // The null test matters because a control not created yet also has a null window and would
    // match a command sent without a control. The notification code is not looked at: setting the
    // same tag name from the list again is accepted.
    if (control && control == tagList.getHWND()) {
        propertyPane.setTagName(tagList.getText());
        return;
    }
    if (control && control == copyButton.getHWND()) {
        copyCode();
        return;
    }
    if (control && control == insertButton.getHWND()) {
        insertTag();
        return;
    }
    GameDatabaseDialog::onCommand(control, id, code);
}

void runNovelScriptDatabaseDialog(HWND owner) {
    NovelScriptDatabaseDialog dialog;
    Dialog::showModal(owner, dialog);
}

}  // namespace editor
