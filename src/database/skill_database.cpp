/*
 * Implements the skill record's `.dat` constructor, description access by data language, and the
 * single shared skill list.
 */
#include "database/skill_database.h"

#include "foundation/language_setting.h"

// The build stops if datFieldsFit rejects the field table for this record size.
static_assert(datFieldsFit(SkillModel::fields(), SkillModel::kDatRecordSize));

SkillModel::SkillModel(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
}

// The limit must match the one on the description row in fields().
void SkillModel::setDescription(std::u16string_view text) { description = limitText(text, 58); }

std::u16string SkillModel::getDescription() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? description2 : description;
}

std::u16string SkillModel::getDescription2() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? description : description2;
}

SkillDatabase& SkillDatabase::getInstance() {
    static SkillDatabase instance;
    return instance;
}

void SkillDatabase::repairIds() { repairZeroIds(); }
