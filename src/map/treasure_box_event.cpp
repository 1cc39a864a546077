#include "map/treasure_box_event.h"

#include "database/event_floor_list.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/treasure_box_list.h"
#include "foundation/string_table.h"
#include "foundation/utilities.h"
#include "foundation/xml_element.h"
#include "media/script_threads.h"

std::u16string getItemName(int itemId) {
    const MyrItemModel* item = MyrItemList::getInstance().getById(itemId);
    return item ? item->getName(0) : std::u16string();
}

TreasureBoxEvent::TreasureBoxEvent(std::u16string name, std::u16string name2, int column, int row, int kind,
                                   int number) {
    treasureBoxID = number;
    names[0] = std::move(name);
    names[1] = std::move(name2);
    setColumn(column);
    setRow(row);
    type = kind;
    trigger = 2;
    move = 0;
    hitbox = 1;
    setDirection(Direction::None);
    applyTypeSprite();
    if (const TreasureBoxData* box = getTreasureBox(number)) action = box->isOpen() ? u"open" : u"cloased";
}

void TreasureBoxEvent::initialize() { GameEvent::initialize(); }

bool TreasureBoxEvent::run() {
    TreasureBoxData* box = getTreasureBox(treasureBoxID);
    if (!box || box->isOpen()) return true;
    action = u"open";
    box->setOpen(true);
    // The box's gold is shared out like a chest's after a battle: divided among the members who
    // can move, paid to those who can act. [gold] tells the kind's script each one's share.
    int32_t share = 0;
    if (MyrParty* party = getActiveParty(); party && box->getGold() != 0) share = party->divideGold(box->getGold(), true);
    StringTable::getInstance().setNumber(u"[gold]", share);
    std::u16string text;
    if (const MyrFloorData* kind = MyrFloorList::getInstance().get(type)) text = kind->getScriptBefore();
    startScript(replaceAllWide(text, u"[itemName]", getItemName(box->getItemId())));
    return true;
}

std::unique_ptr<Element> TreasureBoxEvent::toXML() const {
    std::unique_ptr<Element> element = GameEvent::toXML();
    // The text child stays last: attributes are kept apart from children.
    element->setIntAttribute(u"treasureboxID", treasureBoxID);
    return element;
}
