#include "database/battler.h"

int32_t Battler::getBonus(int32_t kind) const {
    const auto it = bonuses.find(kind);
    const int32_t own = it == bonuses.end() ? 0 : it->second;
    return battleParty ? own + battleParty->getBonus(kind) : own;
}

int32_t Battler::getAttributeRate(int32_t) const { return 100; }

int32_t Battler::getStateRate(int32_t) const { return 100; }

void BattleParty::reset() {
    battlers.clear();
    bonuses.clear();
}

int32_t BattleParty::getBonus(int32_t kind) const {
    const auto it = bonuses.find(kind);
    return it == bonuses.end() ? 0 : it->second;
}
