/*
 * Copies a class's learning skills into table rows and back, keeping the bytes last shown so that
 * an unedited table can be stored unchanged.
 */
#include "editor/database/learning_rows.h"

#include <cstdlib>

#include "database/class_database.h"

namespace editor {

void LearningSkillRows::show(const MyrCharClassData& record) {
    shown.clear();
    for (int i = 0; i < kMaxRows; ++i) {
        ids[size_t(i)] = record.getSkillId(i);
        levels[size_t(i)] = record.getSkillLevel(i);
    }
    for (int i = 0; i < kMaxRows && ids[size_t(i)] != 0; ++i) shown.push_back({ids[size_t(i)], levels[size_t(i)]});
}

void LearningSkillRows::store(const std::vector<LearningRow>& rows, MyrCharClassData& record) const {
    if (rows == shown) {
        for (int i = 0; i < kMaxRows; ++i) record.setSkillEntry(i, ids[size_t(i)], levels[size_t(i)]);
        return;
    }
    for (int i = 0; i < kMaxRows; ++i) {
        if (i < static_cast<int>(rows.size())) {
            const LearningRow& row = rows[size_t(i)];
            // The cast keeps the low byte, so ids must already satisfy isStorableSkillId: 256
            // would become 0 and end the list here.
            record.setSkillEntry(i, static_cast<uint8_t>(row.skillId), storedLevel(row.level));
        } else {
            record.setSkillEntry(i, 0, 0);
        }
    }
}

int LearningSkillRows::compareNumbers(const char* a, const char* b) {
    const long long x = std::strtoll(a, nullptr, 10);
    const long long y = std::strtoll(b, nullptr, 10);
    // Compared instead of subtracted, because the difference of two 64-bit numbers can overflow.
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace editor
