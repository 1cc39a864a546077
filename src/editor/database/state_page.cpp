/*
 * Lays out the page for editing one state and moves data between its controls and the record.
 * Showing a record passes it through the form, which decides what can be displayed, then fills the
 * controls; storing gathers the controls and lets the form decide what to write. Between the two,
 * change messages from the controls release the form's holds, except while the page itself is
 * filling them. Message texts bypass the form and are compared with a snapshot taken at showing,
 * so storing relies on the same record having been shown last.
 */
#include "editor/database/state_page.h"

#include <utility>

#include "editor/database/language_names.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/messages.h"

namespace editor {

MyrCharStateDialog::MyrCharStateDialog() = default;
MyrCharStateDialog::~MyrCharStateDialog() = default;

namespace {

// The rows of the removal conditions: wide enough for their longest captions beside a number.
constexpr int kRemovalWidth = 228;

void createNumber(toolkit::UpDownTextField& field, toolkit::HWND parent, const std::string& key, int x, int y,
                  int width, int minimum, int maximum) {
    field.createPane(parent, x, y, width, 20);
    field.localize(key);
    field.setRange(minimum, maximum);
}

// Unlike createNumber, looks the caption up itself and sets it as plain text, with a fixed width
// and the percent range.
void createCaptioned(toolkit::UpDownTextField& field, toolkit::HWND parent, const std::string& key, int x, int y) {
    field.createPane(parent, x, y, 110, 20);
    field.setText(StringTable::getNarrow(key));
    field.setRange(0, StateForm::kPercentMax);
}

}  // namespace

bool MyrCharStateDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    const int y = createNameField(138, 4, 120, 20, false);
    nameField.setMaxLength(kNameBytes);
    name2Field.createPane(m_hWnd, 138, y + 3, 120, 20);
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Icon"), 266, 4, 70, 15);
    iconPane.create(m_hWnd);
    iconPane.setBounds(266, 26, 36, 36);
    // The cast picks the listener base of this class, which brings icon changes to stateChanged.
    iconPane.addChangeListener(static_cast<toolkit::ChangeListener*>(this));
    createNumber(priorityField, m_hWnd, "States: Priority", 138, 68, 120, 0, StateForm::kPercentMax);
    createNumber(templeBillField, m_hWnd, "States: Temple bill", 138, 90, 120, 0, 65535);
    nextStateLabel.create(m_hWnd, "", 138, 112, 60, 20);
    nextStateLabel.localize("States: Next state");
    nextStateChoice.createPane(m_hWnd, 198, 112, 60, 220);
    fillNextStates();
    deadFlagCheck.create(m_hWnd, "", 138, 134, 120, 20);
    deadFlagCheck.localize("States: Has dead flag");
    deadFlagCheck.fitToText();
    toolkit::createSeparatorLabel(m_hWnd, StringTable::getNarrow("Messages"), 138, 156, 200, 20);
    static constexpr const char16_t* kHints[kEditedMessages] = {u"[target] is [state]!",
                                                                u"[target]'s [state] state is cured!"};
    static constexpr const char* kCaptions[kEditedMessages] = {"If a target is in the state", "If the state is removed"};
    for (int k = 0; k < kEditedMessages; ++k) {
        // Each message takes 64 pixels: a caption at top and one editor per language under it. For
        // k = 1 the caption is at 240 and the editors at 260 and 280.
        const int top = 176 + 64 * k;
        toolkit::createStaticText(m_hWnd, StringTable::getNarrow(kCaptions[k]), 138, top, 200, 20);
        // The first language's hint goes through the string table; the second keeps the key text
        // as it is.
        hints[0][size_t(k)] = StringTable::getCopy(kHints[k]);
        hints[1][size_t(k)] = kHints[k];
        for (int language = 0; language < kLanguages; ++language) {
            TextEditor& editor = messageEditors[size_t(language)][size_t(k)];
            editor.create(m_hWnd);
            editor.setSingleLineMode();
            editor.setFrameShown(true);
            editor.setPlaceholderText(hints[size_t(language)][size_t(k)]);
            editor.setBounds(138, top + 20 + 20 * language, 200, 20);
        }
    }
    actionGroup.create(m_hWnd, StringTable::getNarrow("Action"), 338, 4, 200, 180);
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Restriction"), 346, 24, 70, 20);
    actionRestrictionChoice.createPane(m_hWnd, 416, 24, 114, 100);
    // The item order is the stored coding: index 0 or 1 is written to the record as it stands, so
    // a new item here also needs the form's limit of 1 raised.
    actionRestrictionChoice.addItem(StringTable::getNarrow("None"));
    actionRestrictionChoice.addItem(StringTable::getNarrow("Immovable"));
    actionRestrictionChoice.setSelectedIndex(0);
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("HP Decrease / Increase"), 346, 46, 180, 20);
    // This caption and the next read as one formula across both fields. The fit has to come before
    // getWidth below, because the second field starts 2 pixels after the fitted first: a width of
    // 100 would put it at 448.
    createNumber(hpRateField, m_hWnd, "(MaxHP *", 346, 68, 110, StateForm::kHpRateMin, StateForm::kPercentMax);
    hpRateField.fitLayout();
    createNumber(hpValueField, m_hWnd, "%) +", 346 + hpRateField.getWidth() + 2, 68, 80, StateForm::kHpValueMin,
                 StateForm::kHpValueMax);
    hpValueField.fitLayout();
    failureRateLabel.create(m_hWnd, "", 346, 90, 180, 20);
    failureRateLabel.localize("States: Failure rate");
    createCaptioned(attackFailureField, m_hWnd, "Attack", 346, 112);
    createCaptioned(spellFailureField, m_hWnd, "Spell", 346, 134);
    createCaptioned(skillFailureField, m_hWnd, "Waza", 346, 156);
    removalGroup.create(m_hWnd, StringTable::getNarrow("Removal Conditions"), 338, 206, 240, 160);
    wearingOffLabel.create(m_hWnd, "", 342, 226, kRemovalWidth, 20);
    wearingOffLabel.localize("States: Wearing off rate");
    createNumber(damageRecoveryField, m_hWnd, "States: Wearing off when receiving damage", 342, 248, kRemovalWidth, 0, 100);
    createNumber(actionRecoveryField, m_hWnd, "States: Wearing off when one action finished", 342, 270, kRemovalWidth, 0, 100);
    createNumber(stepRecoveryField, m_hWnd, "States: Wearing off when one step on the map", 342, 292, kRemovalWidth, 0, 100);
    battleOverCheck.create(m_hWnd, "", 342, 314, kRemovalWidth, 20);
    battleOverCheck.localize("States: Wearing off when battle is over");
    townCheck.create(m_hWnd, "", 342, 336, kRemovalWidth, 20);
    townCheck.localize("States: Wearing off when returning town");
    // Comes after the controls are created, so a record shown from here on finds them ready.
    initRows();
    return true;
}

// Rebuilds the list from the current names and restores the selection by index, so a renamed state
// stays chosen. The entry count is at most the list's size, which keeps get(i) within it.
void MyrCharStateDialog::fillNextStates() {
    const int entries = StateForm::nextStateEntries(StateDatabase::getInstance().size());
    const int selected = nextStateChoice.getSelectedIndex();
    nextStateChoice.removeAllItems();
    nextStateChoice.addItem(StringTable::getNarrow("None"));
    for (int i = 0; i < entries; ++i) {
        nextStateChoice.addItem(toMultiByte(StateDatabase::getInstance().get(i)->getLocalizedName()));
    }
    nextStateChoice.setSelectedIndex(selected);
}

void MyrCharStateDialog::showData(StateModel& record) {
    // Filling the controls can send the same change messages as typing. While this is set,
    // onCommand releases nothing, so the holds that form.show is about to make survive.
    showing = true;
    const StateValues values = form.show(record, getSelectedIndex(), StateDatabase::getInstance().size());
    const auto [name, otherName] = languageNames(record);
    setName(name);
    name2Field.setText(toMultiByte(otherName));
    iconPane.setIcon(values.icon);
    deadFlagCheck.setEnabled(values.deadEnabled);
    priorityField.setValue(values.priority);
    templeBillField.setValue(values.templeBill);
    // Refilled on each showing because names and the number of states may have changed. It must
    // precede the selection, since refilling empties the list; -1 then leaves no entry chosen.
    fillNextStates();
    nextStateChoice.setSelectedIndex(values.nextState);
    for (int language = 0; language < kLanguages; ++language) {
        for (int k = 0; k < kEditedMessages; ++k) {
            TextEditor& editor = messageEditors[size_t(language)][size_t(k)];
            editor.setText(std::u16string_view(record.getMessage(k, language == 0)));
            // The snapshot is read back from the editor, not taken from the record, so a
            // difference the editor itself introduces does not count as an edit.
            shownMessages[size_t(language)][size_t(k)] = editor.getDocumentText();
        }
    }
    actionRestrictionChoice.setSelectedIndex(values.actionRestriction);
    battleOverCheck.setStateAndRepaint(values.battleOver);
    townCheck.setStateAndRepaint(values.town);
    deadFlagCheck.setStateAndRepaint(values.dead);
    damageRecoveryField.setValue(values.damageRecovery);
    actionRecoveryField.setValue(values.actionRecovery);
    stepRecoveryField.setValue(values.stepRecovery);
    attackFailureField.setValue(values.attackFailure);
    spellFailureField.setValue(values.spellFailure);
    skillFailureField.setValue(values.skillFailure);
    hpRateField.setValue(values.hpRate);
    hpValueField.setValue(values.hpValue);
    // Has to be reached on every path: left set, it would stop later edits from releasing their
    // holds.
    showing = false;
}

void MyrCharStateDialog::storeData(StateModel& record) {
    storeLanguageNames(record, getName(), name2Field.getWideText());
    StateValues values;
    values.icon = iconPane.getIcon();
    values.priority = priorityField.getIntValue();
    values.templeBill = templeBillField.getIntValue();
    // The index is already the form's coding: 0 for None, n for state n - 1, -1 for no entry.
    values.nextState = nextStateChoice.getSelectedIndex();
    values.dead = deadFlagCheck.isOn();
    values.actionRestriction = actionRestrictionChoice.getSelectedIndex();
    values.hpRate = hpRateField.getIntValue();
    values.hpValue = hpValueField.getIntValue();
    values.attackFailure = attackFailureField.getIntValue();
    values.spellFailure = spellFailureField.getIntValue();
    values.skillFailure = skillFailureField.getIntValue();
    values.damageRecovery = damageRecoveryField.getIntValue();
    values.actionRecovery = actionRecoveryField.getIntValue();
    values.stepRecovery = stepRecoveryField.getIntValue();
    values.battleOver = battleOverCheck.isOn();
    values.town = townCheck.isOn();
    form.store(values, record);
    for (int language = 0; language < kLanguages; ++language) {
        for (int k = 0; k < kEditedMessages; ++k) {
            const std::u16string& text = messageEditors[size_t(language)][size_t(k)].getDocumentText();
            if (text != shownMessages[size_t(language)][size_t(k)]) record.setMessage(k, language == 0, text);
        }
    }
}

// Releases the hold of the field whose control reports a change, then passes the command on to the
// base page in all cases, even while showing. EN_CHANGE comes from edit fields and CBN_SELCHANGE
// from combo boxes.
void MyrCharStateDialog::onCommand(toolkit::HWND control, int id, int code) {
    if (!showing && control) {
        // Lists the fields the form can hold. A field newly held in StateForm::show needs a row
        // here, or the author's edits to it would be discarded on storing.
        const std::pair<toolkit::BaseWindow*, int> fields[] = {
            {&priorityField, StateForm::Priority},           {&nextStateChoice, StateForm::NextState},
            {&actionRestrictionChoice, StateForm::ActionRestriction}, {&hpRateField, StateForm::HpRate},
            {&hpValueField, StateForm::HpValue},             {&attackFailureField, StateForm::AttackFailure},
            {&spellFailureField, StateForm::SpellFailure},   {&skillFailureField, StateForm::SkillFailure},
            {&damageRecoveryField, StateForm::DamageRecovery}, {&actionRecoveryField, StateForm::ActionRecovery},
            {&stepRecoveryField, StateForm::StepRecovery},
        };
        if (code == toolkit::EN_CHANGE || code == toolkit::CBN_SELCHANGE) {
            for (const auto& [window, field] : fields) {
                if (window->getHWND() == control) form.release(field);
            }
        }
    }
    DatabaseSheetPage::onCommand(control, id, code);
}

void MyrCharStateDialog::stateChanged(toolkit::ChangeEvent) { notifyModified(); }

}  // namespace editor
