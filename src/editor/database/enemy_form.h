#pragma once
// EnemyForm: what the enemy page's choices and number fields show of an enemy and what storing
// them gives back, without widgets. A stored id no record has (255, "none", among them), a
// breath past the attributes, a picture number the catalogue does not list or a number outside
// its field is held: shown without selection (or clamped) and stored unchanged until the author
// acts on that control. The picture number is written only by the author's pick.
#include <string>

#include "editor/database/held_fields.h"

class MyrEnemyData;

namespace editor {

class EnemyForm {
public:
    enum Field {
        Race, ItemTable, DropItem, Follower, Action, Breath, Picture,
        FollowerRate, Gold, Exp, FriendlyRate, DrainLevel, AttackCount,
    };
    static constexpr int kChoiceFields = Picture + 1;
    static constexpr int kMaxMoney = 99999999;
    static constexpr int kMaxAttacks = 6;

    struct Controls {
        // Choice positions; -1 is no selection.
        int choice[kChoiceFields] = {-1, -1, -1, -1, -1, -1, -1};
        int followerRate = 0, gold = 0, exp = 0, ac = 0, autoHealing = 0, spellNullification = 0;
        int friendlyRate = 0, drainLevel = 0, attackCount = 1;
        bool runnable = false, callForHelp = false, critical = false, registerable = false;
    };

    Controls show(const MyrEnemyData& record);
    void store(MyrEnemyData& record, const Controls& controls) const;
    void release(int field) { held.release(field); }
    bool isHeld(int field) const { return held.isHeld(field); }

    // The id a choice position stands for (-1 when there is none); Breath and Picture answer the
    // breath value and the picture number.
    static int choiceId(int field, int position);
    // The position of an id among a choice's entries; -1 when none.
    static int choicePosition(int field, int id);
    // The largest id the record's byte can hold for the field (255 means none for the item
    // table, drop item and follower); -1 for fields without a limit.
    static int maxId(int field);
    // The name of the entry at a position (for the refusal of an id that does not fit).
    static std::u16string choiceName(int field, int position);

private:
    HeldFields held;
};

}  // namespace editor
