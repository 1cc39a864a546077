/*
 * Gives an event its defaults, its random walk, its script start and its saved element. The kind
 * is looked up by `type` at each use, so a changed type at once brings other framing texts and
 * perhaps another priority. To run, an event first publishes its description and then starts the
 * framed script. A walking step changes the cell immediately, while the velocity and step duration
 * are left for the movement that follows.
 */
#include "map/game_event.h"

#include <atomic>

#include "database/event_floor_list.h"
#include "foundation/field_formats.h"
#include "foundation/file_logger.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/xml_element.h"
#include "map/abstract_map.h"
#include "media/script_threads.h"

namespace {

// Atomic, so one thread may switch it while another asks for a name.
std::atomic<bool> triggerNamesTranslated{false};

bool isKnownDirection(int value) {
    return value == Direction::None || value == Direction::North || value == Direction::East ||
           value == Direction::South || value == Direction::West;
}

}  // namespace

std::u16string getTriggerName(int trigger) {
    static const char16_t* const names[] = {u"On Collision", u"Search Button", u"Action Button"};
    if (trigger < 0 || trigger > 2) return u"Undefined";
    if (triggerNamesTranslated.load()) return StringTable::getCopy(names[trigger]);
    return names[trigger];
}

void setTriggerNamesTranslated(bool on) { triggerNamesTranslated.store(on); }

// The qualified call shows that a constructor runs this class's version, even while a derived
// event is being built.
GameEvent::GameEvent() { GameEvent::initialize(); }

GameEvent::GameEvent(std::u16string name, std::u16string name2, int column, int row, std::u16string scriptText,
                     int kind, int triggerValue, int moveValue, int directionValue) {
    // Has to come first, since it resets the move, the direction and other fields assigned below.
    GameEvent::initialize();
    names[0] = std::move(name);
    names[1] = std::move(name2);
    script = std::move(scriptText);
    setColumn(column);
    setRow(row);
    type = kind;
    trigger = triggerValue;
    setDirection(Direction(directionValue));
    move = moveValue;
    action = u"walk";
    // Comes after `type` is set, because the sprite depends on it.
    applyTypeSprite();
}

void GameEvent::initialize() {
    GameObject::initialize();
    move = 0;
    treasureBoxID = 0;
    active = true;
    priority = 0;
    setDirection(Direction::None);
    conditions = -1;
}

Direction GameEvent::getFacing() const {
    return isKnownDirection(direction.getValue()) ? direction : Direction(Direction::None);
}

int GameEvent::getEffectivePriority() const {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    // Without a kind, even a priority of -1 is returned as it stands.
    if (kind && (priority == -1 || !kind->isUseEditDialog())) return kind->getDisplayPosition();
    return priority;
}

std::u16string GameEvent::dump() const {
    std::u16string text = u"Name1:" + names[0] + u" Name2:" + names[1] + u"\r\n";
    text += u"x:" + decimalText(column) + u", y:" + decimalText(row) + u", direction:" +
            ::getDirectionName(direction.getValue()) + u", tileNo:" + decimalText(type) + u",\n";
    text += u"trigger:" + getTriggerName(trigger) + u",\n";
    text += u"priority:" + decimalText(priority) + u", conditions:" + decimalText(conditions) + u", ";
    if (hitbox != 0) text += u"hitbox:" + decimalText(hitbox) + u", ";
    return text;
}

void GameEvent::decideMove() {
    // Any other way of moving leaves here before the velocity is touched.
    if (move != 1) return;
    setVelocity(0, 0);
    stepDuration = 400;
    // Four of 300 rolls start a step, about one call in 75. The others leave the event standing
    // with its old facing.
    const uint32_t roll = getRandomNumber() % 300;
    switch (roll) {
    case 0: setDirection(Direction::West); setVelocity(-1, 0); break;
    case 1: setDirection(Direction::East); setVelocity(1, 0); break;
    case 2: setDirection(Direction::North); setVelocity(0, -1); break;
    case 3: setDirection(Direction::South); setVelocity(0, 1); break;
    default: return;
    }
    // Asked while the cell is still the old one and the velocity already tells the wanted step. A
    // blocked event stays put but keeps the new facing. An event without a map is not tested.
    if ((hitbox == 1 || hitbox == 3) && map && map->checkCollision(*this)) {
        setVelocity(0, 0);
        return;
    }
    // The cell changes at once; moveStep carries the pixel position over the step time.
    column += dx;
    row += dy;
}

std::u16string GameEvent::getFramedScript() const {
    std::u16string before;
    std::u16string after;
    if (const MyrFloorData* kind = MyrFloorList::getInstance().get(type)) {
        before = kind->getScriptBefore();
        after = kind->getScriptAfter();
    }
    // Both line ends are added even around empty texts: the script "a" of an event without a kind
    // becomes LF, "a", LF.
    return before + u"\n" + script + u"\n" + after;
}

bool GameEvent::run() {
    // Set before the start, so that the script finds the description of this event. The entry is
    // shared, and the next event that runs replaces it.
    StringTable::getInstance().set(u"[event]", dump());
    startScript(getFramedScript());
    return true;
}

std::unique_ptr<Element> GameEvent::toXML() const {
    auto element = std::make_unique<Element>(u"Event");
    element->setAttribute(u"name", names[0]);
    element->setAttribute(u"name2", names[1]);
    element->setIntAttribute(u"x", column);
    element->setIntAttribute(u"y", row);
    // Writes 0 for an unknown stored direction, whereas dump() names the direction from the stored
    // value.
    element->setIntAttribute(u"direction", getFacing().getValue());
    element->setIntAttribute(u"type", type);
    element->setIntAttribute(u"move", move);
    element->setIntAttribute(u"trigger", trigger);
    element->setIntAttribute(u"hitbox", hitbox);
    element->setIntAttribute(u"priority", priority);
    element->setIntAttribute(u"conditions", conditions);
    element->addTextChild(script);
    return element;
}
