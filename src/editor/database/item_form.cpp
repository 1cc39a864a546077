#include "editor/database/item_form.h"

#include <algorithm>

#include "database/item_database.h"
#include "editor/database/form_numbers.h"

namespace editor {

namespace {

constexpr int kWeapon = 0;

int positionOf(const std::vector<int>& ids, int id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

}  // namespace

ItemForm::NumberRange ItemForm::numberRange(Field field) {
    switch (field) {
    case Stock: return {0, 255};
    case Price: return {0, 9999999};
    case Healing:
    case HitBonus: return {-127, 127};
    case BreakingRate: return {0, 100};
    case Ac:
    case BreathResistance: return {-100, 100};
    case AttackCount: return {-99, 99};
    default: return {0, 0};
    }
}

uint32_t ItemForm::classBoxes() const {
    const int boxes = std::clamp(context.classCount, 0, kMaskBoxes);
    return (1u << boxes) - 1u;
}

int ItemForm::weaponTypePosition(int id) const {
    for (size_t i = 0; i < context.weaponTypes.size(); ++i) {
        if (context.weaponTypes[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int ItemForm::skillIdAt(int entry) const {
    return entry >= 0 && entry < static_cast<int>(context.skillIds.size()) ? context.skillIds[size_t(entry)] : -1;
}

int ItemForm::scriptIdAt(int entry) const {
    return entry >= 1 && entry <= static_cast<int>(context.scriptIds.size()) ? context.scriptIds[size_t(entry - 1)] : -1;
}

void ItemForm::show(const MyrItemModel& record, const ItemFormContext& value) {
    context = value;
    held.clear();
    subtypeActed = false;
    storedSubtype = record.getSubtype();

    const auto choice = [this](Field field, int position) {
        if (position < 0) held.hold(field);
        return position;
    };
    kind = choice(Kind, record.getType() < kKindCount ? record.getType() : -1);
    // "None" stands for no weapon type only when the record names none; any other id that no
    // weapon type has is kept.
    const int weaponPosition = weaponTypePosition(storedSubtype);
    subtypeEntry = weaponPosition >= 0 ? weaponPosition + 1 : storedSubtype == 0 ? 0 : choice(Subtype, -1);
    const auto alignmentFound =
        std::find(kAlignmentValues.begin(), kAlignmentValues.end(), static_cast<int>(record.getAlignmentFlags()));
    alignment = choice(Alignment, alignmentFound == kAlignmentValues.end()
                                      ? -1
                                      : static_cast<int>(alignmentFound - kAlignmentValues.begin()));
    const int power = record.getSpecialPower();
    const int scriptPosition = positionOf(context.scriptIds, power);
    specialPower = scriptPosition >= 0 ? scriptPosition + 1 : power == -1 ? 0 : choice(SpecialPower, -1);
    skillOnUse = choice(SkillOnUse, positionOf(context.skillIds, record.getSkillOnUse()));
    range = choice(Range, record.getRange() < kRangeCount ? record.getRange() : -1);

    const std::pair<Field, int> stored[] = {{Stock, record.getStock()},
                                            {Price, record.getPrice()},
                                            {Healing, record.getHealingPoint()},
                                            {BreakingRate, record.getBrokenRateOnUse()},
                                            {Ac, record.getAc()},
                                            {HitBonus, record.getSt()},
                                            {BreathResistance, record.getBreathResistance()},
                                            {AttackCount, record.getAt()}};
    for (const auto& [field, number] : stored) {
        const NumberRange r = numberRange(field);
        numbers[size_t(field)] = showWithin(held, field, number, r.minimum, r.maximum);
    }
    usableForClasses = record.isUsableForEquippableClasses();
    registerable = record.isRegisterable();
    cursed = record.isCurse();
    critical = record.isCriticalHit();
    acFormula = record.getAcFormulaType();
    for (size_t i = 0; i < abilities.size(); ++i) abilities[i] = record.getAbility()[i];
    classMask = record.getEquipmentFlags() & classBoxes();
    damageDice = record.getDamageDice();
    applyControlState();
}

void ItemForm::applyControlState() {
    States s;
    s.weaponGroupShown = s.subtypeEnabled = kind == kWeapon;
    s.equipmentEnabled = s.equipmentShown = kind < kFirstUnequippableKind;
    states = s;
}

void ItemForm::release(Field field) {
    held.release(field);
    if (field == Kind || field == Subtype) subtypeActed = true;
}

int ItemForm::effectiveSubtype() const {
    if (!subtypeActed) return storedSubtype;
    if (kind != kWeapon) return 0;
    if (held.isHeld(Subtype)) return storedSubtype;
    const int position = subtypeEntry - 1;
    if (position < 0 || position >= static_cast<int>(context.weaponTypes.size())) return 0;
    return std::max(context.weaponTypes[size_t(position)].id, 0);
}

uint32_t ItemForm::suggestionMask() const {
    const int position = weaponTypePosition(effectiveSubtype());
    if (position < 0) return 0;
    uint32_t mask = 0;
    for (int32_t member : context.weaponTypes[size_t(position)].classes) {
        if (member >= 0 && member < 32) mask |= 1u << member;
    }
    return mask;
}

void ItemForm::store(MyrItemModel& record) const {
    // A choice stores only an entry it has (a held one shows none).
    const auto free = [this](Field field) { return !held.isHeld(field); };
    const auto within = [](int position, int count) { return position >= 0 && position < count; };
    record.setSubtype(static_cast<int16_t>(effectiveSubtype()));
    if (free(Kind) && within(kind, kKindCount)) record.setType(static_cast<uint8_t>(kind));
    if (free(Alignment) && within(alignment, 4)) record.setAlignmentFlags(static_cast<uint8_t>(kAlignmentValues[size_t(alignment)]));
    if (free(SpecialPower)) record.setSpecialPower(scriptIdAt(specialPower));
    if (free(SkillOnUse) && within(skillIdAt(skillOnUse), 256)) record.setSkillOnUse(static_cast<uint8_t>(skillIdAt(skillOnUse)));
    if (free(Range) && within(range, kRangeCount)) record.setRange(static_cast<uint8_t>(range));
    const auto number = [this](Field field) { return numbers[size_t(field)]; };
    if (free(Stock)) record.setStock(number(Stock));
    if (free(Price)) record.setPrice(number(Price));
    if (free(Healing)) record.setHealingPoint(static_cast<int8_t>(number(Healing)));
    if (free(BreakingRate)) record.setBrokenRateOnUse(static_cast<uint8_t>(number(BreakingRate)));
    if (free(Ac)) record.setAc(static_cast<int8_t>(number(Ac)));
    if (free(HitBonus)) record.setSt(static_cast<int8_t>(number(HitBonus)));
    if (free(BreathResistance)) record.setBreathResistance(static_cast<int8_t>(number(BreathResistance)));
    if (free(AttackCount)) record.setAt(static_cast<int8_t>(number(AttackCount)));
    // The boxes write their byte only when they change its meaning (any non-zero byte reads as ticked).
    if (record.isUsableForEquippableClasses() != usableForClasses) record.setUsableForEquippableClasses(usableForClasses);
    if (record.isRegisterable() != registerable) record.setRegisterable(registerable ? 1 : 0);
    if (record.isCurse() != cursed) record.setCurse(cursed);
    record.setCriticalHit(critical);
    // A stored byte other than 0 and 1 reads as unticked; it is kept until the box is ticked.
    if (acFormula || record.getAcFormulaTypeByte() == 1) record.setAcFormulaType(acFormula ? 1 : 0);
    std::array<int8_t, 6> values{};
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int8_t>(std::clamp(abilities[i], -128, 127));
    record.setAbility(values);
    const uint32_t mask = HeldFields::mergeMask(record.getEquipmentFlags(), classMask, classBoxes());
    if (mask != record.getEquipmentFlags()) record.setEquipmentFlags(mask);
    record.setDamageDice(damageDice);
}

}  // namespace editor
