#pragma once
// The script classes of the fighters: "PlayerCharacter" (a character), "Battler" and "Enemy",
// each with the same 22 battler members in a fixed order, the character with six more. Each
// function builds its binding once and answers it; registering them is the caller's (the game
// script API registers them in its order, rules::installRules when it runs alone).
#include "script/sq_class_def.h"

class Battler;
class MyrCharacter;
class MyrEnemy;

namespace rules {

SQClassDef<MyrCharacter>& definePlayerCharacterClass();
SQClassDef<Battler>& defineBattlerClass();
SQClassDef<MyrEnemy>& defineEnemyClass();

}  // namespace rules
