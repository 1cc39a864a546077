/*
 * Creates the controls for one NPC message and translates between their list positions and the ids
 * of the enemy and flag databases. Notifications climb as WM_COMMAND: the flag pane sends its own
 * on under its own window, and the property pane's onCommand lets through the codes that mean an
 * edit and passes them to its parent. The choices rely on position, so entries have to stay in
 * database or type order. Which rows show follows from the type combo, and the painted captions
 * follow from which controls are visible.
 */
#include "editor/database/npc_message_property_pane.h"
#include "editor/text/ui_text.h"

#include <algorithm>
#include <cstdio>

#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

// Row n starts at y = n * 20. Rows 0 to 10 are used, so the last control ends at 220 of the pane's
// 240.
constexpr int kPropertyRow = 20;
constexpr int kControlX = 72;
// The fields end at the pane's right edge; full rows start 2 in and end there too.
constexpr int kControlWidth = NpcMessagePropertyPane::kWidth - kControlX;
constexpr int kFullRowWidth = NpcMessagePropertyPane::kWidth - 2;
enum : int { kIdField = 1, kName0, kName1, kTypeCombo, kMemoBox, kBgmPane, kEnemyCombo, kFlagPane, kGoldField,
             kGiveCombo, kTakeCombo };


// The handle is tested first, so a control that has not been created yet counts as hidden.
bool shown(BaseWindow& control) { return control.getHWND() && isWindowVisible(control.getHWND()); }

}  // namespace

// "%03d" pads but never cuts: index 7 gives "007: " and 1234 gives "1234: ". Even the longest int
// fits the 16 characters.
std::string npcChoiceText(int index, const std::u16string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d: ", index);
    return number + toMultiByte(name);
}

// ---- EnemyComboBox ----

EnemyComboBox::~EnemyComboBox() = default;

// The combo is hidden while it is rebuilt and shown again only if it was visible before, so a
// refill does not reveal a row the message type hides. What survives is the position, not the
// enemy: callers that need the same enemy after the list changed must call setEnemyId.
void EnemyComboBox::refill() {
    const bool visible = shown(*this);
    if (visible) setVisible(false);
    const int selected = getSelectedIndex();
    removeAllItems();
    addItem(text("Default"));
    const MyrEnemyList& enemies = MyrEnemyList::getInstance();
    for (int i = 0; i < enemies.size(); ++i) addItem(npcChoiceText(i, enemies.get(i)->getLocalizedName()));
    // With position 5 selected and only 4 entries left, the choice falls back to 0, "Default".
    setSelectedIndex(selected < 0 || selected >= getItemCount() ? 0 : selected);
    if (visible) setVisible(true);
}

// Entry 0 is "Default", so entry 3 is enemy index 2. "Default" and no selection ask the list for
// -1 and -2, and this relies on get answering null for those.
int EnemyComboBox::getEnemyId() {
    const MyrEnemyData* enemy = MyrEnemyList::getInstance().get(getSelectedIndex() - 1);
    return enemy ? enemy->getId() : -1;
}

bool EnemyComboBox::setEnemyId(int id) {
    // "Default" for -1; no selection for an id no enemy has.
    const int index = id < 0 ? -1 : MyrEnemyList::getInstance().indexOf(id);
    // Only -1 itself counts as "Default". An id of -5 also gets index -1, but is refused: nothing
    // is selected and the result is false, which tells the caller to hold the value.
    const bool shown = id == -1 || index >= 0;
    setSelectedIndex(shown ? index + 1 : -1);
    return shown;
}

// ---- the flag test ----

NpcMessagePropertyPane::FlagConditionPane::~FlagConditionPane() = default;

bool NpcMessagePropertyPane::FlagConditionPane::onCreate() {
    GroupComponent::onCreate();
    checkBox.create(m_hWnd, 1, text("Flag"), 0, 0, 50, kPropertyRow);
    // The box is as wide as its caption needs; the flag list gives way, to end where it did.
    checkBox.fitToText();
    // The list starts 4 after the box and ends at 124, where the operator begins: a box 60 wide
    // puts the list at 64 with width 60.
    const int boxWidth = std::max(checkBox.getWidth(), 50);
    checkBox.setSize(boxWidth, kPropertyRow);
    flagCombo.create(m_hWnd, 2, boxWidth + 4, 0, 120 - boxWidth, 120);
    // The flags' names are the author's, of any length: the list shows them whole when open.
    markDataCaption(flagCombo.getHWND());
    const FlagDatabase& flags = FlagDatabase::getInstance();
    // Entry i is flag i of the database. showData and storeData use the position as the database
    // index, so sorting or filtering here would store wrong flags.
    for (int i = 0; i < flags.size(); ++i) flagCombo.addItem(toMultiByte(flags.getNameAt(i)));
    flagCombo.setSelectedIndex(0);
    operatorCombo.create(m_hWnd, 3, 124, 0, 36, 80);
    // storeData does not read this combo, so a further entry would have no effect on the message.
    operatorCombo.addItem(toMultiByte(u"\uFF1D"));
    operatorCombo.setSelectedIndex(0);
    valueField.createPane(m_hWnd, 160, 0, 38, kPropertyRow);
    valueField.setRange(0, kMaxValue);
    for (Component* control : std::initializer_list<Component*>{&checkBox, &flagCombo, &operatorCombo, &valueField})
        control->applyTheme();
    updateEnabled();
    return true;
}

void NpcMessagePropertyPane::FlagConditionPane::updateEnabled() {
    const bool on = checkBox.isOn();
    flagCombo.setEnabled(on);
    operatorCombo.setEnabled(on);
    valueField.setEnabled(on);
}

// The parent sees this pane as one control: whichever part changed, the sender it gets is this
// pane's window.
bool NpcMessagePropertyPane::FlagConditionPane::onCommand(HWND control, int id, int code) {
    const bool box = control == checkBox.getHWND();
    const bool flag = control == flagCombo.getHWND() && code == CBN_SELCHANGE;
    const bool op = control == operatorCombo.getHWND() && code == CBN_SELCHANGE;
    const bool value = control == valueField.getHWND() && code == EN_CHANGE;
    if (box) updateEnabled();
    // The enabling above follows the box even during filling, but nothing is sent on then, and the
    // held values stay held.
    if (filling || !(box || flag || op || value)) return true;
    // A held value is released before the message goes out, because the receiver may call
    // storeData while handling it. Changing the box or the operator releases neither value.
    if (flag) flagHeld = false;
    if (value) valueHeld = false;
    sendMessage(getParent(), WM_COMMAND, makeWParam(id, code), reinterpret_cast<LPARAM>(m_hWnd));
    return true;
}

// filling is set around all the changes, so notifications the controls send meanwhile are not
// taken for the author's edits.
void NpcMessagePropertyPane::FlagConditionPane::showData(const NPC::Message& message) {
    filling = true;
    const NPC::Message::FlagCondition condition = message.getFlagCondition();
    checkBox.setStateAndRepaint(condition.flagEnabled);
    const int index = FlagDatabase::getInstance().indexOf(condition.flagId);
    flagCombo.setSelectedIndex(index);
    storedFlagId = condition.flagId;
    flagHeld = index < 0;
    valueField.setValue(condition.flagValue);
    storedValue = condition.flagValue;
    // Reading the field back shows whether it could take the number: a stored 300 does not fit
    // 0..255, so it is held and storeData writes 300 again.
    valueHeld = valueField.getIntValue() != condition.flagValue;
    updateEnabled();
    filling = false;
}

// Flag and value are stored even while the box is off, so switching the test off does not lose
// them. Without a held flag or a valid selection the flag id becomes -1.
void NpcMessagePropertyPane::FlagConditionPane::storeData(NPC::Message& message) {
    NPC::Message::FlagCondition condition;
    const FlagDatabase& flags = FlagDatabase::getInstance();
    const int index = flagCombo.getSelectedIndex();
    condition.flagId = flagHeld ? storedFlagId : (index >= 0 && index < flags.size() ? flags.getIdAt(index) : -1);
    condition.flagEnabled = checkBox.isOn();
    condition.flagValue = valueHeld ? storedValue : valueField.getIntValue();
    message.setFlagCondition(condition);
}

// ---- the pane ----

NpcMessagePropertyPane::NpcMessagePropertyPane(Listener& listener) : listener(listener), bgmPane("Audio/BGM") {}

NpcMessagePropertyPane::~NpcMessagePropertyPane() = default;

bool NpcMessagePropertyPane::onCreate() {
    GroupComponent::onCreate();
    idField.createPane(m_hWnd, kControlX, 0, kControlWidth, kPropertyRow);
    idField.setRange(1, kMaxId);
    setDlgCtrlId(idField.getHWND(), kIdField);
    for (int i = 0; i < 2; ++i) {
        nameFields[i].create(m_hWnd);
        nameFields[i].setBounds(kControlX, kPropertyRow * (1 + i), kControlWidth, kPropertyRow);
    }
    typeCombo.create(m_hWnd, kTypeCombo, kControlX, 3 * kPropertyRow, kControlWidth, 120);
    // Types are added in code order because updateVisibility compares the combo's position
    // directly with the type codes. This needs OnEncounter to be 0 and the codes to be
    // consecutive.
    for (int code = NPC::Message::OnEncounter; code <= NPC::Message::OnFight; ++code)
        typeCombo.addItem(toMultiByte(NPC::Message::getTypeName(code)));
    typeCombo.setSelectedIndex(0);
    memorizableBox.create(m_hWnd, kMemoBox, text("Memorizable"), 2, 4 * kPropertyRow, kFullRowWidth, kPropertyRow);
    bgmPane.setNoneText(text("None"));
    bgmPane.createPane(m_hWnd, kControlX, 5 * kPropertyRow, kControlWidth, kPropertyRow);
    enemyCombo.create(m_hWnd, kEnemyCombo, kControlX, 6 * kPropertyRow, kControlWidth, 300);
    HWND conditions = createStaticText(m_hWnd, text("Conditions"), 2, 7 * kPropertyRow, kFullRowWidth, kPropertyRow);
    (void)conditions;
    flagPane.create(m_hWnd);
    flagPane.setBounds(2, 8 * kPropertyRow, kFullRowWidth, kPropertyRow);
    goldField.createPane(m_hWnd, kControlX, 9 * kPropertyRow, kControlWidth, kPropertyRow);
    goldField.setRange(0, kMaxGold);
    // Give shares row 9 with the gold field. They belong to different types, so updateVisibility
    // shows at most one of them.
    giveCombo.create(m_hWnd, kGiveCombo, kControlX, 9 * kPropertyRow, kControlWidth, 300);
    takeCombo.create(m_hWnd, kTakeCombo, kControlX, 10 * kPropertyRow, kControlWidth, 300);
    applyTheme();
    // Only the enemies are filled here; the give and take entries come from the message pane's
    // refreshItemLists.
    enemyCombo.refill();
    updateVisibility();
    return true;
}

// onCommand only forwards a change of type, so whoever handles it or sets the type combo must call
// this. The repaint is needed because the captions are painted, not controls that hide themselves.
void NpcMessagePropertyPane::updateVisibility() {
    const int type = typeCombo.getSelectedIndex();
    goldField.setVisible(type == NPC::Message::OnGiveGold);
    giveCombo.setVisible(type == NPC::Message::OnGiveItem);
    takeCombo.setVisible(type == NPC::Message::OnGiveItem);
    enemyCombo.setVisible(type == NPC::Message::OnFight);
    bgmPane.setVisible(type == NPC::Message::OnFight);
    repaint();
}

// The handle of the changed control travels in lParam, which lets the receiver tell the fields
// apart.
void NpcMessagePropertyPane::forward(HWND sender, int id, int code) {
    sendMessage(getParent(), WM_COMMAND, makeWParam(id, code), reinterpret_cast<LPARAM>(sender));
}

// Controls are told apart by window handle, and each has its own code for an edit: EN_CHANGE for
// the number fields, EN_UPDATE for the names, CBN_SELCHANGE for the lists. Other codes are
// dropped, except from the flag pane, which has filtered its own, and the check box.
bool NpcMessagePropertyPane::onCommand(HWND control, int id, int code) {
    if (!control) return true;
    if (control == flagPane.getHWND()) {
        forward(control, id, code);
    } else if (control == typeCombo.getHWND()) {
        if (code == CBN_SELCHANGE) forward(control, id, code);
    } else if (control == memorizableBox.getHWND()) {
        forward(control, id, code);
    } else if (control == idField.getHWND()) {
        if (code != EN_CHANGE) return true;
        // The id row's caption depends on the number typed, so it must be painted anew with each
        // change.
        repaint();
        forward(control, id, code);
    } else if (control == goldField.getHWND()) {
        if (code == EN_CHANGE) forward(control, id, code);
    } else if (control == nameFields[0].getHWND() || control == nameFields[1].getHWND()) {
        if (code == EN_UPDATE) forward(control, id, code);
    } else if (code == CBN_SELCHANGE) {
        // The give, take and enemy combos, and the battle music's list.
        forward(control, id, code);
    }
    return true;
}

// If two messages have id 7, the listener answers some other number, and the difference marks the
// duplicate.
std::string NpcMessagePropertyPane::getIdCaption() {
    const int id = getMessageId();
    return listener.getUniqueId(id) == id ? std::string("ID") : text("Duplicate ID");
}

std::string NpcMessagePropertyPane::getRowCaption(const std::string& key) {
    if (key == "name") return text("Name");
    if (key == "type") return text("Type");
    const struct {
        const char* key;
        const char* caption;
        BaseWindow* control;
    } rows[] = {{"enemy", "Enemy", &enemyCombo}, {"bgm", "Battle BGM", &bgmPane}, {"give", "Give", &giveCombo},
                {"take", "Take", &takeCombo},    {"gold", "Gold", &goldField}};
    // An unknown key matches no row and gives an empty caption, just like a hidden control.
    for (const auto& row : rows)
        if (key == row.key) return shown(*row.control) ? text(row.caption) : std::string();
    return {};
}

void NpcMessagePropertyPane::paint(Graphics& g) {
    Component::paint(g);
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    const auto label = [&g](const std::string& caption, int y, COLORREF colour) {
        if (caption.empty()) return;
        g.setTextColor(colour);
        g.drawString(toWide(caption), 4, y + 2);
    };
    const std::string id = getIdCaption();
    // The colour hangs on the literal "ID", which getIdCaption returns untranslated. Translating
    // it there would paint every id as a duplicate unless this test changes too.
    label(id, 0, id == "ID" ? foregroundColor : kDuplicateColor);
    label(getRowCaption("name"), kPropertyRow, foregroundColor);
    label(getRowCaption("type"), 3 * kPropertyRow, foregroundColor);
    label(getRowCaption("bgm"), 5 * kPropertyRow, foregroundColor);
    label(getRowCaption("enemy"), 6 * kPropertyRow, foregroundColor);
    // Gold and give are painted at the same height; the hidden one has an empty caption, which
    // label skips.
    label(getRowCaption("gold"), 9 * kPropertyRow, foregroundColor);
    label(getRowCaption("give"), 9 * kPropertyRow, foregroundColor);
    label(getRowCaption("take"), 10 * kPropertyRow, foregroundColor);
}

}  // namespace editor
