#pragma once
// TextField: a single-line text editor read and written as UTF-16, with a caption that is shown
// in grey while the field is empty (the value the field stands for when it holds nothing).
// A single line drops the tabs and line breaks of a text it is given; the field keeps the given
// text and getWideText and getName answer it until the document changes any other way (typing,
// paste, undo, a drop), so a page that shows a record and stores the field back never loses them.
#include <optional>
#include <string>
#include <string_view>

#include "editor/text/text_editor.h"

namespace editor {

class TextField : public TextEditor {
public:
    explicit TextField(std::u16string caption = {});

    // Makes the window and turns it into a single line.
    bool create(HWND parent) override;
    std::string getName() const override;
    void setCaption(const std::u16string& text);
    const std::u16string& getCaption() const { return caption; }
    void setWideText(std::u16string_view text);
    std::u16string getWideText() const { return givenText ? *givenText : getDocumentText(); }

protected:
    void textReplaced(const text::TextChange& change) override;

private:
    std::u16string caption;
    // The text setWideText gave, while the document shows less of it.
    std::optional<std::u16string> givenText;
    bool settingText = false;
};

}  // namespace editor
