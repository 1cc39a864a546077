/*
 * Turns text keys from scripts into effects on game state and prepares text for comparison and
 * error messages. Marking messages as read parses each key once, walks the NPC list and the
 * messages of each matching NPC, and reports a failure only after the whole walk. Scene changes go
 * through the API host, where any preparation runs before the request.
 */
#include "game/script/game_operations.h"

#include <stdexcept>

#include "database/npc_list.h"
#include "database/party.h"
#include "foundation/exception.h"
#include "foundation/field_formats.h"
#include "foundation/language_setting.h"
#include "foundation/text_conversion.h"
#include "game/script/game_api_host.h"

namespace game {

namespace {

// -1 for "", 0 for "0", the decimal value otherwise, -2 for a text that reads 0.
int keyValue(std::u16string_view key) {
    if (key.empty()) return -1;
    if (key == u"0") return 0;
    // A word reads as 0, which would collide with a real id 0, so -2 sends it to the name
    // comparison; "12" gives 12 and is compared with ids.
    const int value = readDecimal(key);
    return value == 0 ? -2 : value;
}

// The key comes already parsed, so the number is not read again for every record; the text matters
// only when the value is negative and not -1.
bool keyMatches(int value, std::u16string_view key, int id, const std::u16string& name, const std::u16string& name2) {
    if (value == -1) return true;
    if (value < 0) return name == key || name2 == key;
    return id == value;
}

}  // namespace

bool isLanguagePrimary() { return !LanguageSetting::getInstance().isSecondLanguage(); }

std::u16string foldKatakanaToHiragana(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded) {
        // Both ranges lie 0x60 above their hiragana: U+30AB becomes U+304B, and U+30FD becomes
        // U+309D.
        if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE) c = static_cast<char16_t>(c - 0x60);
    }
    return folded;
}

std::string appendToNarrow(std::u16string_view wide, std::string_view narrow) {
    std::string text = toMultiByte(wide);
    text += narrow;
    return text;
}

void setNpcMessagesRead(bool read, std::u16string_view npcKey, std::u16string_view messageKey) {
    const int npcValue = keyValue(npcKey);
    const int messageValue = keyValue(messageKey);
    bool npcFound = false;
    bool messageSet = false;
    NPCList& npcs = NPCList::getInstance();
    for (int i = 0; i < npcs.size(); ++i) {
        NPC& npc = *npcs.get(i);
        // The walk goes on after a match, so records sharing a name are all marked.
        if (!keyMatches(npcValue, npcKey, npc.getId(), npc.getName(0), npc.getName(1))) continue;
        npcFound = true;
        for (NPC::Message& message : npc.getMessages()) {
            if (!keyMatches(messageValue, messageKey, message.getId(), message.getName(0), message.getName(1))) continue;
            message.setRead(read);
            messageSet = true;
        }
    }
    // Either exception means that no flag was changed, because one successful setRead is enough to
    // pass both checks.
    if (!npcFound) throw Exception(u"Couldn't find the NPC > " + std::u16string(npcKey));
    if (!messageSet)
        throw Exception(u"Couldn't find the NPC(" + std::u16string(npcKey) + u") Message > " + std::u16string(messageKey));
}

void changeSceneNamed(std::u16string_view name) {
    GameApiHost& host = gameApiHost();
    // Names are compared exactly, including case.
    if (name == u"Ending") {
        host.requestScene(4);
    } else if (name == u"Title") {
        ClearSelection();
        host.requestScene(1);
    } else if (name == u"Town") {
        host.refreshPartyStatus();
        host.requestScene(7);
    } else if (name == u"Maze") {
        host.requestScene(2);
    } else if (name == u"GameOver") {
        host.wipeOutParty();
        host.requestScene(5);
    } else {
        throw std::invalid_argument(appendToNarrow(name, " <- You can only use one of (Ending, Title, Town, GameOver)."));
    }
}

}  // namespace game
