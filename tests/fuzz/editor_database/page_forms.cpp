// The record pages' forms on any record a project file can hold: the first byte picks the
// record kind (0 skill, 1 item, 2 class, 3 race, 4 and 5 state on rows 0 and 1, 6 character,
// 7 item table, 8 enemy, 9 trap), the rest is one "data" element read by the record's reader. The form shows it against a fixed context and stores it twice without
// an author action: nothing may crash, both stores give the same element, and what no
// normalisation touches comes back as it was read.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "editor/database/character_form.h"
#include "editor/database/class_form.h"
#include "editor/database/enemy_form.h"
#include "editor/database/item_form.h"
#include "editor/database/item_table_form.h"
#include "editor/database/race_form.h"
#include "editor/database/skill_form.h"
#include "editor/database/state_form.h"
#include "editor/database/trap_rows.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"
#include "../database/quiet_notifier.h"

namespace {

bool twoFormulas(int id) { return id == 1 || id == 2; }

void skillCase(const Element& element) {
    SkillModel record;
    record.fromXmlElement(element);
    const SkillModel read = record;
    editor::SkillFormContext context;
    context.typeCount = 6;  // 4 spell types
    context.stateCount = 16;
    context.attributeCount = 16;
    context.hasFormula = twoFormulas;
    editor::SkillForm form;
    form.show(record, context, record.getId() != 0);
    form.store(record);
    const std::u16string first = record.toXmlElement()->writeElement();
    form.store(record);
    if (record.toXmlElement()->writeElement() != first) std::abort();
    if (record.getType() != read.getType() || record.getFlagId() != read.getFlagId() ||
        record.getSuccessRate() != read.getSuccessRate() || record.getStateFlags() != read.getStateFlags() ||
        record.getAttributeFlags() != read.getAttributeFlags() ||
        record.getResistanceFormula() != read.getResistanceFormula() ||
        record.getLightSourceDecreaseInDarkness() != read.getLightSourceDecreaseInDarkness() ||
        !(record.getEffectValueDice() == read.getEffectValueDice())) {
        std::abort();
    }
}

void classCase(const Element& element) {
    MyrCharClassData record;
    record.fromXmlElement(element);
    const std::u16string read = record.toXmlElement()->writeElement();
    editor::ClassFormContext context;
    context.hasFormula = twoFormulas;
    editor::ClassForm form;
    form.show(record, context);
    form.store(record);
    if (record.toXmlElement()->writeElement() != read) std::abort();
    form.store(record);
    if (record.toXmlElement()->writeElement() != read) std::abort();
}

// ---- races, states, characters, item tables and enemies ----
// Stores twice without an author action: the second store changes nothing; the race and item
// table forms normalise nothing, so they also give back what was read.
template <class Record>
std::u16string textOf(const Record& record) {
    if constexpr (requires { record.toXmlElement(); }) return record.toXmlElement()->writeElement();
    else return record.writeXml();
}

template <class Record, class Store>
void storeTwice(Record& record, const Store& store, const std::u16string* read) {
    store(record);
    const std::u16string first = textOf(record);
    if (read && first != *read) std::abort();
    store(record);
    if (textOf(record) != first) std::abort();
}

void raceCase(const Element& element) {
    MyrCharRaceData record;
    record.fromXmlElement(element);
    const std::u16string read = textOf(record);
    editor::RaceForm form;
    const editor::RaceValues shown = form.show(record);
    storeTwice(record, [&](MyrCharRaceData& race) { form.store(shown, race, 3, 16); }, &read);
}

void stateCase(const Element& element, int row) {
    StateModel record;
    record.readXml(element);
    editor::StateForm form;
    const editor::StateValues shown = form.show(record, row, 16);
    storeTwice(record, [&](StateModel& state) { form.store(shown, state); }, nullptr);
}

void characterCase(const Element& element) {
    MyrCharacter record;
    record.readXml(element);
    editor::CharacterForm form;
    const editor::CharacterValues shown = form.show(record, false, false);
    storeTwice(record, [&](MyrCharacter& character) { form.store(shown, 0xFFFF, character); }, nullptr);
}

void itemTableCase(const Element& element) {
    ItemTableData record;
    record.fromXmlElement(element);
    const std::u16string read = textOf(record);
    editor::ItemTableForm form;
    const editor::ItemTableForm::Controls shown = form.show(record, 4);
    storeTwice(record, [&](ItemTableData& table) { form.store(table, shown); }, &read);
}

void enemyCase(const Element& element) {
    MyrEnemyData record;
    record.fromXmlElement(element);
    editor::EnemyForm form;
    const editor::EnemyForm::Controls shown = form.show(record);
    storeTwice(record, [&](MyrEnemyData& enemy) { form.store(enemy, shown); }, nullptr);
}

// A trap's editors each store their one field as shown: what the boxes cannot show (a skill or
// script no record has, a target past the box) stays, so the trap comes back as it was read.
void trapCase(const Element& element) {
    static const bool filled = [] {
        SkillDatabase& skills = SkillDatabase::getInstance();
        ScriptDatabase& scripts = ScriptDatabase::getInstance();
        for (int id : {0, 1, 3, 300}) {
            auto skill = std::make_unique<SkillModel>();
            skill->setId(id);
            skills.insert(std::move(skill), -1);
        }
        for (int id : {0, 2}) {
            auto script = std::make_unique<ScriptData>();
            script->setId(id);
            scripts.insert(std::move(script), -1);
        }
        return true;
    }();
    (void)filled;
    TreasureBoxTrapData record;
    record.readXml(element);
    const std::u16string read = textOf(record);
    const editor::TrapRows::Editors shown = editor::TrapRows::editorsFor(record);
    storeTwice(
        record,
        [&](TreasureBoxTrapData& trap) {
            for (int field = editor::TrapRows::NameField; field <= editor::TrapRows::TargetField; ++field) {
                editor::TrapRows::store(trap, static_cast<editor::TrapRows::Field>(field), shown);
            }
        },
        &read);
}

// Items have no normalisation without an author's act: the element comes back as read.
void itemCase(const Element& element) {
    MyrItemModel record;
    record.fromXmlElement(element);
    const std::u16string read = record.toXmlElement()->writeElement();
    editor::ItemFormContext context;
    context.weaponTypes = {{1, {0, 2}}, {2, {1}}};
    context.scriptIds = {0, 1, 2};
    context.skillIds = {0, 1, 2, 3, 4, 5, 6, 300};
    context.classCount = 16;
    editor::ItemForm form;
    form.show(record, context);
    form.store(record);
    if (record.toXmlElement()->writeElement() != read) std::abort();
    form.store(record);
    if (record.toXmlElement()->writeElement() != read) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto installed = platform::setNotifier(std::make_shared<QuietNotifier>());
    (void)installed;
    if (size < 1) return 0;
    std::u16string text;
    text.reserve(size - 1);
    for (size_t i = 1; i < size; ++i) text += static_cast<char16_t>(data[i]);
    XMLParser parser;
    if (!parser.parse(text) || !parser.getRootElement()) return 0;
    const Element& element = *parser.getRootElement();
    switch (data[0] % 10) {
    case 0: skillCase(element); break;
    case 2: classCase(element); break;
    case 3: raceCase(element); break;
    case 4: stateCase(element, 0); break;
    case 5: stateCase(element, 1); break;
    case 6: characterCase(element); break;
    case 7: itemTableCase(element); break;
    case 8: enemyCase(element); break;
    case 9: trapCase(element); break;
    default: itemCase(element); break;
    }
    return 0;
}
