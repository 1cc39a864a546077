#pragma once
// One action of a battle turn: what a party member or an enemy does, queued by the battle
// window, and the copy of its chosen command that every battler keeps. Copied by value; the
// actor is not owned.
#include <cstdint>
#include <string>

class Battler;

struct BattleAction {
    enum Kind : int32_t {
        kNone = 0,
        kAttack = 1,
        kSkill = 2,
        kDefend = 3,
        kItem = 4,
        kFlee = 5,
        kCallForHelp = 6,
        kDispell = 7,
        kBreath = 8,
    };

    int32_t actorGroup = -1;    // enemy actors: the actor's group; 0 for party actors
    int32_t actorIndex = -1;    // member slot (0..5) or index in the enemy group (0..8)
    int32_t targetGroup = -1;   // chosen enemy group, -1 none
    int32_t targetMember = -1;  // chosen party member slot, -1 none
    int32_t skillId = 0;        // spell, skill or the item's skill; -1 on a flee: flight in fear
    int32_t itemSlot = 0;       // item actions: the actor's item slot
    int32_t initiative = 0;     // lower acts first
    bool autoTarget = false;    // the target is chosen by the enemy rules
    Battler* actor = nullptr;
    int32_t kind = kAttack;

    // The display name of the kind: "None" as it is (never translated), the texts of "Fight",
    // "Defend", "Item", "Run", "Call for Help", "Dispell" and "Breath", the skill's name in the
    // current data language for a skill (empty without the skill), "???" for other kinds.
    std::u16string getTypeName() const;
};
