#pragma once
// The save dialog of the text editor: the toolkit's save chooser with an "&Encoding:" list in
// its hook row, lined up with the dialog's file-type label and list. The list opens at the
// document's encoding when the list holds it, else at UTF-8, so a confirmed dialog always
// yields a listed code.
#include <optional>
#include <string>

#include "editor/text/text_editor.h"
#include "toolkit/file_chooser.h"

class QComboBox;
class QLabel;

namespace editor {

class SaveTextAsDialog : public toolkit::SaveAsDialog {
public:
    // The list's items, in code order 0-6.
    static const char* const kEncodingNames[7];

    void setEncoding(int code) { encoding = code; }
    // The code chosen (read when the dialog ends).
    int getEncoding() const { return encoding; }
    // The list's selection at start for a document encoding.
    static int initialSelection(int documentEncoding);
    // The 1-based filter the dialog starts at for a path ("Text", "HTML", "All file").
    static int filterIndexFor(const std::u16string& path);
    // The request of a save under a new name for the initial path.
    static toolkit::FileDialogData makeRequest(HWND owner, const std::u16string& initialPath);

    bool onInitDialog() override;
    bool onSize(WPARAM wParam, LPARAM lParam) override;
    void onDestroy() override;
    QComboBox* getEncodingList() const { return list; }

private:
    void align();

    int encoding = 3;
    QLabel* label = nullptr;
    QComboBox* list = nullptr;
};

// Runs the dialog; the path and encoding, or nothing when it was cancelled.
std::optional<SaveChoice> runSaveTextAsDialog(HWND owner, const std::u16string& initialPath, int encoding);

// The warning of a save that would lose characters (Japanese under a Japanese locale), with
// the first such character named when position is not -1.
std::string saveWarningText(std::u16string_view text, int position);

}  // namespace editor
