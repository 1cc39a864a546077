#include "editor/database/item_page.h"
#include "editor/text/ui_text.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "database/class_database.h"
#include "database/database_choices.h"
#include "database/editor_lists.h"
#include "database/skill_database.h"
#include "database/type_databases.h"
#include "editor/database/database_adapters.h"
#include "editor/database/filter_pane.h"
#include "editor/database/held_fields.h"
#include "editor/database/script_database_dialog.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "media/log_font.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/messages.h"
#include "toolkit/property_sheet.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kLeftX = 138;
constexpr int kLeftWidth = 132;
// The narrowest caption column of the first column's rows (their captions may need more).
constexpr int kMinimumCaptionWidth = 38;
constexpr int kMiddleX = 274;
constexpr int kMiddleWidth = 138;
constexpr int kRightX = 414;
// The class grid's least height: its title and two rows of boxes.
constexpr int kClassListHeight = 64;
constexpr int kRow = 20;
// The two description windows' highest top: the trait table and its tool row end above it.
constexpr int kDescriptionY = 390;


bool isChoiceCommand(int code) { return code == CBN_SELCHANGE || code == CBN_SELENDOK; }

void fill(ComboBox& box, const std::vector<std::string>& entries) {
    box.removeAllItems();
    for (const std::string& entry : entries) box.addItem(entry);
}

void createNumber(UpDownTextField& field, HWND parent, ItemForm::Field which, int x, int y, int width) {
    field.createPane(parent, x, y, width, kRow);
    const ItemForm::NumberRange range = ItemForm::numberRange(which);
    field.setRange(range.minimum, range.maximum);
}

// A number field captioned with key: the caption beside the number, or above it when the two do
// not fit side by side; answers the height taken.
int createCaptionedNumber(UpDownTextField& field, HWND parent, ItemForm::Field which, const std::string& key, int x,
                          int y, int width) {
    createNumber(field, parent, which, x, y, width);
    field.localize(key);
    field.fitLayout();
    return field.getHeight();
}

// The width of the caption column beside the first column's choices and numbers: the widest of
// their captions, so that none is cut.
int captionColumnWidth(std::initializer_list<const char*> keys) {
    int width = kMinimumCaptionWidth;
    for (const char* key : keys) width = std::max(width, measureStringWidth(toWide(text(key)), LogFont{}) + 4);
    return width;
}

}  // namespace

MyrItemDialog::MyrItemDialog() = default;
MyrItemDialog::~MyrItemDialog() = default;

ItemFormContext MyrItemDialog::context() {
    ItemFormContext c;
    const WeaponTypeDatabase& weapons = WeaponTypeDatabase::getInstance();
    for (int i = 0; i < weapons.size(); ++i) c.weaponTypes.push_back({weapons.get(i)->getId(), weapons.get(i)->getEquippableClasses()});
    const ScriptDatabase& scripts = ScriptDatabase::getInstance();
    for (int i = 0; i < scripts.size(); ++i) c.scriptIds.push_back(scripts.get(i)->getId());
    const SkillDatabase& skills = SkillDatabase::getInstance();
    for (int i = 0; i < skills.size(); ++i) c.skillIds.push_back(skills.get(i)->getId());
    c.classCount = MyrCharClassList::getInstance().size();
    return c;
}

UpDownTextField& MyrItemDialog::getNumberField(ItemForm::Field field) {
    switch (field) {
    case ItemForm::Stock: return stockField;
    case ItemForm::Price: return priceField;
    case ItemForm::Healing: return healingField;
    case ItemForm::BreakingRate: return breakingRateField;
    case ItemForm::Ac: return acField;
    case ItemForm::HitBonus: return hitBonusField;
    case ItemForm::BreathResistance: return breathResistanceField;
    default: return attackCountField;
    }
}

bool MyrItemDialog::onInitDialog() {
    const HWND window = m_hWnd;
    createRecordTable(4, 0, 130);
    setFilterPane(std::make_unique<ItemFilterWindow>());

    // First column.
    int y = createNameField(kLeftX, 4, kLeftWidth, kRow, true);
    name2Field.createPane(window, kLeftX, y, kLeftWidth, kRow);
    y += kRow;
    createStaticText(window, text("Uncertain Name"), kLeftX, y, kLeftWidth, kRow);
    y += kRow;
    for (TextField* field : {&uncertainName1, &uncertainName2}) {
        field->create(window);
        field->setBounds(kLeftX, y, kLeftWidth, kRow);
        y += kRow;
    }
    createStaticText(window, text("Type"), kLeftX, y, kLeftWidth, kRow);
    y += kRow;
    kindChoice.createPane(window, kLeftX, y, kLeftWidth, 200);
    y += kRow;
    const int captionWidth = captionColumnWidth({"Subtype", "Stock", "Price", "Alignment", "Items: Skill"});
    const int valueX = kLeftX + captionWidth;
    const int valueWidth = kLeftWidth - captionWidth;
    createStaticText(window, text("Subtype"), kLeftX, y, captionWidth, kRow);
    subtypeChoice.createPane(window, valueX, y, valueWidth, 200);
    y += kRow;
    createStaticText(window, text("Stock"), kLeftX, y, captionWidth, kRow);
    createNumber(stockField, window, ItemForm::Stock, valueX, y, valueWidth);
    y += kRow;
    createStaticText(window, text("Price"), kLeftX, y, captionWidth, kRow);
    createNumber(priceField, window, ItemForm::Price, valueX, y, valueWidth);
    y += kRow;
    createStaticText(window, text("Alignment"), kLeftX, y, captionWidth, kRow);
    alignmentChoice.createPane(window, valueX, y, valueWidth, 120);
    y += kRow;
    y += createCaptionedNumber(healingField, window, ItemForm::Healing, "Items: Auto healing", kLeftX, y, kLeftWidth);
    createSeparatorLabel(window, text("Items: Effects"), kLeftX, y, kLeftWidth, kRow);
    y += kRow;
    spButton.create(window, "SP...", kLeftX, y, 38, kRow);
    spButton.setToolTip(text("SpecialPower"), 500);
    specialPowerChoice.createPane(window, kLeftX + 38, y, kLeftWidth - 38, 300);
    y += kRow;
    createStaticText(window, text("Items: Skill"), kLeftX, y, captionWidth, kRow);
    skillOnUseChoice.createPane(window, valueX, y, valueWidth, 300);
    y += kRow;
    y += createCaptionedNumber(breakingRateField, window, ItemForm::BreakingRate, "Items: Breaking rate", kLeftX, y,
                               kLeftWidth);
    const int leftBottom = y;
    // Placed once the second column is laid out (made here for the order of Tab).
    usableForClassesCheck.create(window, text("Items: Usable for equippable classes"), kLeftX, y, kLeftWidth, kRow);
    registerableCheck.create(window, text("Items: Log Registerable"), kMiddleX, y, kMiddleWidth, kRow);
    descriptionWindow.create(window);
    description2Window.setSuffix(": " + text("Second Language"));
    description2Window.create(window);

    // Second column.
    y = 4;
    createSeparatorLabel(window, text("Equipment"), kMiddleX, y, kMiddleWidth, kRow);
    y += kRow;
    y += createCaptionedNumber(acField, window, ItemForm::Ac, "A.C.", kMiddleX, y, kMiddleWidth);
    y += createCaptionedNumber(hitBonusField, window, ItemForm::HitBonus, text("ST(HitBonus)"), kMiddleX, y, kMiddleWidth);
    y += createCaptionedNumber(breathResistanceField, window, ItemForm::BreathResistance, "Breath Resistance", kMiddleX,
                               y, kMiddleWidth);
    y += 2;
    abilityList.setRange(-99, 99);
    abilityList.build(window, "", kMiddleX, y, kMiddleWidth, 64);
    y += 64;
    cursedCheck.create(window, text("Items: Cursed"), kMiddleX, y, kMiddleWidth, kRow);
    y += kRow;
    criticalCheck.create(window, text("Items: Critical hit"), kMiddleX, y, kMiddleWidth, kRow);
    y += kRow;
    acFormulaCheck.create(window, text("Items: AC formula is valid"), kMiddleX, y, kMiddleWidth, kRow);
    y += kRow;
    weaponGroup.create(window, text("Weapon"), kMiddleX, y, kMiddleWidth, 100);
    rangeLabel = createStaticText(window, text("Weapon Range"), kMiddleX + 4, y + 14, 80, kRow);
    rangeChoice.createPane(window, kMiddleX + 84, y + 14, 50, 120);
    createNumber(attackCountField, window, ItemForm::AttackCount, kMiddleX + 4, y + 34, 130);
    attackCountField.localize(text("AttackCount"));
    diceLabel = createStaticText(window, text("DamageDice"), kMiddleX + 4, y + 54, 130, kRow);
    damageDice.createDice(window, kMiddleX + 4, y + 74, 130);
    damageDice.setPreviewVisible(false);
    y += 100 + 4;
    registerableCheck.setBounds(kMiddleX, y, kMiddleWidth, kRow);
    y += kRow;
    // Under the first two columns (its caption is longer than one), the descriptions below all.
    y = std::max(leftBottom, y);
    usableForClassesCheck.setBounds(kLeftX, y, kMiddleX + kMiddleWidth - kLeftX, kRow);
    descriptionY = std::max(kDescriptionY, y + kRow + 4);
    descriptionWindow.setBounds(kLeftX, descriptionY, 250, DescriptionWindow::kHeight);
    description2Window.setBounds(387, descriptionY, 250, DescriptionWindow::kHeight);

    // Third column.
    classList.setAdapter(new ClassDatabaseAdapter(ItemForm::kMaskBoxes));
    classList.create(window);
    classList.setBounds(kRightX, 4, 224, kClassListHeight);
    classList.localize("Equippable class");
    traitList.create(window);
    traitList.setBounds(kRightX, 4 + kClassListHeight + 8, (getWidth() - 406) / 3 + 20, 160);

    showing = true;
    std::vector<std::string> kinds;
    for (int i = 0; i < ItemForm::kKindCount; ++i) kinds.push_back(getItemKindName(i));
    fill(kindChoice, kinds);
    fill(alignmentChoice, {text("All"), StringTable::getTextById(31), StringTable::getTextById(32), StringTable::getTextById(33)});
    fill(rangeChoice, {"+0 C", "+1 S", "+2 M", "+3 L"});
    kindChoice.setSelectedIndex(0);
    alignmentChoice.setSelectedIndex(0);
    rangeChoice.setSelectedIndex(0);
    showing = false;
    initRows();
    return true;
}

void MyrItemDialog::fillSubtypeChoices() {
    std::vector<std::string> entries = {text("None")};
    const WeaponTypeDatabase& weapons = WeaponTypeDatabase::getInstance();
    for (int i = 0; i < weapons.size(); ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d: ", i);
        entries.push_back(number + getWeaponTypeNameAt(i));
    }
    fill(subtypeChoice, entries);
}

void MyrItemDialog::fillSpecialPowers(int selectedId) {
    const int previous = specialPowerChoice.getSelectedIndex();
    fill(specialPowerChoice, scriptChoiceEntries());
    // A choice that named no script (a held id) goes on naming none.
    if (previous < 0) return specialPowerChoice.setSelectedIndex(-1);
    const ScriptDatabase& scripts = ScriptDatabase::getInstance();
    int entry = 0;
    for (int i = 0; i < scripts.size() && selectedId >= 0; ++i) {
        if (scripts.get(i)->getId() == selectedId) entry = i + 1;
    }
    specialPowerChoice.setSelectedIndex(entry);
}

void MyrItemDialog::fillSkills() {
    std::vector<std::string> entries;
    for (int i = 0; i < SkillDatabase::getInstance().size(); ++i) entries.push_back(getSkillNameAt(i));
    fill(skillOnUseChoice, entries);
}

bool MyrItemDialog::onSetActive() {
    showing = true;
    traitList.refreshLists();
    fillSkills();
    fillSubtypeChoices();
    classList.refreshCaptions();
    layOutClassesAndTraits(getWidth(), getHeight());
    fillSpecialPowers(form.scriptIdAt(specialPowerChoice.getSelectedIndex()));
    showing = false;
    if (MyrItemModel* record = dataAt(getSelectedIndex())) showData(*record);
    return true;
}

void MyrItemDialog::showData(MyrItemModel& record) {
    showing = true;
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    setName(record.getLocalizedName());
    name2Field.setText(toMultiByte(record.getOtherLanguageName()));
    const bool second = LanguageSetting::getInstance().isSecondLanguage();
    uncertainName1.setWideText(second ? record.getUncertainName2() : record.getUncertainName());
    uncertainName2.setWideText(second ? record.getUncertainName() : record.getUncertainName2());
    descriptionWindow.setText(toMultiByte(record.getDescription()));
    description2Window.setText(toMultiByte(record.getOtherDescription()));
    form.show(record, context());
    shownSkillOnUse = form.skillOnUse;
    showForm();
    for (int i = 0; i < AbilityListView::kCount; ++i) abilityList.setValue(i, form.abilities[size_t(i)]);
    damageDice.setDice(form.damageDice);
    traitList.setTraits(record.getTraits());
    descriptionWindow.updateCaption();
    description2Window.updateCaption();
    showing = false;
}

void MyrItemDialog::storeData(MyrItemModel& record) {
    const std::u16string name = getName();
    const std::u16string name2 = name2Field.getWideText();
    const std::u16string uncertain = uncertainName1.getWideText();
    const std::u16string uncertain2 = uncertainName2.getWideText();
    const std::u16string description = toWide(descriptionWindow.getName());
    const std::u16string description2 = toWide(description2Window.getName());
    if (LanguageSetting::getInstance().isSecondLanguage()) {
        record.setName2(name);
        record.setName(name2);
        record.setUncertainName2(uncertain);
        record.setUncertainName(uncertain2);
        record.setDescription2(description);
        record.setDescription(description2);
    } else {
        record.setName(name);
        record.setName2(name2);
        record.setUncertainName(uncertain);
        record.setUncertainName2(uncertain2);
        record.setDescription(description);
        record.setDescription2(description2);
    }
    readForm();
    form.store(record);
    record.getTraits() = traitList.getTraits();
}

bool MyrItemDialog::matchesFilter(FilterPane& pane, MyrItemModel& record) {
    auto* choices = dynamic_cast<ChoiceFilterPane*>(&pane);
    return choices && matchesItemFilter(choices->getChosenEntries(), record);
}

void MyrItemDialog::showForm() {
    kindChoice.setSelectedIndex(form.kind);
    subtypeChoice.setSelectedIndex(form.subtypeEntry);
    alignmentChoice.setSelectedIndex(form.alignment);
    specialPowerChoice.setSelectedIndex(form.specialPower);
    skillOnUseChoice.setSelectedIndex(form.skillOnUse);
    rangeChoice.setSelectedIndex(form.range);
    for (int field = ItemForm::Stock; field <= ItemForm::AttackCount; ++field) {
        getNumberField(static_cast<ItemForm::Field>(field)).setValue(form.numbers[size_t(field)]);
    }
    usableForClassesCheck.setStateAndRepaint(form.usableForClasses);
    registerableCheck.setStateAndRepaint(form.registerable);
    cursedCheck.setStateAndRepaint(form.cursed);
    criticalCheck.setStateAndRepaint(form.critical);
    acFormulaCheck.setStateAndRepaint(form.acFormula);
    classList.setCheckedMask(form.classMask);
    showWeaponType();
    showControlStates();
}

void MyrItemDialog::readForm() {
    form.kind = kindChoice.getSelectedIndex();
    form.subtypeEntry = subtypeChoice.getSelectedIndex();
    form.alignment = alignmentChoice.getSelectedIndex();
    form.specialPower = specialPowerChoice.getSelectedIndex();
    form.skillOnUse = skillOnUseChoice.getSelectedIndex();
    form.range = rangeChoice.getSelectedIndex();
    for (int field = ItemForm::Stock; field <= ItemForm::AttackCount; ++field) {
        form.numbers[size_t(field)] = getNumberField(static_cast<ItemForm::Field>(field)).getIntValue();
    }
    form.usableForClasses = usableForClassesCheck.isOn();
    form.registerable = registerableCheck.isOn();
    form.cursed = cursedCheck.isOn();
    form.critical = criticalCheck.isOn();
    form.acFormula = acFormulaCheck.isOn();
    for (int i = 0; i < AbilityListView::kCount; ++i) form.abilities[size_t(i)] = abilityList.getValue(i);
    form.classMask = classList.getCheckedMask();
    form.damageDice = damageDice.getDice();
}

void MyrItemDialog::showControlStates() {
    const ItemForm::States& s = form.states;
    weaponGroup.setVisible(s.weaponGroupShown);
    for (BaseWindow* part : std::initializer_list<BaseWindow*>{&rangeChoice, &attackCountField, &damageDice}) {
        part->setVisible(s.weaponGroupShown);
    }
    for (HWND label : {rangeLabel, diceLabel}) {
        if (label) label->setVisible(s.weaponGroupShown);
    }
    subtypeChoice.setEnabled(s.subtypeEnabled);
    for (UpDownTextField* field : {&acField, &hitBonusField, &breathResistanceField}) field->setEnabled(s.equipmentEnabled);
    for (BaseWindow* part : std::initializer_list<BaseWindow*>{&cursedCheck, &criticalCheck, &acFormulaCheck, &abilityList}) {
        part->setVisible(s.equipmentShown);
    }
    if (s.equipmentEnabled) classList.localize("Equippable class");
}

void MyrItemDialog::showWeaponType() {
    const int position = form.weaponTypePosition(form.effectiveSubtype());
    const WeaponTypeModel* weapon = position >= 0 ? WeaponTypeDatabase::getInstance().get(position) : nullptr;
    uncertainName1.setCaption(weapon ? weapon->getLocalizedName() : std::u16string());
    uncertainName2.setCaption(weapon ? weapon->getOtherLanguageName() : std::u16string());
    classList.setHighlightMask(form.suggestionMask());
    classList.refreshHighlights();
}

void MyrItemDialog::pickSkillOnUse() {
    const int position = skillOnUseChoice.getSelectedIndex();
    const int id = form.skillIdAt(position);
    if (id >= 0 && acceptIdOrRefuse(toWide(getSkillNameAt(position)), id, 0, 255)) {
        form.release(ItemForm::SkillOnUse);
        shownSkillOnUse = position;
        return;
    }
    showing = true;
    skillOnUseChoice.setSelectedIndex(shownSkillOnUse);
    showing = false;
}

void MyrItemDialog::chooseSpecialPower() {
    const int entry = specialPowerChoice.getSelectedIndex();
    const int remembered = form.scriptIdAt(entry);
    runScriptDatabaseDialog(m_hWnd, std::max(entry - 1, 0));
    showing = true;
    fillSpecialPowers(remembered);
    showing = false;
}

void MyrItemDialog::onCommand(HWND control, int id, int code) {
    if (!showing && control) {
        if (control == spButton.getHWND()) return chooseSpecialPower();
        if (control == kindChoice.getHWND() && isChoiceCommand(code)) {
            form.release(ItemForm::Kind);
            readForm();
            form.applyControlState();
            showControlStates();
            showWeaponType();
        } else if (control == subtypeChoice.getHWND() && code == CBN_SELCHANGE) {
            form.release(ItemForm::Subtype);
            readForm();
            showWeaponType();
        } else if (control == skillOnUseChoice.getHWND() && isChoiceCommand(code)) {
            pickSkillOnUse();
        }
        const std::pair<BaseWindow*, ItemForm::Field> choices[] = {
            {&alignmentChoice, ItemForm::Alignment}, {&specialPowerChoice, ItemForm::SpecialPower}, {&rangeChoice, ItemForm::Range}};
        for (const auto& [window, field] : choices) {
            if (window->getHWND() == control && isChoiceCommand(code)) form.release(field);
        }
        for (int field = ItemForm::Stock; field <= ItemForm::AttackCount; ++field) {
            const auto which = static_cast<ItemForm::Field>(field);
            if (getNumberField(which).getHWND() == control && code == EN_CHANGE) form.release(which);
        }
    }
    DatabaseSheetPage::onCommand(control, id, code);
}

LRESULT MyrItemDialog::onNotify(WPARAM wParam, LPARAM lParam) {
    // The description boxes keep Tab, Enter and Esc.
    if (isPageDialogKey(lParam) && (descriptionWindow.isTextFocused() || description2Window.isTextFocused())) return 1;
    return DatabaseSheetPage::onNotify(wParam, lParam);
}

void MyrItemDialog::onSize(WPARAM wParam, LPARAM lParam) {
    DatabaseSheetPage::onSize(wParam, lParam);
    layOutClassesAndTraits(loWord(static_cast<uintptr_t>(lParam)), hiWord(static_cast<uintptr_t>(lParam)));
}

void MyrItemDialog::layOutClassesAndTraits(int width, int height) {
    if (!classList.getHWND() || !traitList.getHWND()) return;
    // Every row of class boxes shows; the trait table fills the room below to the descriptions.
    classList.setSize(classList.getWidth(), std::max(kClassListHeight, classList.getPreferredHeight()));
    const int top = classList.getY() + classList.getHeight() + 8;
    const int bottom = std::min(height - 80, descriptionY - 4);
    traitList.setBounds(traitList.getX(), top, std::max(width - traitList.getX(), 0), std::max(bottom - top, 0));
}

}  // namespace editor
