// Opening and saving through the model, with the window's steps around them: the view reset,
// the messages a user sees when a file cannot be opened or saved, and the save-as choices.
#include <QLocale>

#include <algorithm>

#include "editor/text/save_text_as_dialog.h"
#include "editor/text/text_editor.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "text/text_encoding.h"

namespace editor {

namespace {

constexpr const char* kTitle = "Quarnix";

std::string lossWarning() {
    if (QLocale::system().language() == QLocale::Japanese) {
        return "選択したエンコーディングで保存すると文字情報が失われます。\nユニコード形式で保存してください。";
    }
    return "Character information will be lost when you save in the selected encoding.\nPlese save the file in "
           "Unicode format.";
}

}  // namespace

// A negative position means that no single character is to blame, and the general warning is
// returned alone. Otherwise a line describing the character at that position in text is added.
std::string saveWarningText(std::u16string_view text, int position) {
    std::string message = lossWarning();
    if (position >= 0) message += "\n" + text::describeCharacterAt(text, position);
    return message;
}

// Lets the model load the file first and touches the view only on success, so a failed open leaves
// scrolling, mouse mode and caret fields as this method found them. The result goes back to the
// caller in both cases, after any message has been shown.
text::FileResult TextEditor::open(const std::u16string& path, TextEncoding hint) {
    const text::FileResult result = text::TextModel::open(path, hint);
    if (!result) {
        // The model's message names the file already.
        platform::notifier().showMessage(kTitle, result.message, platform::NotifyIcon::Error);
        return result;
    }
    autoScrollDistance = 0;
    killAutoScrollTimer();
    mouseMode = MouseMode::Idle;
    caretX = caretY = goalX = 0;
    // The model laid the text out with the geometry documentReset gave it.
    if (!m_hWnd) layoutAll();
    invalidateAll();
    updateCaretPosition();
    // Read again after updateCaretPosition(), so that the goal column starts from the caret's new
    // place and not from the zero set above.
    goalX = caretX;
    if (editorListener) editorListener->onSelectionChanged();
    // A file that was read incompletely still counts as opened: the user gets a warning, and the
    // successful result is returned.
    if (!getIncompleteReason().empty()) {
        platform::notifier().showMessage(
            kTitle, toMultiByte(path) + ": " + getIncompleteReason() + "; it cannot be saved in place",
            platform::NotifyIcon::Warning);
    }
    return result;
}

text::FileResult TextEditor::save() { return text::TextModel::save(); }

// Shows its own error message, so callers such as saveAs() only look at the result. save() stays
// silent and leaves the message to saveForUser().
text::FileResult TextEditor::saveTo(const std::u16string& path) {
    const text::FileResult result = text::TextModel::saveTo(path);
    if (!result) showFileError(result);
    return result;
}

void TextEditor::showFileError(const text::FileResult& result) {
    // The position refers to the document's text, so this must run before that text changes, and
    // only for a save of the whole document.
    if (result.error == text::FileError::CannotEncode) {
        platform::notifier().showMessage(kTitle, saveWarningText(getDocumentText(), result.position),
                                         platform::NotifyIcon::Warning);
        return;
    }
    platform::notifier().showMessage(kTitle, result.message, platform::NotifyIcon::Error);
}

bool TextEditor::saveForUser() {
    // An untitled text needs a path first and goes to saveAs(). Read-only and Binary texts skip
    // that step and go to save(), whose refusal is then explained below.
    if (isUntitled() && !isReadOnly() && getEncoding() != TextEncoding::Binary) return saveAs();
    const text::FileResult result = save();
    if (result) return true;
    // This error gets its own message because the user can get round it by choosing another
    // encoding.
    if (result.error == text::FileError::Binary) {
        platform::notifier().showMessage(kTitle,
                                         "A Binary text cannot be saved in place; use Save As with another encoding.",
                                         platform::NotifyIcon::Warning);
        return false;
    }
    showFileError(result);
    return false;
}

bool TextEditor::saveAs() {
    const TextEncoding old = getEncoding();
    const std::optional<SaveChoice> choice = chooseSavePath(getDocument().getFileName(), static_cast<int>(old));
    if (!choice) return false;
    // The encoding must be set before saveTo(), which writes with the model's current one. If
    // saving fails, the old encoding is put back; a cancelled dialog returns earlier and changes
    // nothing.
    setEncoding(static_cast<TextEncoding>(choice->encoding));
    if (saveTo(choice->path)) return true;
    setEncoding(old);
    return false;
}

bool TextEditor::saveSelectionAs(const std::u16string& selection) {
    const std::optional<SaveChoice> choice =
        chooseSavePath(getDocument().getFileName(), static_cast<int>(getEncoding()));
    if (!choice) return false;
    // The selection is saved through a temporary model, so the path and encoding chosen for it do
    // not touch those of the open document.
    text::TextModel copy("");
    copy.setText(selection);
    copy.setEncoding(static_cast<TextEncoding>(choice->encoding));
    const text::FileResult result = copy.saveTo(choice->path);
    if (!result) {
        // Here the position counts from the start of the selection. showFileError() would look it
        // up in the whole document and could describe a different character, so the message is
        // built from the selection.
        if (result.error == text::FileError::CannotEncode) {
            platform::notifier().showMessage(kTitle, saveWarningText(selection, result.position),
                                             platform::NotifyIcon::Warning);
        } else {
            platform::notifier().showMessage(kTitle, result.message, platform::NotifyIcon::Error);
        }
        return false;
    }
    return true;
}

// A chooser that has been set takes the place of the dialog. With either one, an empty result
// means that no path was chosen, and the callers then save nothing.
std::optional<SaveChoice> TextEditor::chooseSavePath(const std::u16string& initialPath, int encoding) {
    if (savePathChooser) return savePathChooser(initialPath, encoding);
    return runSaveTextAsDialog(m_hWnd, initialPath, encoding);
}

}  // namespace editor
