/*
 * Fills class records from fixed-size binary data, picks the short name for the active language
 * and answers experience questions through the one shared class list, which is created on first
 * use.
 */
#include "database/class_database.h"

#include "foundation/language_setting.h"

static_assert(datFieldsFit(MyrCharClassData::fields(), MyrCharClassData::kDatRecordSize));

MyrCharClassData::MyrCharClassData(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
}

void MyrCharClassData::setShortName(std::u16string_view text) { shortName = limitText(text, 8); }

void MyrCharClassData::setShortName2(std::u16string_view text) { shortName2 = limitText(text, 8); }

const std::u16string& MyrCharClassData::getLocalizedShortName() const {
    return LanguageSetting::getInstance().isSecondLanguage() && !shortName2.empty() ? shortName2 : shortName;
}

uint32_t MyrCharClassData::getLevelUpExp(int32_t i) const {
    if (i < 0) return 0;
    if (i < kLevelCount) return levelUpEXPs[size_t(i)];
    const uint32_t last = levelUpEXPs[kLevelCount - 1];
    const uint32_t step = last - levelUpEXPs[kLevelCount - 2];
    // Past the table the last step repeats: if the last two entries are 900 and 1000, position 26
    // gives 1000 + 100 * 2 = 1200. Large positions wrap round in 32 bits.
    return last + step * static_cast<uint32_t>(i - (kLevelCount - 1));
}

int64_t requiredExp(int32_t classId, int32_t n) {
    if (n <= 0) return 0;
    const MyrCharClassData* record = MyrCharClassList::getInstance().getById(classId);
    return record ? int64_t{record->getLevelUpExp(n - 1)} : 1;
}

MyrCharClassList& MyrCharClassList::getInstance() {
    static MyrCharClassList instance;
    return instance;
}

void MyrCharClassList::repairIds() { fixIds(0); }
