#include "editor/text/text_field.h"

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

void TextField::setCaption(const std::u16string& text) {
    caption = text;
    setPlaceholderText(caption);
}

}  // namespace editor
