/*
 * Moves an index along a list of edits, where the event at the index is the last one applied; undo
 * reverts it and steps back, redo steps forward and applies the next.
 */
#include "text/edit_history.h"

#include "text/text_model.h"

namespace text {

void HistoryManager::clear() {
    events.assign(1, EditEvent());
    index = 0;
    savedIndex = 0;
}

void HistoryManager::add(EditEvent event) {
    // Slot 0 always survives: at index 2 of five events, three stay and the new one becomes index
    // 3.
    events.resize(static_cast<size_t>(index) + 1);
    events.push_back(std::move(event));
    ++index;
}

int HistoryManager::undo(TextModel& editor) {
    if (index == 0) return -1;
    const EditEvent& event = events[static_cast<size_t>(index)];
    --index;
    editor.applyHistoryEdit(event.position, static_cast<int>(event.insertedText.size()),
                            event.kind == 1 ? event.removedText : std::u16string());
    return event.caretBefore;
}

int HistoryManager::redo(TextModel& editor) {
    if (!canRedo()) return -1;
    ++index;
    const EditEvent& event = events[static_cast<size_t>(index)];
    editor.applyHistoryEdit(event.position, event.kind == 1 ? static_cast<int>(event.removedText.size()) : 0,
                            event.insertedText);
    return event.position + static_cast<int>(event.insertedText.size());
}

}  // namespace text
