// The choice of what a non-player character says: by message type, by the gold given and by
// the item given, each over the messages whose flag test holds.
#include <algorithm>
#include <cstdint>

#include "database/flag_database.h"
#include "database/npc_list.h"

namespace {

// The flag test holds when it is off, when no flag of that id exists, or when the flag's
// current value is the one asked for.
bool passesFlagCondition(const NPC::Message& message) {
    const NPC::Message::FlagCondition flag = message.getFlagCondition();
    if (!flag.flagEnabled) return true;
    const FlagDatabase& flags = FlagDatabase::getInstance();
    const FlagModel* record = flags.get(flags.indexOf(flag.flagId));
    return !record || record->getValue() == flag.flagValue;
}

bool isSpent(const NPC::Message& message) { return message.isRead() && message.isMemorizable(); }

}  // namespace

NPC::Message* NPC::findMessage(int type) {
    Message* answer = nullptr;
    for (Message& message : messages) {
        if (message.getType() != type || isSpent(message) || !passesFlagCondition(message)) continue;
        answer = &message;
        if (!message.isRead()) break;
    }
    return answer;
}

NPC::Message* NPC::findGoldMessage(int64_t amount) {
    if (amount < 0) return nullptr;
    Message* answer = nullptr;
    int64_t floor = 0;
    for (Message& message : messages) {
        if (message.getType() != Message::OnGiveGold || isSpent(message) || !passesFlagCondition(message)) continue;
        const int64_t gold = message.getGold();
        if (gold > amount || gold < floor) continue;
        answer = &message;
        floor = std::max(floor, gold) + 1;
        if (!message.isRead()) break;
    }
    return answer;
}

NPC::Message* NPC::findItemMessage(int itemId) {
    Message* answer = nullptr;
    for (Message& message : messages) {
        if (message.getType() != Message::OnGiveItem || !passesFlagCondition(message)) continue;
        if (message.getGiveItemId() != itemId) continue;
        answer = &message;
        if (!message.isRead()) break;
    }
    if (answer) return answer;
    for (Message& message : messages) {
        if (message.getType() != Message::OnGiveItem || isSpent(message) || !passesFlagCondition(message)) continue;
        if (message.getGiveItemId() >= 0) continue;
        answer = &message;
        if (!message.isRead()) break;
    }
    return answer;
}
