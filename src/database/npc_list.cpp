/*
 * Turns NPC records with their messages and items into XML elements and back, and supplies the
 * names and summaries shown for them. Reading walks the NPC element once and hands each message or
 * item node to its own type; writing builds a new tree from the fields. A message's flag, gold and
 * item values have no fields of their own: they live as attributes of its stored conditions, so
 * their getters and setters go through the condition map. Names of flags and items are looked up
 * in their databases at the time of the call.
 */
#include "database/npc_list.h"

#include "database/cdata_text.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "foundation/field_formats.h"
#include "foundation/file_logger.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"

namespace {

bool secondLanguage() { return LanguageSetting::getInstance().isSecondLanguage(); }

std::unique_ptr<Element> newCondition(int conditionId) {
    auto condition = std::make_unique<Element>(u"Condition");
    condition->setIntAttribute(u"id", conditionId);
    condition->setShortEmptyTag(true);
    return condition;
}

// The same rule as the map library's item names: the item with that id in the current data
// language, empty when there is none.
std::u16string itemName(int itemId) {
    const MyrItemModel* item = MyrItemList::getInstance().getById(itemId);
    return item ? item->getLocalizedName() : std::u16string();
}

std::u16string flagName(int flagId) {
    const FlagModel* flag = FlagDatabase::getInstance().getById(flagId);
    return flag ? flag->getName() : std::u16string();
}

}  // namespace

NPC::Message::Message(const Element* element, int defaultId) : id(defaultId) {
    if (!element) return;
    id = element->getIntAttribute(u"id", defaultId);
    novel = element->getIntAttribute(u"novel", -1);
    // A missing type reads as OnTalk, while a code outside 0..4, such as 7, becomes OnEncounter.
    type = typeFromCode(element->getIntAttribute(u"type", OnTalk));
    memorizable = element->getIntAttribute(u"memorizable", 0) != 0;
    name[0] = element->getAttribute(u"name");
    name[1] = element->getAttribute(u"name2");
    bgm = element->getAttribute(u"bgm");
    enemyId = element->getIntAttribute(u"enemyId", -1);
    // Older files kept the amount of a gold message on the message itself.
    if (type == OnGiveGold && element->hasAttribute(u"gold")) setGoldCondition(element->getIntAttribute(u"gold", 0));
    // Runs after the older gold attribute is taken over, so a gold condition in the file replaces
    // that one whole. Of several conditions with one id the last wins.
    for (const Element* found : element->getElementsByTagName(u"Condition")) {
        const int conditionId = found->getIntAttribute(u"id", 0);
        if (conditionId != FlagConditionId && conditionId != GoldConditionId && conditionId != ItemConditionId &&
            conditionId != FightConditionId) {
            logErrorLine(u"InvalidIdException: NPC message condition id is invalid");
            continue;
        }
        // The message owns a copy, so it does not depend on the tree it was read from.
        Element copy(*found);
        copy.setIntAttribute(u"id", conditionId);
        copy.setShortEmptyTag(true);
        conditions.insert_or_assign(conditionId, std::move(copy));
    }
    // The first two CDATA children become the two texts in order; other children are passed over,
    // and with only one the second text stays empty.
    size_t n = 0;
    for (const Element* child = element->getFirstChild(); child && n < text.size(); child = child->getNextSibling())
        if (child->isCData()) text[n++] = fromCDataText(child->getInnerText());
}

std::unique_ptr<Element> NPC::Message::toElement() const {
    auto element = std::make_unique<Element>(u"message");
    element->setIntAttribute(u"id", id);
    element->setIntAttribute(u"novel", novel);
    element->setAttribute(u"name", name[0]);
    element->setAttribute(u"name2", name[1]);
    element->setIntAttribute(u"type", type);
    element->setIntAttribute(u"memorizable", memorizable ? 1 : 0);
    // Both are read for any type but written only for fights, so a message of another type drops
    // them on saving.
    if (type == OnFight) {
        if (!bgm.empty()) element->setAttribute(u"bgm", bgm);
        if (enemyId != -1) element->setIntAttribute(u"enemyId", enemyId);
    }
    // A missing condition is made for the output only; getCondition would store it in the message,
    // which a const method cannot do.
    const auto appendCondition = [&](int conditionId) {
        const Element* stored = findCondition(conditionId);
        element->appendChild(stored ? std::make_unique<Element>(*stored) : newCondition(conditionId));
    };
    // Conditions of other types may still be in the map, for instance after setType, but they are
    // left out here.
    appendCondition(FlagConditionId);
    if (type == OnGiveGold) appendCondition(GoldConditionId);
    if (type == OnGiveItem) appendCondition(ItemConditionId);
    // Both nodes are written even when a text is empty, because the reader tells the languages
    // apart by position alone.
    element->appendChild(makeCDataNode(text[0]));
    element->appendChild(makeCDataNode(text[1]));
    return element;
}

const std::u16string& NPC::Message::getDisplayName() const { return name[secondLanguage() ? 1 : 0]; }

Element& NPC::Message::getCondition(int conditionId) {
    auto found = conditions.find(conditionId);
    // Later insertions do not move the elements of a std::map, so the returned reference stays
    // valid while the condition is in it.
    if (found == conditions.end()) found = conditions.emplace(conditionId, *newCondition(conditionId)).first;
    return found->second;
}

const Element* NPC::Message::findCondition(int conditionId) const {
    const auto found = conditions.find(conditionId);
    return found == conditions.end() ? nullptr : &found->second;
}

// Never creates a condition, so asking for a value leaves the message as it was.
int NPC::Message::conditionValue(int conditionId, std::u16string_view attribute, int defaultValue) const {
    const Element* condition = findCondition(conditionId);
    return condition ? condition->getIntAttribute(attribute, defaultValue) : defaultValue;
}

NPC::Message::FlagCondition NPC::Message::getFlagCondition() const {
    return {conditionValue(FlagConditionId, u"flagId", 0), conditionValue(FlagConditionId, u"flagValue", 0),
            conditionValue(FlagConditionId, u"flagEnabled", 0) != 0};
}

void NPC::Message::setFlagCondition(const FlagCondition& flag) {
    Element& condition = getCondition(FlagConditionId);
    condition.setIntAttribute(u"flagId", flag.flagId);
    condition.setIntAttribute(u"flagValue", flag.flagValue);
    condition.setIntAttribute(u"flagEnabled", flag.flagEnabled ? 1 : 0);
}

int NPC::Message::getGold() const { return conditionValue(GoldConditionId, u"gold", 0); }
void NPC::Message::setGoldCondition(int gold) { getCondition(GoldConditionId).setIntAttribute(u"gold", gold); }
int NPC::Message::getGiveItemId() const { return conditionValue(ItemConditionId, u"giveItemId", -1); }
void NPC::Message::setGiveItemId(int itemId) { getCondition(ItemConditionId).setIntAttribute(u"giveItemId", itemId); }
int NPC::Message::getTakeItemId() const { return conditionValue(ItemConditionId, u"takeItemId", -1); }
void NPC::Message::setTakeItemId(int itemId) { getCondition(ItemConditionId).setIntAttribute(u"takeItemId", itemId); }

// For type 2 with a flag named Door tested for 1 and 50 gold, the text is "(Door = 1) Gold >= 50".
// An id without a record leaves its name blank.
std::u16string NPC::Message::getConditionText() const {
    std::u16string text;
    const FlagCondition flag = getFlagCondition();
    if (flag.flagEnabled) {
        text += u"(" + flagName(flag.flagId) + u" = ";
        appendDecimal(text, flag.flagValue);
        text += u") ";
    }
    if (type == OnGiveGold) {
        text += u"Gold >= ";
        appendDecimal(text, getGold());
    } else if (type == OnGiveItem) {
        const int give = getGiveItemId();
        text += give == -1 ? std::u16string(u"Give: Any") : u"Give: " + itemName(give);
        const int take = getTakeItemId();
        if (take != -1) text += u" Take: " + itemName(take);
    }
    return text;
}

std::u16string NPC::Message::getTypeName(int code) {
    // Indexed by the type code, so the order must follow the Type enum; the range test keeps other
    // codes out of the array.
    static constexpr const char16_t* keys[] = {u"On Encounter", u"On Talk", u"On Give Gold", u"On Give Item", u"On Fight"};
    return code >= OnEncounter && code <= OnFight ? StringTable::getCopy(keys[code]) : std::u16string();
}

int NPC::Message::typeFromCode(int code) { return code >= OnEncounter && code <= OnFight ? code : OnEncounter; }

void NPC::Item::readXml(const Element& element) {
    id = element.getIntAttribute(u"id", 0);
    gold = element.getIntAttribute(u"gold", 0);
    // Stock is not part of the element: reading resets it to -1 and toElement leaves it out.
    stock = -1;
}

std::unique_ptr<Element> NPC::Item::toElement() const {
    auto element = std::make_unique<Element>(u"item");
    element->setShortEmptyTag(true);
    element->setIntAttribute(u"id", id);
    element->setIntAttribute(u"gold", gold);
    return element;
}

void NPC::readXml(const Element& element) {
    messages.clear();
    items.clear();
    id = element.getIntAttribute(u"id", 0);
    name[0] = element.getAttribute(u"name");
    name[1] = element.getAttribute(u"name2");
    // A missing attribute reads as 0, not as the -1 of a newly made NPC.
    enemyId = element.getIntAttribute(u"enemyId", 0);
    // One walk of the subtree finds the messages and the items in document order.
    for (const Element* node = nextInPreOrder(&element, &element); node; node = nextInPreOrder(node, &element)) {
        const std::u16string_view tag = node->name16();
        // A message without an id gets its position counted from 1: the third one gets 3.
        if (tag == u"message") messages.emplace_back(node, int(messages.size()) + 1);
        else if (tag == u"item") items.emplace_back().readXml(*node);
    }
}

std::unique_ptr<Element> NPC::toElement() const {
    auto element = std::make_unique<Element>(u"NPC");
    element->setAttribute(u"name", name[0]);
    element->setAttribute(u"name2", name[1]);
    element->setIntAttribute(u"id", id);
    element->setIntAttribute(u"enemyId", enemyId);
    // Items come first, so a file that mixes the two is regrouped, with the order inside each
    // group kept.
    for (const Item& item : items) element->appendChild(item.toElement());
    for (const Message& message : messages) element->appendChild(message.toElement());
    return element;
}

const std::u16string& NPC::getDisplayName() const { return name[secondLanguage() ? 1 : 0]; }

NPCList& NPCList::getInstance() {
    static NPCList instance;
    return instance;
}

void NPCList::repairIds() { fixIds(0); }

bool loadNpcList(const std::string& path, int minCount) { return NPCList::getInstance().load(path, minCount); }
