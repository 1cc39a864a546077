#pragma once
// Small operations that the game's script functions share: the language test, the folding of
// typed answers, the join used by error texts, the marking of NPC messages as read and the
// change of scene by name.
#include <string>
#include <string_view>

namespace game {

// False only when the second language is supported and current.
bool isLanguagePrimary();

// Katakana letters U+30A1..U+30F6 and the iteration marks U+30FD, U+30FE become their
// hiragana; everything else (the long vowel mark and the middle dot included) stays, so an
// answer typed in katakana matches the same word written in hiragana.
std::u16string foldKatakanaToHiragana(std::u16string_view text);

// The wide text as UTF-8 followed by the narrow text.
std::string appendToNarrow(std::u16string_view wide, std::string_view narrow);

// Sets the read flag of the addressed messages of the addressed NPCs. A key text "" matches
// every record, "0" or a decimal number the id, anything else the name in either language.
// Throws Exception with "Couldn't find the NPC > NPC" when no NPC matched, or
// "Couldn't find the NPC(NPC) Message > MESSAGE" when no message was set.
void setNpcMessagesRead(bool read, std::u16string_view npcKey, std::u16string_view messageKey);

// Requests the scene of the name ("Ending", "Title", "Town", "Maze", "GameOver") after its
// preparation; any other name throws std::invalid_argument.
void changeSceneNamed(std::u16string_view name);

}  // namespace game
