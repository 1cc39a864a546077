#pragma once
// TextField: a single-line text editor read and written as UTF-16, with a caption that is shown
// in grey while the field is empty (the value the field stands for when it holds nothing).
#include <string>
#include <string_view>

#include "editor/text/text_editor.h"

namespace editor {

class TextField : public TextEditor {
public:
    explicit TextField(std::u16string caption = {});

    // Makes the window and turns it into a single line.
    bool create(HWND parent) override;
    void setCaption(const std::u16string& text);
    const std::u16string& getCaption() const { return caption; }
    void setWideText(std::u16string_view text) { setText(text); }
    std::u16string getWideText() const { return getDocumentText(); }

private:
    std::u16string caption;
};

}  // namespace editor
