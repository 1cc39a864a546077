/*
 * Edits the messages of one NPC on the pane's own copy, which showData fills and storeData hands
 * back; table row i stands for messages[i]. The controls show the message at shownIndex, while
 * shownMessage and held keep the values they cannot display. An edit arrives through onCommand or
 * stateChanged, goes into the copy by storeMessage and is reported if the written form differs.
 * Before the selection, the order or the list changes, storeShown saves the controls under the old
 * index. While filling is set, selection events and control edits are ignored.
 */
#include "editor/database/npc_message_pane.h"
#include "editor/text/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "database/editor_lists.h"
#include "database/item_database.h"
#include "editor/database/npc_item_pane.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/handles.h"
#include "toolkit/menu.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kStrip = 20;
constexpr int kNarrowTableHeight = 120;
constexpr int kWideTableWidth = 400;
constexpr int kChooserHeight = 20;
constexpr int kScrollBarWidth = 18;
// Both colours are greys with three equal bytes, so the byte order of a COLORREF makes no
// difference here.
constexpr COLORREF kEditorText = 0xE6E6E6;
constexpr COLORREF kEditorBackground = 0x202020;

// A column of fixed words: its widest word in a cell (2 pixels in on each side) and its title in
// the header (4 on each side) are shown whole, and it is at least `least` wide.
int wordColumnWidth(const std::string& title, const std::vector<std::u16string>& words, const LogFont& font,
                    int least) {
    // A title 30 pixels wide and a widest word of 60 with least 74 give max(74, 38, 64) = 74.
    int width = std::max(least, measureStringWidth(toWide(title), font) + 8);
    for (const std::u16string& word : words) width = std::max(width, measureStringWidth(word, font) + 4);
    return width;
}

// The first line of a text, carriage returns, line feeds and tabs trimmed from both ends.
std::u16string firstLine(const std::u16string& text) {
    // Without a line feed find returns npos and the whole text is taken. A tab, "Hello", a
    // carriage return, a line feed and "Bye" give "Hello"; spaces at the ends stay.
    std::u16string line = text.substr(0, text.find(u'\n'));
    const auto blank = [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t'; };
    while (!line.empty() && blank(line.back())) line.pop_back();
    size_t start = 0;
    while (start < line.size() && blank(line[start])) ++start;
    return line.substr(start);
}

// The message as the file would hold it: what a store compares to see whether it changed.
std::u16string written(const NPC::Message& message) {
    // The zero character marks where the first text ends, so that "ab" with "c" and "a" with "bc"
    // do not compare equal.
    return message.toElement()->writeElement() + message.getText(0) + u'\0' + message.getText(1);
}

// Entry of an item choice with a leading "Any" / "None": 0 for -1; -1 for an id no item has.
int itemEntry(int itemId) {
    if (itemId == -1) return 0;
    const int index = getItemIndex(itemId);
    // The leading entry shifts the items by one: the item at position 4 is entry 5, and storeInto
    // subtracts the 1 again.
    return index < 0 ? -1 : index + 1;
}

}  // namespace

// ---- DeselectButton ----

DeselectButton::~DeselectButton() = default;

void DeselectButton::drawGlyph(Graphics& g, int cx, int cy) {
    // At the button's height of 20 the radius is 7.
    const int radius = getHeight() / 2 - 3;
    constexpr int kSegments = 24;
    constexpr double kPi = 3.14159265358979323846;
    for (int i = 0; i < kSegments; ++i) {
        // The circle is drawn as 24 chords. The end of one and the start of the next come from the
        // same angle and the same rounding, so they meet without a gap, and the last one ends
        // where the first began.
        const double a = 2 * kPi * i / kSegments;
        const double b = 2 * kPi * (i + 1) / kSegments;
        line(g, cx + int(std::lround(radius * std::cos(a))), cy + int(std::lround(radius * std::sin(a))),
             cx + int(std::lround(radius * std::cos(b))), cy + int(std::lround(radius * std::sin(b))));
    }
}

// ---- LanguageTextEditor ----

NpcMessagePane::LanguageTextEditor::Page::~Page() = default;

NpcMessagePane::LanguageTextEditor::LanguageTextEditor() { registerWindowClass("LanguageTextEditor", "", 0, IDC_ARROW); }

NpcMessagePane::LanguageTextEditor::~LanguageTextEditor() { LanguageTextEditor::destroy(); }

bool NpcMessagePane::LanguageTextEditor::onCreate() {
    GroupComponent::onCreate();
    const char* captions[] = {"First Language", "Second Language"};
    int x = 0;
    for (int i = 0; i < 2; ++i) {
        tabs[i].create(m_hWnd, 1 + i, text(captions[i]), x, 0, 100, kStrip);
        // As wide as the mark and the caption need (17 pixels before the caption), 100 at least.
        const int width = std::max(100, 17 + measureStringWidth(toWide(tabs[i].getName()), tabs[i].getFont()) + 4);
        tabs[i].setBounds(x, 0, width, kStrip);
        x += width;
        Page& page = pages[i];
        page.create(m_hWnd);
        page.setTabSize(2);
        page.setShowTabMarks(true);
        page.setFrameShown(true);
        page.setListener(this);
        // The pages get the ids 10 and 11, apart from the tabs' 1 and 2; onCommand passes the id
        // on with the notification.
        setDlgCtrlId(page.getHWND(), 10 + i);
    }
    applyTheme();
    showPage(0);
    return true;
}

void NpcMessagePane::LanguageTextEditor::applyTheme() {
    // The base class goes first, so the pages' own colours are the ones that remain.
    GroupComponent::applyTheme();
    for (Page& page : pages) {
        page.setForegroundColor(kEditorText);
        page.setBackgroundColor(kEditorBackground);
    }
}

// Switching languages changes visibility alone. Both pages keep their texts, so storeInto can read
// the hidden one too and a switch is no edit.
void NpcMessagePane::LanguageTextEditor::showPage(int language) {
    for (int i = 0; i < 2; ++i) {
        tabs[i].setChecked(i == language);
        pages[i].setVisible(i == language);
    }
}

void NpcMessagePane::LanguageTextEditor::setLanguageText(int language, const std::u16string& value) {
    // The guard stops an update notification raised by setText from being forwarded as the
    // author's typing.
    filling = true;
    pages[language == 0 ? 0 : 1].setText(value);
    filling = false;
}

bool NpcMessagePane::LanguageTextEditor::onCommand(HWND control, int id, int code) {
    for (int i = 0; i < 2; ++i) {
        if (control && control == tabs[i].getHWND()) {
            showPage(i);
            return true;
        }
    }
    const bool page = control && (control == pages[0].getHWND() || control == pages[1].getHWND());
    if (page && code == EN_UPDATE && !filling)
        postMessage(getParent(), WM_COMMAND, makeWParam(id, EN_UPDATE), reinterpret_cast<LPARAM>(m_hWnd));
    return true;
}

LRESULT NpcMessagePane::LanguageTextEditor::forwardSize(WPARAM, LPARAM) {
    for (Page& page : pages)
        if (page.getHWND()) page.setBounds(0, kStrip, getWidth(), std::max(getHeight() - kStrip, 0));
    return 0;
}

void NpcMessagePane::LanguageTextEditor::onPaste(TextEditor*, std::u16string& pasted) {
    // The text is changed through the reference, before the editor goes on with the paste.
    pasted = removeSpaceAfterBackslash(pasted);
}

// ---- the pane ----

bool NpcMessagePane::MessageTable::onRButtonDown(int x, int y) {
    // The base class handles the click first, so a selection it changes is in place when the menu
    // enables its commands by the selected rows.
    const bool handled = TableComponent::onRButtonDown(x, y);
    pane.showContextMenu();
    return handled;
}

// The table and the property pane receive a reference to a pane still under construction; their
// constructors must not call into it.
NpcMessagePane::NpcMessagePane() : table(*this), propertyPane(*this) {
    registerWindowClass("NpcMessagePane", "", 0, IDC_ARROW);
}

NpcMessagePane::~NpcMessagePane() { NpcMessagePane::destroy(); }

bool NpcMessagePane::onCreate() {
    GroupComponent::onCreate();
    addButton.create(m_hWnd, "+", 0, 0, 20, 20);
    removeButton.create(m_hWnd, "-", 28, 0, 20, 20);
    upButton.create(m_hWnd, "", 48, 0, 20, 20);
    downButton.create(m_hWnd, "", 76, 0, 20, 20);
    upButton.setBounds(48, 0, 20, 20);
    downButton.setBounds(76, 0, 20, 20);
    downButton.setDirection(1);
    deselectButton.create(m_hWnd, text("Deselect"), 96, 0, 20, 20);
    deselectButton.setToolTip(text("Deselect"), 500);
    table.create(m_hWnd);
    table.applyTheme();
    // The type and memo columns show fixed words: each is as wide as its widest word or title.
    std::vector<std::u16string> types;
    // The loop counts through the type codes, so OnEncounter to OnFight must stay a run without
    // gaps.
    for (int type = NPC::Message::OnEncounter; type <= NPC::Message::OnFight; ++type)
        types.push_back(NPC::Message::getTypeName(type));
    // The order must match the column constants with which setRow addresses the cells. The width
    // of Conditions is a start value that forwardSize replaces.
    const std::pair<const char*, int> columns[] = {
        {"ID", 20},
        {"Name", 80},
        {"Type", wordColumnWidth(text("Type"), types, table.getFont(), 74)},
        {"Text", 80},
        {"Memo", wordColumnWidth(text("Memo"), {u"true", u"false"}, table.getFont(), 30)},
        {"Conditions", 220}};
    for (const auto& [title, width] : columns) table.addColumn(text(title), width);
    if (table.getModel()) table.getModel()->addTableModelListener(this);
    propertyPane.create(m_hWnd);
    propertyPane.setBounds(0, 140, NpcMessagePropertyPane::kWidth, NpcMessagePropertyPane::kHeight);
    novelChooser.setCaption(text("NovelScript"));
    novelChooser.create(m_hWnd);
    novelChooser.setBounds(NpcMessagePropertyPane::kWidth, 140, 200, kChooserHeight);
    novelChooser.addChangeListener(static_cast<ChangeListener*>(this));
    novelChooser.fill(novelChooser.getList());
    textEditor.create(m_hWnd);
    textEditor.applyTheme();
    applyTheme();
    refreshItemLists();
    updateButtons();
    return true;
}

LRESULT NpcMessagePane::forwardSize(WPARAM, LPARAM) {
    if (!table.getHWND()) return 0;
    const int width = getWidth();
    const int height = getHeight();
    deselectButton.setBounds(96, 0, 20, 20);
    int tableWidth = width;
    // In the narrow layout the table lies above the other parts: 140 is the strip of 20 plus the
    // table height of 120, so a change of either constant must be carried over to this number,
    // here and in onCreate. In the wide layout table, properties and text stand side by side below
    // the strip.
    if (width < kWideLayout) {
        table.setBounds(0, kStrip, width, kNarrowTableHeight);
        propertyPane.setBounds(0, 140, NpcMessagePropertyPane::kWidth, NpcMessagePropertyPane::kHeight);
        const int x = NpcMessagePropertyPane::kWidth;
        novelChooser.setBounds(x, 140, std::max(width - x, 0), kChooserHeight);
        textEditor.setBounds(x, 140 + kChooserHeight, std::max(width - x, 0),
                             std::max(height - 140 - kChooserHeight, 0));
    } else {
        tableWidth = kWideTableWidth;
        table.setBounds(0, kStrip, kWideTableWidth, std::max(height - kStrip, 0));
        propertyPane.setBounds(kWideTableWidth, kStrip, NpcMessagePropertyPane::kWidth, NpcMessagePropertyPane::kHeight);
        const int x = kWideTableWidth + NpcMessagePropertyPane::kWidth;
        novelChooser.setBounds(x, kStrip, std::max(width - x, 0), kChooserHeight);
        textEditor.setBounds(x, kStrip + kChooserHeight, std::max(width - x, 0),
                             std::max(height - kStrip - kChooserHeight, 0));
    }
    // The last column takes the rest of the table's width (less its vertical scroll bar).
    int used = 0;
    for (int column = IdColumn; column < ConditionsColumn; ++column)
        used += table.getColumns().getColumn(column) ? table.getColumns().getColumn(column)->getWidth() : 0;
    // With a table of 400 and columns of 20, 80, 74, 80 and 30 pixels, 284 are used and 400 - 284
    // - 18 = 98 remain. The last column does not get narrower than 20.
    table.setColumnWidth(ConditionsColumn, std::max(tableWidth - used - kScrollBarWidth, kStrip));
    return 0;
}

// One occurrence is taken to be the message itself, so an id counts as a duplicate from the second
// on. With the ids 1, 2 and 2, asking for 2 gives 3, while asking for 1 gives 1.
int NpcMessagePane::getUniqueId(int id) {
    int count = 0;
    int largest = 0;
    for (const NPC::Message& message : messages) {
        if (message.getId() == id) ++count;
        largest = std::max(largest, message.getId());
    }
    return count > 1 ? largest + 1 : id;
}

void NpcMessagePane::reportChange() {
    ChangeEvent event(this, 0, 0);
    fireChangeEvent(event);
}

void NpcMessagePane::setRow(int row) {
    // List and table are both checked because they differ in length for a while: showData has the
    // full list before the rows exist.
    if (row < 0 || row >= static_cast<int>(messages.size()) || row >= table.getRowCount()) return;
    const NPC::Message& message = messages[size_t(row)];
    table.setValueAt(std::to_string(message.getId()), row, IdColumn);
    table.setValueAt(message.getDisplayName(), row, NameColumn);
    table.setValueAt(NPC::Message::getTypeName(message.getType()), row, TypeColumn);
    // A message with a known novel script shows number and name instead of its text: script 7
    // gives "007: " and the name. A script the database lacks falls back to the first line of the
    // first language.
    std::u16string shownText;
    if (const NovelScriptData* novel = NovelScriptDatabase::getInstance().getById(message.getNovel()); novel && message.getNovel() >= 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d: ", message.getNovel());
        shownText = toWide(number) + novel->getLocalizedName();
    } else {
        shownText = firstLine(message.getText(0));
    }
    table.setValueAt(shownText, row, TextColumn);
    table.setValueAt(message.isMemorizable() ? u"true" : u"false", row, MemoColumn);
    table.setValueAt(message.getConditionText(), row, ConditionsColumn);
}

// An invalid row leaves the table without a selection. The selection events raised here reach
// tableChanged, so a caller that has reordered the list must reset shownIndex first.
void NpcMessagePane::selectOnly(int row) {
    table.clearSelection();
    if (row < 0 || row >= table.getRowCount()) return;
    table.selectRow(row);
    table.ensureVisible(row);
}

void NpcMessagePane::showData(const NPC& npc) {
    storeShown();
    // From here on the controls belong to no message. With the old index kept, the next store
    // would write the previous NPC's values into the new one's message at that place.
    shownIndex = -1;
    filling = true;
    table.beginUpdate();
    table.removeAllItems();
    // The copy of the previous NPC is replaced here, so its edits last only if the caller took
    // them with storeData before.
    messages = npc.getMessages();
    for (size_t i = 0; i < messages.size(); ++i) {
        table.insertRow(u"", -1);
        setRow(static_cast<int>(i));
    }
    table.endUpdate();
    filling = false;
    // This runs after the guard is lifted, because tableChanged must see the selection to show the
    // first message.
    if (!messages.empty()) selectOnly(0);
    updateButtons();
}

void NpcMessagePane::storeData(NPC& npc) {
    // The controls are saved first, so the NPC also gets an edit that has not yet reached the
    // list.
    storeShown();
    npc.getMessages() = messages;
}

void NpcMessagePane::storeShown() {
    if (shownIndex >= 0 && storeMessage(shownIndex)) reportChange();
}

void NpcMessagePane::showMessage(int i) {
    if (i < 0 || i >= static_cast<int>(messages.size())) return;
    filling = true;
    const NPC::Message& message = messages[size_t(i)];
    shownIndex = i;
    // This snapshot stays as it is while the message is edited; storeInto takes the value of a
    // held field from it.
    shownMessage = message;
    held.clear();
    NpcMessagePropertyPane& pane = propertyPane;
    pane.getTypeCombo().setSelectedIndex(message.getType());
    // A value its control cannot show is held, so that a store writes back the original and not
    // what the control happens to display.
    if (!pane.getEnemyCombo().setEnemyId(message.getEnemyId())) held.hold(kHeldEnemy);
    Xml::AudioPane& bgm = pane.getBgmPane();
    bgm.getComboBox().setSelectedIndex(0);
    if (!message.getBgm().empty()) {
        bgm.selectByText(toMultiByte(message.getBgm()));
        // Reading the box back tells whether the name was found. If not, the box is left without a
        // selection and the name is held.
        if (bgm.getComboBox().getText() != toMultiByte(message.getBgm())) {
            bgm.getComboBox().setSelectedIndex(-1);
            held.hold(kHeldBgm);
        }
    }
    pane.getGoldField().setValue(message.getGold());
    // The field may alter a number it cannot take, for instance at a range limit; a value that
    // reads back different is held.
    held.holdIfDiffers(kHeldGold, message.getGold(), pane.getGoldField().getIntValue());
    const int give = itemEntry(message.getGiveItemId());
    const int take = itemEntry(message.getTakeItemId());
    pane.getGiveCombo().setSelectedIndex(give);
    pane.getTakeCombo().setSelectedIndex(take);
    if (give < 0) held.hold(kHeldGive);
    if (take < 0) held.hold(kHeldTake);
    pane.getMemorizableBox().setStateAndRepaint(message.isMemorizable());
    pane.setMessageId(message.getId());
    held.holdIfDiffers(kHeldId, message.getId(), pane.getMessageId());
    // Entry 0 of the chooser means no script, so -1 leads to entry 0 and position 3 to entry 4. A
    // script missing from the database leaves the list without a selection and is held.
    const int novel = message.getNovel() == -1 ? -1 : NovelScriptDatabase::getInstance().indexOf(message.getNovel());
    const bool novelShown = message.getNovel() == -1 || novel >= 0;
    novelChooser.getList().setSelectedIndex(novelShown ? novel + 1 : -1);
    if (!novelShown) held.hold(kHeldNovel);
    // The text gives way to a chosen script. Entry 0 and no selection both show the editor, so a
    // message with a missing script still shows its text.
    textEditor.setVisible(novelChooser.getList().getSelectedIndex() <= 0);
    for (int language = 0; language < 2; ++language) {
        pane.getNameField(language).setWideText(message.getName(language));
        textEditor.setLanguageText(language, message.getText(language));
    }
    pane.getFlagPane().showData(message);
    filling = false;
    updateButtons();
}

// Reads the controls into the message, with the original for fields still held. The flag pane is
// not read here: its conditions enter the message through onCommand.
void NpcMessagePane::storeInto(NPC::Message& message) {
    NpcMessagePropertyPane& pane = propertyPane;
    const NPC::Message& from = shownMessage;
    message.setId(held.pick(kHeldId, from.getId(), pane.getMessageId()));
    message.setNovel(held.pick(kHeldNovel, from.getNovel(), novelChooser.getSelectedScriptId()));
    for (int language = 0; language < 2; ++language) {
        message.setName(language, pane.getNameField(language).getWideText());
        message.setText(language, textEditor.getLanguageText(language));
    }
    // Condition values are set only when they change, so that a condition that the file holds
    // without the attribute is written back as it was.
    const int gold = held.pick(kHeldGold, from.getGold(), pane.getGoldField().getIntValue());
    if (gold != message.getGold()) message.setGoldCondition(gold);
    // Entry 5 goes back to position 4. The leading entry becomes position -1 and relies on
    // getItemIdAt giving -1 for it, the id of "Any" and "None".
    const int give = held.pick(kHeldGive, from.getGiveItemId(), getItemIdAt(pane.getGiveCombo().getSelectedIndex() - 1));
    if (give != message.getGiveItemId()) message.setGiveItemId(give);
    const int take = held.pick(kHeldTake, from.getTakeItemId(), getItemIdAt(pane.getTakeCombo().getSelectedIndex() - 1));
    if (take != message.getTakeItemId()) message.setTakeItemId(take);
    message.setMemorizable(pane.getMemorizableBox().isOn());
    const int type = NPC::Message::typeFromCode(pane.getTypeCombo().getSelectedIndex());
    message.setType(type);
    message.setEnemyId(held.pick(kHeldEnemy, from.getEnemyId(), pane.getEnemyCombo().getEnemyId()));
    // Music belongs to the fight type. With another type the name is emptied, unless it is held
    // because the box could not show it.
    const std::u16string bgm = type == NPC::Message::OnFight ? toWide(pane.getBgmPane().getName()) : std::u16string();
    message.setBgm(held.pick(kHeldBgm, from.getBgm(), bgm));
}

// The index must be that of the message the controls show; with another one their values would
// overwrite a different message. The return value compares the written forms before and after, so
// storing unchanged controls is no edit.
bool NpcMessagePane::storeMessage(int i) {
    if (i < 0 || i >= static_cast<int>(messages.size())) return false;
    NPC::Message& message = messages[size_t(i)];
    const std::u16string before = written(message);
    storeInto(message);
    setRow(i);
    return written(message) != before;
}

void NpcMessagePane::addMessage() {
    // The shown message is saved before the ids are searched, so a newly typed id counts.
    storeShown();
    // A new message starts empty (the controls may still show another NPC's message).
    NPC::Message message(nullptr, 0);
    int largest = 0;
    for (const NPC::Message& other : messages) largest = std::max(largest, other.getId());
    // The ids 3 and 7 lead to 8, an empty list to 1.
    message.setId(largest + 1);
    messages.push_back(std::move(message));
    const int row = table.insertRow(u"", -1);
    setRow(row);
    selectOnly(row);
    // The selection event may have shown the message already; a second time is skipped.
    if (shownIndex != row) showMessage(row);
    updateButtons();
    reportChange();
}

void NpcMessagePane::removeSelected() {
    std::vector<int> rows = table.getSelectedIndices();
    if (rows.empty()) return;
    // This comes before the rows go, while shownIndex still matches the list.
    storeShown();
    std::sort(rows.begin(), rows.end());
    // Selection events during the removal would meet a list and a table that are out of step, so
    // they are ignored.
    filling = true;
    table.beginUpdate();
    // Going from the highest row down keeps the indices still to come valid in list and table
    // alike.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it >= static_cast<int>(messages.size())) continue;
        messages.erase(messages.begin() + *it);
        table.removeItem(*it);
    }
    table.endUpdate();
    filling = false;
    // The reset precedes clearSelection, whose event is no longer held back: otherwise
    // tableChanged would store the removed message's values into the one that has moved to its
    // place.
    shownIndex = -1;
    table.clearSelection();
    const int count = table.getRowCount();
    // With messages 1 and 3 of five removed, row 1 is selected, which now holds the former message
    // 2.
    if (count > 0) selectOnly(std::min(rows.front(), count - 1));
    updateButtons();
    reportChange();
}

void NpcMessagePane::moveMessage(int from, int to) {
    const int count = static_cast<int>(messages.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return;
    storeShown();
    // The two messages change places; for neighbours, as the buttons use it, that equals a move by
    // one.
    std::swap(messages[size_t(from)], messages[size_t(to)]);
    for (int row = 0; row < count; ++row) setRow(row);
    // The controls still hold the moved message, but its old index now names the other one.
    // Without the reset the next selection event would store them there.
    shownIndex = -1;
    selectOnly(to);
    reportChange();
}

void NpcMessagePane::deselect() {
    table.clearSelection();
    updateButtons();
}

void NpcMessagePane::updateButtons() {
    const int selected = table.getSelectedIndex();
    const int count = static_cast<int>(messages.size());
    const bool inside = selected >= 0 && selected < count;
    removeButton.setEnabled(inside);
    deselectButton.setEnabled(inside);
    upButton.setEnabled(selected > 0 && selected < count);
    downButton.setEnabled(selected >= 0 && selected < table.getRowCount() - 1);
    propertyPane.updateVisibility();
    repaint();
}

void NpcMessagePane::tableChanged(TableModelEvent& event) {
    if (event.type != TableModelEvent::SELECTION_CHANGED || filling) return;
    const int row = table.getSelectedIndex();
    // The controls still show the old message at this point, so it is saved before shownIndex
    // changes.
    if (row != shownIndex) storeShown();
    if (row < 0) {
        // The controls keep their contents, but onCommand drops edits while no row is selected.
        shownIndex = -1;
        updateButtons();
        return;
    }
    showMessage(row);
}

void NpcMessagePane::stateChanged(ChangeEvent) {
    if (filling) return;
    // The author has picked a script, so the held one must give way before the store reads the
    // chooser.
    held.release(kHeldNovel);
    if (storeMessage(table.getSelectedIndex())) reportChange();
    textEditor.setVisible(novelChooser.getList().getSelectedIndex() <= 0);
}

// Names the held field behind a control, or -1. The novel script is absent because its chooser
// reports through stateChanged, which releases it there.
int NpcMessagePane::heldFieldOf(HWND control) {
    NpcMessagePropertyPane& pane = propertyPane;
    if (control == pane.getIdField().getHWND()) return kHeldId;
    if (control == pane.getEnemyCombo().getHWND()) return kHeldEnemy;
    if (control == pane.getBgmPane().getComboBox().getHWND()) return kHeldBgm;
    if (control == pane.getGoldField().getHWND()) return kHeldGold;
    if (control == pane.getGiveCombo().getHWND()) return kHeldGive;
    if (control == pane.getTakeCombo().getHWND()) return kHeldTake;
    return -1;
}

bool NpcMessagePane::onCommand(HWND control, int, int code) {
    if (!control) return true;
    if (control == addButton.getHWND()) addMessage();
    else if (control == removeButton.getHWND()) removeSelected();
    else if (control == deselectButton.getHWND()) deselect();
    else if (control == upButton.getHWND()) moveMessage(table.getSelectedIndex(), table.getSelectedIndex() - 1);
    else if (control == downButton.getHWND()) moveMessage(table.getSelectedIndex(), table.getSelectedIndex() + 1);
    // The buttons were handled above regardless of the guard; what follows concerns edits in the
    // controls.
    if (filling) return true;
    const int selected = table.getSelectedIndex();
    // An edit counts only while the controls show the selected row, otherwise it would be stored
    // in the wrong message.
    if (selected < 0 || selected != shownIndex) return true;
    // The flag pane writes its conditions straight into the message, leaving the other fields
    // alone, so the comparison is made here and not in storeMessage.
    if (control == propertyPane.getFlagPane().getHWND()) {
        NPC::Message& message = messages[size_t(selected)];
        const std::u16string before = written(message);
        propertyPane.getFlagPane().storeData(message);
        setRow(selected);
        if (written(message) != before) reportChange();
        return true;
    }
    const bool fromPane = control == propertyPane.getHWND() || propertyPane.getHWND()->isAncestorOf(control);
    if (!fromPane && control != textEditor.getHWND()) return true;
    if (control == propertyPane.getTypeCombo().getHWND() && code != CBN_SELCHANGE) return true;
    // The release must precede the store, or pick would return the old value and the author's
    // change would be lost.
    if (const int field = heldFieldOf(control); field >= 0) held.release(field);
    if (storeMessage(selected)) reportChange();
    // The type decides what the property pane shows, and updateButtons refreshes that as well.
    if (control == propertyPane.getTypeCombo().getHWND()) updateButtons();
    return true;
}

void NpcMessagePane::refreshItemLists() {
    const NPC::Message* message =
        shownIndex >= 0 && shownIndex < static_cast<int>(messages.size()) ? &messages[size_t(shownIndex)] : nullptr;
    const MyrItemList& items = MyrItemList::getInstance();
    // The former state is restored at the end, so a call made during another fill does not lift
    // that fill's guard.
    const bool wasFilling = filling;
    filling = true;
    const std::pair<ComboBoxLight*, const char*> boxes[] = {{&propertyPane.getGiveCombo(), "Any"},
                                                            {&propertyPane.getTakeCombo(), "None"}};
    for (int b = 0; b < 2; ++b) {
        ComboBoxLight& box = *boxes[b].first;
        int keep = box.getSelectedIndex();
        if (message) {
            // The entry follows the item's id, since its position may differ in the new list.
            const int entry = itemEntry(b == 0 ? message->getGiveItemId() : message->getTakeItemId());
            if (entry >= 0) keep = entry;
        }
        box.removeAllItems();
        box.addItem(text(boxes[b].second));
        for (int i = 0; i < items.size(); ++i) box.addItem(npcChoiceText(i, items.get(i)->getLocalizedName()));
        box.setSelectedIndex(std::max(keep, 0));
    }
    propertyPane.getEnemyCombo().refill();
    filling = wasFilling;
}

void NpcMessagePane::fillContextMenu(PopupMenu& menu) {
    const std::vector<int> rows = table.getSelectedIndices();
    menu.addItem(text("Deselect"), kDeselectCommand, !rows.empty());
    menu.addSeparator();
    menu.addItem(text("Copy"), kCopyCommand, rows.size() == 1);
    menu.addItem(text("Paste"), kPasteCommand, rows.size() == 1 && copied);
    menu.addSeparator();
    menu.addItem(text("Clear"), kClearCommand, !rows.empty());
    menu.addSeparator();
    menu.addItem(text("Delete"), kDeleteCommand, !rows.empty());
}

void NpcMessagePane::showContextMenu() {
    PopupMenu menu;
    fillContextMenu(menu);
    // The menu returns the chosen command instead of posting it, so it runs here with the
    // selection the menu was built for.
    runMenuCommand(menu.showAtCursor(m_hWnd, TPM_RETURNCMD));
}

void NpcMessagePane::runMenuCommand(int command) {
    const std::vector<int> rows = table.getSelectedIndices();
    const int count = static_cast<int>(messages.size());
    const int first = rows.empty() ? -1 : rows.front();
    switch (command) {
    case kDeselectCommand:
        deselect();
        return;
    case kCopyCommand:
        if (rows.size() != 1 || first >= count) return;
        // Saving first puts the latest control values into the copy. The buffer outlives showData,
        // so a message can be pasted into another NPC.
        storeShown();
        copyBuffer = messages[size_t(first)];
        copied = true;
        return;
    case kPasteCommand:
        if (rows.size() != 1 || first >= count || !copied) return;
        // The whole message is replaced, including its id, so a paste within one NPC can give two
        // messages the same id.
        messages[size_t(first)] = copyBuffer;
        setRow(first);
        showMessage(first);
        reportChange();
        return;
    case kClearCommand: {
        if (rows.empty()) return;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (*it >= count) continue;
            // A cleared message keeps its id and its place and loses the rest.
            NPC::Message fresh(nullptr, messages[size_t(*it)].getId());
            messages[size_t(*it)] = std::move(fresh);
            setRow(*it);
        }
        const int selected = table.getSelectedIndex();
        // The controls are filled again at once; with their old contents the next store would undo
        // the clearing.
        if (selected >= 0 && selected < count) showMessage(selected);
        reportChange();
        return;
    }
    case kDeleteCommand:
        removeSelected();
        return;
    default:
        return;
    }
}

}  // namespace editor
