#pragma once
// The save of a record dialog: the list's writer runs with its own messages held back, and a
// failure shows one message, "Couldn't save " + the project-relative path, then a line with
// the reason (the writer's held-back texts).
#include <functional>
#include <string>
#include <utility>

namespace editor {

// True when save answered true; otherwise the one message has been shown (unless
// showFailure is false: a failure already shown for the same save).
bool saveRecordFile(const std::string& relativePath, const std::function<bool()>& save, bool showFailure = true);

// The text of a dialog's list as its file holds it (as read, or as last written). A save of
// the same text writes nothing, so OK without edits leaves the file as it was: its encoding,
// its attributes' order, its bytes and its time. A list whose file was not read whole is never
// taken as unchanged: its save runs, refuses to replace the file and says so, and the dialog
// stays open, so OK never passes over a file the dialog could not show.
class SavedListText {
public:
    void take(std::u16string text, bool read = true) {
        saved = std::move(text);
        unread = !read;
    }
    // Runs save when text differs from the saved text (or the list was not read), and keeps text
    // once save succeeded; true when nothing needed writing or save succeeded.
    bool saveIfChanged(std::u16string text, const std::function<bool()>& save) {
        if (!unread && text == saved) return true;
        if (!save()) return false;
        saved = std::move(text);
        unread = false;
        return true;
    }

private:
    std::u16string saved;
    bool unread = false;
};

}  // namespace editor
