/*
 * Translates between the rows of the event dialog's lists and the numbers stored in events, and
 * supplies the texts for both. Positions are the row minus one, triggers equal their row, and
 * directions go through a table. Input out of range gives a fixed fallback, in some functions with
 * a logged error.
 */
#include "editor/map/event_labels.h"

#include "foundation/file_logger.h"
#include "foundation/string_table.h"

namespace editor {

namespace {

constexpr const char* kPositionKeys[] = {"Default", "Floor", "Wall", "Ceiling"};
constexpr const char* kTriggerKeys[] = {"On Collision", "Search Button", "Action Button"};
constexpr const char* kDirectionKeys[] = {"None", "North", "East", "South", "West"};
// Runs parallel to kDirectionKeys: row 4, "West", stands for 8. A value not in the table, such as
// 3, maps to row 0.
constexpr int kDirections[] = {0, 1, 2, 4, 8};

void logUndefinedPosition() { FileLogger::getInstance().error(u"Exception: undefined DisplayPosition"); }

}  // namespace

int getDisplayPositionCount() { return 4; }

int getDisplayPositionAt(int index) {
    if (index < 0 || index >= getDisplayPositionCount()) {
        logUndefinedPosition();
        return -1;
    }
    // Row 0, "Default", gives -1, the same number a bad row returns above; row 3, "Ceiling", gives
    // 2.
    return index - 1;
}

std::string getDisplayPositionName(int position) {
    if (position < -1 || position > 2) {
        logUndefinedPosition();
        return "Undefined";
    }
    return StringTable::getNarrow(kPositionKeys[position + 1]);
}

int getTriggerTypeCount() { return 3; }

int getTriggerTypeAt(int index) {
    if (index < 0 || index >= getTriggerTypeCount()) {
        FileLogger::getInstance().error(u"Exception: undefined trigger type");
        return 0;
    }
    return index;
}

std::string getTriggerTypeName(int trigger) {
    if (trigger < 0 || trigger >= getTriggerTypeCount()) return "Undefined";
    return StringTable::getNarrow(kTriggerKeys[trigger]);
}

int directionToIndex(int direction) {
    for (int i = 0; i < 5; ++i)
        if (kDirections[i] == direction) return i;
    return 0;
}

int directionFromIndex(int index) { return index >= 0 && index < 5 ? kDirections[index] : 0; }

const char* getDirectionKey(int index) { return index >= 0 && index < 5 ? kDirectionKeys[index] : kDirectionKeys[0]; }

}  // namespace editor
