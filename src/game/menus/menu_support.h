#pragma once
// Small pieces the menu windows share: the party's members as skill targets, a message window
// fitted to its text and centred a little above the screen's middle, and a menu's choice.
#include <vector>

class Battler;
class MyrParty;

namespace game {

class MenuWindow;
class MessageWindow;

// Every member in order (ids until the first empty slot, at most 6); null for an id that names
// no character. Empty without a party.
std::vector<Battler*> partyTargets(const MyrParty* party);
// Fits the window to its text, centres it horizontally with its top at
// (screen height - height) / 2 - 2 L - the inset, and shows it.
void placeMessage(MessageWindow& window);
// The value (type id) of the menu's chosen entry, -1 while it has none or was cancelled.
int chosenEntry(MenuWindow& menu);
// Clears the menu cursor's choice and cancel.
void resetMenuChoice(MenuWindow& menu);

}  // namespace game
