/*
 * Edits the shared message table in a single reused window. onInitDialog loads the file and builds
 * the controls, showData and storeData move one entry between the record and the controls, and
 * onCommand routes clicks and focus reports. An edit sets dirty unless filling says that the code
 * itself is writing to the controls. OK, Apply and the unsaved-editor callback write through
 * saveTable, which clears dirty and tells the listeners once the file is written.
 */
#include "editor/database/message_table_dialog.h"
#include "editor/text/ui_text.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "editor/database/audio_pane.h"
#include "editor/database/record_save.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "platform/settings_path.h"
#include "script/string_literal.h"
#include "toolkit/base_window.h"
#include "toolkit/clipboard.h"
#include "toolkit/handles.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr const char* kSavedFile = "Data/MessageTable.xml";
constexpr int kMessageTableWidth = 130;
constexpr int kMiddleX = 134;
constexpr int kMiddleWidth = 160;
constexpr int kRowHeight = 20;
constexpr int kEditorsLeft = kMessageTableWidth + 170;
constexpr int kLanguageWidth = 108;


void nameWidget(WinApiWindow& window, const char* name) {
    if (QWidget* widget = window.getHWND()) widget->setObjectName(QString::fromLatin1(name));
}

}  // namespace

// One instance lives from the first call until the program ends, so the listeners and the find
// pane outlast a closing of the window.
MessageTableDialog& MessageTableDialog::getInstance() {
    static MessageTableDialog dialog;
    return dialog;
}

MessageTableDialog::MessageTableDialog() {
    messageFont.face = u"MS Mincho";
    messageFont.height = 16;
}

MessageTableDialog::~MessageTableDialog() = default;

bool MessageTableDialog::onInitDialog() {
    // init() runs between saving and restoring this value, so an index set before the opening is
    // kept.
    const int initial = initialIndex;
    init();
    initialIndex = initial;
    dirty = false;
    // Held until the end of the set-up so that filling the controls does not count as an edit. The
    // fields around it are reset because the same instance can be opened again.
    filling = true;
    activeEditor = 0;
    language = 0;
    HWND window = getHWND();
    setTitleString(text("MessageTable"));
    MessageTable::getInstance().load("MessageTable.xml", 0);

    createRecordTable(0, 0, kMessageTableWidth);
    createMaximumButton();
    const int y = createNameField(kMiddleX, 4, kMiddleWidth, kRowHeight, true);
    copyButton.create(window, kCopyId, text("Copy Code"), kMiddleX, y + 4, kMiddleWidth, kRowHeight);
    codeLine.create(window);
    codeLine.setSingleLineMode();
    codeLine.setReadOnly(true);
    codeLine.setBounds(kMiddleX, y + 24, kMiddleWidth, kRowHeight);
    insertButton.create(window, kInsertId, text("Insert script"), kMiddleX, y + 64, kMiddleWidth, kRowHeight);
    tagChoice.create(window, kTagChoiceId, kMiddleX, y + 84, kMiddleWidth, 300);
    for (const std::string& tag : getMessageTagNames()) tagChoice.addItem(tag);
    tagChoice.setSelectedIndex(0);
    tagPane.create(window);
    tagPane.setBounds(kMiddleX, y + 106, kMiddleWidth, kRowHeight);

    const char* languages[] = {"All", "First Language", "Second Language"};
    for (int i = 0; i < 3; ++i) {
        languageButtons[i].create(window, kLanguageId + i, text(languages[i]), kEditorsLeft - 6 + i * kLanguageWidth, 0,
                                  kLanguageWidth, kRowHeight);
        languageButtons[i].setChecked(i == 0);
    }
    for (MessageEditor& editor : editors) {
        editor.create(window);
        editor.applyTheme();
        editor.setTextEditorListener(this);
        editor.setFont(messageFont);
    }
    nameControls();
    initRows();
    createButtons(OkId | CancelId | ApplyId);
    setApplyEnabled(false);
    centerOn(kClientWidth, kClientHeight, nullptr);
    tagPane.setTagName(tagChoice.getText());
    layoutEditors();
    filling = false;

    // The callbacks capture this; the id is kept so that dispatchMessage can unregister them when
    // the window is destroyed. The first reports unsaved edits, the second saves and fills error,
    // if given, on failure.
    unsavedEditorId = editorExtensions().registerUnsavedEditor(
        {[this] { return dirty; },
         [this](std::string* error) {
             if (saveTable()) return true;
             if (error) *error = "Couldn't save " + std::string(kSavedFile);
             return false;
         }});
    return false;
}

void MessageTableDialog::nameControls() {
    nameWidget(itemTable, "list");
    nameWidget(nameField, "name");
    nameWidget(idLabel, "id");
    nameWidget(copyButton, "copy");
    nameWidget(codeLine, "code");
    nameWidget(insertButton, "insert");
    nameWidget(tagChoice, "tag");
    nameWidget(tagPane, "pane");
    nameWidget(tagPane.getColorPicker(), "color");
    nameWidget(tagPane.getAudioPane().getComboBox(), "src");
    nameWidget(languageButtons[0], "all");
    nameWidget(languageButtons[1], "first");
    nameWidget(languageButtons[2], "second");
    const char* editorNames[] = {"editor0", "editor1"};
    const char* rulerNames[] = {"ruler0", "ruler1"};
    for (int i = 0; i < 2; ++i) {
        nameWidget(editors[i].getTextEditor(), editorNames[i]);
        nameWidget(editors[i].getRuler(), rulerNames[i]);
    }
}

LRESULT MessageTableDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window test limits this to the dialog's own destruction, and clearing the id keeps a
    // second WM_DESTROY from unregistering twice. The find pane is closed but its object is kept
    // for the next opening.
    if (message == WM_DESTROY && window == getHWND() && unsavedEditorId != 0) {
        editorExtensions().unregisterUnsavedEditor(unsavedEditorId);
        unsavedEditorId = 0;
        if (findPane) findPane->close(0);
    }
    return GameDatabaseDialog::dispatchMessage(window, message, wParam, lParam);
}

void MessageTableDialog::setDirty(bool value) {
    dirty = value;
    setApplyEnabled(value);
}

bool MessageTableDialog::saveTable() {
    // A failed write shows "Couldn't save Data/MessageTable.xml" and the writer's reason.
    if (!saveRecordFile(kSavedFile, [this] { return save(); })) return false;
    // Reached only after a successful write. dirty is cleared before the listeners run, so one
    // that asks for unsaved edits finds none.
    setDirty(false);
    notifyMessageTableChanged();
    return true;
}

// Without edits OK writes nothing: the file stays as it was, in whatever form it was written.
bool MessageTableDialog::onOk() { return !dirty || saveTable(); }

bool MessageTableDialog::onApply() { return saveTable(); }

void MessageTableDialog::storeShownEntry() {
    if (!getHWND()) return;
    if (MessageTableData* record = dataAt(currentIndex)) storeData(*record);
}

void MessageTableDialog::showData(MessageTableData& record) {
    // The old value is put back rather than false, because during onInitDialog filling must stay
    // true after an entry has been shown.
    const bool previous = filling;
    filling = true;
    setName(record.getLocalizedName());
    idLabel.setText("ID: " + std::to_string(record.getId()));
    setCodeText(record.getLocalizedName());
    for (int i = 0; i < 2; ++i) editors[i].setMessageText(record.getMessage(i));
    filling = previous;
}

void MessageTableDialog::storeData(MessageTableData& record) {
    record.setName(getName());
    for (int i = 0; i < 2; ++i) record.setMessage(i, editors[i].getMessageText());
}

void MessageTableDialog::setCodeText(const std::u16string& name) { codeLine.setText(messageTableCodeLine(name)); }

void MessageTableDialog::onNameChanged(const std::u16string& name) {
    setCodeText(name);
    // The code line follows the name in either case, but a change made while filling or
    // isUpdating() is true is not an edit.
    if (!filling && !isUpdating()) setDirty(true);
}

void MessageTableDialog::onTextChanged() {
    if (!filling) setDirty(true);
}

void MessageTableDialog::onPaste(TextEditor*, std::u16string& pasted) { pasted = removeSpaceAfterBackslash(pasted); }

bool MessageTableDialog::onKeyDown(TextEditor* editor, int virtualKey, int) {
    // 0x46 is the F key and 0x11 is Ctrl, whose state is negative while it is held. The one pane
    // serves both editors, so it is pointed at the calling editor each time.
    if (virtualKey != 0x46 || getKeyState(0x11) >= 0) return false;
    if (!findPane) findPane = std::make_unique<FindAndReplacePane>();
    findPane->setEditor(editor);
    findPane->setIniPath(platform::getIniFilePath());
    Dialog::showModeless(getHWND(), *findPane);
    return true;
}

void MessageTableDialog::addMessageTableChangedListener(MessageTableChangedListener* listener) {
    // Null and duplicates are ignored, so a listener is called once per change and one removal is
    // enough.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void MessageTableDialog::removeMessageTableChangedListener(MessageTableChangedListener* listener) {
    std::erase(listeners, listener);
}

void MessageTableDialog::notifyMessageTableChanged() {
    // Iterates over a copy because a listener may add or remove listeners while being called. The
    // search skips one removed meanwhile; one added meanwhile waits for the next change.
    const std::vector<MessageTableChangedListener*> calls = listeners;
    for (MessageTableChangedListener* listener : calls) {
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) {
            listener->messageTableChanged(*this);
        }
    }
}

int MessageTableDialog::getTargetEditor() const {
    // The editor last focused wins unless it is hidden. With language 1 visible is {true, false},
    // so activeEditor 1 gives way to editor 0.
    const bool visible[2] = {language != 2, language != 1};
    if (visible[activeEditor]) return activeEditor;
    return visible[0] ? 0 : 1;
}

void MessageTableDialog::insertScript() {
    TextEditor& target = editors[getTargetEditor()].getTextEditor();
    const std::string tag = tagPane.getTagName();
    // A tag with content is wrapped round the selection. For the others the selection is first
    // collapsed to the caret, so that replaceSelection inserts and the selected text survives.
    if (markup::messageTagHasContent(tag)) {
        target.replaceSelection(tagPane.wrapText(target.getSelectedText()), true);
    } else {
        const int caret = target.getCaretPosition();
        target.select(caret, caret);
        target.replaceSelection(tagPane.toMarkup(), true);
    }
    target.setFocus();
}

void MessageTableDialog::copyCode() {
    toolkit::setClipboardData(toMultiByte(codeLine.getDocumentText()));
    codeLine.setFocus();
    codeLine.select(0, static_cast<int>(codeLine.getDocumentText().size()));
}

void MessageTableDialog::chooseLanguage(int choice) {
    // 0 shows both editors, 1 the first and 2 the second; other values are clamped into that
    // range.
    language = std::clamp(choice, 0, 2);
    for (int i = 0; i < 3; ++i) languageButtons[i].setChecked(i == language);
    editors[0].setVisible(language != 2);
    editors[1].setVisible(language != 1);
    layoutEditors();
}

void MessageTableDialog::onCommand(HWND control, int id, int code) {
    if (control) {
        for (int i = 0; i < 2; ++i) {
            // The focus report of TextEditor2: its wparam of 0 arrives as id 0, and control is the
            // message editor, not the text window inside it.
            if (control == editors[i].getHWND() && id == 0) {
                activeEditor = i;
                return;
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (control == languageButtons[i].getHWND()) {
                chooseLanguage(i);
                return;
            }
        }
        if (control == copyButton.getHWND()) {
            copyCode();
            return;
        }
        if (control == tagChoice.getHWND()) {
            if (code == CBN_SELCHANGE) tagPane.setTagName(tagChoice.getText());
            return;
        }
        if (control == insertButton.getHWND()) {
            insertScript();
            return;
        }
    }
    GameDatabaseDialog::onCommand(control, id, code);
}

void MessageTableDialog::onSize(WPARAM wParam, LPARAM lParam) {
    GameDatabaseDialog::onSize(wParam, lParam);
    if (!itemTable.getHWND()) return;
    const int height = getClientRectOf(*this).height;
    itemTable.setBounds(0, 0, kMessageTableWidth, std::max(height - 24, 0));
    maximumButton.setBounds(0, std::max(height - 24, 0), kMessageTableWidth, kRowHeight);
    layoutEditors();
}

void MessageTableDialog::layoutEditors() {
    if (!getHWND() || !editors[0].getHWND()) return;
    const Rect client = getClientRectOf(*this);
    const int height = client.height;
    const int width = std::max(client.width - kEditorsLeft, 0);
    if (language != 0) {
        MessageEditor& shown = editors[language == 1 ? 0 : 1];
        shown.setRulerVisible(true);
        shown.setBounds(kEditorsLeft, 20, width, std::max(height - 60, 0));
    } else if (width < 801) {
        // Stacked below 801 pixels of width. A client height of 500 gives h = 480 / 2 - 20 = 220:
        // the editors cover 20 to 240 and 240 to 460, which leaves 40 pixels free at the bottom,
        // as the other layouts do.
        const int h = (height - 20) / 2 - 20;
        editors[0].setRulerVisible(false);
        editors[0].setBounds(kEditorsLeft, 20, width, h);
        editors[1].setRulerVisible(true);
        editors[1].setBounds(kEditorsLeft, 20 + h, width, h);
    } else {
        for (int i = 0; i < 2; ++i) {
            editors[i].setRulerVisible(true);
            editors[i].setBounds(kEditorsLeft + i * (width / 2), 20, width / 2, std::max(height - 60, 0));
        }
    }
    if (tagPane.getHWND()) {
        // The top set in onInitDialog is read back from the widget; the height follows the window,
        // down to 44 pixels above its bottom edge.
        const int paneY = tagPane.getHWND()->y();
        tagPane.setBounds(kMiddleX, paneY, kMiddleWidth, std::max(height - 44 - paneY, 0));
    }
}

void openMessageTableDialog(HWND window) {
    MessageTableDialog& dialog = MessageTableDialog::getInstance();
    const HWND owner = window ? getRootOwner(window) : nullptr;
    if (!Dialog::showModeless(owner, dialog)) return;
    QWidget* host = dialog.getHWND();
    if (!host) return;
    // Qt's modal runs block a non-modal window: over a running modal dialog the window is
    // application-modal itself, so it takes the input until it closes.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != host ? Qt::ApplicationModal : Qt::NonModal;
    if (host->windowModality() != wanted) {
        // Qt ignores a modality change on a visible window, so it is hidden first and shown again.
        // A window whose modality already fits is left alone.
        host->hide();
        host->setWindowModality(wanted);
        host->show();
    }
}

void installMessageTableDialog(EditorExtensions& extensions) {
    extensions.messageTableDialogOpener = openMessageTableDialog;
    // The frame that ran the command becomes the starting point for the owner lookup; the command
    // number passed in is ignored.
    extensions.setCommandDialog(233, [](int, AppFrame& frame) { openMessageTableDialog(frame.getHWND()); });
}

}  // namespace editor
