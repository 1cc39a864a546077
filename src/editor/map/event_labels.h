#pragma once
// The list entries the event dialog and the event table share: display positions, trigger
// kinds and facings by list index, with their string-table labels. Indexes and values outside
// their ranges are logged ("Exception: undefined ...") and mapped to Default, On Collision or
// none.
#include <string>

namespace editor {

// Four positions: index 0..3 give -1 Default, 0 Floor, 1 Wall, 2 Ceiling.
int getDisplayPositionCount();
int getDisplayPositionAt(int index);
// The string table's "Default", "Floor", "Wall", "Ceiling" for -1..2; "Undefined" otherwise.
std::string getDisplayPositionName(int position);

// Three triggers: index 0..2 give 0, 1, 2.
int getTriggerTypeCount();
int getTriggerTypeAt(int index);
// The string table's "On Collision", "Search Button", "Action Button"; "Undefined" otherwise.
std::string getTriggerTypeName(int trigger);

// Facing bit value (0 none, 1 north, 2 east, 4 south, 8 west) and list index 0..4; anything
// else is none (index 0).
int directionToIndex(int direction);
int directionFromIndex(int index);
// The string-table keys of the facing list, index 0..4.
const char* getDirectionKey(int index);

}  // namespace editor
