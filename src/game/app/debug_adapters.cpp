/*
 * Turns database records and map events into the one-line texts of the debug lists. The list
 * adapters put debugRowIndex in front of the matching debugRowText overload, while eventRowText
 * builds its whole row itself. Nothing is cached here, so a call reads the record's present values
 * and the current language.
 */
#include "game/app/debug_adapters.h"

#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "foundation/language_setting.h"
#include "game/menus/menu_texts.h"
#include "map/game_event.h"

namespace game::app {

namespace {

int language() { return LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0; }

// The space after "true" makes it as long as "false", so the names of flags holding 0 and 1 begin
// at the same character.
std::u16string flagValueText(int32_t value) {
    if (value == 0) return u"false";
    if (value == 1) return u"true ";
    return formatText("%d", value);
}

}  // namespace

std::u16string debugRowIndex(int index) { return formatText("%03d ", index); }

std::u16string debugRowText(const FlagModel& flag) { return flagValueText(flag.getValue()) + u" " + flag.getName(); }

// The name is appended after formatting, so a percent sign in it is not read as a conversion.
std::u16string debugRowText(const MyrItemModel& item) {
    return formatText("%03d %03d %8dG ", item.getId(), int{item.getStock()}, item.getPrice()) + item.getLocalizedName();
}

std::u16string debugRowText(const MessageTableData& message) {
    return formatText("%03d %dP: ", message.getId(), countMessagePages(message.getMessage(language()))) +
           message.getName(language());
}

std::u16string debugRowText(const NovelScriptData& novel) {
    return formatText("%03d: ", novel.getId()) + novel.getLocalizedName();
}

std::u16string debugRowText(const MyrEnemyData& enemy) {
    // A record has no buffs: its level is the count of its HP dice.
    return formatText("L%2d: ", int{enemy.getHpDice().number}) + enemy.getLocalizedName();
}

std::u16string debugRowText(const NPC& npc) { return formatText("%03d: ", npc.getId()) + npc.getName(language()); }

std::u16string debugRowText(const NPC::Message& message) {
    return formatText("%03d: ", message.getId()) + message.getName(language());
}

// Walks the segments between marks and counts a segment at its first character that is no line
// break. "a", mark, line break, mark, "b" therefore gives 2, and an empty text gives 0.
int countMessagePages(const std::u16string& text) {
    int pages = 0;
    size_t start = 0;
    while (true) {
        const size_t mark = text.find(u"\\f", start);
        const size_t end = mark == std::u16string::npos ? text.size() : mark;
        for (size_t i = start; i < end; ++i) {
            if (text[i] != u'\r' && text[i] != u'\n') {
                ++pages;
                break;
            }
        }
        if (mark == std::u16string::npos) return pages;
        start = mark + 2;
    }
}

std::u16string eventRowText(int index, const GameEvent& event) {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(event.getType());
    return formatText("%03d (%02d, %02d) ", index, event.getColumn(), event.getRow()) +
           (kind ? kind->getName() : std::u16string()) + u":" + event.getName(language());
}

}  // namespace game::app
