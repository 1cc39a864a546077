#include "map/treasure_box_event.h"

#include "database/treasure_box_list.h"
#include "foundation/xml_element.h"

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

bool TreasureBoxEvent::run() { return true; }

std::unique_ptr<Element> TreasureBoxEvent::toXML() const {
    std::unique_ptr<Element> element = GameEvent::toXML();
    // The text child stays last: attributes are kept apart from children.
    element->setIntAttribute(u"treasureboxID", treasureBoxID);
    return element;
}
