/*
 * Runs the enemy page: showData spreads a record over text fields, choice boxes, number fields,
 * dice and lists, and storeData collects them back into the record. Choices and limited numbers
 * pass through an EnemyForm, which remembers values the controls cannot show; onCommand releases
 * such a value once the author acts on its control. Methods that fill controls raise the shared
 * showing flag, which makes this page's part of onCommand ignore the resulting notifications.
 * onSetActive refills the choice lists before it shows the record, because a position has no
 * meaning until its list is filled.
 */
#include "editor/database/enemy_page.h"
#include "editor/text/ui_text.h"

#include <algorithm>
#include <cstdio>

#include "database/attribute_database.h"
#include "database/database_choices.h"
#include "database/enemy_action_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "map/game_resource_manager.h"
#include "media/graphics.h"
#include "media/image_manager.h"

namespace editor {

using namespace toolkit;

namespace {

// Distance from one row to the next: 20 for the control and 2 for the gap.
constexpr int kRow = 22;
constexpr int kLeftX = 138;
constexpr int kMiddleX = 258;
constexpr int kDiceX = 390;
constexpr int kPreviewX = 380;
constexpr double kZoom = 0.9;


bool secondLanguage() { return LanguageSetting::getInstance().isSecondLanguage(); }

// Entry i of the result belongs to position i of the database, which lets a box's selection be
// used as a database position. A negative count gives an empty list.
std::vector<std::string> names(int count, std::string (*nameAt)(int)) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) entries.push_back(nameAt(i));
    return entries;
}

// A missing item still yields an entry, so the positions after it keep matching the database.
std::string itemNameAt(int index) {
    const MyrItemModel* item = MyrItemList::getInstance().get(index);
    return item ? toMultiByte(item->getLocalizedName()) : std::string("Null");
}

// A number field with its caption beside the number, or above it when the caption is wider than
// the field leaves room for; answers the height taken, the gap to the next row included.
int createField(UpDownTextField& field, HWND parent, const char* key, int x, int y, int width, int minimum, int maximum) {
    field.createPane(parent, x, y, width, 20);
    field.localize(key);
    field.setRange(minimum, maximum);
    field.fitLayout();
    // A field 20 high answers 22 and one that grew to 38 answers 40, so the caller can add the
    // result straight to y.
    return field.getHeight() + kRow - 20;
}

// Searches by id, since a picture's number and its position in the catalogue need not agree; null
// when no entry has the number.
const ResourceItem* pictureItem(int imageId) {
    const ResourceItemList& list = GameResourceManager::getInstance().getList(ResourceEnemyImage);
    for (int i = 0; i < list.getCount(); ++i) {
        if (list.get(i)->getId() == imageId) return list.get(i);
    }
    return nullptr;
}

}  // namespace

// ---- the preview ----

EnemyDatabaseDialog::EnemyGraphicsPane::EnemyGraphicsPane() { registerWindowClass("EnemyGraphicsPane", "", 0, IDC_ARROW); }
// Destroys the window while the object is still an EnemyGraphicsPane; by the time the base
// destructor runs, this class's overrides no longer apply.
EnemyDatabaseDialog::EnemyGraphicsPane::~EnemyGraphicsPane() { EnemyGraphicsPane::destroy(); }

void EnemyDatabaseDialog::EnemyGraphicsPane::setImageId(int id) {
    imageId = id;
    // Before the window exists the number is only kept, and a later paint reads it.
    if (getHWND()) repaint(nullptr, false);
}

// Gives an empty rectangle when the catalogue entry, its path, the image or a positive size is
// lacking; paint then draws nothing.
Rect EnemyDatabaseDialog::EnemyGraphicsPane::pictureRect() const {
    const ResourceItem* item = pictureItem(imageId);
    if (!item || item->getPath().empty()) return {};
    const std::shared_ptr<Image> image =
        ImageManager::getInstance().getImage(toWide(toMultiByte(getResourceFolder(ResourceEnemyImage)) + "/" + item->getPath()));
    if (!image) return {};
    const float scale = GameResourceManager::getInstance().getScale(ResourceEnemyImage);
    // Multiplying by 9 / 10 applies the same factor as kZoom: a scaled width of 200 becomes 180.
    const int w = static_cast<int>(scaledEnemyPictureSize(image->getWidth(), scale) * 9 / 10);
    const int h = static_cast<int>(scaledEnemyPictureSize(image->getHeight(), scale) * 9 / 10);
    if (w <= 0 || h <= 0) return {};
    // Centred across, with the bottom edge at 240 * 0.9 = 216, so pictures of different heights
    // stand on one line. A picture 180 high starts at 36; one higher than 216 starts above the
    // pane's top edge.
    return Rect((kWidth - w) / 2, static_cast<int>(240 * kZoom) - h, w, h);
}

void EnemyDatabaseDialog::EnemyGraphicsPane::paint(Graphics& g) {
    const Rect target = pictureRect();
    // A positive width means pictureRect found both the item and its image, which is why neither
    // is tested again below.
    if (target.width <= 0) return;
    const ResourceItem* item = pictureItem(imageId);
    const std::shared_ptr<Image> image =
        ImageManager::getInstance().getImage(toWide(toMultiByte(getResourceFolder(ResourceEnemyImage)) + "/" + item->getPath()));
    g.drawImage(*image, target, Rect(0, 0, image->getWidth(), image->getHeight()));
}

// ---- the page ----

namespace {

// The descriptions pane from y down to the page's bottom, at least 200 high.
int descriptionsHeight(int pageHeight, int y) { return std::max(pageHeight - y, 200); }

}  // namespace

void EnemyDatabaseDialog::onSize(WPARAM wParam, LPARAM lParam) {
    DatabaseSheetPage::onSize(wParam, lParam);
    // A size message can arrive before onInitDialog has created the pane, when there is nothing to
    // resize yet.
    if (!descriptions.getHWND()) return;
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    // With the pane at y 70, a page 700 high gives it 630, while a page 250 high leaves 180 and so
    // gives the minimum of 200.
    descriptions.setSize(descriptions.getWidth(), descriptionsHeight(height, descriptions.getY()));
}

// Lays out three columns from the top down, with y as the next free row of the current column.
// Captions that do not fit beside their number make a field higher and push down what follows, so
// the calls have to stay in screen order.
bool EnemyDatabaseDialog::onInitDialog() {
    HWND window = m_hWnd;
    createRecordTable(4, 0, 130);
    createMaximumButton();
    int y = createNameField(kLeftX, 4, 110, 20, true);
    nameField.setMaxLength(kNameBytes);
    name2Field.createPane(window, kLeftX, y, 110, 20);
    name2Field.setMaxLength(kNameBytes);
    y += kRow;
    descriptions.create(window);
    descriptions.setBounds(kLeftX, y, 244, descriptionsHeight(getHeight(), y));
    // The pane reaches from x 138 to 382, over the first two columns, so it stays hidden until
    // descriptionsButton is pressed.
    descriptions.setVisible(false);

    const char* captionKeys[] = {"Race", "Item Table", "Drop Item", "Enemies: Follower"};
    // Runs in step with captionKeys: caption i stands above the choice fields[i].
    const int fields[] = {EnemyForm::Race, EnemyForm::ItemTable, EnemyForm::DropItem, EnemyForm::Follower};
    for (size_t i = 0; i < captions.size(); ++i) {
        // The first three captions get text that is already looked up; the fourth gets its key and
        // is localized from it afterwards.
        captions[i].create(window, i < 3 ? text(captionKeys[i]) : captionKeys[i], kLeftX, y, 110, 20);
        if (i == 3) captions[i].localize(captionKeys[i]);
        choices[static_cast<size_t>(fields[i])].createPane(window, kLeftX, y + 20, 110, 300);
        y += 20 + kRow;
    }
    // The box starts disabled, yet it is filled, shown and stored like the other choices.
    choices[EnemyForm::DropItem].setEnabled(false);
    // The ranges of the fields that can be held must match those tested in EnemyForm::show;
    // otherwise a field could alter a stored number that was not held.
    y += createField(followerRateField, window, "Enemies: Follower rate", kLeftX, y, 110, 0, 100);
    y += createField(goldField, window, "Gold", kLeftX, y, 110, 0, EnemyForm::kMaxMoney);
    y += createField(expField, window, "EXP", kLeftX, y, 110, 0, EnemyForm::kMaxMoney);
    descriptionsButton.create(window, text("Open Descriptions"), kLeftX, y, 120, 20);
    // Kept because y starts again at 4 for the middle column; the registerable check later goes
    // below whichever column ends lower.
    const int leftBottom = y + kRow;

    y = 4;
    y += createField(acField, window, "A.C.", kMiddleX, y, 116, -128, 127);
    y += createField(autoHealingField, window, "Enemies: Auto healing", kMiddleX, y, 116, 0, 255);
    y += createField(spellNullificationField, window, "Enemies: Spell nullification rate", kMiddleX, y, 116, 0, 255);
    y += createField(friendlyRateField, window, "Enemies: Friendly rate", kMiddleX, y, 116, 0, 100);
    y += createField(drainLevelField, window, "Enemies: Drain level", kMiddleX, y, 116, 0, 5);
    actionGroup.create(window, text("Action"), kMiddleX, y, 116, 125);
    choices[EnemyForm::Action].createPane(window, kMiddleX + 4, y + 18, 108, 300);
    breathLabel.create(window, "Enemies: Breath", kMiddleX + 4, y + 40, 50, 20);
    breathLabel.localize("Enemies: Breath");
    choices[EnemyForm::Breath].createPane(window, kMiddleX + 54, y + 40, 58, 300);
    runnableCheck.create(window, "Enemies: Runnable", kMiddleX + 4, y + 62, 108, 18);
    callForHelpCheck.create(window, "Enemies: Call for help", kMiddleX + 4, y + 82, 108, 18);
    criticalCheck.create(window, "Enemies: Critical hit", kMiddleX + 4, y + 102, 108, 18);
    // The group is 125 high, so 129 leaves a gap of 4, as 92 does below the ability list of 88.
    y += 129;
    abilityList.setRange(0, 99);
    abilityList.build(window, "Option", kMiddleX, y, 116, 88);
    y += 92;
    // Under the first two columns, up to the preview: its caption is longer than one column.
    registerableCheck.create(window, "Enemies: Log Registerable", kLeftX, std::max(leftBottom, y), kPreviewX - 4 - kLeftX,
                             18);

    y = 4;
    diceGroup.create(window, text("Dice"), kDiceX, y, 178, 100);
    hpDice.createDice(window, kDiceX + 4, y + 18, 166, "Level/HP:");
    emergeDice.createDice(window, kDiceX + 4, y + 38, 166, "Number of enemies:");
    attackLabel.create(window, "AT:", kDiceX + 4, y + 58, 56, 18);
    attackLabel.localize("AT:");
    damageLabel.create(window, text("Damage Dice"), kDiceX + 62, y + 58, 100, 18);
    attackCountField.createPane(window, kDiceX + 4, y + 78, 50, 18);
    attackCountField.setRange(1, EnemyForm::kMaxAttacks);
    damageDice.createDice(window, kDiceX + 56, y + 78, 120);

    traitList.create(window);
    traitList.setBounds(kPreviewX, 110, EnemyGraphicsPane::kWidth, 140);
    y = 110 + 140;
    preview.create(window);
    preview.setBounds(kPreviewX, y, EnemyGraphicsPane::kWidth, EnemyGraphicsPane::kHeight);
    choices[EnemyForm::Picture].createPane(window, kPreviewX + 8, y + 8, 256, 160);
    choices[EnemyForm::Picture].setBackgroundColor(0x000000);
    choices[EnemyForm::Picture].setForegroundColor(0xFFFFFF);
    pictureButton.create(window, "...", kPreviewX + 8 + 256 + 8, y + 8, 20, 20);
    // The picture list is filled here, while the lists drawn from other databases wait for
    // onSetActive, as their entries can change between visits to this page.
    refreshImageList();
    initRows();
    return true;
}

// Keeps the selected position, not the entry: with 5 selected and four new entries, the last one,
// 3, is chosen. No selection becomes 0, and an empty list ends with -1. The exact choice is made
// afterwards by showData, which goes by the record's ids.
void EnemyDatabaseDialog::refill(int field, const std::vector<std::string>& entries) {
    ComboBox& box = choices[static_cast<size_t>(field)];
    const int selected = std::max(box.getSelectedIndex(), 0);
    box.removeAllItems();
    for (const std::string& entry : entries) box.addItem(entry);
    box.setSelectedIndex(std::min(selected, static_cast<int>(entries.size()) - 1));
}

bool EnemyDatabaseDialog::onSetActive() {
    showing = true;
    // "None" goes first so that attribute i lies at position i + 1, the numbering EnemyForm uses
    // for the breath value.
    std::vector<std::string> breath = {text("None")};
    for (int i = 0; i < MyrAttributeList::getInstance().size(); ++i) breath.push_back(getAttributeNameAt(i));
    refill(EnemyForm::Breath, breath);
    refill(EnemyForm::Action, names(EnemyActionList::getInstance().size(), getEnemyActionNameAt));
    refill(EnemyForm::Race, names(MyrCharRace::getInstance().size(), getRaceNameAt));
    refill(EnemyForm::DropItem, names(MyrItemList::getInstance().size(), itemNameAt));
    refill(EnemyForm::ItemTable, names(ItemTableList::getInstance().size(), getItemTableNameAt));
    traitList.refreshLists();
    showing = false;
    MyrEnemyData* record = dataAt(getSelectedIndex());
    // Has to come before showData, which selects the follower by its position in this list.
    refreshFollowerList(record);
    if (record) showData(*record);
    updateActionTooltip();
    return true;
}

// The follower box lists the enemies themselves, so it goes stale when their rows move. With a
// record the selection is looked up from the follower's id and so finds that enemy at its new
// position; without one the old position is kept. The showing flag gets its earlier value back,
// not false, for callers that are still filling controls.
void EnemyDatabaseDialog::refreshFollowerList(const MyrEnemyData* record) {
    const bool wasShowing = showing;
    showing = true;
    std::vector<std::string> entries;
    for (int i = 0; i < MyrEnemyList::getInstance().size(); ++i) entries.push_back(getEnemyRowText(i));
    ComboBox& box = choices[EnemyForm::Follower];
    const int selected = record ? EnemyForm::choicePosition(EnemyForm::Follower, record->getFollowingEnemyId()) : box.getSelectedIndex();
    box.removeAllItems();
    for (const std::string& entry : entries) box.addItem(entry);
    box.setSelectedIndex(record ? selected : std::max(selected, 0));
    showing = wasShowing;
}

void EnemyDatabaseDialog::refreshImageList() {
    const bool wasShowing = showing;
    showing = true;
    const ResourceItemList& list = GameResourceManager::getInstance().getList(ResourceEnemyImage);
    ComboBox& box = choices[EnemyForm::Picture];
    box.removeAllItems();
    // Added in catalogue order, because choiceId takes the box position as the catalogue position.
    for (int i = 0; i < list.getCount(); ++i) box.addItem(list.get(i)->getPath());
    const MyrEnemyData* record = dataAt(getSelectedIndex());
    box.setSelectedIndex(record ? EnemyForm::choicePosition(EnemyForm::Picture, record->getImageId()) : -1);
    showing = wasShowing;
}

void EnemyDatabaseDialog::updateActionTooltip() {
    std::string tip;
    // Patterns are listed in database order, so the selection can index the list directly. Without
    // a pattern the tip is set to an empty text, which replaces that of the previous choice.
    if (const EnemyActionData* action = EnemyActionList::getInstance().get(choices[EnemyForm::Action].getSelectedIndex())) {
        for (int i = 0; i < action->getCommandSkillIdCount(); ++i) tip += getSkillNameById(action->getCommandSkillId(i)) + "\r\n";
    }
    choices[EnemyForm::Action].setToolTip(tip, 500);
}

int EnemyDatabaseDialog::getSelectedImageId() {
    return EnemyForm::choiceId(EnemyForm::Picture, choices[EnemyForm::Picture].getSelectedIndex());
}

// Writes the number into the record at once instead of waiting for storeData, so the preview can
// read it from there. With no valid pick the record is unchanged and the preview shows its present
// picture.
void EnemyDatabaseDialog::applyImageSelection() {
    MyrEnemyData* record = dataAt(currentIndex);
    const int id = getSelectedImageId();
    if (record && id >= 0) record->setImageId(id);
    preview.setImageId(record ? record->getImageId() : id);
}

void EnemyDatabaseDialog::pickChoice(int field) {
    // The author has acted on this box, so a value held for it must no longer override the
    // selection in store.
    form.release(field);
    const int maximum = EnemyForm::maxId(field);
    const int position = choices[static_cast<size_t>(field)].getSelectedIndex();
    const int id = EnemyForm::choiceId(field, position);
    // Fields without a limit and boxes without a selection need no test. For the rest the id must
    // fit: an item with id 300 is over the DropItem maximum of 254 and is refused.
    if (maximum < 0 || id < 0 || acceptIdOrRefuse(EnemyForm::choiceName(field, position), id, 0, maximum)) return;
    // Refused: the record keeps its value and the box shows it again.
    MyrEnemyData* record = dataAt(currentIndex);
    if (!record) return;
    showing = true;
    // Asking the form again gives the position of the stored id, and holds this field once more if
    // that id has no entry.
    const EnemyForm::Controls shown = form.show(*record);
    choices[static_cast<size_t>(field)].setSelectedIndex(shown.choice[field]);
    showing = false;
}

void EnemyDatabaseDialog::onCommand(HWND control, int id, int code) {
    DatabaseSheetPage::onCommand(control, id, code);
    // Notifications caused by filling the controls must not release held values, or merely looking
    // at a record would change what is stored. Menu and accelerator commands carry no control
    // window and end here too.
    if (showing || !control) return;
    if (control == descriptionsButton.getHWND()) {
        descriptions.setVisible(true);
        return;
    }
    if (control == pictureButton.getHWND()) {
        if (editorExtensions().openResourceManager(m_hWnd, ResourceEnemyImage)) {
            // The catalogue may have other entries now, so the box is refilled before showData
            // looks up the picture's position.
            refreshImageList();
            if (MyrEnemyData* record = dataAt(currentIndex)) showData(*record);
        }
        return;
    }
    const bool edited = code == EN_UPDATE || code == EN_CHANGE;
    if (control == choices[EnemyForm::Picture].getHWND() && code == CBN_SELCHANGE) {
        form.release(EnemyForm::Picture);
        applyImageSelection();
        return;
    }
    if (control == choices[EnemyForm::Action].getHWND() && code == CBN_SELCHANGE) updateActionTooltip();
    // Stops short of Picture, which is handled above because its pick also updates the preview.
    for (int field = 0; field < EnemyForm::Picture; ++field) {
        if (control == choices[static_cast<size_t>(field)].getHWND() && code == CBN_SELCHANGE) pickChoice(field);
    }
    // Lists just the numbers EnemyForm::show can hold. A.C., auto healing and spell nullification
    // are not held, so they need no release.
    const std::pair<UpDownTextField*, int> numbers[] = {{&followerRateField, EnemyForm::FollowerRate},
                                                        {&goldField, EnemyForm::Gold},
                                                        {&expField, EnemyForm::Exp},
                                                        {&friendlyRateField, EnemyForm::FriendlyRate},
                                                        {&drainLevelField, EnemyForm::DrainLevel},
                                                        {&attackCountField, EnemyForm::AttackCount}};
    for (const auto& [field, which] : numbers) {
        if (control == field->getHWND() && edited) form.release(which);
    }
}

// The base class goes first, so that the follower list is then built in the new order and the
// record is found at its new row.
void EnemyDatabaseDialog::onRowsMoved(int from, int to) {
    DatabaseSheetPage::onRowsMoved(from, to);
    refreshFollowerList(dataAt(to));
}

void EnemyDatabaseDialog::showData(MyrEnemyData& record) {
    showing = true;
    const bool second = secondLanguage();
    setName(record.getLocalizedName());
    name2Field.setText(toMultiByte(record.getOtherLanguageName()));
    descriptions.setLanguageText(0, record.getDescription());
    descriptions.setLanguageText(1, record.getOtherDescription());
    (void)second;
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    // This one call fixes the choices and numbers to show and also marks which are held, so
    // storeData relies on it having run for the same record.
    const EnemyForm::Controls shown = form.show(record);
    for (int field = 0; field < EnemyForm::kChoiceFields; ++field) {
        choices[static_cast<size_t>(field)].setSelectedIndex(shown.choice[field]);
    }
    followerRateField.setValue(shown.followerRate);
    goldField.setValue(shown.gold);
    expField.setValue(shown.exp);
    acField.setValue(shown.ac);
    autoHealingField.setValue(shown.autoHealing);
    spellNullificationField.setValue(shown.spellNullification);
    friendlyRateField.setValue(shown.friendlyRate);
    drainLevelField.setValue(shown.drainLevel);
    attackCountField.setValue(shown.attackCount);
    runnableCheck.setStateAndRepaint(shown.runnable);
    callForHelpCheck.setStateAndRepaint(shown.callForHelp);
    criticalCheck.setStateAndRepaint(shown.critical);
    registerableCheck.setStateAndRepaint(shown.registerable);
    for (int i = 0; i < AbilityListView::kCount; ++i) abilityList.setValue(i, record.getAbility()[static_cast<size_t>(i)]);
    hpDice.setDice(record.getHpDice());
    emergeDice.setDice(record.getEmergeCountDice());
    damageDice.setDice(record.getAttackDice(0));
    preview.setImageId(record.getImageId());
    traitList.setTraits(record.getTraits());
    updateActionTooltip();
    // Ends with false whatever the flag was before, unlike the refresh methods, so a caller that
    // still needs it raised has to set it again.
    showing = false;
}

// Reads the controls as they stand; EnemyForm::store decides which of these values count and which
// stored ones stay.
EnemyForm::Controls EnemyDatabaseDialog::readControls() {
    EnemyForm::Controls controls;
    for (int field = 0; field < EnemyForm::kChoiceFields; ++field) {
        controls.choice[field] = choices[static_cast<size_t>(field)].getSelectedIndex();
    }
    controls.followerRate = followerRateField.getIntValue();
    controls.gold = goldField.getIntValue();
    controls.exp = expField.getIntValue();
    controls.ac = acField.getIntValue();
    controls.autoHealing = autoHealingField.getIntValue();
    controls.spellNullification = spellNullificationField.getIntValue();
    controls.friendlyRate = friendlyRateField.getIntValue();
    controls.drainLevel = drainLevelField.getIntValue();
    controls.attackCount = attackCountField.getIntValue();
    controls.runnable = runnableCheck.isOn();
    controls.callForHelp = callForHelpCheck.isOn();
    controls.critical = criticalCheck.isOn();
    controls.registerable = registerableCheck.isOn();
    return controls;
}

void EnemyDatabaseDialog::storeData(MyrEnemyData& record) {
    const std::u16string name = getName();
    const std::u16string other = name2Field.getWideText();
    const std::u16string description = descriptions.getLanguageText(0);
    const std::u16string otherDescription = descriptions.getLanguageText(1);
    // The first name field shows the current language and the second one the other, so the targets
    // swap with the language setting. Without the swap, storing an untouched enemy under the
    // second language would exchange its two names.
    if (secondLanguage()) {
        record.setName2(name);
        record.setName(other);
        record.setDescription2(description);
        record.setDescription(otherDescription);
    } else {
        record.setName(name);
        record.setName2(other);
        record.setDescription(description);
        record.setDescription2(otherDescription);
    }
    // Has to run before the damage dice are written, as it may change the attack count that bounds
    // that loop: raising the count from 1 to 3 makes three attacks receive the dice.
    form.store(record, readControls());
    std::array<int32_t, 6> abilities{};
    // The array has six places, so AbilityListView::kCount must not exceed 6.
    for (int i = 0; i < AbilityListView::kCount; ++i) abilities[static_cast<size_t>(i)] = abilityList.getValue(i);
    record.setAbility(abilities);
    record.setHpDice(hpDice.getDice());
    record.setEmergeCountDice(emergeDice.getDice());
    record.getTraits() = traitList.getTraits();
    // Every attack shares the one dice on screen (the file keeps one "attackDice").
    const Dice damage = damageDice.getDice();
    // Covers the attacks within the count just stored; the dice of later ones are not written.
    for (int i = 0; i < record.getAttackCount(); ++i) record.setAttackDice(i, damage);
}

}  // namespace editor
