/*
 * Shows one party member at a time in a set of fields and writes the fields back into that member.
 * The pointer to the member being edited links the two halves: loadMember sets it and fills the
 * controls, and apply writes the controls to it, doing nothing while it is null. The member box
 * applies the old member before loading the new one, and OK applies the last. Box items and table
 * rows stand for database indexes, so ids are translated on the way in and on the way out.
 */
#include "game/app/character_settings_dialog.h"
#include "game/app/ui_text.h"

#include <algorithm>
#include <string>

#include "database/character.h"
#include "database/class_database.h"
#include "database/database_choices.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "foundation/file_logger.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/messages.h"
#include "toolkit/resource_manager.h"

namespace game::app {

using namespace toolkit;

namespace {

// Also the upper limit of the experience field.
constexpr int kMaxGold = 99999999;

struct FieldRow {
    const char* caption;
    int minimum;
    int maximum;
};
// The order is fixed by loadMember and apply, which address the fields by number: 0 to 4 are the
// single values and 5 + i is ability i.
constexpr FieldRow kFields[] = {
    {"EXP", 0, kMaxGold},     {"Gold", 0, kMaxGold}, {"Max HP", 1, 9999}, {"Level", 1, 255}, {"Age", 0, 255},
    {"Strength", 3, 99},      {"I.Q.", 3, 99},       {"Piety", 3, 99},    {"Vitality", 3, 99}, {"Agility", 3, 99},
    {"Luck", 3, 99},
};


// The byte of the learned-skill set a skill id lands in is within the set; else it is logged.
bool skillIdFits(int id) {
    // The sign is tested first because integer division rounds toward zero: -3 / 8 is 0 and would
    // pass as byte 0. An id of 17 falls in byte 2.
    if (id >= 0 && id / 8 < MyrCharacterData::kSkillBytes) return true;
    FileLogger::getInstance().error(u"InvalidIdException: skill id is invalid");
    return false;
}

int indexOfClassId(int id) {
    for (int i = 0; i < MyrCharClassList::getCount(); ++i)
        if (getClassIdAt(i) == id) return i;
    // As a box index, -1 means no selection, which apply skips, so an unknown class id survives an
    // OK.
    return -1;
}

}  // namespace

CharacterSettingsDialog::CharacterSettingsDialog(MyrParty* members) : party(members) {}

CharacterSettingsDialog::~CharacterSettingsDialog() = default;

bool CharacterSettingsDialog::onInitDialog() {
    HWND window = getHWND();
    setTitleString(text("Character Settings"));
    setFixedFrameStyle();
    memberBox.create(window, kMemberBoxId, 4, 4, 210, 218);
    for (int slot = 0; party && slot < party->getMemberCount(); ++slot) {
        const MyrCharacter* member = party->getMember(slot);
        // An empty slot still gets a blank item, so that the item index stays equal to the party
        // slot.
        memberBox.addItem(member ? toMultiByte(member->getName()) : std::string());
    }
    classBox.create(window, 0, 4, 24, 210, 218);
    for (int i = 0; i < MyrCharClassList::getCount(); ++i) classBox.addItem(getClassNameAt(i));
    raceBox.create(window, 0, 4, 44, 210, 218);
    for (int i = 0; i < MyrCharRace::getCount(); ++i) raceBox.addItem(getRaceNameAt(i));
    alignmentBox.create(window, 0, 4, 64, 210, 218);
    for (const char* name : {"Good", "Neutral", "Evil"}) alignmentBox.addItem(text(name));
    for (size_t i = 0; i < fields.size(); ++i) {
        // Five fields stand on the left and six on the right, 20 pixels apart: field 7 is third on
        // the right, at x 113 and y 84 + 20 * 2 = 124.
        const int x = i < 5 ? 4 : 113;
        const int y = i < 5 ? 84 + 20 * int(i) : 84 + 20 * int(i - 5);
        fields[i].createPane(window, x, y, 105, 18);
        fields[i].setText(text(kFields[i].caption));
        fields[i].setRange(kFields[i].minimum, kFields[i].maximum);
        fields[i].revalidate();
    }
    skillTable.create(window);
    // The column leaves room for the vertical scroll bar within the table's width of 210.
    skillTable.addColumn(text("Skills"), 210 - getVerticalScrollBarWidth());
    skillTable.enableCheckBoxes(0);
    // Row i holds skill index i; loadMember and apply rely on this to find the skill id of a row.
    for (int i = 0; i < SkillDatabase::getCount(); ++i) skillTable.insertItem(getSkillNameAt(i), i);
    skillTable.setBounds(4, 204, 210, 120);
    createButtons(OkId);
    centerOn(218, 364, nullptr);
    memberBox.setSelectedIndex(0);
    // Sets the member being edited; as long as there is none, OK writes nothing.
    loadMember(0);
    return true;
}

void CharacterSettingsDialog::loadMember(int slot) {
    MyrCharacter* character = party && slot >= 0 && slot <= 5 ? party->getMember(slot) : nullptr;
    // Returns with the former member still set as edited, so a caller that moves to another slot
    // has to clear it first.
    if (!character) return;
    edited = character;
    fields[0].setValue(character->getExp());
    fields[1].setValue(character->getGold());
    fields[2].setValue(character->getMaxHP());
    fields[3].setValue(character->getLevel());
    fields[4].setValue(character->getAge());
    classBox.setSelectedIndex(indexOfClassId(character->getClassId()));
    raceBox.setSelectedIndex(getRaceIndexById(character->getRaceId()));
    alignmentBox.setSelectedIndex(character->getAlignment());
    const int8_t* abilities = character->getAbilities();
    for (int i = 0; i < 6; ++i) fields[size_t(5 + i)].setValue(abilities[i]);
    // Stops at the shorter of the table and the database, so neither is read past its end.
    for (int row = 0; row < skillTable.getRowCount() && row < SkillDatabase::getCount(); ++row) {
        const int id = getSkillIdAt(row);
        // A skill id outside the learned-skill set shows unchecked, and the character is not asked
        // about it.
        skillTable.setChecked(row, skillIdFits(id) && character->isSkillLearned(id));
    }
}

void CharacterSettingsDialog::apply() {
    if (!edited) return;
    edited->setMaxHP(fields[2].getIntValue());
    edited->setLevel(fields[3].getIntValue());
    edited->setAge(fields[4].getIntValue());
    edited->setExp(fields[0].getIntValue());
    edited->setGold(std::min(fields[1].getIntValue(), kMaxGold));
    // An index below 0 means nothing is selected; the stored class stays, and the same holds for
    // race and alignment.
    if (const int item = classBox.getSelectedIndex(); item >= 0) edited->setClass(getClassIdAt(item));
    if (const int item = raceBox.getSelectedIndex(); item >= 0) edited->setRace(getRaceIdAt(item));
    if (const int item = alignmentBox.getSelectedIndex(); item >= 0) edited->setAlignment(item);
    for (int i = 0; i < 6; ++i) {
        const int value = fields[size_t(5 + i)].getIntValue();
        // Abilities are stored in a signed byte, whose largest value is 127. A value of 127 or
        // more is dropped and the old ability kept, where a plain cast would turn 200 into -56.
        if (value < 127) edited->setAbilityByte(i, static_cast<int8_t>(value));
    }
    for (int row = 0; row < skillTable.getRowCount() && row < SkillDatabase::getCount(); ++row) {
        const int id = getSkillIdAt(row);
        if (skillIdFits(id)) edited->setSkillLearned(id, skillTable.isChecked(row));
    }
}

bool CharacterSettingsDialog::onOk() {
    apply();
    return true;
}

void CharacterSettingsDialog::onCommand(HWND control, int id, int code) {
    if (id == kMemberBoxId) {
        // Only a changed selection applies and reloads; other notices of the box do nothing.
        if (code != CBN_SELCHANGE) return;
        // The box already shows the new choice, but the edited pointer and the fields still belong
        // to the previous member, so they must be written before anything is loaded.
        apply();
        int slot = memberBox.getSelectedIndex();
        if (slot < 0 && memberBox.getItemCount() > 0) {
            memberBox.setSelectedIndex(0);
            edited = nullptr;
            return;
        }
        // loadMember leaves the pointer alone for a slot without a character. If it were not
        // cleared here, the next apply would write into the member just left.
        edited = nullptr;
        loadMember(slot);
        return;
    }
    Dialog::onCommand(control, id, code);
}

}  // namespace game::app
