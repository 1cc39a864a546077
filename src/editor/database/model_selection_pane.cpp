/*
 * Keeps a captioned drop-down list in step with a database and opens that database's dialog from a
 * button. The base class does layout, selection and refilling, and reaches the database only
 * through virtual calls, which the template at the end answers for each database and dialog pair.
 * Item 0 of the list is "None", so the entry at index i stands at item i + 1, and the methods
 * convert between the two. A pick in the list goes out as a change event, while the button runs
 * the dialog and then refills the list.
 */
#include "editor/database/model_selection_pane.h"

#include <algorithm>
#include <cstdio>

#include "editor/database/novel_script_dialog.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"
#include "toolkit/system_colors.h"

namespace editor {

using namespace toolkit;

BaseDatabaseModelSelectionPane::BaseDatabaseModelSelectionPane() = default;
BaseDatabaseModelSelectionPane::~BaseDatabaseModelSelectionPane() = default;

bool BaseDatabaseModelSelectionPane::onCreate() {
    GroupComponent::onCreate();
    list.create(m_hWnd, kListId, 0, 0, 100, kDropDownHeight);
    openButton.create(m_hWnd, kOpenButtonId, "", 0, 0, 10, 20);
    openButton.setActionListener(this);
    fill(list);
    layout();
    return false;
}

LRESULT BaseDatabaseModelSelectionPane::forwardSize(WPARAM, LPARAM) {
    layout();
    return 0;
}

void BaseDatabaseModelSelectionPane::setBounds(int x, int y, int width, int height) {
    GroupComponent::setBounds(x, y, width, height);
    layout();
}

void BaseDatabaseModelSelectionPane::layout() {
    // Sizes and captions can arrive before onCreate has made both children; onCreate calls this
    // again once they exist.
    if (!list.getHWND() || !openButton.getHWND()) return;
    // The caption keeps its usual width, or as much as its text and ":" need, with a small gap.
    const int x0 = caption.empty() ? 0 : std::max(captionWidth, measureStringWidth(toWide(caption + ":"), font) + 4);
    // The list takes what caption and button leave: with a width of 300, x0 = 70 and a button 10
    // wide it gets 220. The lower bound of 0 keeps a very narrow pane from asking for a negative
    // width.
    const int listWidth = std::max(getWidth() - openButton.getWidth() - x0, 0);
    list.setBounds(x0, 0, listWidth, list.getHeight());
    openButton.setBounds(x0 + listWidth, 0, openButton.getWidth(), openButton.getHeight());
}

void BaseDatabaseModelSelectionPane::paint(Graphics& g) {
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, getWidth(), getHeight());
    if (caption.empty()) return;
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(isEnabled() ? foregroundColor : getSysColor(COLOR_GRAYTEXT));
    g.setTextAlign(TextAlignLeft | TextAlignTop);
    g.drawString(toWide(caption + ":"), 0, std::max((getHeight() - g.getFontHeight()) / 2, 0));
}

void BaseDatabaseModelSelectionPane::setCaption(const std::string& text) {
    caption = text;
    layout();
    repaint();
}

bool BaseDatabaseModelSelectionPane::onCommand(HWND control, int, int code) {
    if (control != list.getHWND() || code != CBN_SELCHANGE) return false;
    ChangeEvent event(this, getSelectedScriptId(), 0);
    fireChangeEvent(event);
    return true;
}

void BaseDatabaseModelSelectionPane::actionPerformed(ActionEvent&) { openDialog(m_hWnd, list); }

std::string BaseDatabaseModelSelectionPane::getText() const { return list.getText(); }

int BaseDatabaseModelSelectionPane::getSelectedScriptIndex() {
    const int selected = list.getSelectedIndex();
    // Two negative results keep "nothing selected" (-2) apart from "None" (-1); item 3 gives index
    // 2. Callers test for < 0 to catch both.
    return selected < 0 ? -2 : selected - 1;
}

int BaseDatabaseModelSelectionPane::getSelectedScriptId() {
    const int index = getSelectedScriptIndex();
    return index < 0 ? -1 : idAt(index);
}

bool BaseDatabaseModelSelectionPane::hasValidScript() {
    const int id = getSelectedScriptId();
    return id >= 0 && indexOfId(id) >= 0;
}

std::u16string BaseDatabaseModelSelectionPane::getSelectedScriptName() {
    const int index = getSelectedScriptIndex();
    return index < 0 ? std::u16string(u"Null") : nameAt(index);
}

void BaseDatabaseModelSelectionPane::fill(ComboBox& target) {
    // Must be read before the items are removed, because the position is restored from it below.
    const int selected = target.getSelectedIndex();
    target.removeAllItems();
    target.addItem(StringTable::getNarrow("None"));
    const int count = entryCount();
    for (int i = 0; i < count; ++i) {
        std::string item = toMultiByte(nameAt(i));
        if (showIds) {
            char prefix[24];
            std::snprintf(prefix, sizeof prefix, "%03d: ", idAt(i));
            item = prefix + item;
        }
        target.addItem(item);
    }
    // This restores a position, not an entry: item 5 with three entries left becomes item 3, and
    // an empty database leaves 0, "None".
    target.setSelectedIndex(selected < 1 ? 0 : std::min(selected, count));
}

void BaseDatabaseModelSelectionPane::openDialog(HWND owner, ComboBox& target) {
    // The id is taken before the dialog runs, since editing there can move entries. If id 7 stood
    // at index 2 and now stands at index 4, item 5 is chosen; a lookup result of -1 lands on item
    // 0, "None".
    const int id = getSelectedScriptId();
    runDialog(owner, target.getSelectedIndex() - 1);
    fill(target);
    target.setSelectedIndex(indexOfId(id) + 1);
}

namespace {

// The database argument only picks the overload; the name comes from the global lookup by index.
std::u16string nameIn(const ScriptDatabase&, int index) { return getScriptNameAt(index); }
std::u16string nameIn(const NovelScriptDatabase&, int index) { return getNovelScriptNameAt(index); }

// The script dialog belongs to the script library's installer; the frame's seam opens it.
void runIn(ScriptDatabaseDialog*, HWND owner, int initialIndex) {
    editorExtensions().openScriptDatabaseDialog(owner, initialIndex);
}
// The dialog pointer is a null type tag that selects the overload and is never dereferenced. The
// dialog itself lives on the stack for the length of the modal call.
void runIn(NovelScriptDatabaseDialog*, HWND owner, int initialIndex) {
    NovelScriptDatabaseDialog dialog;
    dialog.setInitialIndex(initialIndex);
    Dialog::showModal(owner, dialog);
}

}  // namespace

template <class Database, class Dialog>
int DatabaseModelSelectionPane<Database, Dialog>::idAt(int index) const {
    const auto* record = Database::getInstance().get(index);
    return record ? static_cast<int>(record->getId()) : -1;
}

template <class Database, class Dialog>
std::u16string DatabaseModelSelectionPane<Database, Dialog>::nameAt(int index) const {
    return nameIn(Database::getInstance(), index);
}

template <class Database, class Dialog>
void DatabaseModelSelectionPane<Database, Dialog>::runDialog(HWND owner, int initialIndex) {
    runIn(static_cast<Dialog*>(nullptr), owner, initialIndex);
}

// The member bodies above are visible only here, and the header declares these two instantiations
// extern. A further database needs its own line here plus nameIn and runIn overloads.
template class DatabaseModelSelectionPane<ScriptDatabase, ScriptDatabaseDialog>;
template class DatabaseModelSelectionPane<NovelScriptDatabase, NovelScriptDatabaseDialog>;

}  // namespace editor
