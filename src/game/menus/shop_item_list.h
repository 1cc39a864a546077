#pragma once
// The shop's shared gold rule used outside the shop as well.
class MyrCharacter;
class MyrParty;

namespace game {

// Moves every other member's gold to the receiver, in party order. A receiver that would pass
// 99,999,999 gets exactly that and the giving member keeps the rest; the pooling stops there
// and answers false. False as well when the receiver is not a member of the party.
bool poolGold(MyrParty& party, MyrCharacter& receiver);

}  // namespace game
