#pragma once
// The undo history of a text model: one record per recorded replacement, kept whole, with no
// merging and no limit. Position 0 holds an empty placeholder.
#include <string>
#include <vector>

namespace text {

class TextModel;

struct EditEvent {
    int kind = 0;  // 0 pure insertion, 1 replacement
    int position = 0;
    int caretBefore = 0;
    std::u16string insertedText;
    std::u16string removedText;

    EditEvent() = default;
    EditEvent(int kind, int position, int caretBefore, std::u16string insertedText, std::u16string removedText)
        : kind(kind), position(position), caretBefore(caretBefore), insertedText(std::move(insertedText)),
          removedText(std::move(removedText)) {}
};

class HistoryManager {
public:
    HistoryManager() { clear(); }

    void clear();
    // Drops the redo tail, appends the event and makes it the current one.
    void add(EditEvent event);
    // Applies the current event backwards through the model; -1 when there is nothing to
    // undo, else the caret position before that edit.
    int undo(TextModel& editor);
    // Applies the next event forwards; -1 when there is none, else the end of its text.
    int redo(TextModel& editor);

    bool isModified() const { return index != savedIndex; }
    bool canUndo() const { return index != 0; }
    bool canRedo() const { return index + 1 < static_cast<int>(events.size()); }
    int getIndex() const { return index; }
    int getSavedIndex() const { return savedIndex; }
    void setSavedIndex(int value) { savedIndex = value; }
    int getEventCount() const { return static_cast<int>(events.size()); }
    const EditEvent& getEvent(int i) const { return events.at(static_cast<size_t>(i)); }

private:
    std::vector<EditEvent> events;
    int index = 0;
    int savedIndex = 0;
};

}  // namespace text
