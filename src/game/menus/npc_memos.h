#pragma once
// The NPC memos: the messages of the NPC records that were read and may be memorized.
#include "database/npc_list.h"

namespace game {

// Whether a message is a memo: memorizable and read.
bool isMemo(const NPC::Message& message);
// Whether any NPC has a memo (what the camp menu asks before it offers Memo).
bool hasNpcMemos();

}  // namespace game
