#pragma once
// LearningSkillRows: the rows of a class's learning-skill table (skill id, level) and how they
// come from and go back to the record's two 100-byte arrays. No Qt.
//
// Showing makes one row per entry up to the first entry whose skill id is 0 (where the game's
// list ends); a row keeps its id even when no skill has it. Storing rows equal to those shown
// gives back both arrays exactly as they were (entries after a 0 included); otherwise the rows
// are written in order and the entries past them cleared. Skill ids are kept in one byte and a
// 0 ends the list, so only ids 1-255 can be added.
#include <array>
#include <cstdint>
#include <vector>

class MyrCharClassData;

namespace editor {

struct LearningRow {
    int skillId = 0;
    int level = 0;
    bool operator==(const LearningRow&) const = default;
};

class LearningSkillRows {
public:
    static constexpr int kMaxRows = 100;
    static constexpr int kMinSkillId = 1;
    static constexpr int kMaxSkillId = 255;

    static bool isStorableSkillId(int id) { return id >= kMinSkillId && id <= kMaxSkillId; }

    void show(const MyrCharClassData& record);
    const std::vector<LearningRow>& shownRows() const { return shown; }
    // Writes the rows (as the table holds them now) into the record.
    void store(const std::vector<LearningRow>& rows, MyrCharClassData& record) const;

    // The three-way order of two cells of a number column (decimal, 64-bit; text that is no
    // number counts as 0).
    static int compareNumbers(const char* a, const char* b);
    // The level stored for a row's level: 255 for 255 or more and for negative levels.
    static uint8_t storedLevel(int level) { return level < 0 || level >= 255 ? 255 : static_cast<uint8_t>(level); }

private:
    std::vector<LearningRow> shown;
    std::array<uint8_t, kMaxRows> ids{};
    std::array<uint8_t, kMaxRows> levels{};
};

}  // namespace editor
