/*
 * Keeps the text a caller gave beside the document's own, so that readers get back what a single
 * line cannot hold. setWideText raises settingText while it changes the document, and textReplaced
 * drops the kept text when a change arrives without that flag.
 */
#include "editor/text/text_field.h"

#include <utility>

#include "foundation/text_conversion.h"

namespace editor {

TextField::TextField(std::u16string caption) : TextEditor(std::string()), caption(std::move(caption)) {
    setPlaceholderText(this->caption);
}

bool TextField::create(HWND parent) {
    if (!TextEditor::create(parent)) return false;
    setSingleLineMode();
    setClearButton(false);
    return true;
}

std::string TextField::getName() const { return toMultiByte(getWideText()); }

void TextField::setCaption(const std::u16string& text) {
    caption = text;
    setPlaceholderText(caption);
}

void TextField::setWideText(std::u16string_view text) {
    // Kept before the change is told, so a parent reading the field then gets the whole text.
    givenText = std::u16string(text);
    // The earlier value is put back afterwards, not false, so a nested call leaves the outer
    // call's flag set.
    const bool outer = std::exchange(settingText, true);
    setText(text);
    settingText = outer;
    if (getDocumentText() == text) givenText.reset();
}

void TextField::textReplaced(const text::TextChange& change) {
    TextEditor::textReplaced(change);
    if (!settingText) givenText.reset();
}

}  // namespace editor
