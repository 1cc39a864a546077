#include "game/menus/shop_item_list.h"

#include "database/character.h"
#include "database/party.h"

namespace game {

bool poolGold(MyrParty& party, MyrCharacter& receiver) {
    if (party.indexOfMember(&receiver) < 0) return false;
    for (int i = 0; i < MyrParty::kSlots && party.getCharacterId(i) != -1; ++i) {
        MyrCharacter* member = party.getMember(i);
        if (!member || member == &receiver) continue;
        const int64_t sum = int64_t{member->getGold()} + receiver.getGold();
        if (sum >= MyrCharacterData::kMaxGold) {
            member->setGold(static_cast<int32_t>(sum - MyrCharacterData::kMaxGold));
            receiver.setGold(MyrCharacterData::kMaxGold);
            return false;
        }
        member->setGold(0);
        receiver.setGold(static_cast<int32_t>(sum));
    }
    return true;
}

}  // namespace game
